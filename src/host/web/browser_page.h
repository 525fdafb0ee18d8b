// The page around the web host: the browser's clock and timers, the canvas,
// and localStorage, reached through the page's script (page/page.js).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/shared/crt_scaler.h"
#include "host/shared/picture_layout.h"
#include "host/shared/player_options.h"
#include "host/web/web_files.h"
#include "host/web/web_host.h"
#include "platform/display.h"

namespace glacius::host::web {

using namespace platform;

class BrowserPage final : public Page {
public:
    BrowserPage();

    double nowMs() const override;
    void sleep(double ms) override;
    void sleepAbout(double ms) override;
    bool started() const override;
    // As the page last told (setHidden): the host asks at every step, and
    // a question to the page's script each time would cost more than the step.
    bool hidden() const override { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    void suspendSound(bool suspended) override;
    bool soundSettled() const override;
    // A sound was queued: a resting sound node starts again.
    void soundQueued();
    // Lays the picture out in the canvas as the window does (4:3, whole
    // blocks, then one smooth resize) and hands it to the page to draw: only
    // the band of lines that differ from the picture sent before, all of them
    // when the canvas or the layout changed, nothing when no line did. In the
    // CRT look the frame is drawn here (crt_scaler.h) and the page is handed
    // the frame's rows that the changed lines reach, to put as they are.
    void present(const RgbImage& picture) override;

    // The look of the next picture on (which goes whole).
    void setLook(host::Look look);
    host::Look look() const { return look_; }

    // The page's canvas was cleared: the next picture goes whole.
    void forgetSent();

    double firstFrameMs() const { return firstFrameMs_; }
    // The lines handed to the page so far (a whole picture is 200).
    std::int64_t linesSent() const { return linesSent_; }

private:
    bool hidden_ = false;
    std::vector<std::uint8_t> rgba_;
    RgbImage sent_;  // the picture as the page has it
    int sentCanvasWidth_ = 0;
    int sentCanvasHeight_ = 0;
    host::PictureLayout sentLayout_;
    host::Look look_ = host::Look::Sharp;
    host::CrtScaler crt_{host::PixelOrder::Rgba};
    std::int64_t linesSent_ = 0;
    double firstFrameMs_ = -1.0;
};

class BrowserStorage final : public Storage {
public:
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) override;
    bool put(std::string_view key, std::span<const std::uint8_t> bytes) override;
};

// Tells the page that the run has ended, with the program's exit status.
void reportEnd(int status);

}  // namespace glacius::host::web
