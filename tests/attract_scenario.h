// A game on virtual time whose keys are pressed when something has happened,
// not at a time: "Space once the fifth note has played", "N once the dialog
// is up". The tests of the title, the closing and game over use it to hit a
// given note, letter or slide step exactly.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hiscore/high_score_file.h"
#include "platform/clock.h"
#include "platform/costs.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "shell/game.h"
#include "test_support.h"

namespace glacius::testing {

// Thrown out of the machine to end a run where the test wants it ended.
struct RunStopped {};

// Keys pressed when their condition holds, checked at the start of every
// platform operation, in order: a cue waits until every cue before it has
// been pressed. Watches see every operation.
class KeyCues final : public platform::InputSource {
public:
    using Condition = std::function<bool()>;

    // `keys` are pressed together, one after the other, when `when` holds.
    void press(Condition when, std::vector<platform::KeyStroke> keys) {
        cues_.push_back({std::move(when), std::move(keys)});
    }
    void press(Condition when, platform::KeyStroke key) { press(std::move(when), std::vector{key}); }
    // The run ends (RunStopped) at the first operation where `when` holds.
    void stopWhen(Condition when) { stops_.push_back(std::move(when)); }
    // Called at every operation, before the cues.
    void watch(std::function<void()> observer) { watches_.push_back(std::move(observer)); }

    // Operations since the last cue was pressed.
    long opsSincePress() const { return opsSincePress_; }
    bool allPressed() const { return next_ == cues_.size(); }
    long operations() const { return operations_; }

    void deliverInput(platform::Keyboard& keyboard, platform::Nanos) override {
        ++operations_;
        ++opsSincePress_;
        for (const auto& observer : watches_) observer();
        for (const Condition& stop : stops_)
            if (stop()) throw RunStopped{};
        while (next_ < cues_.size() && cues_[next_].when()) {
            for (const platform::KeyStroke key : cues_[next_].keys) keyboard.press(key);
            ++next_;
            opsSincePress_ = 0;
        }
        // A run that goes astray must not spin for ever.
        if (operations_ > kMostOperations) throw RunStopped{};
    }

private:
    static constexpr long kMostOperations = 20'000'000;
    struct Cue {
        Condition when;
        std::vector<platform::KeyStroke> keys;
    };
    std::vector<Cue> cues_;
    std::vector<Condition> stops_;
    std::vector<std::function<void()>> watches_;
    std::size_t next_ = 0;
    long opsSincePress_ = 0;
    long operations_ = 0;
};

inline platform::KeyStroke key(char c) { return platform::KeyStroke::ofCharacter(c); }
inline const platform::KeyStroke kEnter{13, platform::scan::kEnter};
inline const platform::KeyStroke kEsc{27, platform::scan::kEsc};
inline const platform::KeyStroke kSpace{32, platform::scan::kSpace};
inline const platform::KeyStroke kBackspace{8, platform::scan::kBackspace};
inline const platform::KeyStroke kF10 = platform::KeyStroke::extended(platform::scan::kF10);
inline const platform::KeyStroke kUp = platform::KeyStroke::extended(platform::scan::kUp);

// The real game with the built pictures and a high-score file, on a virtual
// clock at 12:34:56, with cue-driven keys.
struct ScenarioRig {
    explicit ScenarioRig(const std::string& highScoreFile = "0,\"GLACIUS\"\r\n")
        : clock({12, 34, 56}), files(directory.path()), machine(clock, keys, files), game(machine) {
        copyPictures(directory.path());
        files.writeText(kHighScoreFile, highScoreFile);
        machine.speaker().addSink(sound);
    }
    ~ScenarioRig() { machine.speaker().removeSink(sound); }

    // The start-up with the intro skipped at its second note, then the title
    // reset: the title shows, the title loop has not begun.
    void toTitle() {
        keys.press([this] { return machine.speaker().counts().plays >= 1; }, kSpace);
        startUp(game);
        titleReset(game);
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

    long plays() { return machine.speaker().counts().plays; }
    const platform::Display& display() const { return machine.screen().display(); }

    TemporaryDirectory directory;
    platform::VirtualClock clock;
    platform::DirectoryFiles files;
    KeyCues keys;
    platform::Machine machine;
    Game game;
    platform::SpeakerRecord sound;
};

}  // namespace glacius::testing
