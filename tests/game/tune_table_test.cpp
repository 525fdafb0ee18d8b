// Every tune the game plays against what the speaker lays on its timeline:
// a tune of one string (or a few) note for note, each note's pitch, length
// and sounding part worked out by hand (the stories' long strings against
// what the parser makes of them); a note list (played one entry a pass) by
// its notes, rests and written length over a round, which the loop that
// plays it must keep within 1.3 %, with no more than half a millisecond
// between two legato notes, spending between two notes what the notes in
// platform/costs.h say. Each tune is played with the sound switch on and
// then off: only the intro tune sounds either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "attract/attract.h"
#include "bonus/bonus.h"
#include "hiscore/game_over.h"
#include "machine_rig.h"
#include "platform/speaker.h"
#include "shell/data_tables.h"

namespace glacius {
namespace {

using platform::Nanos;
using platform::Samples;
using platform::SoundEntry;
using slot_testing::MachineRig;

struct Stopped {};

double samplesMs(Samples n) { return static_cast<double>(n) * 1000.0 / platform::kSampleRate; }

// The rig with the note lists and the texts filled, the speaker's state as
// the title's Enter leaves it (normal articulation), and a way to stop a loop
// once it has played a number of strings.
struct TuneRig : MachineRig {
    explicit TuneRig(int soundOn) : MachineRig(soundOn) {
        DataTables& t = game.tables;
        t.introTune = fillTable(game.dataList, kIntroTune);
        t.titleTune = fillTable(game.dataList, kTitleTune);
        t.scrollTune = fillTable(game.dataList, kScrollTune);
        t.scrollLines = fillTable(game.dataList, kScrollLines);
        game.state.tuneStep = 0;
        game.state.scrollTuneStep = 0;
        game.state.scrollTuneRound = 0;
        game.state.hiScores[0] = 1000.0F;
        showPlayScreen();
        machine.speaker().play("mn");
        record.entries.clear();
        playsBefore = counts().plays;
    }
    // Ends the run (Stopped) at the first operation after `strings` more MML
    // strings have been played, or after `seconds` of the clock (with the
    // sound off: nothing is played then).
    void stopAfter(long strings, double seconds) {
        const std::int64_t plays = playsBefore + strings;
        const Nanos until = machine.now() + static_cast<Nanos>((game.state.soundOn == 1 ? seconds : 2.0) * 1e9);
        feeder.watchKeys([this, plays, until](platform::Keyboard&, Nanos) {
            if (counts().plays >= plays || machine.now() > until) throw Stopped{};
        });
    }
    void run(const std::function<void()>& body) {
        try {
            body();
        } catch (const Stopped&) {
        }
    }
    std::int64_t playsBefore = 0;
};

// ---------------------------------------------------------------- one string

// A note as it should be heard, worked out by hand from the rules of the
// music language: a 1/n note at tempo T lasts 240 / (n T) s; octave 0 runs
// C 66, C# 70.12, D 74.25, D# 78.37, E 82.5, F 88, F# 93.5, G 99, G# 104.5,
// A 110, A# 116.75, B 123.75 Hz, and each octave up doubles them.
struct Heard {
    double hz;  // 0: a rest
    double ms;  // the whole length
    platform::Articulation articulation = platform::Articulation::Normal;
};

constexpr auto kStaccato = platform::Articulation::Staccato;
constexpr auto kLegato = platform::Articulation::Legato;

// The part of a note that sounds: MS half, MN seven eighths, ML all of it.
double soundingShare(platform::Articulation a) {
    switch (a) {
        case platform::Articulation::Staccato: return 0.5;
        case platform::Articulation::Normal: return 0.875;
        case platform::Articulation::Legato: return 1.0;
    }
    return 0.0;
}

using Notes = std::vector<Heard>;

// `notes` `n` times over.
Notes times(const Notes& notes, int n) {
    Notes out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), notes.begin(), notes.end());
    return out;
}

// "t255l16mlo1d#dd#p4": 1/16 at T255 is 58.8235 ms, the rest of 1/4 235.2941.
const Notes kLowCoins = {
    {156.74, 58.8235, kLegato}, {148.5, 58.8235, kLegato}, {156.74, 58.8235, kLegato}, {0, 235.2941}};

// "t185l16mso2eo1eo2d#o1d#o2eo1ebo0bo1go0go1f#o0f#o1e4o0e4": 1/16 at T185 is
// 81.0811 ms, 1/4 324.3243; the octave jumps between the notes, and the
// bare b after o1e is in octave 1.
const Notes kGameOver = {
    {330.0, 81.0811, kStaccato},  {165.0, 81.0811, kStaccato},  {313.48, 81.0811, kStaccato},
    {156.74, 81.0811, kStaccato}, {330.0, 81.0811, kStaccato},  {165.0, 81.0811, kStaccato},
    {247.5, 81.0811, kStaccato},  {123.75, 81.0811, kStaccato}, {198.0, 81.0811, kStaccato},
    {99.0, 81.0811, kStaccato},   {187.0, 81.0811, kStaccato},  {93.5, 81.0811, kStaccato},
    {165.0, 324.3243, kStaccato}, {82.5, 324.3243, kStaccato},
};

TEST(TuneTable, TunesOfAStringPlayTheNotesTheyWriteAndOnlyWithTheSoundOn) {
    struct Tune {
        const char* name;
        std::vector<Notes> strings;  // the notes of each string played, one string after the other
        std::function<void(TuneRig&)> play;
    };
    const Tune tunes[] = {
        // "t255l19o2gbo3dgo2gbo3dgo2gbo3dgo2gbo3dg": 1/19 at T255 is 49.5356 ms.
        {"win jingle",
         {times({{396.0, 49.5356}, {495.0, 49.5356}, {594.0, 49.5356}, {792.0, 49.5356}}, 4)},
         [](TuneRig& r) { winJingle(r.game); }},
        {"low-coins warning",
         {kLowCoins},
         [](TuneRig& r) {
             r.game.state.coinRowEnd = 92;
             (void)slot::takeThreeCoins(r.game);
         }},
        {"story banner",
         {kLowCoins},
         [](TuneRig& r) {
             r.game.state.storyCount = 2;
             storyBonus(r.game);
         }},
        // "t35l8o2eg#16b16o3c#11o2g#32o3c#el16f#o2bo3el48o2eg#bo3e8" at T35:
        // 1/8 857.1429 ms, 1/16 428.5714, 1/11 623.3766, 1/32 214.2857,
        // 1/48 142.8571; then forty flashes of "t255l64o5c" and "t255l64o5f",
        // 1/64 at T255, 14.7059 ms.
        {"bar full: the tune and forty flashes",
         [] {
             std::vector<Notes> s = {{
                 {330.0, 857.1429},
                 {418.0, 428.5714},
                 {495.0, 428.5714},
                 {560.96, 623.3766},
                 {418.0, 214.2857},
                 {560.96, 857.1429},
                 {660.0, 857.1429},
                 {748.0, 428.5714},
                 {495.0, 428.5714},
                 {660.0, 428.5714},
                 {330.0, 142.8571},
                 {418.0, 142.8571},
                 {495.0, 142.8571},
                 {660.0, 857.1429},
             }};
             for (int i = 0; i < 40; ++i) s.insert(s.end(), {{{2112.0, 14.7059}}, {{2816.0, 14.7059}}});
             return s;
         }(),
         [](TuneRig& r) {
             r.game.state.bonusBarX = 262;
             barCheck(r.game);
         }},
        // "t200o4c16f6" five times: 75 and 200 ms.
        {"jackpot: five cycles", std::vector<Notes>(5, {{1056.0, 75.0}, {1408.0, 200.0}}),
         [](TuneRig& r) { jackpotAnimation(r.game); }},
        {"game over",
         {kGameOver},
         [](TuneRig& r) {
             r.stopAfter(1, 60.0);
             r.run([&] { (void)gameOver(r.game); });
         }},
    };
    constexpr double kSamplesPerMs = platform::kSampleRate / 1000.0;
    for (const Tune& tune : tunes) {
        SCOPED_TRACE(tune.name);
        for (const int soundOn : {1, 0}) {
            SCOPED_TRACE(soundOn == 1 ? "sound on" : "sound off");
            TuneRig rig(soundOn);
            tune.play(rig);
            std::vector<SoundEntry> laid;
            for (const SoundEntry& e : rig.record.entries)
                if (e.kind != SoundEntry::Kind::Tone) laid.push_back(e);
            if (soundOn == 0) {
                EXPECT_TRUE(laid.empty()) << laid.size() << " notes and rests with the sound off";
                continue;
            }
            std::size_t count = 0;
            for (const Notes& notes : tune.strings) count += notes.size();
            ASSERT_EQ(laid.size(), count);
            std::size_t i = 0;
            for (std::size_t string = 0; string < tune.strings.size(); ++string) {
                const SoundEntry& first = laid[i];
                if (string > 0) {
                    EXPECT_GE(first.start, laid[i - 1].end) << "string " << string + 1 << " overlaps the one before";
                }
                double at = 0.0;  // since the string's first note, in samples
                for (const Heard& want : tune.strings[string]) {
                    SCOPED_TRACE("string " + std::to_string(string + 1) + ", entry " + std::to_string(i + 1));
                    const SoundEntry& e = laid[i++];
                    const double samples = want.ms * kSamplesPerMs;
                    const double sounding = want.hz == 0.0 ? 0.0 : samples * soundingShare(want.articulation);
                    EXPECT_EQ(e.kind, want.hz == 0.0 ? SoundEntry::Kind::Rest : SoundEntry::Kind::Note);
                    EXPECT_NEAR(e.frequency, want.hz, 0.005);
                    // Whole samples, back to back within a string, of exact
                    // lengths that do not drift: each boundary at most one
                    // sample off.
                    EXPECT_NEAR(static_cast<double>(e.start - first.start), at, 1.0);
                    EXPECT_NEAR(static_cast<double>(e.end - e.start), samples, 1.0);
                    EXPECT_NEAR(static_cast<double>(e.soundEnd - e.start), sounding, 1.0);
                    at += samples;
                }
            }
        }
    }
}

// The stories' tunes, four strings, against what the music parser makes of
// the strings as the game writes them (the parser itself is held to notes
// worked out by hand above and in the speaker's tests): the game plays them
// in order, from the state the earlier strings left, and only with the sound
// on.
TEST(TuneTable, TheStoriesPlayTheirStringsInOrderAndOnlyWithTheSoundOn) {
    const std::vector<std::string> story = {
        "t169l16mso3gabagp16bp16abo4co3bap16o4cp16o3bo4cdco3bo4co3bagp16o4dp20",
        "t255mll64o3gg#aa#bo4cc#dd#eff#mng16p16p8",
        "t169l16mso3gabagp16bp16f#gagl16f#p16ap16gp16dp16ep16f#p16g16p16p8",
        "t255mll64o3gg#aa#bo4cc#dd#eff#mng14",
    };
    // The entries the strings give, from the state the title's Enter leaves.
    platform::MmlState state;
    (void)platform::parseMml("mn", state);
    std::vector<platform::MmlItem> expected;
    for (const std::string& s : story) {
        const std::vector<platform::MmlItem> part = platform::parseMml(s, state);
        expected.insert(expected.end(), part.begin(), part.end());
    }
    for (const int storyCount : {0, 1}) {
        SCOPED_TRACE(storyCount == 0 ? "whale story" : "surprise story");
        for (const int soundOn : {1, 0}) {
            SCOPED_TRACE(soundOn == 1 ? "sound on" : "sound off");
            TuneRig rig(soundOn);
            rig.game.state.storyCount = storyCount;
            rig.stopAfter(4, 60.0);
            rig.run([&] { storyBonus(rig.game); });
            std::vector<SoundEntry> laid;
            for (const SoundEntry& e : rig.record.entries)
                if (e.kind != SoundEntry::Kind::Tone) laid.push_back(e);
            if (soundOn == 0) {
                EXPECT_TRUE(laid.empty()) << laid.size() << " notes and rests with the sound off";
                continue;
            }
            ASSERT_EQ(laid.size(), expected.size());
            for (std::size_t i = 0; i < laid.size(); ++i) {
                SCOPED_TRACE("entry " + std::to_string(i + 1));
                const platform::MmlItem& want = expected[i];
                EXPECT_EQ(laid[i].kind, want.frequency == 0.0 ? SoundEntry::Kind::Rest : SoundEntry::Kind::Note);
                EXPECT_DOUBLE_EQ(laid[i].frequency, want.frequency);
                EXPECT_NEAR(static_cast<double>(laid[i].end - laid[i].start), want.samples, 1.0);
                EXPECT_NEAR(static_cast<double>(laid[i].soundEnd - laid[i].start), want.samples * want.soundFraction,
                            1.0);
            }
        }
    }
}

// ---------------------------------------------------------------- note lists

struct ListTune {
    const char* name;
    long strings;  // a round: one string a pass
    int notes, rests, legatoNotes;
    double writtenMs;  // the sum of 240 / (n x tempo) s over the round's notes and rests
    bool repeats;      // a loop that goes round: measured up to the next round's first note
    bool silenced;     // by the sound switch
    // The loop's own time between two notes, in ms: its statements and what
    // it draws or prints beside the note.
    double loopLowMs, loopHighMs;
    std::function<void(TuneRig&)> play;
};

// Most loops play a note a pass with one to three statements besides.
constexpr double kStatementsLowMs = 0.015, kStatementsHighMs = 0.045;

struct Round {
    int notes = 0, rests = 0, legatoNotes = 0;
    double laidMs = 0, playedMs = 0, legatoGapMs = 0;
};

bool legato(const SoundEntry& e) { return e.kind == SoundEntry::Kind::Note && e.soundEnd == e.end; }

// The first `count` entries of the record (one a string), and the entry
// after them when the loop goes round.
Round roundOf(const std::vector<SoundEntry>& laid, std::size_t count, bool repeats) {
    Round r;
    for (std::size_t i = 0; i < count; ++i) {
        const SoundEntry& e = laid[i];
        ++(e.kind == SoundEntry::Kind::Rest ? r.rests : r.notes);
        r.legatoNotes += legato(e) ? 1 : 0;
        r.laidMs += samplesMs(e.end - e.start);
        if (i > 0 && legato(laid[i - 1]) && legato(e))
            r.legatoGapMs = std::max(r.legatoGapMs, samplesMs(e.start - laid[i - 1].end));
    }
    const Samples end = repeats ? laid[count].start : laid[count - 1].end;
    if (repeats && legato(laid[count - 1]) && legato(laid[count]))
        r.legatoGapMs = std::max(r.legatoGapMs, samplesMs(laid[count].start - laid[count - 1].end));
    r.playedMs = samplesMs(end - laid[0].start);
    return r;
}

TEST(TuneTable, NoteListsKeepTheirWrittenLengthInTheLoopsThatPlayThem) {
    // One round of the title tune from note 1: 172 notes and 30 rests, the
    // last 13 notes legato.
    const auto titleRound = [](const char* name, std::function<void(Game&)> loop) {
        return ListTune{
            name, 202, 172, 30, 13, 14908.40, true, true, kStatementsLowMs, kStatementsHighMs, [loop](TuneRig& r) {
                r.stopAfter(203, 20.0);
                r.run([&] { loop(r.game); });
            }};
    };
    const ListTune tunes[] = {
        // 164 legato notes of 1/51 at T255, nine rests of 1/32, two of 1/64.
        {"intro tune, in the intro", 175, 164, 11, 164, 3320.65, false, false, kStatementsLowMs, kStatementsHighMs,
         [](TuneRig& r) { (void)intro(r.game); }},
        {"intro tune, as the fanfare of a new best score", 175, 164, 11, 164, 3320.65, false, true, kStatementsLowMs,
         kStatementsHighMs,
         [](TuneRig& r) {
             r.game.state.score = 5000.0F;
             // The game-over tune (when the sound is on), then Space, which
             // the wait takes at the second try at the latest.
             r.feeder.pressUntil(slot_testing::kSpace, [&r] {
                 return r.shows(SpriteName::hiScorePanel, 68, 87) || r.counts().plays > r.playsBefore + 1;
             });
             r.stopAfter(1 + 175, 10.0);
             r.run([&] { (void)gameOver(r.game); });
             // The game-over tune is not part of the fanfare.
             if (r.game.state.soundOn == 1) {
                 r.record.entries.erase(r.record.entries.begin(),
                                        r.record.entries.begin() + static_cast<std::ptrdiff_t>(kGameOver.size()));
             }
         }},
        titleRound("title tune, on the title", [](Game& g) { (void)titleLoop(g); }),
        titleRound("title tune, on the credits", [](Game& g) { (void)creditsLoop(g); }),
        titleRound("title tune, in the quit dialog", [](Game& g) { (void)quitDialog(g); }),
        // 24 lines of 31 slide steps and ten flash notes: the notes 1..222,
        // 31..192, 1..222, ... of 1/16 at T172 (87 ms), 297 of them rests.
        // A line's characters take about 30 ms beside its 41 notes.
        {"scroll tune, in the closing scroller", 24 * 41, 687, 297, 0, 85813.95, false, true, 25.0 / 41, 35.0 / 41,
         [](TuneRig& r) { (void)closingScroller(r.game); }},
        // One round of 384 notes, one a pixel: 1..222, 31..192; a pixel
        // takes 1.1 ms beside its note.
        {"scroll tune, in the final animation", 384, 269, 115, 0, 33488.37, true, true, 1.05, 1.15,
         [](TuneRig& r) {
             r.stopAfter(385, 40.0);
             r.run([&] { (void)finalAnimation(r.game); });
         }},
    };
    for (const ListTune& tune : tunes) {
        SCOPED_TRACE(tune.name);
        for (const int soundOn : {1, 0}) {
            SCOPED_TRACE(soundOn == 1 ? "sound on" : "sound off");
            TuneRig rig(soundOn);
            tune.play(rig);
            const std::vector<SoundEntry>& laid = rig.record.entries;
            if (soundOn == 0 && tune.silenced) {
                EXPECT_TRUE(laid.empty()) << laid.size() << " entries with the sound off";
                continue;
            }
            const auto count = static_cast<std::size_t>(tune.strings);
            ASSERT_GE(laid.size(), count + (tune.repeats ? 1 : 0));
            const Round r = roundOf(laid, count, tune.repeats);
            EXPECT_EQ(r.notes, tune.notes);
            EXPECT_EQ(r.rests, tune.rests);
            EXPECT_EQ(r.legatoNotes, tune.legatoNotes);
            // Each entry starts on a whole sample: half a sample off at most.
            EXPECT_NEAR(r.laidMs, tune.writtenMs, static_cast<double>(count) * samplesMs(1) / 2);
            EXPECT_GE(r.playedMs, tune.writtenMs - 1.0);
            EXPECT_LE(r.playedMs, tune.writtenMs * 1.013);
            EXPECT_LE(r.legatoGapMs, 0.5);
            // A note starts on the first whole sample after the loop has
            // laid it: up to a sample later than the loop's own time.
            const double loopMs = (r.playedMs - r.laidMs) / static_cast<double>(count);
            EXPECT_GE(loopMs, tune.loopLowMs);
            EXPECT_LE(loopMs, tune.loopHighMs + samplesMs(1));
        }
    }
}

}  // namespace
}  // namespace glacius
