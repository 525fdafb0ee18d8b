// The pace of the game on the modelled PC, in virtual time. Prints figures;
// asserts nothing.
//  - tunes: for every tune the game plays, its written length (the sum of
//    its notes and rests), the length it takes to play in the loop that plays
//    it, and the largest silence between two legato notes;
//  - waiting loops: one pass of each with no key pressed, the share of press
//    times at which a single key press is taken, and how often an idle lamp
//    blinks;
//  - how fast the headless host runs the busiest of them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/run.h"
#include "attract/attract.h"
#include "bonus/bonus.h"
#include "hiscore/game_over.h"
#include "host/headless/headless_host.h"
#include "machine/machine.h"
#include "machine/machine_parts.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "shell/data_tables.h"
#include "shell/game.h"
#include "shell/picture_file.h"

namespace {

using namespace glacius;
using platform::KeyStroke;
using platform::Nanos;

struct Stop {};

// The bench's clock and its hand on the keyboard: a watcher runs at every
// operation, which may press keys and end the run (by throwing Stop).
class Hand final : public platform::VirtualClock, public platform::InputSource {
public:
    Hand() : VirtualClock({12, 34, 56}) {}
    void attach(const platform::Display&, platform::Keyboard&) {}
    void deliverInput(platform::Keyboard& keyboard, Nanos now) override {
        if (watch) watch(keyboard, now);
    }
    void deliverWaited(platform::Keyboard& keyboard, Nanos now) override { deliverInput(keyboard, now); }
    std::function<void(platform::Keyboard&, Nanos)> watch;
};

// Every entry laid on the speaker's timeline, with the number of the MML
// string that laid it (0 for a tone).
struct Laid {
    platform::SoundEntry entry;
    long play;
};

class Timeline final : public platform::SpeakerSink {
public:
    explicit Timeline(const platform::Speaker& speaker) : speaker_(speaker) {}
    void queued(const platform::SoundEntry& entry) override {
        const bool tone = entry.kind == platform::SoundEntry::Kind::Tone;
        laid.push_back({entry, tone ? 0 : speaker_.counts().plays});
    }
    void stoppedAt(platform::Samples) override {}
    std::vector<Laid> laid;

private:
    const platform::Speaker& speaker_;
};

// The machine with the sprite bank cut and the tables filled, on a virtual
// clock; the pictures are read from the build folder.
struct Bench {
    Bench() : files(GLACIUS_PICTURE_DIR), gameRun(files), launch(gameRun.start(hand)), timeline(machine.speaker()) {
        platform::Screen& screen = machine.screen();
        screen.setGraphicsMode();
        screen.writeModeControl(0);
        game.sprites.build();
        DataTables& t = game.tables;
        t.introTune = fillTable(game.dataList, kIntroTune);
        t.titleTune = fillTable(game.dataList, kTitleTune);
        t.scrollTune = fillTable(game.dataList, kScrollTune);
        t.scrollLines = fillTable(game.dataList, kScrollLines);
        t.whaleStoryLines = fillTable(game.dataList, kWhaleStoryLines);
        t.surpriseStoryLines = fillTable(game.dataList, kSurpriseStoryLines);
        game.state.soundOn = 0;
        game.state.digitRowY = 1;
        game.state.hiScores[0] = 1000.0F;
        launch.listen(timeline);
    }
    ~Bench() { launch.stopListening(); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    void playScreen() {
        showPicture(machine, "pingplay.pix");
        game.sprites.cutPlayScreenSprites();
    }

    // Runs `body` until it returns or the watcher stops it.
    void run(const std::function<void()>& body) {
        try {
            body();
        } catch (const Stop&) {
        }
        hand.watch = nullptr;
    }

    Hand hand;
    platform::DirectoryFiles files;
    app::Run gameRun;
    app::Launch& launch;
    platform::Machine& machine = launch.machine;
    Game& game = launch.game;
    Timeline timeline;
};

double samplesMs(platform::Samples n) { return static_cast<double>(n) * 1000.0 / platform::kSampleRate; }

// ---------------------------------------------------------------- tunes

bool legatoNote(const platform::SoundEntry& e) {
    return e.kind == platform::SoundEntry::Kind::Note && e.soundEnd == e.end;
}

struct TuneFigure {
    double writtenMs = 0, playedMs = 0, legatoGapMs = 0;
    long strings = 0;
};

// Strings `first` to `last` of the timeline. A loop that repeats is measured
// from the start of its first string to the start of the string after its
// last, the next round's first, so every pass of the loop counts.
TuneFigure measureTune(const std::vector<Laid>& laid, long first, long last, bool repeats) {
    TuneFigure f;
    const Laid* firstEntry = nullptr;
    const Laid* lastEntry = nullptr;
    const Laid* next = nullptr;
    const Laid* previous = nullptr;
    for (const Laid& l : laid) {
        if (l.play == 0) continue;
        if (l.play > last) {
            if (next == nullptr) next = &l;
            if (previous != nullptr && legatoNote(previous->entry) && legatoNote(l.entry) && repeats)
                f.legatoGapMs = std::max(f.legatoGapMs, samplesMs(l.entry.start - previous->entry.end));
            break;
        }
        if (l.play < first) continue;
        if (firstEntry == nullptr) firstEntry = &l;
        if (previous != nullptr && legatoNote(previous->entry) && legatoNote(l.entry))
            f.legatoGapMs = std::max(f.legatoGapMs, samplesMs(l.entry.start - previous->entry.end));
        f.writtenMs += samplesMs(l.entry.end - l.entry.start);
        lastEntry = &l;
        previous = &l;
    }
    if (firstEntry == nullptr) return f;
    const platform::Samples end = repeats && next != nullptr ? next->entry.start : lastEntry->entry.end;
    f.playedMs = samplesMs(end - firstEntry->entry.start);
    f.strings = last - first + 1;
    return f;
}

void printTune(const char* name, const TuneFigure& f) {
    std::printf("tune: %-34s %4ld strings  written %9.1f ms  played %9.1f ms (%+6.2f %%)  legato gap %.3f ms\n", name,
                f.strings, f.writtenMs, f.playedMs, (f.playedMs / f.writtenMs - 1.0) * 100.0, f.legatoGapMs);
}

// Runs `loop` with the sound on until `strings` MML strings (one more for a
// loop that repeats) have been played, and measures them.
TuneFigure tuneOfLoop(Bench& b, const std::function<void()>& loop, long strings, bool repeats) {
    b.game.state.soundOn = 1;
    const long before = b.machine.speaker().counts().plays;
    const long stopAfter = before + strings + (repeats ? 1 : 0);
    b.hand.watch = [&](platform::Keyboard&, Nanos) {
        if (b.machine.speaker().counts().plays >= stopAfter) throw Stop{};
    };
    b.run(loop);
    return measureTune(b.timeline.laid, before + 1, before + strings, repeats);
}

void tunes() {
    {
        Bench b;
        printTune("intro tune (intro)", tuneOfLoop(
                                            b, [&] { (void)intro(b.game); }, 175, false));
    }
    for (const auto& [name, loop] : std::vector<std::pair<const char*, Place (*)(Game&)>>{
             {"title tune, one round (title)", titleLoop}, {"title tune, one round (credits)", creditsLoop}}) {
        Bench b;
        b.game.state.tuneStep = 0;
        printTune(name, tuneOfLoop(
                            b, [&] { (void)loop(b.game); }, 202, true));
    }
    {
        Bench b;
        b.game.state.tuneStep = 0;
        printTune("title tune, one round (quit dialog)", tuneOfLoop(
                                                             b, [&] { (void)quitDialog(b.game); }, 202, true));
    }
    {
        Bench b;
        // 24 lines of 31 slide steps and 10 flash notes each.
        printTune("scroll tune (closing scroller, 24 lines)",
                  tuneOfLoop(
                      b, [&] { (void)closingScroller(b.game); }, 24 * 41, false));
    }
    {
        Bench b;
        b.game.state.scrollTuneStep = 0;
        b.game.state.scrollTuneRound = 0;
        printTune("scroll tune, one round (final animation)", tuneOfLoop(
                                                                  b, [&] { (void)finalAnimation(b.game); }, 384, true));
    }
    {
        // Game over with a new best score: the game-over tune, Space, the fanfare.
        Bench b;
        b.playScreen();
        b.game.state.soundOn = 1;
        b.game.state.score = 5000.0F;
        const KeyStroke space = KeyStroke::ofCharacter(' ', platform::scan::kSpace);
        // Pressed at every other operation, so the discard before the read
        // comes to an end and the read then finds a Space.
        bool pressedLast = false;
        b.hand.watch = [&](platform::Keyboard& keys, Nanos) {
            const long plays = b.machine.speaker().counts().plays;
            pressedLast = plays == 1 && !pressedLast;
            if (pressedLast) keys.press(space);
            if (plays >= 176) throw Stop{};
        };
        b.run([&] { (void)gameOver(b.game); });
        printTune("game-over tune", measureTune(b.timeline.laid, 1, 1, false));
        printTune("intro tune (new-best fanfare)", measureTune(b.timeline.laid, 2, 176, false));
    }
    // The tunes of a single string, or of two played one after the other.
    struct Single {
        const char* name;
        long strings;
        std::function<void(Game&)> play;
    };
    const Single singles[] = {
        {"win jingle", 1, winJingle},
        {"low-coins tune", 1,
         [](Game& g) {
             g.state.coinRowEnd = 82;
             (void)slot::takeThreeCoins(g);
         }},
        {"bar-full tune", 1,
         [](Game& g) {
             g.state.bonusBarX = 262;
             barCheck(g);
         }},
        {"jackpot tune (one of five)", 1, jackpotAnimation},
        {"whale story: opening and run", 2, storyBonus},
    };
    for (const Single& single : singles) {
        Bench b;
        b.playScreen();
        b.game.state.soundOn = 1;
        b.hand.watch = [&](platform::Keyboard&, Nanos) {
            if (b.machine.speaker().counts().plays >= single.strings) throw Stop{};
        };
        b.run([&] { single.play(b.game); });
        printTune(single.name, measureTune(b.timeline.laid, 1, single.strings, false));
    }
}

// ---------------------------------------------------------------- paced by tones

// Routines whose tones are queued and go on while the routine draws: how long
// the routine takes, how long its tones sound, and the largest gap between
// two of them (none when the drawing keeps ahead of the tones).
void tonePaced() {
    struct Routine {
        const char* name;
        std::function<void(Game&)> run;
    };
    const Routine routines[] = {
        {"coin-row flash", slot::coinRowFlash},
        {"start spin", slot::startSpin},
        {"re-spin of three reels", slot::reSpin},
        {"gamble, 15 tries",
         [](Game& g) {
             for (int i = 0; i < 15; ++i) slot::gambleFlicker(g);
         }},
        {"6 6 6 flashes", sixesAnimation},
        {"5 5 5 flashes", fivesAnimation},
    };
    for (const Routine& routine : routines) {
        Bench b;
        b.playScreen();
        b.game.state.soundOn = 1;
        b.game.state.reelX = slot::kLeftReelX;
        const Nanos start = b.machine.now();
        routine.run(b.game);
        const Nanos took = b.machine.now() - start;
        long tones = 0;
        platform::Samples first = -1, last = 0, gap = 0;
        for (const Laid& l : b.timeline.laid) {
            if (l.entry.kind != platform::SoundEntry::Kind::Tone) continue;
            if (first < 0) first = l.entry.start;
            if (tones > 0) gap = std::max(gap, l.entry.start - last);
            last = l.entry.end;
            ++tones;
        }
        std::printf("tones: %-23s %3ld tones  routine %7.1f ms  tones heard %7.1f ms  largest gap %.3f ms\n",
                    routine.name, tones, platform::toSeconds(took) * 1000.0, samplesMs(last - first), samplesMs(gap));
    }
}

// ---------------------------------------------------------------- waiting loops

// A copy of the generator, stepped until it meets the machine's, counts the
// lamp flicker's rolls and the blinks among them.
class RollCounter {
public:
    explicit RollCounter(const platform::Random& start) : probe_(start) {}
    void catchUp(const platform::Random& now) {
        for (int guard = 0; !(probe_ == now) && guard < 1000; ++guard) {
            const int roll = static_cast<int>(100.0 * probe_.next());
            ++rolls;
            lastBlinked = roll == 5 || roll == 45;
            if (lastBlinked) ++blinks;
        }
    }
    long rolls = 0, blinks = 0;
    bool lastBlinked = false;

private:
    platform::Random probe_;
};

struct Phase {
    const char* name;
    std::function<void(Bench&)> prepare;
    std::function<Place(Game&)> loop;
    KeyStroke key;  // the key that leaves the loop
    // How a pass shows: by a value that changes once a pass (the title tune's
    // step), or, without one, by the lamps' roll; a loop with neither passes
    // once every `opsPerPass` operations.
    std::function<long(const Game&)> mark = nullptr;
    int opsPerPass = 0;
};

// One press of the phase's key at `offset` after the loop is entered, the
// loop starting from the state `ready`: true when the loop took the key (it
// returned) within `patience`.
struct Ready {
    GameState state;
    platform::Random random;
};

bool taken(Bench& b, const Phase& phase, const Ready& ready, Nanos offset, Nanos patience) {
    // What the last trial left queued is heard first; then the state is the
    // prepared one again.
    b.machine.speaker().play("");
    b.machine.keyboard().emptyBuffer();
    b.game.state = ready.state;
    b.machine.random() = ready.random;
    const Nanos start = b.machine.now();
    bool pressed = false;
    b.hand.watch = [&](platform::Keyboard& keys, Nanos now) {
        if (!pressed && now >= start + offset) {
            keys.press(phase.key);
            pressed = true;
        }
        if (now > start + offset + patience) throw Stop{};
    };
    bool returned = false;
    b.run([&] {
        (void)phase.loop(b.game);
        returned = true;
    });
    return returned;
}

void waitingLoops() {
    const KeyStroke space = KeyStroke::ofCharacter(' ', platform::scan::kSpace);
    const KeyStroke enter = KeyStroke::ofCharacter('\r', platform::scan::kEnter);
    const auto machinePhase = [](int leverY) {
        return [leverY](Bench& b) {
            b.playScreen();
            b.game.state.leverY = leverY;
            b.game.state.coinRowEnd = 322;
        };
    };
    const auto attract = [](const char* picture, int soundOn) {
        return [picture, soundOn](Bench& b) {
            showPicture(b.machine, picture);
            b.game.state.soundOn = soundOn;
            b.game.state.tuneStep = 0;
        };
    };
    const auto tuneStep = [](const Game& g) { return static_cast<long>(g.state.tuneStep); };
    const Phase phases[] = {
        {"start phase", machinePhase(56), startPhase, space},
        {"first lever phase", machinePhase(56), firstLeverPhase, space},
        {"second lever phase", machinePhase(56), secondLeverPhase, space},
        {"gamble phase", machinePhase(56), gamblePhase, space},
        {"hold phase", machinePhase(56), holdPhase, space},
        {"title, sound off", attract("pingtitl.pix", 0), titleLoop, enter, tuneStep},
        {"title, sound on", attract("pingtitl.pix", 1), titleLoop, enter, tuneStep},
        {"credits, sound off", attract("pingfrom.pix", 0), creditsLoop, enter, tuneStep},
        {"credits, sound on", attract("pingfrom.pix", 1), creditsLoop, enter, tuneStep},
        // Its pass is two key reads: the discard's and the read.
        {"game over", machinePhase(56), gameOver, space, nullptr, 2},
    };
    constexpr double kIdleSeconds = 300.0;
    constexpr int kPresses = 1000;
    for (const Phase& phase : phases) {
        // The idle loop: passes (one roll of the lamps, or one note) and blinks.
        Bench b;
        phase.prepare(b);
        RollCounter rolls(b.machine.random());
        long marks = 0, ops = 0, lastMark = -1;
        // Passes from one roll to the next in which no lamp blinked.
        long plainPasses = 0, rollsSeen = 0;
        Nanos plainTime = 0, lastRollAt = -1;
        bool lastBlinked = false;
        const Nanos start = b.machine.now();
        const Nanos stopAt = start + platform::seconds(kIdleSeconds);
        b.hand.watch = [&](platform::Keyboard&, Nanos now) {
            rolls.catchUp(b.machine.random());
            if (rolls.rolls != rollsSeen) {
                if (lastRollAt >= 0 && !lastBlinked) {
                    plainTime += now - lastRollAt;
                    ++plainPasses;
                }
                lastRollAt = now;
                lastBlinked = rolls.lastBlinked;
                rollsSeen = rolls.rolls;
            }
            ++ops;
            if (phase.mark) {
                const long mark = phase.mark(b.game);
                if (mark != lastMark) ++marks;
                lastMark = mark;
            }
            if (now >= stopAt) throw Stop{};
        };
        b.run([&] { (void)phase.loop(b.game); });
        const double seconds = platform::toSeconds(b.machine.now() - start);
        const long passes = phase.mark ? marks : phase.opsPerPass > 0 ? ops / phase.opsPerPass : rolls.rolls;

        // Press times over 2 s from 0.1 s after the loop's entry (past the
        // entry's own discard), one in each of 1000 equal slices, at a random
        // point of it so that they fall on every point of the passes.
        const Nanos first = platform::milliseconds(100);
        const Nanos slice = platform::seconds(2) / kPresses;
        Bench trials;
        phase.prepare(trials);
        const Ready ready{trials.game.state, trials.machine.random()};
        platform::Random jitter(1);
        int got = 0;
        for (int i = 0; i < kPresses; ++i) {
            const Nanos offset = first + slice * i + static_cast<Nanos>(jitter.next() * static_cast<double>(slice));
            got += taken(trials, phase, ready, offset, platform::seconds(1)) ? 1 : 0;
        }

        const double plainMs =
            plainPasses > 0 ? platform::toSeconds(plainTime) * 1000.0 / static_cast<double>(plainPasses) : 0.0;
        const std::string plain =
            rolls.rolls > 0 ? "(" + std::to_string(plainMs).substr(0, 6) + " without a blink)" : "";
        std::printf("wait: %-21s pass %8.3f ms %-25s a press taken %5.1f %% of %d", phase.name,
                    passes > 0 ? seconds * 1000.0 / static_cast<double>(passes) : 0.0, plain.c_str(),
                    100.0 * got / kPresses, kPresses);
        if (rolls.rolls > 0) std::printf("  lamp blinks %.2f a second", static_cast<double>(rolls.blinks) / seconds);
        std::printf("\n");
    }
}

// The host's speed on the start phase's loop: virtual seconds per real second.
void hostSpeed() {
    using namespace glacius::platform;
    using namespace glacius::formats;
    using namespace glacius::host;
    RunPlan plan;
    plan.until = formats::kLongestTime;  // the passes, not an end time, end this run
    DirectoryFiles files(GLACIUS_PICTURE_DIR);
    app::Run run(files, std::move(plan));
    headless::HeadlessHost host(run.plan());
    app::Launch& launch = run.start(host);
    Machine& machine = launch.machine;
    Game& game = launch.game;
    machine.screen().setGraphicsMode();
    machine.screen().writeModeControl(0);
    game.sprites.build();
    showPicture(machine, "pingplay.pix");
    game.sprites.cutPlayScreenSprites();
    game.state.leverY = 56;

    constexpr int kPasses = 200000;
    Keyboard& keys = machine.keyboard();
    const Nanos virtualStart = machine.now();
    const auto realStart = std::chrono::steady_clock::now();
    for (int pass = 0; pass < kPasses; ++pass) {
        keys.discardKeys();
        game.sprites.draw(SpriteName::statusPanelStart, 250, 55);
        lampFlicker(game);
        (void)keys.readKey();
    }
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    const double virtualSeconds = toSeconds(machine.now() - virtualStart);
    std::printf("host: %d start-phase passes, %.3f ms of virtual time a pass\n", kPasses,
                virtualSeconds * 1000 / kPasses);
    std::printf("host: %.1f virtual s in %.3f real s: %.0fx real time\n", virtualSeconds, real, virtualSeconds / real);
}

}  // namespace

int main() {
    tunes();
    tonePaced();
    waitingLoops();
    hostSpeed();
    return 0;
}
