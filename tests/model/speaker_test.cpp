// The speaker model: the MML parser and state, the queue, the timeline.
#include "platform/speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/costs.h"
#include "platform/failure.h"

namespace glacius::platform {
namespace {

// A gate that counts the operations that begin and end on it, and keeps the
// time of the last end (when key traps would run).
class RecordingGate final : public OperationGate {
public:
    void beginOperation(Nanos cost) override {
        ++operations;
        now_ += cost;
    }
    void endOperation() override {
        ++ended;
        lastEnd = now_;
    }
    void waitWithin(Nanos duration) override { now_ += duration; }
    Nanos now() const override { return now_; }

    int operations = 0;
    int ended = 0;
    Nanos lastEnd = -1;

private:
    Nanos now_ = 0;
};

struct Rig {
    Rig() { speaker.addSink(record); }
    RecordingGate gate;
    Speaker speaker{gate};
    SpeakerRecord record;
};

Samples sounding(const SoundEntry& e) { return e.soundEnd - e.start; }
Samples silent(const SoundEntry& e) { return e.end - e.soundEnd; }

struct DurationCase {
    const char* mml;  // the last item of it is the note measured
    Samples sounding;
    Samples silent;
};

// Shown by its string, not its bytes.
void PrintTo(const DurationCase& c, std::ostream* out) { *out << '"' << c.mml << '"'; }

// A case is named by its string: "t35l8o2g#32" is t35l8o2gsharp32.
std::string durationName(const ::testing::TestParamInfo<DurationCase>& info) {
    std::string name;
    for (const char* c = info.param.mml; *c != '\0'; ++c) name += *c == '#' ? std::string("sharp") : std::string(1, *c);
    return name;
}

class SpeakerDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(SpeakerDuration, SoundsAndRestsForTheLengthOfItsNote) {
    const DurationCase& c = GetParam();
    Rig rig;
    rig.speaker.play(c.mml);
    ASSERT_FALSE(rig.record.entries.empty());
    const SoundEntry& e = rig.record.entries.back();
    EXPECT_EQ(sounding(e), c.sounding) << c.mml;
    EXPECT_EQ(silent(e), c.silent) << c.mml;
}

// A 1/n note at tempo T lasts 240 / (n T) s, 11520000 / (n T) samples.
INSTANTIATE_TEST_SUITE_P(Table, SpeakerDuration,
                         ::testing::Values(DurationCase{"t200l16msc", 1800, 1800},  // 75 ms, half of it sounding
                                           DurationCase{"c", 21000, 3000},          // the start: T120 L4 MN
                                           DurationCase{"t120l4mlc", 24000, 0},
                                           DurationCase{"t120mnc8", 10500, 1500},     // a length for this note only
                                           DurationCase{"t255l64mlc", 706, 0},        // 705.88 samples
                                           DurationCase{"t32l1mnc", 315000, 45000},   // the longest note
                                           DurationCase{"t169l16msg", 2130, 2130},    // 4260.36 samples
                                           DurationCase{"T172MSL16O3C", 2093, 2093},  // capitals: 4186.05
                                           DurationCase{"t35l8o2g#32", 9000, 1286},   // 10285.7 samples, MN
                                           DurationCase{"t200p16", 0, 3600},          // a rest
                                           DurationCase{"t255l51p64", 0, 706}),
                         durationName);

TEST(Speaker, StateCarriesOverFromOneStringToTheNext) {
    Rig rig;
    rig.speaker.play("o0f#32");
    rig.speaker.play("f#");
    ASSERT_EQ(rig.record.entries.size(), 2U);
    EXPECT_DOUBLE_EQ(rig.record.entries[1].frequency, 93.5);  // octave 0
    // The 32 was for the first note only: the second is a quarter at T120.
    EXPECT_EQ(rig.record.entries[1].end - rig.record.entries[1].start, 24000);
    EXPECT_EQ(rig.speaker.state(), (MmlState{120, 4, 0, Articulation::Normal}));

    rig.speaker.play("t255l64mlo4c");
    rig.speaker.play("bo5");  // the octave set after a note holds for the next
    rig.speaker.play("c");
    EXPECT_DOUBLE_EQ(rig.record.entries[2].frequency, 66.0 * 16);
    EXPECT_DOUBLE_EQ(rig.record.entries[3].frequency, 123.75 * 16);
    EXPECT_DOUBLE_EQ(rig.record.entries[4].frequency, 66.0 * 32);
}

TEST(Speaker, PitchesOfTheNotes) {
    struct Case {
        const char* mml;
        double hz;
    };
    for (const Case& c : {Case{"o0c", 66.0}, Case{"o0c#", 70.12}, Case{"o0d#", 78.37}, Case{"o0a#", 116.75},
                          Case{"o0b", 123.75}, Case{"o4a", 1760.0}, Case{"O2D#", 78.37 * 4}, Case{"o6b", 7920.0},
                          Case{"o3e#", 88.0 * 8}, Case{"o1b#", 132.0 * 2}}) {
        Rig rig;
        rig.speaker.play(c.mml);
        ASSERT_EQ(rig.record.entries.size(), 1U) << c.mml;
        EXPECT_NEAR(rig.record.entries[0].frequency, c.hz, 1e-9) << c.mml;
    }
}

TEST(Speaker, AnythingElseInAStringIsAnIllegalFunctionCallAndPlaysNothing) {
    for (const char* bad :
         {"x",   "t31", "t256", "t",   "l0", "l65", "l",  "o7",  "o",  "m",      "mx",     "p",           "p0",
          "p65", "c65", "c0",   "c 4", "c+", "c-",  "c.", "n10", "mb", "t120 c", "cdefgx", "o99999999999"}) {
        Rig rig;
        rig.speaker.play("t100l8o2ms");
        const MmlState before = rig.speaker.state();
        const std::size_t entries = rig.record.entries.size();
        try {
            rig.speaker.play(bad);
            ADD_FAILURE() << "\"" << bad << "\" was played";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), errors::kIllegalFunctionCall) << bad;
            EXPECT_NE(std::string(failure.what()).find(bad), std::string::npos) << failure.what();
        }
        EXPECT_EQ(rig.speaker.state(), before) << bad;
        EXPECT_EQ(rig.record.entries.size(), entries) << bad;
        EXPECT_EQ(rig.gate.ended, 1) << bad;  // the failed play never reaches its end: no trap runs after it
    }
}

TEST(Speaker, AStringThatOnlyRestsOrChangesStateWaitsForTheQueueToEmpty) {
    for (const char* mml : {"mn", "", "p64", "t200l16o2"}) {
        Rig rig;
        rig.speaker.tone(440, 18.2);  // 582 32nds of a tick: 47967.03 samples
        const Samples end = rig.record.entries.back().end;
        rig.speaker.play(mml);
        EXPECT_GE(rig.gate.now(), timeOfSample(std::max(end, rig.speaker.queueEnd()))) << mml;
        EXPECT_LT(rig.gate.now(), timeOfSample(rig.speaker.queueEnd()) + microseconds(1)) << mml;
        EXPECT_EQ(rig.speaker.waiting(), 0U) << mml;
    }
}

TEST(Speaker, AForegroundPlayReturnsWhenItsLastNoteHasBeenHeardAndIsOneOperation) {
    Rig rig;
    // 40 notes: more than the queue holds, so the play waits for room too.
    std::string tune = "t255l19o2";
    for (int i = 0; i < 10; ++i) tune += "gbo3dgo2";
    rig.speaker.play(tune);
    ASSERT_EQ(rig.record.entries.size(), 40U);
    EXPECT_EQ(rig.gate.operations, 1);
    const Nanos heard = timeOfSample(rig.record.entries.back().end);
    EXPECT_GE(rig.gate.now(), heard);
    EXPECT_LT(rig.gate.now(), heard + microseconds(1));
    // It ends, and a trap may run, only once the last note has been heard.
    EXPECT_EQ(rig.gate.ended, 1);
    EXPECT_EQ(rig.gate.lastEnd, rig.gate.now());
}

TEST(Speaker, TheThirtyThirdToneWaitsUntilTheFirstHasEnded) {
    Rig rig;
    for (int i = 0; i < 32; ++i) rig.speaker.tone(1000 + 10 * i, 1.0);
    // Thirty-two tones are queued at once: only the operations took time.
    EXPECT_EQ(rig.gate.now(), 32 * costs::kStatement);
    EXPECT_EQ(rig.speaker.waiting(), 32U);
    const SoundEntry first = rig.record.entries.front();
    rig.speaker.tone(2000, 1.0);
    EXPECT_GE(rig.gate.now(), timeOfSample(first.end));
    EXPECT_LT(rig.gate.now(), timeOfSample(rig.record.entries[1].end));
    EXPECT_EQ(rig.speaker.waiting(), 32U);
    EXPECT_EQ(rig.gate.operations, 33);
    // Back to back: the 33rd follows the 32nd without a gap.
    EXPECT_EQ(rig.record.entries[32].start, rig.record.entries[31].end);
}

TEST(Speaker, ToneDurationsAreWholeThirtySecondsOfATick) {
    struct Case {
        double ticks;
        Samples samples;  // 32nds of a tick times 7500 / 91
    };
    for (const Case& c : {Case{0.1, 247}, Case{0.2, 495}, Case{0.3, 824}, Case{0.001, 82}, Case{1.0, 2637},
                          Case{1.0 / 64, 82}, Case{3.0 / 64, 165}}) {
        Rig rig;
        rig.speaker.tone(500, c.ticks);
        ASSERT_EQ(rig.record.entries.size(), 1U);
        const SoundEntry& e = rig.record.entries[0];
        EXPECT_EQ(e.end - e.start, c.samples) << c.ticks;
        EXPECT_EQ(e.soundEnd, e.end) << c.ticks;
        EXPECT_EQ(e.kind, SoundEntry::Kind::Tone);
    }
}

TEST(Speaker, BadTonesAreIllegalFunctionCalls) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double hz;
        double ticks;
    };
    for (const Case& c : {Case{36.9, 1}, Case{0, 1}, Case{40000, 1}, Case{nan, 1}, Case{440, -0.5}, Case{440, 65536},
                          Case{440, nan}, Case{-5, 0}}) {
        Rig rig;
        try {
            rig.speaker.tone(c.hz, c.ticks);
            ADD_FAILURE() << c.hz << " Hz for " << c.ticks << " ticks was played";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), errors::kIllegalFunctionCall);
        }
        EXPECT_TRUE(rig.record.entries.empty());
        EXPECT_EQ(rig.gate.ended, 0);
    }
}

TEST(Speaker, DurationZeroStopsWhatSoundsAtOnceAndEmptiesTheQueue) {
    Rig rig;
    rig.speaker.tone(440, 5);
    rig.speaker.tone(880, 5);
    rig.gate.waitWithin(milliseconds(10));
    rig.speaker.tone(37, 0);
    ASSERT_EQ(rig.record.stops.size(), 1U);
    EXPECT_EQ(rig.record.stops[0], sampleAtOrAfter(rig.gate.now()));
    EXPECT_EQ(rig.speaker.waiting(), 0U);
    EXPECT_EQ(rig.speaker.counts().silentTones, 1);

    // The next tone starts now, not after the tones that were cut.
    rig.speaker.tone(1000, 0.1);
    EXPECT_EQ(rig.record.entries.back().start, sampleAtOrAfter(rig.gate.now()));
}

TEST(Speaker, DurationZeroWithNothingSoundingDoesNothing) {
    Rig rig;
    rig.speaker.tone(37, 0);
    rig.speaker.tone(440, 0.1);
    rig.gate.waitWithin(milliseconds(10));  // the tone is over
    rig.speaker.tone(37, 0);
    EXPECT_TRUE(rig.record.stops.empty());
    EXPECT_EQ(rig.speaker.counts().silentTones, 2);
    EXPECT_EQ(rig.gate.now(), 3 * costs::kStatement + milliseconds(10));
    EXPECT_EQ(rig.gate.ended, 3);
}

// Entries of one string lie back to back; the whole string is as long as
// the sum of its notes, within one sample, however many there are.
TEST(Speaker, ANoteListDoesNotDrift) {
    Rig rig;
    rig.speaker.play("t137ml");
    const int lengths[] = {7, 3, 64, 11, 19, 51, 5, 9, 13, 1};
    std::string tune;
    double exact = 0.0;
    for (int i = 0; i < 300; ++i) {
        const int n = lengths[i % 10];
        tune += "cdefgab"[i % 7];
        tune += std::to_string(n);
        exact += 240.0 * 48000 / (n * 137.0);
    }
    rig.speaker.play(tune);
    const auto& e = rig.record.entries;
    ASSERT_EQ(e.size(), 300U);
    double at = static_cast<double>(e.front().start);
    double worst = 0.0;
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(e[i].start, e[i - 1].end) << i;  // no gap
        }
        EXPECT_EQ(e[i].soundEnd, e[i].end) << i;  // ML: sounds all of it
        worst = std::max(worst, std::abs(static_cast<double>(e[i].start) - at));
        at += 240.0 * 48000 / (lengths[i % 10] * 137.0);
    }
    EXPECT_LE(worst, 0.5);
    EXPECT_LE(std::abs(static_cast<double>(e.back().end - e.front().start) - exact), 1.0);
}

TEST(Speaker, FinishLetsQueuedTonesEndThenSwitchesOff) {
    Rig rig;
    for (int i = 0; i < 3; ++i) rig.speaker.tone(2000, 0.3);
    const Samples end = rig.record.entries.back().end;
    rig.speaker.finish();
    EXPECT_GE(rig.gate.now(), timeOfSample(end));
    EXPECT_LT(rig.gate.now(), timeOfSample(end) + microseconds(1));
    EXPECT_EQ(rig.speaker.waiting(), 0U);
    ASSERT_EQ(rig.record.stops.size(), 1U);
    EXPECT_EQ(rig.gate.operations, 3);  // no operation of its own: no trap runs at the end
    EXPECT_EQ(rig.gate.ended, 3);
}

TEST(Speaker, SampleAndTimeConversionsAreExact) {
    for (const Samples n : {Samples{0}, Samples{1}, Samples{2}, Samples{3}, Samples{47999}, Samples{48000},
                            Samples{28'800'000}, Samples{1'234'567'891}}) {
        const Nanos t = timeOfSample(n);
        // t is the first whole nanosecond at or after sample n.
        EXPECT_EQ(sampleAtOrBefore(t), n) << n;
        if (n > 0) {
            EXPECT_EQ(sampleAtOrBefore(t - 1), n - 1) << n;
            EXPECT_EQ(sampleAtOrAfter(t - 1), n) << n;
        }
    }
    EXPECT_EQ(timeOfSample(48000), seconds(1));
    EXPECT_EQ(sampleAtOrAfter(seconds(1)), 48000);
}

}  // namespace
}  // namespace glacius::platform
