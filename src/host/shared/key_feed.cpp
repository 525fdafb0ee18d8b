/*
 * Moves one cursor forward over the keys and stops at the first not yet due, so a key out of time
 * order holds back those behind it.
 */
#include "host/shared/key_feed.h"

#include <utility>

namespace glacius::host {

KeyFeed::KeyFeed(std::vector<ScriptedKey> keys, bool keysAfterTheLast)
    : keys_(std::move(keys)), keysAfterTheLast_(keysAfterTheLast) {}

std::size_t KeyFeed::pressAllDue(Keyboard& keyboard, Nanos now) {
    const std::size_t first = next_;
    while (next_ < keys_.size() && keys_[next_].at <= now) keyboard.press(keys_[next_++].stroke);
    return next_ - first;
}

}  // namespace glacius::host
