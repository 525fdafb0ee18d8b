/*
 * Links the web host to JavaScript: short EM_JS functions call the page's script or localStorage,
 * and the methods below wrap them for C++. Drawing is the longest path: present lays the picture
 * out, narrows it to the lines that changed, converts or scales them, hands the page a pointer
 * into the program's memory and records what was sent. The next call compares against that record,
 * so it has to match what the page holds; setLook and forgetSent void it. Storage keeps bytes as
 * strings, and get reverses the form that put chose.
 */
#include "host/web/browser_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

// clang-format off
EM_JS(int, glacius_js_started, (), { return Module.glaciusPage && Module.glaciusPage.started ? 1 : 0; });
EM_JS(int, glacius_js_hidden, (), { return Module.glaciusPage && Module.glaciusPage.hidden() ? 1 : 0; });
// A sleep that the page ends (page.js: sleepAbout), named among the
// build's asynchronous imports (CMakeLists.txt).
EM_JS(void, glacius_js_sleep_about, (double ms), {
    Asyncify.handleSleep(function(wakeUp) {
        var wake = function() { callUserCallback(wakeUp); };
        if (Module.glaciusPage) Module.glaciusPage.sleepAbout(ms, wake);
        else setTimeout(wake, ms);
    });
});
EM_JS(void, glacius_js_suspend_sound, (int suspended), {
    if (Module.glaciusPage) Module.glaciusPage.suspendSound(suspended !== 0);
});
EM_JS(void, glacius_js_sound_queued, (), { if (Module.glaciusPage) Module.glaciusPage.soundQueued(); });
// With no page script there is no sound to wait for, so a caller that polls goes on at once.
EM_JS(int, glacius_js_sound_settled, (), { return !Module.glaciusPage || Module.glaciusPage.soundSettled() ? 1 : 0; });
EM_JS(int, glacius_js_canvas_width, (), { return Module.glaciusPage ? Module.glaciusPage.canvasWidth() : 0; });
EM_JS(int, glacius_js_canvas_height, (), { return Module.glaciusPage ? Module.glaciusPage.canvasHeight() : 0; });
EM_JS(void, glacius_js_present, (const std::uint8_t* rgba, int width, int height, int first, int end, int whole,
                                 int frameX, int frameY, int frameWidth, int frameHeight, int blockWidth,
                                 int blockHeight), {
    if (Module.glaciusPage)
        Module.glaciusPage.present(rgba, width, height, first, end, whole !== 0, frameX, frameY, frameWidth,
                                   frameHeight, blockWidth, blockHeight);
});
EM_JS(void, glacius_js_present_frame, (const std::uint32_t* rgba, int frameWidth, int first, int end, int whole,
                                       int frameX, int frameY, int frameHeight), {
    if (Module.glaciusPage)
        Module.glaciusPage.presentFrame(rgba, frameWidth, first, end, whole !== 0, frameX, frameY, frameHeight);
});
// A stored file is its text when its bytes are UTF-8 (as a person sees the
// file in an editor, and as the developer tools show it), and otherwise one
// character a byte behind a leading U+FFFE, a character that UTF-8 text
// never starts with here; either way the game reads back the very bytes.
EM_JS(int, glacius_js_storage_get, (const char* key, std::uint8_t** out), {
    var text = null;
    try { text = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { text = null; }
    if (text === null) return -1;
    var data;
    if (text.charCodeAt(0) === 0xFFFE) {
        // The mark in front is dropped and each character gives one byte: U+FFFE, U+0041, U+00FF
        // becomes 41 FF.
        data = new Uint8Array(text.length - 1);
        for (var i = 1; i < text.length; ++i) data[i - 1] = text.charCodeAt(i) & 255;
    } else {
        data = new TextEncoder().encode(text);
    }
    var bytes = _malloc(data.length + 1);
    HEAPU8.set(data, bytes);
    HEAP32[out >> 2] = bytes;
    return data.length;
});
EM_JS(int, glacius_js_storage_put, (const char* key, const std::uint8_t* bytes, int length), {
    var data = HEAPU8.subarray(bytes, bytes + length);
    var text = null;
    try {
        // Bytes that are not UTF-8 throw here and take the byte form below. ignoreBOM keeps a
        // leading EF BB BF in the text; without it the file would come back three bytes short.
        text = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true }).decode(data);
        // Valid text that itself starts with U+FFFE (bytes EF BF BE) would be read back as the
        // byte form, so it is stored in that form.
        if (text.charCodeAt(0) === 0xFFFE) text = null;
    } catch (e) {
        text = null;
    }
    if (text === null) {
        var parts = [String.fromCharCode(0xFFFE)];
        // Every byte becomes an argument of the call, and engines limit how many one call may
        // have, hence pieces of 4096.
        for (var i = 0; i < length; i += 4096)
            parts.push(String.fromCharCode.apply(null, data.subarray(i, Math.min(length, i + 4096))));
        text = parts.join("");
    }
    try {
        window.localStorage.setItem(UTF8ToString(key), text);
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(void, glacius_js_ended, (int status), { if (Module.glaciusPage) Module.glaciusPage.finish(status); });
// clang-format on

namespace glacius::host::web {

BrowserPage::BrowserPage() : hidden_(glacius_js_hidden() != 0) {}

double BrowserPage::nowMs() const { return emscripten_get_now(); }

// Rounded up, so that a wait of 0.2 ms becomes 1 and not 0; a negative wait becomes 0.
void BrowserPage::sleep(double ms) { emscripten_sleep(static_cast<unsigned>(std::ceil(std::max(0.0, ms)))); }

void BrowserPage::sleepAbout(double ms) { glacius_js_sleep_about(std::max(0.0, ms)); }

bool BrowserPage::started() const { return glacius_js_started() != 0; }

void BrowserPage::suspendSound(bool suspended) { glacius_js_suspend_sound(suspended ? 1 : 0); }

bool BrowserPage::soundSettled() const { return glacius_js_sound_settled() != 0; }

void BrowserPage::soundQueued() { glacius_js_sound_queued(); }

void BrowserPage::setLook(host::Look look) {
    look_ = look;
    forgetSent();
}

void BrowserPage::present(const RgbImage& picture) {
    const int canvasWidth = glacius_js_canvas_width();
    const int canvasHeight = glacius_js_canvas_height();
    // Nothing is recorded on this way out, so the next picture is still compared with the last one
    // really handed over.
    if (canvasWidth <= 0 || canvasHeight <= 0 || picture.width <= 0) return;
    const host::PictureLayout layout = host::layoutPicture(
        canvasWidth, canvasHeight, picture.width, picture.height,
        host::ScalingChoice{.aspectCorrection = true, .pixelPerfect = look_ == host::Look::PixelPerfect});
    // Equal sizes are also what makes lineDiffers valid: it reads sent_ at this picture's offsets,
    // and runs only when whole is false.
    const bool whole = canvasWidth != sentCanvasWidth_ || canvasHeight != sentCanvasHeight_ ||
                       !(layout == sentLayout_) || picture.width != sent_.width || picture.height != sent_.height;
    const auto width = static_cast<std::size_t>(picture.width);
    const auto lineDiffers = [&](int y) {
        const auto from = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width);
        const auto at = picture.pixels.begin() + from;
        return !std::equal(at, at + static_cast<std::ptrdiff_t>(width), sent_.pixels.begin() + from);
    };
    int first = 0;
    int end = picture.height;
    if (!whole) {
        while (first < end && !lineDiffers(first)) ++first;
        while (end > first && !lineDiffers(end - 1)) --end;
        if (first == end) return;  // nothing new to draw
    }
    if (look_ == host::Look::Crt) {
        const int frameWidth = std::max(1, layout.frame.width);
        const int frameHeight = std::max(1, layout.frame.height);
        host::RowBand rows{0, frameHeight};
        // Only a scaler that still matches this picture and frame size can redo just the band;
        // otherwise every row is made and sent.
        if (whole || !crt_.matches(picture, frameWidth, frameHeight))
            crt_.scale(picture, frameWidth, frameHeight);
        else
            rows = crt_.rescale(picture, host::RowBand{first, end});
        glacius_js_present_frame(crt_.frame().data(), frameWidth, rows.first, rows.end, whole ? 1 : 0, layout.frame.x,
                                 layout.frame.y, frameHeight);
    } else {
        const std::size_t from = static_cast<std::size_t>(first) * width;
        const std::size_t count = static_cast<std::size_t>(end - first) * width;
        rgba_.resize(count * 4);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t p = picture.pixels[from + i];
            rgba_[4 * i] = static_cast<std::uint8_t>(p >> 16);
            rgba_[4 * i + 1] = static_cast<std::uint8_t>(p >> 8);
            rgba_[4 * i + 2] = static_cast<std::uint8_t>(p);
            rgba_[4 * i + 3] = 255;
        }
        glacius_js_present(rgba_.data(), picture.width, picture.height, first, end, whole ? 1 : 0, layout.frame.x,
                           layout.frame.y, layout.frame.width, layout.frame.height, layout.blockWidth,
                           layout.blockHeight);
    }
    // Copying the whole picture is right even after a partial send, since the lines outside the
    // band were equal already.
    sent_ = picture;
    sentCanvasWidth_ = canvasWidth;
    sentCanvasHeight_ = canvasHeight;
    sentLayout_ = layout;
    linesSent_ += end - first;
    if (firstFrameMs_ < 0) firstFrameMs_ = nowMs();
}

// present never gets past a canvas width of 0, so the next one it draws on differs from this and
// the picture goes whole.
void BrowserPage::forgetSent() { sentCanvasWidth_ = 0; }

std::optional<std::vector<std::uint8_t>> BrowserStorage::get(std::string_view key) {
    const std::string name(key);
    std::uint8_t* bytes = nullptr;
    const int length = glacius_js_storage_get(name.c_str(), &bytes);
    if (length < 0) return std::nullopt;
    std::vector<std::uint8_t> result(bytes, bytes + length);
    // The script allocated this block with _malloc, and it is freed here once copied.
    std::free(bytes);
    return result;
}

bool BrowserStorage::put(std::string_view key, std::span<const std::uint8_t> bytes) {
    const std::string name(key);
    return glacius_js_storage_put(name.c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
}

void reportEnd(int status) { glacius_js_ended(status); }

}  // namespace glacius::host::web
