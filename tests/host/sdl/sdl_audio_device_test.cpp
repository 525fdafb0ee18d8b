// The audio device on SDL's disk driver, which writes what the card would
// play into a file; and on ALSA without a card it can open, where only the
// game says so.
#include "host/sdl/audio_device.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "test_support.h"

namespace glacius {
namespace {

using host::sdl::AudioDevice;
using platform::kSampleRate;
using platform::sampleAtOrAfter;
using platform::Samples;
using platform::SoundEntry;

// SDL's disk driver for the devices opened meanwhile, writing to a file of
// its own; `delay`: the milliseconds between buffers, or none for a card's
// pace (a buffer's length).
struct DiskCard {
    std::filesystem::path dir;
    std::filesystem::path raw;
    DiskCard(const std::string& name, const char* delay)
        : dir(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))),
          raw(dir / "card.raw") {
        std::filesystem::create_directories(dir);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        if (delay != nullptr)
            ::setenv("SDL_DISKAUDIODELAY", delay, 1);
        else
            ::unsetenv("SDL_DISKAUDIODELAY");
    }
    ~DiskCard() { std::filesystem::remove_all(dir); }
    DiskCard(const DiskCard&) = delete;
    DiskCard& operator=(const DiskCard&) = delete;
};

// Where the disk driver does not open, the tests are skipped; but CI
// (CI=true) has SDL with its disk driver, so there that is a failure.
bool underCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

constexpr const char* kNoDevice = "SDL's disk audio driver does not open here: ";

TEST(SdlAudioDevice, PlaysTheSpeakersSignal) {
    const DiskCard card("glacius-audio", "0");
    const auto& raw = card.raw;

    std::ostringstream report;
    std::unique_ptr<AudioDevice> device = AudioDevice::open({}, report);
    if (!device) {
        if (underCi()) FAIL() << kNoDevice << report.str() << "(CI=true: CI installs SDL with it)";
        GTEST_SKIP() << kNoDevice << report.str();
    }
    EXPECT_GT(device->bufferFrames(), 0);
    EXPECT_LE(device->bufferFrames(), AudioDevice::kBufferFrames);

    // The disk driver plays as fast as it can: queue the tone ahead of it.
    device->setPaused(true);
    const Samples at = device->framesDelivered() + 1000;
    device->sink().queued(SoundEntry{SoundEntry::Kind::Tone, 440.0, at, at + 48000, at + 48000});
    device->setPaused(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (device->framesDelivered() < at + 60000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    device.reset();

    const std::vector<std::uint8_t> bytes = testing::fileBytes(raw);
    ASSERT_GE(bytes.size() / 2, static_cast<std::size_t>(at + 60000));
    std::vector<double> x(bytes.size() / 2);
    for (std::size_t i = 0; i < x.size(); ++i) {
        std::int16_t v = 0;
        std::memcpy(&v, bytes.data() + 2 * i, 2);
        x[i] = v / 32768.0;
    }
    const auto from = static_cast<std::size_t>(at);
    double before = 0.0;
    double peak = 0.0;
    for (std::size_t i = from - 900; i < from - 100; ++i) before = std::max(before, std::abs(x[i]));
    std::vector<double> crossings;
    for (std::size_t i = from + 4800; i < from + 43200; ++i) {
        peak = std::max(peak, std::abs(x[i]));
        if (x[i - 1] < 0.0 && x[i] >= 0.0)
            crossings.push_back(static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]));
    }
    EXPECT_LT(before, 0.001);
    EXPECT_NEAR(20.0 * std::log10(peak), -12.0, 1.0);
    ASSERT_GT(crossings.size(), 100U);
    const double hz = static_cast<double>(crossings.size() - 1) / (crossings.back() - crossings.front()) * kSampleRate;
    EXPECT_NEAR(hz, 440.0, 0.5);
}

// While nothing sounds the callback rests (the audio thread stops waking);
// a sound queued ahead of the game's clock wakes it, and its start is played,
// not skipped; once it has faded it rests again.
TEST(SdlAudioDevice, RestsWhileSilentAndWakesForASound) {
    const DiskCard card("glacius-rest", nullptr);
    const auto& raw = card.raw;

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto gameNow = [start] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    };
    std::ostringstream report;
    std::unique_ptr<AudioDevice> device = AudioDevice::open(gameNow, report);
    if (!device) {
        if (underCi()) FAIL() << kNoDevice << report.str() << "(CI=true: CI installs SDL with it)";
        GTEST_SKIP() << kNoDevice << report.str();
    }
    std::mutex mutex;
    std::vector<std::pair<Samples, Samples>> buffers;
    device->setHandOver([&](Samples first, Samples end) {
        const std::lock_guard lock(mutex);
        buffers.emplace_back(first, end);
    });
    const auto waitFor = [](const auto& done) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    };
    const auto rests = [&] { return device->resting(); };

    ASSERT_TRUE(waitFor(rests));
    const std::int64_t restedAt = device->framesDelivered();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(device->framesDelivered(), restedAt);  // no buffer while it rests
    EXPECT_TRUE(device->resting());

    const Samples tone = sampleAtOrAfter(gameNow()) + 2400;  // 50 ms ahead, as the game asks
    device->sink().queued(SoundEntry{SoundEntry::Kind::Tone, 440.0, tone, tone + 9600, tone + 9600});
    ASSERT_TRUE(waitFor([&] {
        const std::lock_guard lock(mutex);
        return !buffers.empty() && buffers.back().second > tone + 9600;
    }));
    {
        const std::lock_guard lock(mutex);
        EXPECT_TRUE(std::any_of(buffers.begin(), buffers.end(), [tone](const auto& b) {
            return b.first <= tone && tone < b.second;
        })) << "the buffer with the tone's start was not handed over";
    }
    ASSERT_TRUE(waitFor(rests));  // silent again
    device.reset();

    const std::vector<std::uint8_t> bytes = testing::fileBytes(raw);
    std::size_t sounding = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::int16_t v = 0;
        std::memcpy(&v, bytes.data() + i, 2);
        if (std::abs(v) > 1000) ++sounding;
    }
    // The whole tone, 200 ms, less the zero crossings' neighbourhoods.
    EXPECT_GT(sounding, 8000U);
    EXPECT_LT(sounding, 9700U);
}

// Without a card it can open, ALSA would print its own lines on stderr; the
// game's one report is all the player sees.
TEST(SdlAudioDevice, WithoutACardOnlyTheGameSaysNoSound) {
    if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
        ::dlclose(alsa);
    } else {
        GTEST_SKIP() << "no ALSA library here";
    }
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "glacius-no-such-card", 1);  // the PCM SDL asks ALSA for
    std::ostringstream report;
    ::testing::internal::CaptureStderr();
    const std::unique_ptr<AudioDevice> device = AudioDevice::open({}, report);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    ::unsetenv("AUDIODEV");
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(device, nullptr);
    EXPECT_TRUE(report.str().starts_with("glacius: no sound: ")) << report.str();
    EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace glacius
