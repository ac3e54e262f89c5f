// The PCM seam's sinks without hardware, paced by the virtual clock so waits are exact.
#include "platform/Pcm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "AudioTestSupport.h"
#include "platform/Clock.h"

using namespace platform;

namespace {

constexpr int kFragment = 4096;
constexpr std::int64_t kFragmentUs = 1024LL * 1'000'000 / 48000;  // 21333 us of stereo frames

class PcmTest : public ::testing::Test {
protected:
    void SetUp() override { ClockUse(ClockKind::Virtual); }
    void TearDown() override {
        PcmClose(pcm);
        ClockUse(ClockKind::Real);
    }
    void OpenPrepared(PcmBackendKind kind, const std::string& wav = {}) {
        PcmUseBackend(kind, wav);
        ASSERT_EQ(PcmOpenPreferred(&pcm), 0);
        TPcmChannelParams params;
        params.rate = 48000;
        params.voices = 2;
        params.fragmentBytes = kFragment;
        std::snprintf(params.subchannelName, sizeof params.subchannelName, "Wave playback channel");
        ASSERT_EQ(PcmChannelParams(pcm, &params), 0);
        ASSERT_EQ(PcmChannelPrepare(pcm), 0);
    }
    TPcmChannelStatus Status() {
        TPcmChannelStatus st;
        EXPECT_EQ(PcmChannelStatus(pcm, &st), 0);
        return st;
    }
    TPcmHandle* pcm = nullptr;
    std::vector<std::uint8_t> fragment = std::vector<std::uint8_t>(kFragment, 0);
};

TEST_F(PcmTest, NoneFailsToOpenWithAReadableReason) {
    PcmUseBackend(PcmBackendKind::None);
    EXPECT_EQ(PcmOpenPreferred(&pcm), -kPcmErrNoDevice);
    EXPECT_EQ(pcm, nullptr);
    EXPECT_STREQ(PcmErrorText(-kPcmErrNoDevice), "no sound device");
    EXPECT_NE(PcmErrorText(-12345), nullptr);
}

TEST(PcmSetting, ReadsTheBackEndNames) {
    struct TCase {
        const char* value;
        bool ok;
        PcmBackendKind kind;
        const char* path;
    };
    const TCase cases[] = {
        {nullptr, true, PcmBackendKind::Auto, ""},
        {"", true, PcmBackendKind::Auto, ""},
        {"auto", true, PcmBackendKind::Auto, ""},
        {"alsa", true, PcmBackendKind::Alsa, ""},
        {"null", true, PcmBackendKind::Null, ""},
        {"none", true, PcmBackendKind::None, ""},
        {"wav:/tmp/o.wav", true, PcmBackendKind::Wav, "/tmp/o.wav"},
        {"wav:", false, PcmBackendKind::Auto, ""},
        {"NULL", false, PcmBackendKind::Auto, ""},
        {"pulse", false, PcmBackendKind::Auto, ""},
    };
    for (const auto& c : cases) {
        PcmBackendKind kind = PcmBackendKind::None;
        std::string path = "stale";
        EXPECT_EQ(PcmParseBackendSetting(c.value, &kind, &path), c.ok) << (c.value ? c.value : "null");
        EXPECT_EQ(kind, c.kind) << (c.value ? c.value : "null");
        EXPECT_EQ(path, c.path) << (c.value ? c.value : "null");
    }
}

TEST_F(PcmTest, AutomaticChoiceAlwaysOpensSomething) {
    PcmUseBackend(PcmBackendKind::Auto);
    ASSERT_EQ(PcmOpenPreferred(&pcm), 0) << "ALSA when a card answers, else the null sink";
    TPcmInfo info;
    ASSERT_EQ(PcmInfo(pcm, &info), 0);
    EXPECT_TRUE(std::strcmp(info.name, "alsa") == 0 || std::strcmp(info.name, "null") == 0) << info.name;
    EXPECT_EQ(info.pacedByClock, std::strcmp(info.name, "null") == 0) << "a sound card keeps its own time";
}

// A sound card keeps its own time: it is not paced by the clock, so its writer takes no turns.
// ALSA's null plugin stands in for the card (a configuration of its own in a home folder of its
// own), in a fresh process: ALSA reads its configuration once per process.
TEST(PcmAlsa, ASoundCardIsNotPacedByTheClock) {
    const std::filesystem::path home =
        std::filesystem::path(audio_test::WriteTempFile("alsa_home.txt", {})).parent_path() / "alsa_home";
    std::filesystem::create_directories(home);
    std::ofstream(home / ".asoundrc") << "pcm.!default { type null }\n";
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            ::setenv("HOME", home.c_str(), 1);
            PcmUseBackend(PcmBackendKind::Alsa);
            TPcmHandle* pcm = nullptr;
            if (PcmOpenPreferred(&pcm) != 0) ::_exit(2);
            TPcmInfo info;
            const bool card = PcmInfo(pcm, &info) == 0 && std::strcmp(info.name, "alsa") == 0;
            ::_exit(!card ? 3 : info.pacedByClock ? 4 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "2: ALSA's null device did not open; 3: not ALSA; 4: paced by the clock";
}

TEST_F(PcmTest, ChannelLimitsAndRefusedParameters) {
    PcmUseBackend(PcmBackendKind::Null);
    ASSERT_EQ(PcmOpenPreferred(&pcm), 0);
    TPcmChannelInfo info;
    ASSERT_EQ(PcmChannelInfo(pcm, &info), 0);
    EXPECT_LE(info.minFragmentBytes, 4096);
    EXPECT_GT(info.minFragmentBytes, 0);
    EXPECT_EQ(info.maxRate, 48000);
    struct TCase {
        int rate, voices, fragment;
        const char* why;
    };
    const TCase cases[] = {
        {96000, 2, 4096, "rate above the channel's"},
        {48000, 3, 4096, "three voices"},
        {48000, 2, 8192, "fragment above 4096"},
        {48000, 2, 4098, "fragment not whole frames"},
        {48000, 2, 0, "no fragment"},
    };
    for (const auto& c : cases) {
        TPcmChannelParams params;
        params.rate = c.rate;
        params.voices = c.voices;
        params.fragmentBytes = c.fragment;
        EXPECT_EQ(PcmChannelParams(pcm, &params), -kPcmErrInvalid) << c.why;
    }
    EXPECT_EQ(PcmChannelPrepare(pcm), -kPcmErrInvalid) << "prepare before parameters";
    EXPECT_EQ(PcmWrite(pcm, fragment.data(), kFragment), -kPcmErrInvalid) << "write before parameters";
}

TEST_F(PcmTest, SetupNamesTheMixerGroupAfterTheSubchannel) {
    OpenPrepared(PcmBackendKind::Null);
    TPcmMixerGroup group;
    TPcmChannelSetup setup;
    setup.mixerGroup = &group;
    ASSERT_EQ(PcmChannelSetup(pcm, &setup), 0);
    EXPECT_STREQ(group.name, "Wave playback channel");
    EXPECT_EQ(setup.rate, 48000);
    EXPECT_EQ(setup.fragmentBytes, kFragment);
    TPcmMixerHandle* mixer = nullptr;
    EXPECT_EQ(PcmMixerOpen(&mixer, 0, setup.mixerDevice), 0);
    EXPECT_NE(mixer, nullptr);
    EXPECT_EQ(PcmMixerClose(mixer), 0);
}

TEST_F(PcmTest, NullSinkPlaysAtTheRateOfTheClock) {
    OpenPrepared(PcmBackendKind::Null);
    TPcmChannelStatus st = Status();
    EXPECT_EQ(st.state, PcmState::Prepared);
    EXPECT_EQ(st.freeBytes, 2 * kFragment);
    ASSERT_EQ(PcmWrite(pcm, fragment.data(), kFragment), kFragment);
    ASSERT_EQ(PcmWrite(pcm, fragment.data(), kFragment), kFragment);

    // Under the virtual clock only the game moves time; the sink's waits never do.
    const std::int64_t before = ClockNowUs();
    st = Status();
    EXPECT_EQ(ClockNowUs(), before);
    EXPECT_EQ(st.state, PcmState::Running);
    EXPECT_EQ(st.freeBytes, 0);
    // Played frames are whole frames of elapsed time: 10667 us x 48000 / 1e6 = 512.0.
    ClockAdvanceUs(10667);
    st = Status();
    EXPECT_EQ(st.freeBytes, 512 * 4) << "half a fragment played";
    ClockAdvanceUs(10667);
    st = Status();
    EXPECT_EQ(st.freeBytes, kFragment);
    EXPECT_EQ(st.queuedBytes, kFragment);
    EXPECT_EQ(st.state, PcmState::Running);
}

// A status on a full queue sleeps (no spinning) until a fragment of room has played, but no longer
// than half a fragment: it returns at the first of the two, however late it was called (a
// thread held off on a busy machine finds part of the queue played), with the queue still
// playing.
TEST_F(PcmTest, StatusOnAFullQueueWaitsButNotForLong) {
    using Clock = std::chrono::steady_clock;
    const auto usBetween = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
    };
    ClockUse(ClockKind::Real);
    OpenPrepared(PcmBackendKind::Null);
    const Clock::time_point written = Clock::now();
    ASSERT_EQ(PcmWrite(pcm, fragment.data(), kFragment), kFragment);
    ASSERT_EQ(PcmWrite(pcm, fragment.data(), kFragment), kFragment);
    const Clock::time_point asked = Clock::now();
    const TPcmChannelStatus st = Status();
    const Clock::time_point answered = Clock::now();
    // 1 ms for the clocks' rounding: the sink reads the time of day, this test the steady clock.
    EXPECT_TRUE(usBetween(asked, answered) >= kFragmentUs / 2 - 1000 ||
                usBetween(written, answered) >= kFragmentUs - 1000)
        << "answered after " << usBetween(asked, answered) << " us, " << usBetween(written, answered)
        << " us after the first write";
    EXPECT_EQ(st.state, PcmState::Running);
}

TEST_F(PcmTest, NullSinkUnderrunsAndRecoversAfterPrepare) {
    // A writer late in real time: the queue runs dry.
    ClockUse(ClockKind::Real);
    OpenPrepared(PcmBackendKind::Null);
    ASSERT_EQ(PcmWrite(pcm, fragment.data(), kFragment), kFragment);
    std::this_thread::sleep_for(std::chrono::microseconds(kFragmentUs + 5000));
    TPcmChannelStatus st = Status();
    EXPECT_EQ(st.state, PcmState::Underrun);
    EXPECT_EQ(st.underruns, 1);
    EXPECT_EQ(st.freeBytes, 0) << "no room in a channel that ran dry";
    EXPECT_EQ(PcmWrite(pcm, fragment.data(), kFragment), -kPcmErrInvalid) << "an underrun channel takes nothing";
    ASSERT_EQ(PcmChannelPrepare(pcm), 0);
    EXPECT_EQ(Status().state, PcmState::Prepared);
    EXPECT_EQ(PcmWrite(pcm, fragment.data(), kFragment), kFragment);
}

// Under the virtual clock the writer is fed after each move of the clock, however far it moved:
// all that played meanwhile is room, and the queue does not run dry.
TEST_F(PcmTest, UnderTheVirtualClockAMoveLongerThanTheQueueLeavesAllThatPlayedAsRoom) {
    for (const PcmBackendKind kind : {PcmBackendKind::Null, PcmBackendKind::Wav}) {
        SCOPED_TRACE(kind == PcmBackendKind::Null ? "null" : "wav");
        PcmClose(pcm);
        OpenPrepared(kind, audio_test::WriteTempFile("pcm_virtual_move.wav", {}));
        TPcmInfo info;
        ASSERT_EQ(PcmInfo(pcm, &info), 0);
        EXPECT_TRUE(info.pacedByClock);
        ASSERT_EQ(PcmWrite(pcm, fragment.data(), kFragment), kFragment);
        ASSERT_EQ(PcmWrite(pcm, fragment.data(), kFragment), kFragment);
        // 100 ms at 48 kHz are 4800 frames, 2752 more than the 2048 queued.
        ClockAdvanceUs(100'000);
        TPcmChannelStatus st = Status();
        EXPECT_EQ(st.state, PcmState::Running);
        EXPECT_EQ(st.underruns, 0);
        EXPECT_EQ(st.queuedBytes, 0);
        EXPECT_EQ(st.freeBytes, 2 * kFragment + 2752 * 4);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(PcmWrite(pcm, fragment.data(), kFragment), kFragment);
        st = Status();
        EXPECT_EQ(st.state, PcmState::Running);
        EXPECT_EQ(st.queuedBytes, (6 * 1024 - 4800) * 4) << "six fragments written, 4800 frames played";
        EXPECT_EQ(st.freeBytes, 2 * kFragment - (6 * 1024 - 4800) * 4);
    }
}

TEST_F(PcmTest, DrainWaitsForTheQueueAndLeavesTheChannelReady) {
    ClockUse(ClockKind::Real);
    OpenPrepared(PcmBackendKind::Null);
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(PcmWrite(pcm, fragment.data(), kFragment), kFragment);
    ASSERT_EQ(PcmWrite(pcm, fragment.data(), kFragment), kFragment);
    ASSERT_EQ(PcmPlaybackDrain(pcm), 0);
    const auto tookUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before).count();
    EXPECT_GE(tookUs, 2 * kFragmentUs - 100) << "both fragments played out";
    EXPECT_EQ(Status().state, PcmState::Ready);
}

TEST_F(PcmTest, WavSinkRecordsEverySampleWritten) {
    const std::string path = audio_test::WriteTempFile("pcm_sink.wav", {});
    OpenPrepared(PcmBackendKind::Wav, path);
    std::vector<std::int16_t> frames(kFragment / 2);
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<std::int16_t>(i * 7 - 5000);
    ASSERT_EQ(PcmWrite(pcm, frames.data(), kFragment), kFragment);
    ASSERT_EQ(PcmWrite(pcm, frames.data(), kFragment), kFragment);
    PcmClose(pcm);
    pcm = nullptr;

    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 44u + 2 * kFragment);
    auto le32 = [&](std::size_t at) {
        return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (file[at + 3] << 24);
    };
    EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
    EXPECT_EQ(le32(4), static_cast<int>(36 + 2 * kFragment));
    EXPECT_EQ(std::memcmp(file.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(file[22], 2);  // channels
    EXPECT_EQ(le32(24), 48000);
    EXPECT_EQ(file[34], 16);
    EXPECT_EQ(le32(40), 2 * kFragment);
    EXPECT_EQ(std::memcmp(file.data() + 44, frames.data(), kFragment), 0);
    EXPECT_EQ(std::memcmp(file.data() + 44 + kFragment, frames.data(), kFragment), 0);
}

// A WAV file that cannot be made: the channel opens on the null sink, paced the same, and stderr
// says why the file could not be written and where the sound goes instead. The reasons are the C
// library's own wording for each errno.
TEST_F(PcmTest, WavSinkThatCannotWriteSaysWhyAndPlaysToTheNullSink) {
    const std::string plainFile = audio_test::WriteTempFile("pcm_plain_file", {'x'});
    const std::string folder = std::filesystem::path(plainFile).parent_path().string();
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder + "/no-such-folder/x.wav", "No such file or directory"},
        {folder, "Is a directory"},
        {plainFile + "/x.wav", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        PcmClose(pcm);
        pcm = nullptr;
        ::testing::internal::CaptureStderr();
        OpenPrepared(PcmBackendKind::Wav, c.path);
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(told, "pcm: cannot write the WAV file '" + c.path + "': " + c.reason +
                            "; the sound goes to the null sink instead (same pace, nothing recorded)\n");
        TPcmInfo info;
        ASSERT_EQ(PcmInfo(pcm, &info), 0);
        EXPECT_STREQ(info.name, "null");
        EXPECT_TRUE(info.pacedByClock);
        EXPECT_EQ(PcmWrite(pcm, fragment.data(), kFragment), kFragment);
        ClockAdvanceUs(kFragmentUs + 1);
        EXPECT_EQ(Status().queuedBytes, 0) << "the fragment played out at the clock's pace";
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/no-such-folder"));
}

}  // namespace
