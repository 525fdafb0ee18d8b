#include "hiscore/high_score_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace glacius {

namespace {

constexpr std::size_t kLongestField = 255;
constexpr char kEndOfFileByte = 26;

class FieldReader {
public:
    explicit FieldReader(std::string_view text) : text_(text.substr(0, text.find(kEndOfFileByte))) {}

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
    bool more() const { return at_ < text_.size(); }
    char peek() const { return more() ? text_[at_] : '\0'; }
    char take() { return text_[at_++]; }
    static bool endsNumber(char c) { return c == ',' || c == ' ' || c == '\r' || c == '\n'; }

    void startField() {
        while (more() && peek() == ' ') take();
        if (!more()) throw platform::Failure(platform::errors::kInputPastEnd, "the high-score file ends too early");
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

    std::string_view text_;
    std::size_t at_ = 0;
};

// A number field's value: its leading decimal number, 0 when it has none.
float numberValue(const std::string& field) {
    const char* begin = field.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value)) return 0.0F;
    return static_cast<float>(value);
}

}  // namespace

HighScoreRecord readHighScoreRecord(std::string_view text) {
    FieldReader reader(text);
    HighScoreRecord record;
    record.score = numberValue(reader.readNumberField());
    record.name = reader.readTextField();
    return record;
}

void loadHighScores(GameState& state, platform::Files& files) {
    try {
        const HighScoreRecord record = readHighScoreRecord(files.readText(kHighScoreFile));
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
