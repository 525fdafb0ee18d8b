#include "platform/speaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/costs.h"
#include "platform/failure.h"

namespace glacius::platform {

namespace {

// The twelve pitches of octave 0, C to B, in Hz; each octave up doubles them.
// clang-format off
constexpr std::array<double, 12> kOctaveZero = {
//  C     C#     D      D#     E     F     F#    G     G#     A      A#      B
    66.0, 70.12, 74.25, 78.37, 82.5, 88.0, 93.5, 99.0, 104.5, 110.0, 116.75, 123.75};
// clang-format on

// Semitones of the note letters A to G above C.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

// A 1/n note at tempo t lasts 240 / (n * t) seconds.
double noteSamples(int n, int tempo) { return 240.0 * kSampleRate / (static_cast<double>(n) * tempo); }

double soundFraction(Articulation articulation) {
    switch (articulation) {
        case Articulation::Staccato: return 0.5;
        case Articulation::Normal: return 7.0 / 8.0;
        case Articulation::Legato: return 1.0;
    }
    return 1.0;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

class MmlParser {
public:
    MmlParser(std::string_view text, MmlState state) : text_(text), state_(state) {}

    std::vector<MmlItem> parse() {
        std::vector<MmlItem> items;
        while (at_ < text_.size()) {
            const std::size_t here = at_;
            const char command = upper(text_[at_++]);
            switch (command) {
                case 'T': state_.tempo = number(32, 255, "a tempo of 32 to 255"); break;
                case 'L': state_.length = number(1, 64, "a length of 1 to 64"); break;
                case 'O': state_.octave = number(0, 6, "an octave of 0 to 6"); break;
                case 'M': articulation(); break;
                case 'P': {
                    const int n = number(1, 64, "a rest length of 1 to 64");
                    items.push_back(MmlItem{0.0, noteSamples(n, state_.tempo), 0.0});
                    break;
                }
                case 'A':
                case 'B':
                case 'C':
                case 'D':
                case 'E':
                case 'F':
                case 'G': items.push_back(note(command)); break;
                default: fail(here, "unknown command '" + std::string(1, text_[here]) + "'");
            }
        }
        return items;
    }

    const MmlState& state() const { return state_; }

private:
    [[noreturn]] void fail(std::size_t where, const std::string& what) const {
        throw Failure(errors::kIllegalFunctionCall, "bad music string \"" + std::string(text_) + "\" at character " +
                                                        std::to_string(where + 1) + ": " + what);
    }

    bool digitFollows() const { return at_ < text_.size() && isDigit(text_[at_]); }

    int number(int lowest, int highest, const char* wanted) {
        const std::size_t here = at_;
        if (!digitFollows()) fail(here, std::string("wants ") + wanted);
        long value = 0;
        while (digitFollows()) {
            value = std::min(value * 10 + (text_[at_] - '0'), 1'000'000L);
            ++at_;
        }
        if (value < lowest || value > highest) fail(here, std::string("wants ") + wanted);
        return static_cast<int>(value);
    }

    void articulation() {
        const char kind = at_ < text_.size() ? upper(text_[at_]) : '\0';
        switch (kind) {
            case 'S': state_.articulation = Articulation::Staccato; break;
            case 'N': state_.articulation = Articulation::Normal; break;
            case 'L': state_.articulation = Articulation::Legato; break;
            default: fail(at_, "M wants S, N or L");
        }
        ++at_;
    }

    MmlItem note(char letter) {
        int semitone = kLetterSemitone[static_cast<std::size_t>(letter - 'A')];
        if (at_ < text_.size() && text_[at_] == '#') {
            ++semitone;
            ++at_;
        }
        const int n = digitFollows() ? number(1, 64, "a note length of 1 to 64") : state_.length;
        return MmlItem{notePitch(semitone, state_.octave), noteSamples(n, state_.tempo),
                       soundFraction(state_.articulation)};
    }

    std::string_view text_;
    MmlState state_;
    std::size_t at_ = 0;
};

}  // namespace

double notePitch(int semitone, int octave) {
    // E# and B# are the next semitone up; B# is the C of the next octave.
    octave += semitone / 12;
    semitone %= 12;
    return kOctaveZero[static_cast<std::size_t>(semitone)] * std::ldexp(1.0, octave);
}

std::vector<MmlItem> parseMml(std::string_view text, MmlState& state) {
    MmlParser parser(text, state);
    std::vector<MmlItem> items = parser.parse();
    state = parser.state();
    return items;
}

Speaker::Speaker(OperationGate& gate) : gate_(gate) {}

void Speaker::addSink(SpeakerSink& sink) { sinks_.push_back(&sink); }

void Speaker::removeSink(SpeakerSink& sink) { std::erase(sinks_, &sink); }

void Speaker::play(std::string_view mml) {
    gate_.beginOperation(costs::kStatement);
    MmlState next = state_;
    const std::vector<MmlItem> items = parseMml(mml, next);
    state_ = next;
    ++counts_.plays;
    settleSinks();
    for (const MmlItem& item : items) {
        const bool rest = item.frequency == 0.0;
        ++(rest ? counts_.rests : counts_.notes);
        lay(rest ? SoundEntry::Kind::Rest : SoundEntry::Kind::Note, item.frequency, item.samples, item.soundFraction);
    }
    waitUntilHeard(queueEnd());
    gate_.endOperation();
}

void Speaker::tone(double frequency, double ticks) {
    gate_.beginOperation(costs::kStatement);
    queueTone(frequency, ticks);
    gate_.endOperation();
}

void Speaker::queueTone(double frequency, double ticks) {
    // Written so that NaN fails too.
    if (!(frequency >= kLowestTone && frequency <= kHighestTone))
        throw Failure(errors::kIllegalFunctionCall,
                      "a tone of " + std::to_string(frequency) + " Hz: wants 37 to 32767");
    if (!(ticks >= 0.0 && ticks <= kLongestTone))
        throw Failure(errors::kIllegalFunctionCall,
                      "a tone of " + std::to_string(ticks) + " clock ticks: wants 0 to 65535");
    settleSinks();
    if (ticks == 0.0) {
        ++counts_.silentTones;
        dropHeard();
        if (queue_.empty()) return;
        const Samples at = sampleAtOrAfter(gate_.now());
        queue_.clear();
        tailWhole_ = at;
        tailFraction_ = 0.0;
        for (SpeakerSink* sink : sinks_) sink->stoppedAt(at);
        return;
    }
    // Whole 32nds of a tick, at least one; a 32nd of a tick is 48000 / 582.4 = 7500 / 91 samples.
    const double thirtySeconds = std::max(1.0, std::round(ticks * 32.0));
    ++counts_.tones;
    lay(SoundEntry::Kind::Tone, frequency, thirtySeconds * 7500.0 / 91.0, 1.0);
}

void Speaker::finish() {
    waitUntilHeard(queueEnd());
    // Switched off: nothing sounds from here on.
    const Samples at = sampleAtOrAfter(gate_.now());
    for (SpeakerSink* sink : sinks_) sink->stoppedAt(at);
    settleSinks();
}

std::size_t Speaker::waiting() {
    dropHeard();
    return queue_.size();
}

void Speaker::lay(SoundEntry::Kind kind, double frequency, double samples, double fraction) {
    waitForRoom();
    // An empty queue starts again at the next sample; otherwise the entry
    // follows the last one back to back, from its exact end.
    const Samples now = sampleAtOrAfter(gate_.now());
    if (tailWhole_ < now) {
        tailWhole_ = now;
        tailFraction_ = 0.0;
    }
    const auto boundary = [&](double offset) {
        return tailWhole_ + static_cast<Samples>(std::floor(tailFraction_ + offset + 0.5));
    };
    SoundEntry entry;
    entry.kind = kind;
    entry.frequency = frequency;
    entry.start = boundary(0.0);
    entry.soundEnd = boundary(samples * fraction);
    entry.end = boundary(samples);

    const double exact = tailFraction_ + samples;
    const double whole = std::floor(exact);
    tailWhole_ += static_cast<Samples>(whole);
    tailFraction_ = exact - whole;

    queue_.push_back(entry);
    for (SpeakerSink* sink : sinks_) sink->queued(entry);
}

void Speaker::waitForRoom() {
    dropHeard();
    while (queue_.size() >= kQueueLength) {
        waitUntilHeard(queue_.front().end);
    }
}

void Speaker::waitUntilHeard(Samples end) {
    const Nanos heard = timeOfSample(end);
    while (gate_.now() < heard) gate_.waitWithin(heard - gate_.now());
    dropHeard();
    settleSinks();
}

void Speaker::dropHeard() {
    const Samples heard = sampleAtOrBefore(gate_.now());
    while (!queue_.empty() && queue_.front().end <= heard) queue_.pop_front();
}

void Speaker::settleSinks() {
    const Samples upTo = sampleAtOrAfter(gate_.now());
    for (SpeakerSink* sink : sinks_) sink->settled(upTo);
}

}  // namespace glacius::platform
