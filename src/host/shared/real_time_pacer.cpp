/*
 * Works out from machine time and the real clock when a host sleeps, when it looks again and which
 * frame it shows. Only letLostTimeGo changes anything: it moves the origin that elapsed() measures
 * from. The static functions compare frame numbers from RasterFrames, so their callers pass in an
 * elapsed time already read.
 */
#include "host/shared/real_time_pacer.h"

#include <algorithm>

namespace glacius::host {

Nanos RealTimePacer::letLostTimeGo(Nanos machineTime, Nanos realNow) {
    const Nanos real = elapsed(realNow);
    // A lag of exactly 50 ms is kept: at machine time 100 ms, real 150 ms stays, while real 151 ms
    // moves the origin and elapsed() becomes 100 ms.
    if (machineTime - real >= -kMostLag) return real;
    startAt(realNow, machineTime);
    return machineTime;
}

Nanos RealTimePacer::gameClock(Nanos realNow, Nanos machineTime) const {
    return std::max<Nanos>(0, std::min(elapsed(realNow), machineTime));
}

Nanos RealTimePacer::sleepUntil(Nanos machineTime, Nanos elapsed, bool quiet) {
    const std::int64_t passed = RasterFrames::lastWholeFrameAt(machineTime);
    const std::int64_t lead = quiet ? kMostLeadFrames : 1;
    // With a lead of 2, frame 4 passed against 3 on the real clock runs on; frame 5 against 3
    // sleeps until frame 5 is whole.
    if (passed - RasterFrames::lastWholeFrameAt(elapsed) < lead) return kNoFrame;
    return RasterFrames::lineStart(passed, RasterFrames::kVisibleLines);
}

Nanos RealTimePacer::nextLook(Nanos machineTime) {
    const std::int64_t nextWhole = RasterFrames::lastWholeFrameAt(machineTime) + 1;
    return std::min(RasterFrames::lineStart(nextWhole, RasterFrames::kVisibleLines), machineTime + kMostBetweenLooks);
}

std::int64_t RealTimePacer::dueFrame(Nanos elapsed, Nanos machineTime) {
    return std::min(RasterFrames::lastWholeFrameAt(elapsed), RasterFrames::lastWholeFrameAt(machineTime));
}

Nanos RealTimePacer::untilChangedFrame(const RasterFrames& frames, std::int64_t first, std::int64_t last,
                                       Nanos elapsed) {
    // changedUpTo(first) also sees a frame before `first` that waits untaken:
    // the picture changes by the time `first` is whole either way.
    if (first > last || !frames.changedUpTo(first)) return kNoFrame;
    // A frame already whole gives 0, never a negative wait.
    return std::max<Nanos>(0, RasterFrames::lineStart(first, RasterFrames::kVisibleLines) - elapsed);
}

}  // namespace glacius::host
