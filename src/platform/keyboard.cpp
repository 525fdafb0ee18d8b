#include "platform/keyboard.h"

#include <utility>

#include "platform/costs.h"

namespace glacius::platform {

namespace {

constexpr std::array<std::uint8_t, kTrapCount> kTrapScanCodes{scan::kF10, scan::kUp, scan::kLeft, scan::kRight,
                                                              scan::kDown};

}  // namespace

std::uint8_t Keyboard::trapScanCode(TrapKey key) { return kTrapScanCodes[index(key)]; }

void Keyboard::press(KeyStroke stroke) {
    if (listener_ != nullptr) listener_->keyReceived(stroke, gate_.now());
    if (stroke.character == 0) {
        for (std::size_t i = 0; i < kTrapCount; ++i) {
            if (kTrapScanCodes[i] == stroke.scanCode && traps_[i].on) {
                traps_[i].pending = true;
                return;
            }
        }
    }
    if (buffer_.size() < kBufferCapacity) buffer_.push_back(stroke);
}

std::string Keyboard::takeKey() {
    if (buffer_.empty()) return {};
    const KeyStroke stroke = buffer_.front();
    buffer_.pop_front();
    if (stroke.character != 0) return std::string(1, static_cast<char>(stroke.character));
    return std::string{'\0', static_cast<char>(stroke.scanCode)};
}

std::string Keyboard::readKey() {
    gate_.beginOperation(costs::kStatement);
    std::string key = takeKey();
    gate_.endOperation();
    return key;
}

void Keyboard::discardKeys() {
    while (!readKey().empty()) {
    }
}

void Keyboard::emptyBuffer() {
    gate_.beginOperation(costs::kStatement);
    buffer_.clear();
    gate_.endOperation();
}

void Keyboard::bindTrap(TrapKey key, std::function<void()> routine) { traps_[index(key)].routine = std::move(routine); }

void Keyboard::setTrap(TrapKey key, bool on) {
    Trap& trap = traps_[index(key)];
    trap.on = on;
    if (!on) trap.pending = false;
}

void Keyboard::runTraps() {
    // A press remembered while its routine ran runs it again as soon as it
    // has returned: still between the same two steps.
    for (bool ran = true; ran;) {
        ran = false;
        for (Trap& trap : traps_) {
            if (!trap.pending || !trap.on || trap.running || !trap.routine) continue;
            trap.pending = false;
            trap.running = true;
            struct Finish {
                Trap& t;
                ~Finish() { t.running = false; }
            } finish{trap};
            trap.routine();
            ran = true;
        }
    }
}

}  // namespace glacius::platform
