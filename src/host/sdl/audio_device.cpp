#include "host/sdl/audio_device.h"

#include "host/sdl/quiet_sound_library.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <span>

namespace glacius::host::sdl {

AudioDevice::AudioDevice(std::function<Nanos()> gameNow) : gameNow_(std::move(gameNow)) {}

std::unique_ptr<AudioDevice> AudioDevice::open(std::function<Nanos()> gameNow, std::ostream& report) {
    quietSoundLibrary();  // the game says "no sound" itself, once
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        report << "glacius: no sound: " << SDL_GetError() << "\n";
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice(std::move(gameNow)));
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = &AudioDevice::callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // SDL converts whatever the card wants to these figures, except the
    // buffer length, which may only come out smaller.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        report << "glacius: no sound: " << SDL_GetError() << "\n";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->device_ = id;
    device->bufferFrames_ = have.samples;
    device->pacing_ = AudioPacing(have.samples);
    device->scratch_.resize(std::max<std::size_t>(have.samples, kBufferFrames));
    SDL_PauseAudioDevice(id, 0);
    return device;
}

AudioDevice::~AudioDevice() {
    if (device_ != 0) {
        wake(true);  // for good: closing waits for the callback to return
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioDevice::setPaused(bool paused) {
    wake(true);
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    release();
}

void AudioDevice::setHeld(bool held) {
    {
        const std::lock_guard lock(restMutex_);
        standing_ = held;
        woken_ = true;
    }
    restEnds_.notify_one();
}

void AudioDevice::setHandOver(HandOver handOver) {
    wake(true);
    SDL_LockAudioDevice(device_);
    handOver_ = std::move(handOver);
    SDL_UnlockAudioDevice(device_);
    release();
}

void AudioDevice::wake(bool hold) {
    {
        const std::lock_guard lock(restMutex_);
        woken_ = true;
        if (hold) ++held_;
    }
    restEnds_.notify_one();
}

void AudioDevice::release() {
    const std::lock_guard lock(restMutex_);
    --held_;
}

void AudioDevice::restWhileSilent() {
    std::unique_lock lock(restMutex_);
    // Held: no buffer until the hold ends (or an SDL call needs the callback
    // to return).
    if (standing_ && held_ == 0) {
        resting_.store(true, std::memory_order_release);
        restEnds_.wait(lock, [this] { return !standing_ || held_ > 0; });
        resting_.store(false, std::memory_order_release);
    }
    // Only a device on the game's clock can rest: it finds its place again
    // when it goes on.
    if (!gameNow_) return;
    // A sound queued since the last buffer, or one still to come, keeps it going.
    if (!woken_ && held_ == 0 && sink_.mayRest()) {
        resting_.store(true, std::memory_order_release);
        restEnds_.wait(lock, [this] { return woken_ || held_ > 0; });
        resting_.store(false, std::memory_order_release);
    }
    woken_ = false;
}

void AudioDevice::callback(void* self, std::uint8_t* stream, int length) {
    auto* device = static_cast<AudioDevice*>(self);
    device->fill(reinterpret_cast<std::int16_t*>(stream), length / static_cast<int>(sizeof(std::int16_t)));
}

namespace {
// To the nearest step (lrint: one instruction, where lround is a call).
std::int16_t toPcm(float x, float volume) {
    return static_cast<std::int16_t>(std::lrint(std::clamp(x * volume, -1.0F, 1.0F) * 32767.0F));
}
}  // namespace

void AudioDevice::fill(std::int16_t* out, int frames) {
    restWhileSilent();
    const float volume = volume_.load(std::memory_order_relaxed);
    int done = 0;
    if (gameNow_) {
        const std::size_t held =
            pacing_.pull(signal_, sampleAtOrBefore(gameNow_()), frames, framesDelivered() == 0, std::span(scratch_));
        for (std::size_t i = 0; i < held; ++i) out[i] = toPcm(scratch_[i], volume);
        done = static_cast<int>(held);
    }
    const Samples first = signal_.position();  // held samples stand before it
    while (done < frames) {
        const auto n = std::min(static_cast<std::size_t>(frames - done), scratch_.size());
        signal_.render(std::span(scratch_.data(), n));
        for (std::size_t i = 0; i < n; ++i) out[static_cast<std::size_t>(done) + i] = toPcm(scratch_[i], volume);
        done += static_cast<int>(n);
    }
    sink_.handedOver(frames, std::all_of(out, out + frames, [](std::int16_t x) { return x == 0; }));
    delivered_.fetch_add(frames, std::memory_order_relaxed);
    if (handOver_) handOver_(first, signal_.position());
}

}  // namespace glacius::host::sdl
