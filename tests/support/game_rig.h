// The game in a test: its machine on a virtual clock, with its files in a
// temporary folder and keys pressed by the test, wired by the program's own
// run. The keys come from one double that sees the machine at every
// operation, so a test presses a key at the moment the game is ready for it
// ("Space once the fifth note has played"), not at a guessed time, and can
// watch frames go by or stop the run where it wants.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/run.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "shell/game.h"
#include "test_support.h"

namespace glacius::testing {

// Thrown out of the machine to end a run where the test wants it ended.
struct RunStopped {};

// The one input double of the game's tests: a virtual clock that, at every
// operation, runs the watches, ends the run at a stop condition, then runs
// its actions in order (an action returns true when it is done and the next
// takes over; several may finish at one operation).
class TestKeys final : public platform::VirtualClock, public platform::InputSource {
public:
    using Condition = std::function<bool()>;
    using Action = std::function<bool(platform::Keyboard&)>;

    explicit TestKeys(platform::TimeOfDay start = {}) : VirtualClock(start) {}
    void attach(const platform::Display&, platform::Keyboard&) {}

    // `keys` are pressed together, one after the other, at the first
    // operation at which `when` holds (after the actions before them).
    void press(Condition when, std::vector<platform::KeyStroke> keys) {
        actions.push_back([this, when = std::move(when), keys = std::move(keys)](platform::Keyboard& keyboard) {
            if (!when()) return false;
            for (const platform::KeyStroke key : keys) keyboard.press(key);
            opsSincePress_ = 0;
            return true;
        });
    }
    void press(Condition when, platform::KeyStroke key) { press(std::move(when), std::vector{key}); }

    // Presses `key` until `taken` holds: a key that the top of a waiting loop
    // throws away is pressed again. The gaps between the tries grow by one
    // operation each time, so a try cannot keep falling on the discard.
    void pressUntil(platform::KeyStroke key, Condition taken) {
        actions.push_back([this, key, taken = std::move(taken), gap = 0, wait = 0](platform::Keyboard& keys) mutable {
            if (taken()) return true;
            if (wait > 0) {
                --wait;
            } else if (keys.waiting() == 0) {
                keys.press(key);
                opsSincePress_ = 0;
                wait = ++gap;
            }
            return false;
        });
    }

    // Runs `check` once, at the first operation at which `ready` holds.
    void then(Condition ready, std::function<void()> check) {
        actions.push_back([ready = std::move(ready), check = std::move(check)](platform::Keyboard&) {
            if (!ready()) return false;
            check();
            return true;
        });
    }

    // Runs `check` at the next operation: after what the actions before it
    // set off (a key-trap routine runs right after the press) has begun.
    void atNextOperation(std::function<void()> check) {
        actions.push_back([check = std::move(check), first = true](platform::Keyboard&) mutable {
            if (first) return first = false;
            check();
            return true;
        });
    }

    // `key` is pressed once the machine's time reaches `at`: keys at their
    // times, in time order (equal times in the order given), before the
    // actions of the same operation.
    void pressAt(platform::Nanos at, platform::KeyStroke key) {
        timed_.emplace_back(at, key);
        std::stable_sort(timed_.begin() + static_cast<std::ptrdiff_t>(nextTimed_), timed_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // Keys are handed over at the end of an operation that waited (a tune)
    // too, as a host hands over a script's keys.
    bool atWaitsToo = false;

    // The run ends (RunStopped) at the first operation where `when` holds.
    void stopWhen(Condition when) { stops_.push_back(std::move(when)); }
    // Called at every operation, before the stops and the actions.
    void watch(std::function<void()> observer) {
        watches_.push_back([observer = std::move(observer)](platform::Keyboard&, platform::Nanos) { observer(); });
    }
    void watchKeys(std::function<void(platform::Keyboard&, platform::Nanos)> observer) {
        watches_.push_back(std::move(observer));
    }

    // Operations since a key was last pressed by an action.
    long opsSincePress() const { return opsSincePress_; }
    bool allPressed() const { return actions.empty(); }
    long operations() const { return operations_; }

    void deliverInput(platform::Keyboard& keyboard, platform::Nanos now) override {
        ++operations_;
        ++opsSincePress_;
        for (const auto& observer : watches_) observer(keyboard, now);
        for (const Condition& stop : stops_)
            if (stop()) throw RunStopped{};
        while (nextTimed_ < timed_.size() && timed_[nextTimed_].first <= now)
            keyboard.press(timed_[nextTimed_++].second);
        while (!actions.empty() && actions.front()(keyboard)) actions.pop_front();
        // A run that goes astray must not spin for ever.
        if (operations_ > kMostOperations) throw RunStopped{};
    }

    void deliverWaited(platform::Keyboard& keyboard, platform::Nanos now) override {
        if (atWaitsToo) deliverInput(keyboard, now);
    }

    std::deque<Action> actions;

private:
    static constexpr long kMostOperations = 20'000'000;
    std::vector<std::function<void(platform::Keyboard&, platform::Nanos)>> watches_;
    std::vector<Condition> stops_;
    std::vector<std::pair<platform::Nanos, platform::KeyStroke>> timed_;
    std::size_t nextTimed_ = 0;
    long opsSincePress_ = 0;
    long operations_ = 0;
};

// The one rig: the game launched on the test's keys, with the built
// pictures in its folder, and the speaker's record.
struct GameRig {
    explicit GameRig(platform::TimeOfDay start = {}) : keys(start) {
        copyPictures(directory.path());
        launch.listen(record);
    }

    // Runs from `place` until the program ends (its exit status) or a stop
    // condition holds (nothing).
    std::optional<int> runFrom(Place place) {
        try {
            return run(game, place);
        } catch (const RunStopped&) {
            return std::nullopt;
        }
    }

    const platform::Display& display() const { return machine.screen().display(); }

    // Tone requests that sounded, by frequency; silent requests are counted
    // by the speaker (counts().silentTones).
    std::vector<double> toneFrequencies() const {
        std::vector<double> out;
        for (const platform::SoundEntry& e : record.entries)
            if (e.kind == platform::SoundEntry::Kind::Tone) out.push_back(e.frequency);
        return out;
    }

    TemporaryDirectory directory;
    TestKeys keys;
    platform::VirtualClock& clock = keys;
    platform::DirectoryFiles files{directory.path()};
    platform::SpeakerRecord record;  // outlives the machine's speaker
    app::Run gameRun{files};
    app::Launch& launch = gameRun.start(keys);
    platform::Machine& machine = launch.machine;
    Game& game = launch.game;
};

}  // namespace glacius::testing
