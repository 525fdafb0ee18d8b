// The WAV capture: a valid file, streamed as the run goes, holding exactly
// the speaker's signal.
#include "formats/wav_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/operation_gate.h"
#include "test_support.h"

namespace glacius::platform {
namespace {

using namespace glacius::formats;
using namespace glacius::host;

std::vector<unsigned char> readBytes(const std::filesystem::path& path) { return testing::fileBytes(path); }

std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

TEST(WavWriter, WritesAValidMonoFileOfWhatTheSpeakerPlayed) {
    testing::TemporaryDirectory dir;
    const auto file = dir.path() / "t.wav";
    CountingGate gate;
    Speaker speaker(gate);
    SpeakerRecord record;
    Samples end = 0;
    {
        WavWriter wav(file);
        speaker.addSink(wav);
        speaker.addSink(record);
        speaker.play("t200l16mso3cdefgab");
        for (int i = 0; i < 40; ++i) speaker.tone(8500 - 100 * i, 0.2);  // more than the queue holds
        gate.waitWithin(seconds(2));
        speaker.tone(440, 2);
        speaker.finish();
        end = sampleAtOrAfter(gate.now());
        wav.finish(end);
        EXPECT_EQ(wav.samplesWritten(), end + SpeakerSignal::kRamp + SpeakerSignal::kLookahead);
    }
    const std::vector<unsigned char> b = readBytes(file);
    ASSERT_GE(b.size(), 44U);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(le(b, 16, 4), 16U);     // format chunk
    EXPECT_EQ(le(b, 20, 2), 1U);      // PCM
    EXPECT_EQ(le(b, 22, 2), 1U);      // mono
    EXPECT_EQ(le(b, 24, 4), 48000U);  // sample rate
    EXPECT_EQ(le(b, 28, 4), 96000U);  // bytes a second
    EXPECT_EQ(le(b, 32, 2), 2U);
    EXPECT_EQ(le(b, 34, 2), 16U);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    const std::uint32_t dataBytes = le(b, 40, 4);
    ASSERT_EQ(dataBytes, b.size() - 44);

    // Streamed a piece at a time as the timeline settled, the samples are
    // those of the whole timeline rendered in one go.
    SpeakerSignal signal;
    for (const SoundEntry& e : record.entries) signal.queued(e);
    for (const Samples at : record.stops) signal.stoppedAt(at);
    std::vector<float> expected(dataBytes / 2);
    signal.render(expected);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto sample = static_cast<std::int16_t>(le(b, 44 + 2 * i, 2));
        const auto want = static_cast<std::int16_t>(std::lround(std::clamp(expected[i], -1.0F, 1.0F) * 32767.0F));
        if (sample != want) ++differ;
    }
    EXPECT_EQ(differ, 0U);
}

TEST(WavWriter, AFileThatCannotBeCreatedIsReportedAtOnce) {
    testing::TemporaryDirectory dir;
    const auto file = dir.path() / "no such directory" / "t.wav";
    try {
        WavWriter wav(file);
        ADD_FAILURE() << "opened " << file;
    } catch (const WavError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
}

TEST(WavWriter, AFileThatIsNoRegularFileIsRefusedAtOnce) {
    testing::TemporaryDirectory dir;
    const auto fifo = dir.path() / "t.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    try {
        WavWriter wav(fifo);
        ADD_FAILURE() << "opened " << fifo;
    } catch (const WavError& e) {
        EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A capture lasts as long as its run: what stands at its name by the end
// is checked again, and a FIFO put there meanwhile is not replaced.
TEST(WavWriter, ANameThatBecameAFifoDuringTheRunIsNotReplaced) {
    testing::TemporaryDirectory dir;
    const auto file = dir.path() / "t.wav";
    {
        WavWriter wav(file);
        wav.settled(kSampleRate);
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        EXPECT_THROW(wav.finish(kSampleRate), WavError);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(file));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The file takes its name only once it is complete: a capture that fails
// (a full disk) leaves nothing, neither the name nor the part written.
TEST(WavWriter, AFailedCaptureLeavesNoFile) {
    testing::TemporaryDirectory dir;
    const auto file = dir.path() / "t.wav";
    {
        WavWriter wav(file);
        const testing::FileSizeLimit full(100'000);
        wav.settled(5 * kSampleRate);  // a write fails, quietly, in the middle of the run
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_THROW(wav.finish(5 * kSampleRate), WavError);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

// A run longer than a WAV file holds: the file keeps the first part, whole
// and valid, and the end says so.
TEST(WavWriter, ALongerRunThanTheFileHoldsIsReported) {
    testing::TemporaryDirectory dir;
    const auto file = dir.path() / "t.wav";
    WavWriter wav(file, kSampleRate);  // a file that holds one second
    wav.settled(3 * kSampleRate);
    try {
        wav.finish(3 * kSampleRate);
        ADD_FAILURE() << "no report";
    } catch (const WavError& e) {
        EXPECT_NE(std::string(e.what()).find("holds only the first 0 h 0 min 1 s"), std::string::npos) << e.what();
    }
    const std::vector<unsigned char> b = readBytes(file);
    ASSERT_EQ(b.size(), 44U + 2U * kSampleRate);
    EXPECT_EQ(le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(le(b, 40, 4), 2U * kSampleRate);
}

}  // namespace
}  // namespace glacius::platform
