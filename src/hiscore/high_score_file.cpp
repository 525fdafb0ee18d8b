#include "hiscore/high_score_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace glacius {

namespace {

constexpr std::size_t kLongestField = 255;
constexpr char kEndOfFileByte = 26;

// Reads the file front to back, a block at a time, and only as far as the
// fields need: the rest of a long file is never read.
class FieldReader {
public:
    explicit FieldReader(platform::FileReader& file) : file_(file) {}

    std::string readNumberField() {
        startField();
        std::string field;
        while (more() && field.size() < kLongestField && !endsNumber(peek())) field += take();
        finishField();
        return field;
    }

    std::string readTextField() {
        startField();
        std::string field;
        if (peek() == '"') {
            take();
            while (more() && peek() != '"' && field.size() < kLongestField) field += take();
            if (more() && peek() == '"') take();
        } else {
            while (more() && field.size() < kLongestField && peek() != ',' && peek() != '\r' && peek() != '\n')
                field += take();
        }
        finishField();
        return field;
    }

private:
    // Byte 26 ends the file as its real end does.
    bool more() {
        if (at_ == size_ && !ended_) {
            size_ = file_.read(buffer_);
            at_ = 0;
            ended_ = size_ == 0;
        }
        if (at_ < size_ && buffer_[at_] == kEndOfFileByte) ended_ = true;
        return !ended_ && at_ < size_;
    }
    char peek() { return more() ? static_cast<char>(buffer_[at_]) : '\0'; }
    char take() { return static_cast<char>(buffer_[at_++]); }
    static bool endsNumber(char c) { return c == ',' || c == ' ' || c == '\r' || c == '\n'; }

    void startField() {
        while (more() && peek() == ' ') take();
        if (!more())
            throw platform::Failure(platform::errors::kInputPastEnd, std::string(kHighScoreFile) + " ends too early");
    }

    void finishField() {
        while (more() && (peek() == ' ' || peek() == '\t')) take();
        if (!more()) return;
        if (peek() == ',') {
            take();
        } else if (peek() == '\r') {
            take();
            if (more() && peek() == '\n') take();
        } else if (peek() == '\n') {
            take();
        }
    }

    platform::FileReader& file_;
    std::array<std::uint8_t, 4096> buffer_{};
    std::size_t size_ = 0;
    std::size_t at_ = 0;
    bool ended_ = false;
};

// A number field's value: its leading decimal number (an optional sign,
// digits, a fraction, an exponent), 0 when it has none. A value too large
// for a single-precision score is an overflow (error 6).
float numberValue(const std::string& field) {
    std::size_t end = 0;
    const auto digits = [&] {
        const std::size_t from = end;
        while (end < field.size() && field[end] >= '0' && field[end] <= '9') ++end;
        return end > from;
    };
    if (end < field.size() && (field[end] == '+' || field[end] == '-')) ++end;
    bool any = digits();
    if (end < field.size() && field[end] == '.') {
        ++end;
        any = digits() || any;
    }
    if (!any) return 0.0F;
    if (end < field.size() && (field[end] == 'e' || field[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < field.size() && (field[exponent] == '+' || field[exponent] == '-')) ++exponent;
        const std::size_t save = end;
        end = exponent;
        if (!digits()) end = save;
    }
    const double value = std::strtod(field.substr(0, end).c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        throw platform::Failure(platform::errors::kOverflow,
                                "the score in " + std::string(kHighScoreFile) + " is too large");
    return static_cast<float>(value);
}

}  // namespace

HighScoreRecord readHighScoreRecord(std::string_view text) {
    platform::MemoryReader file(std::vector<std::uint8_t>(text.begin(), text.end()));
    return readHighScoreRecord(file);
}

HighScoreRecord readHighScoreRecord(platform::FileReader& file) {
    FieldReader reader(file);
    HighScoreRecord record;
    record.score = numberValue(reader.readNumberField());
    record.name = reader.readTextField();
    return record;
}

void loadHighScores(GameState& state, platform::Files& files) {
    try {
        const HighScoreRecord record = readHighScoreRecord(*files.open(kHighScoreFile));
        state.hiScores[0] = record.score;
        state.hiNames[0] = record.name.empty() ? "..." : record.name;
    } catch (const platform::Failure& failure) {
        throw HighScoreLoadFailure(failure);
    }
}

void createHighScoreFile(GameState& state, platform::Files& files) {
    state.hiNames[0] = std::string(kDefaultBestName);
    state.hiScores[0] = 0.0F;
    files.writeText(kHighScoreFile, scoreDigits(state.hiScores[0]) + ",\"" + state.hiNames[0] + "\"\r\n");
}

void saveHighScores(const GameState& state, platform::Files& files) {
    files.writeText(kHighScoreFile, scoreDigits(state.hiScores[0]) + "\r\n\"" + state.hiNames[0] + "\"\r\n");
}

std::string scoreDigits(float score) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", std::fabs(static_cast<double>(score)));
    return text;
}

}  // namespace glacius
