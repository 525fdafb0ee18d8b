// F10 pressed at every moment around the places where the game tests the
// sound switch and draws its icon or plays a note: the machine entry, the
// title tune and the end of a story. Whenever the key lands, the icon shown
// at the end matches the switch, and nothing sounds once the off icon has
// been drawn. The moments swept are found in a run without the F10, so the
// sweeps follow the game's pace rather than fixed times.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "attract/attract.h"
#include "bonus/bonus.h"
#include "bonus_rig.h"
#include "hiscore/high_score_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "shell/game.h"
#include "shell/sound_switch.h"
#include "test_support.h"

namespace glacius {
namespace {

using platform::KeyStroke;
using platform::Nanos;

const KeyStroke kF10 = KeyStroke::extended(platform::scan::kF10);
const KeyStroke kSpace{32, platform::scan::kSpace};
const KeyStroke kEnter{13, platform::scan::kEnter};

// What one run saw: when the switch's routine drew the off icon, and whether
// anything was laid on the speaker's timeline to sound after that.
struct SwitchLog final : platform::SpeakerSink {
    explicit SwitchLog(const platform::Machine& m) : machine(m) {}
    void queued(const platform::SoundEntry& entry) override {
        const bool sounds = entry.kind != platform::SoundEntry::Kind::Rest && entry.soundEnd > entry.start;
        if (sounds && offIconAt) soundsAfterOffIcon = true;
        laid.push_back(machine.now());
    }
    void stoppedAt(platform::Samples) override {}

    const platform::Machine& machine;
    std::optional<Nanos> offIconAt;
    bool soundsAfterOffIcon = false;
    std::vector<Nanos> laid;  // when each entry was laid
};

// The switch's routine as the game binds it, noting when it has drawn the
// off icon (on the machine screen and the title; a story screen gets none).
void watchTheSwitch(Game& game, SwitchLog& log) {
    game.machine.keyboard().bindTrap(platform::TrapKey::F10, [&game, &log] {
        const int screen = game.state.screenId;
        if (game.state.soundOn == 0) log.offIconAt.reset();  // its click may sound: it is switching on
        soundSwitchTrap(game);
        if (game.state.soundOn == 0 && (screen == 0 || screen == 1)) log.offIconAt = game.machine.now();
    });
}

// The whole game (game_rig.h), from the start-up with the intro skipped,
// with the sound switch watched; keys at their times are handed over as a
// host hands them over, at the end of an operation that waited too.
struct SweepRig : testing::GameRig {
    SweepRig() : GameRig({12, 34, 56}) {
        keys.atWaitsToo = true;
        files.writeText(kHighScoreFile, "0,\"GLACIUS\"\r\n");
        launch.listen(log);
    }
    ~SweepRig() { launch.stopListening(); }  // the log goes before the launch

    // Runs until `stopAt`; the intro is skipped at its first note.
    void runUntil(Nanos stopAt) {
        keys.press([this] { return machine.speaker().counts().plays >= 1; }, kSpace);
        keys.stopWhen([this, stopAt] { return keys.now() >= stopAt; });
        try {
            const Place next = startUp(game);
            watchTheSwitch(game, log);
            run(game, next);
        } catch (const testing::RunStopped&) {
        }
    }

    bool shows(SpriteName name, int x, int y) const {
        return testing::showsSprite(machine.screen().display(), game.sprites.sprite(name), x, y);
    }

    SwitchLog log{machine};
};

// The press times that went wrong, with what went wrong: the first few are
// enough to see the fault.
struct Faults {
    void add(Nanos pressAt, const std::string& what) {
        if (++count <= 5) text += "\n  F10 at " + std::to_string(platform::toSeconds(pressAt)) + " s: " + what;
    }
    int count = 0;
    std::string text;
};

std::string describe(int soundOn, bool iconMatches, bool soundsAfterOffIcon) {
    return "sound " + std::to_string(soundOn) + (iconMatches ? "" : ", the other icon") +
           (soundsAfterOffIcon ? ", a sound after the off icon" : "");
}

// When the title loop begins, in a run without keys after the intro.
Nanos titleStart() {
    SweepRig rig;
    Nanos title = 0;
    rig.keys.watchKeys([&](platform::Keyboard&, Nanos now) {
        if (title == 0 && rig.game.state.screenId == 1) title = now;
    });
    rig.runUntil(platform::seconds(20));
    return title;
}

// Press times from `from`, `count` of them, `step` apart.
std::vector<Nanos> sweep(Nanos from, Nanos step, int count) {
    std::vector<Nanos> out;
    for (int i = 0; i < count; ++i) out.push_back(from + i * step);
    return out;
}

// The machine entry: the title with the switch as `onAtTitle`, Enter, and F10
// at every moment around the load of the play picture and its icon.
TEST(SoundSwitchSweep, TheMachineEntryShowsTheIconOfTheSwitch) {
    for (const bool onAtTitle : {false, true}) {
        SCOPED_TRACE(onAtTitle ? "on at the title" : "off at the title");
        const Nanos title = titleStart();
        ASSERT_GT(title, 0);
        const Nanos enterAt = title + platform::seconds(2);
        const auto setUp = [&](SweepRig& rig) {
            if (!onAtTitle) rig.keys.pressAt(title + platform::seconds(1), kF10);
            rig.keys.pressAt(enterAt, kEnter);
        };
        // Where the play picture becomes visible in a run without the F10.
        Nanos shown = 0;
        {
            SweepRig rig;
            setUp(rig);
            bool wasOff = false;
            rig.keys.watchKeys([&](platform::Keyboard&, Nanos now) {
                const bool enabled = rig.machine.screen().display().enabled();
                if (now > enterAt && !enabled) wasOff = true;
                if (wasOff && enabled && shown == 0) shown = now;
            });
            rig.runUntil(enterAt + platform::seconds(4));
        }
        ASSERT_GT(shown, enterAt);

        Faults faults;
        for (const Nanos pressAt : sweep(shown - platform::milliseconds(15), platform::microseconds(50), 600)) {
            SweepRig rig;
            setUp(rig);
            rig.keys.pressAt(pressAt, kF10);
            rig.runUntil(shown + platform::seconds(2));
            const GameState& s = rig.game.state;
            const bool matches =
                rig.shows(s.soundOn == 1 ? SpriteName::soundIconOn : SpriteName::soundIconOff, 294, 177);
            if (!matches || rig.log.soundsAfterOffIcon || s.soundOn == (onAtTitle ? 1 : 0))
                faults.add(pressAt, describe(s.soundOn, matches, rig.log.soundsAfterOffIcon));
        }
        EXPECT_EQ(faults.count, 0) << faults.text;
    }
}

// The title with the sound on: F10 at every moment around the start of each of
// several notes of the title tune.
TEST(SoundSwitchSweep, NoTitleNoteSoundsAfterTheOffIcon) {
    const Nanos title = titleStart();
    ASSERT_GT(title, 0);
    std::vector<Nanos> notes;
    {
        SweepRig rig;
        rig.runUntil(title + platform::seconds(3));
        notes = rig.log.laid;
    }
    // Notes of the title tune from its first second on.
    std::erase_if(notes, [&](Nanos t) { return t < title + platform::seconds(1); });
    ASSERT_GE(notes.size(), 6U);
    notes.resize(6);

    Faults faults;
    for (const Nanos note : notes) {
        for (const Nanos pressAt : sweep(note - platform::milliseconds(2), platform::microseconds(40), 100)) {
            SweepRig rig;
            rig.keys.pressAt(pressAt, kF10);
            rig.runUntil(note + platform::seconds(1));
            const GameState& s = rig.game.state;
            const bool offIcon = rig.shows(SpriteName::soundIconOffTitle, 245, 11);
            if (s.soundOn != 0 || !offIcon || rig.log.soundsAfterOffIcon)
                faults.add(pressAt, describe(s.soundOn, offIcon, rig.log.soundsAfterOffIcon));
        }
    }
    EXPECT_EQ(faults.count, 0) << faults.text;
}

// The end of the whale story: F10 at every moment around the load of the play
// picture, its icon and the return to the machine screen.
TEST(SoundSwitchSweep, TheEndOfAStoryShowsTheIconOfTheSwitch) {
    for (const int soundBefore : {1, 0}) {
        SCOPED_TRACE(soundBefore == 1 ? "sound on" : "sound off");
        // Runs the whale story with RETURN already waiting for its prompt and
        // F10 at `pressAt`; returns the moment the machine screen is back.
        const auto story = [&](testing::BonusRig& rig, std::optional<Nanos> pressAt, SwitchLog& log) {
            rig.machine.speaker().addSink(log);
            watchTheSwitch(rig.game, log);
            rig.game.state.soundOn = soundBefore;
            Nanos back = 0;
            bool entered = false;
            rig.chain([&](platform::Keyboard& keys, Nanos now) {
                if (!entered) keys.press(kEnter);
                entered = true;
                if (pressAt && now >= *pressAt) {
                    keys.press(kF10);
                    pressAt.reset();
                }
                if (rig.game.state.screenId == 2) back = -1;
                if (back == -1 && rig.game.state.screenId == 0) back = now;
            });
            storyBonus(rig.game);
            // The win evaluation goes on from here: a key pressed at the very
            // end is taken at its first steps.
            rig.machine.pause(10);
            rig.machine.speaker().removeSink(log);
            return back;
        };
        Nanos back = 0;
        {
            testing::BonusRig rig;
            SwitchLog log(rig.machine);
            back = story(rig, std::nullopt, log);
        }
        ASSERT_GT(back, 0);

        Faults faults;
        for (const Nanos pressAt : sweep(back - platform::milliseconds(25), platform::microseconds(100), 300)) {
            testing::BonusRig rig;
            SwitchLog log(rig.machine);
            story(rig, pressAt, log);
            const GameState& s = rig.game.state;
            const bool matches =
                rig.shows(s.soundOn == 1 ? SpriteName::soundIconOn : SpriteName::soundIconOff, 294, 177);
            if (!matches || log.soundsAfterOffIcon || s.soundOn == soundBefore)
                faults.add(pressAt, describe(s.soundOn, matches, log.soundsAfterOffIcon));
        }
        EXPECT_EQ(faults.count, 0) << faults.text;
    }
}

}  // namespace
}  // namespace glacius
