// The real audio thread into the WAV-file sink: effects start and stop while it runs, and the
// file must hold exactly the tone that was played, then silence.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "AudioTestSupport.h"
#include "audio/Sound.h"
#include "audio/iPhoneSoundSystem.h"
#include "platform/Clock.h"
#include "platform/Pcm.h"

using namespace audio_test;

namespace {

constexpr int kPeriod = 48;        // 1 kHz at 48 kHz
constexpr int kToneFrames = 4800;  // whole periods, so the loop is seamless

std::int16_t Tone(int i) {
    // A saw-shaped tone: simple to predict, no rounding anywhere.
    return static_cast<std::int16_t>((i % kPeriod) * 600 - 14000);
}

std::vector<std::int16_t> ReadWavSamples(const std::string& path, int* channels, int* rate) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 44) return {};
    *channels = file[22];
    *rate = file[24] | (file[25] << 8) | (file[26] << 16);
    const std::size_t dataBytes =
        static_cast<std::size_t>(file[40] | (file[41] << 8) | (file[42] << 16) | (file[43] << 24));
    EXPECT_EQ(dataBytes, file.size() - 44) << "the sink patched its header on close";
    std::vector<std::int16_t> samples((file.size() - 44) / 2);
    if (!samples.empty()) std::memcpy(samples.data(), file.data() + 44, samples.size() * 2);
    return samples;
}

// The game's sound system started on the sink chosen, sound on at full volume, with a tone and a
// click loaded (their ids in *toneId and *clickId, -1 when one did not load).
ISoundSystem* StartWithToneAndClick(CTestGame& game, const std::string& toneFile, const std::string& clickFile,
                                    int* toneId, int* clickId) {
    game.m_pSoundSystem = game.CreateSoundSystemObject();
    ISoundSystem* system = game.m_pSoundSystem;
    EXPECT_EQ(system->Initialize(), 1);
    system->SoundON(true);
    system->SetVolume(100);
    *toneId = system->LoadWAV(toneFile.c_str());
    *clickId = system->LoadWAV(clickFile.c_str());
    return system;
}

TEST(AudioThread, PlaysEffectsIntoTheWavSinkAndClosesCleanly) {
    const std::string out = WriteTempFile("audio_thread_out.wav", {});
    platform::PcmUseBackend(platform::PcmBackendKind::Wav, out);
    TWavSpec spec;
    std::vector<std::int16_t> tone;
    for (int i = 0; i < kToneFrames; ++i) tone.push_back(Tone(i));
    spec.data = Samples16(tone);
    const std::string toneFile = WriteTempFile("tone.wav", BuildWav(spec));
    const std::string clickFile = WriteTempFile("click.wav", BuildWav([] {
                                                    TWavSpec s;
                                                    s.data = Samples16(std::vector<std::int16_t>(480, 3000));
                                                    return s;
                                                }()));

    const auto start = std::chrono::steady_clock::now();
    {
        CTestGame game;
        int toneId = -1, clickId = -1;
        ISoundSystem* system = StartWithToneAndClick(game, toneFile, clickFile, &toneId, &clickId);
        ASSERT_GE(toneId, 0);
        ASSERT_GE(clickId, 0);

        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        const int channel = system->PlaySFX(toneId, true);
        ASSERT_GT(channel, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        // A click started and stopped again at once, and a volume change, while the tone plays.
        system->PlaySFX(clickId, false);
        system->StopSFX(clickId, -1);
        system->SetVolume(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        system->StopSFX(toneId, channel);
        std::this_thread::sleep_for(std::chrono::milliseconds(130));
        system->Shutdown();
        auto* ios = static_cast<CiPhoneSoundSystem*>(system);
        EXPECT_EQ(ios->GetMixer(), nullptr);
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    int channels = 0, rate = 0;
    const std::vector<std::int16_t> samples = ReadWavSamples(out, &channels, &rate);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(rate, 48000);
    const std::size_t frames = samples.size() / 2;
    // Paced by the clock: never more than the queue ahead of real time.
    EXPECT_LE(frames, static_cast<std::size_t>(elapsed * 48000) + 4 * 1024);
    ASSERT_GT(frames, 4800u);

    // The tone starts at the first non-silent frame and is exact in both channels until it stops
    // (the click may overlap it; skip the frames where left differs from the tone by the click).
    std::size_t first = 0;
    while (first < frames && samples[2 * first] == 0) ++first;
    ASSERT_LT(first, frames) << "no sound reached the sink";
    std::size_t matched = 0;
    std::size_t k = first;
    for (; k < frames; ++k) {
        const std::int16_t left = samples[2 * k];
        const std::int16_t right = samples[2 * k + 1];
        ASSERT_EQ(left, right) << k;
        const std::int16_t expected = Tone(static_cast<int>((k - first) % kToneFrames));
        if (left == expected) {
            ++matched;
        } else if (left == 0 && k - first > 4800) {
            break;  // the tone was stopped
        } else {
            ASSERT_EQ(left, static_cast<std::int16_t>(expected + 3000))
                << "only the click may add to the tone, frame " << k;
        }
    }
    EXPECT_GT(matched, 4800u) << "at least one whole loop of the tone";
    for (; k < frames; ++k) ASSERT_EQ(samples[2 * k], 0) << "silence after the stop, frame " << k;
}

TEST(AudioThread, AnUnderrunIsPreparedAgainAndWritingGoesOn) {
    const std::string out = WriteTempFile("audio_thread_underrun.wav", {});
    platform::PcmUseBackend(platform::PcmBackendKind::Wav, out);
    TWavSpec spec;
    spec.data = Samples16(std::vector<std::int16_t>(4800, 1234));
    const std::string toneFile = WriteTempFile("flat.wav", BuildWav(spec));
    {
        CTestGame game;
        auto* system = new CiPhoneSoundSystem(&game);
        game.m_pSoundSystem = system;
        ASSERT_EQ(system->Initialize(), 1);
        system->SoundON(true);
        const int id = system->LoadWAV(toneFile.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        {
            // Holding the mix lock stalls the audio thread for longer than the device queue lasts.
            std::lock_guard<std::mutex> lock(system->GetMixer()->Lock());
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
        }
        system->PlaySFX(id, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        EXPECT_TRUE(system->GetMixer()->IsThreadRunning());
        system->Shutdown();
        EXPECT_EQ(system->PlaySFX(id, false), -1) << "nothing plays after shutdown";
    }
    int channels = 0, rate = 0;
    const std::vector<std::int16_t> samples = ReadWavSamples(out, &channels, &rate);
    std::size_t toneFrames = 0;
    for (std::size_t k = 0; k + 1 < samples.size(); k += 2) toneFrames += samples[k] == 1234 ? 1 : 0;
    EXPECT_GT(toneFrames, 1024u) << "fragments mixed after the underrun reached the sink";
}

// What the game does with its sound on a frame of a scripted run: the frame, the sound system,
// the tone's and the click's ids.
using TSoundStep = std::function<void(int, ISoundSystem*, int, int)>;

// One scripted run of the game's sound under the virtual clock into the WAV sink: 30 frames of
// 33.333 ms, `step` on each before its sleep. With `delayed`, the game thread also waits 3 ms of
// real time before and after each step, so that an audio thread free to run at its own pace would
// mix at other points of the game. The WAV file's bytes.
std::vector<std::uint8_t> ScriptedRunIntoTheWavSink(const std::string& out, const std::string& toneFile,
                                                    const std::string& clickFile, bool delayed,
                                                    const TSoundStep& step) {
    platform::ClockUse(platform::ClockKind::Virtual);
    platform::PcmUseBackend(platform::PcmBackendKind::Wav, out);
    const auto pause = [delayed] {
        if (delayed) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    };
    {
        CTestGame game;
        int toneId = -1, clickId = -1;
        ISoundSystem* system = StartWithToneAndClick(game, toneFile, clickFile, &toneId, &clickId);
        EXPECT_GE(toneId, 0);
        EXPECT_GE(clickId, 0);
        for (int frame = 0; frame < 30; ++frame) {
            pause();
            step(frame, system, toneId, clickId);
            pause();
            platform::ClockSleepUs(33'333);
        }
        pause();
        system->Shutdown();
    }
    platform::ClockUse(platform::ClockKind::Real);
    std::ifstream in(out, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The tone and the click as WAV files.
void WriteToneAndClick(std::string& toneFile, std::string& clickFile) {
    std::vector<std::int16_t> tone;
    for (int i = 0; i < kToneFrames; ++i) tone.push_back(Tone(i));
    TWavSpec spec;
    spec.data = Samples16(tone);
    toneFile = WriteTempFile("virtual_tone.wav", BuildWav(spec));
    spec.data = Samples16(std::vector<std::int16_t>(480, 3000));
    clickFile = WriteTempFile("virtual_click.wav", BuildWav(spec));
}

// The frames a run of the sink paced by the virtual clock has been given after the m-th move since
// it began (its first write, in the turn after a move): it has played p = (m - 1) x 33333 us at
// 48 kHz and taken fragments of 1024 frames until more than 1024 of them wait, 1024 x
// floor(p / 1024) + 2048 in all. One more fragment is mixed ahead.
std::int64_t FedAfterMove(std::int64_t m) {
    const std::int64_t played = (m - 1) * 33'333 * 48'000 / 1'000'000;
    return 1024 * (played / 1024) + 2048;
}

// Under the virtual clock the sink is fed right after each move of the clock, while the game
// waits: the WAV file is the same, byte for byte, however the threads are scheduled, and the tone,
// started after move 5, begins in the fragment after those given and the one mixed ahead.
TEST(AudioThread, UnderTheVirtualClockTheWavSinkHoldsTheSameSoundOnEveryRun) {
    std::string toneFile, clickFile;
    WriteToneAndClick(toneFile, clickFile);
    int channel = -1;
    const TSoundStep step = [&channel](int frame, ISoundSystem* system, int tone, int click) {
        if (frame == 5) channel = system->PlaySFX(tone, true);
        if (frame == 12) system->PlaySFX(click, false);
        if (frame == 20) system->StopSFX(tone, channel);
    };
    const std::vector<std::uint8_t> quick =
        ScriptedRunIntoTheWavSink(WriteTempFile("virtual_quick.wav", {}), toneFile, clickFile, false, step);
    const std::vector<std::uint8_t> slow =
        ScriptedRunIntoTheWavSink(WriteTempFile("virtual_slow.wav", {}), toneFile, clickFile, true, step);
    ASSERT_GT(quick.size(), 44u);
    EXPECT_TRUE(quick == slow) << "the runs differ: " << quick.size() << " and " << slow.size() << " bytes";

    int channels = 0, rate = 0;
    const std::vector<std::int16_t> samples = ReadWavSamples(WriteTempFile("virtual_check.wav", quick), &channels,
                                                             &rate);
    ASSERT_EQ(channels, 2);
    const std::size_t frames = samples.size() / 2;
    EXPECT_EQ(frames, static_cast<std::size_t>(FedAfterMove(30))) << "all that 30 moves fed, no more";
    const std::size_t toneStart = static_cast<std::size_t>(FedAfterMove(5) + 1024);
    ASSERT_LT(toneStart + 4800, frames);
    for (std::size_t k = 0; k < toneStart; ++k) ASSERT_EQ(samples[2 * k], 0) << "silence before the tone, frame " << k;
    for (std::size_t k = toneStart; k < toneStart + 4800; ++k)
        ASSERT_EQ(samples[2 * k], Tone(static_cast<int>(k - toneStart))) << "the tone from its first frame, frame " << k;
}

// The sound suspended after move 10 (its queue dropped, the fragment mixed ahead unwritten), the
// tone stopped meanwhile, and resumed after move 12: the sink begins a new run with the turn of
// move 13, and what it is given first is mixed anew, without the stopped tone.
TEST(AudioThread, UnderTheVirtualClockAResumedSinkBeginsOnTheNextMoveWithAFreshMix) {
    std::string toneFile, clickFile;
    WriteToneAndClick(toneFile, clickFile);
    int channel = -1;
    const TSoundStep step = [&channel](int frame, ISoundSystem* system, int tone, int) {
        if (frame == 5) channel = system->PlaySFX(tone, true);
        if (frame == 10) {
            system->SetPaused(true);
            system->StopSFX(tone, channel);
        }
        if (frame == 12) system->SetPaused(false);
    };
    const std::vector<std::uint8_t> wav =
        ScriptedRunIntoTheWavSink(WriteTempFile("virtual_resumed.wav", {}), toneFile, clickFile, true, step);
    int channels = 0, rate = 0;
    const std::vector<std::int16_t> samples = ReadWavSamples(WriteTempFile("virtual_resumed_check.wav", wav),
                                                             &channels, &rate);
    // The first run's moves 1 to 10, then the second run's, which begins with move 13: 18 moves.
    const std::size_t suspended = static_cast<std::size_t>(FedAfterMove(10));
    EXPECT_EQ(samples.size() / 2, suspended + static_cast<std::size_t>(FedAfterMove(18)));
    const std::size_t toneStart = static_cast<std::size_t>(FedAfterMove(5) + 1024);
    for (std::size_t k = toneStart; k < suspended && k < samples.size() / 2; ++k)
        ASSERT_EQ(samples[2 * k], Tone(static_cast<int>((k - toneStart) % kToneFrames))) << "frame " << k;
    for (std::size_t k = suspended; k < samples.size() / 2; ++k)
        ASSERT_EQ(samples[2 * k], 0) << "the stopped tone is not heard after the resume, frame " << k;
}

// A mixer opened and closed with no move of the virtual clock between (a start-up that fails
// early): its thread, still waiting for its first turn, ends, and the sink is given nothing. No
// move comes while it waits, so a thread that did not look at the stop request between its waits
// for a turn would never end, and the close would never return.
TEST(AudioThread, ClosedBeforeTheVirtualClockMovedItEnds) {
    const std::string out = WriteTempFile("virtual_never_moved.wav", {});
    platform::ClockUse(platform::ClockKind::Virtual);
    platform::PcmUseBackend(platform::PcmBackendKind::Wav, out);
    const std::int64_t virtualStart = platform::ClockNowUs();
    {
        CTestGame game;
        game.m_pSoundSystem = game.CreateSoundSystemObject();
        ASSERT_EQ(game.m_pSoundSystem->Initialize(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        game.m_pSoundSystem->Shutdown();
    }
    EXPECT_EQ(platform::ClockNowUs(), virtualStart) << "nothing moved the clock: no turn was given";
    platform::ClockUse(platform::ClockKind::Real);
    int channels = 0, rate = 0;
    EXPECT_TRUE(ReadWavSamples(out, &channels, &rate).empty());
}

// While the virtual clock stands, the audio thread waits for it without spinning: once its turn
// is over it does not come back from its wait until the game moves the clock again, however long
// the clock stands (a thread that polled for its turn would come back every few milliseconds, one
// that spun thousands of times in each). The game thread does other work for a stretch while the
// clock stands; no count of wakes depends on that stretch's length or on the machine's speed.
TEST(AudioThread, WaitsForTheVirtualClockWithoutSpinning) {
    platform::ClockUse(platform::ClockKind::Virtual);
    platform::PcmUseBackend(platform::PcmBackendKind::Null);
    {
        CTestGame game;
        auto* system = new CiPhoneSoundSystem(&game);
        game.m_pSoundSystem = system;
        ASSERT_EQ(system->Initialize(), 1);
        const Sound* mixer = system->GetMixer();
        EXPECT_EQ(mixer->TurnWakes(), 0) << "the thread woke before the clock first moved";
        long before = 0;
        for (int move = 1; move <= 3; ++move) {
            SCOPED_TRACE(move);
            // The move returns once the thread's turn is over: the queue is filled, and it waits.
            platform::ClockSleepUs(33'333);
            const long afterTurn = mixer->TurnWakes();
            EXPECT_GT(afterTurn, before) << "the move gave the thread no turn";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(mixer->TurnWakes(), afterTurn) << "the thread woke while the clock stood";
            before = afterTurn;
        }
        // Asked to stop while the clock stands (the game paused), it comes back from its wait once
        // more, for the stop, and ends.
        system->SetPaused(true);
        EXPECT_FALSE(mixer->IsThreadRunning());
        EXPECT_EQ(mixer->TurnWakes(), before + 1) << "the stop woke the thread once";
        system->Shutdown();
    }
    platform::ClockUse(platform::ClockKind::Real);
}

TEST(AudioThread, LeavesTheVirtualClockToTheGame) {
    platform::ClockUse(platform::ClockKind::Virtual);
    platform::PcmUseBackend(platform::PcmBackendKind::Null);
    {
        CTestGame game;
        auto* system = new CiPhoneSoundSystem(&game);
        game.m_pSoundSystem = system;
        ASSERT_EQ(system->Initialize(), 1);
        const std::int64_t start = platform::ClockNowUs();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_EQ(platform::ClockNowUs(), start) << "the audio thread must not move scripted time";
        // The game's own sleeps move time, and the sink plays along with them.
        for (int frame = 0; frame < 10; ++frame) {
            platform::ClockSleepUs(33'000);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(platform::ClockNowUs(), start + 330'000);
        EXPECT_TRUE(system->GetMixer()->IsThreadRunning());
        system->Shutdown();
    }
    platform::ClockUse(platform::ClockKind::Real);
}

TEST(AudioThread, SuspendAndResumeWhileTheGameThreadPlaysAndStops) {
    platform::PcmUseBackend(platform::PcmBackendKind::Null);
    CTestGame game;
    auto* system = new CiPhoneSoundSystem(&game);
    game.m_pSoundSystem = system;
    ASSERT_EQ(system->Initialize(), 1);
    system->SoundON(true);
    system->MusicON(true);
    TWavSpec spec;
    spec.data = Samples16(std::vector<std::int16_t>(2000, 500));
    const int id = system->LoadWAV(WriteTempFile("short.wav", BuildWav(spec)).c_str());
    ASSERT_GE(id, 0);
    for (int round = 0; round < 20; ++round) {
        system->PlaySFX(id, round % 2 == 0);
        system->SetVolume(round * 5);
        system->SetMusicVolume(100 - round * 5);
        if (round % 5 == 4) {
            system->SetPaused(true);
            EXPECT_FALSE(system->GetMixer()->IsThreadRunning());
            system->SetPaused(false);
            EXPECT_TRUE(system->GetMixer()->IsThreadRunning());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        system->StopSFX(id, -1);
    }
    system->UnloadWAV(id);
    EXPECT_EQ(system->GetMixer()->playingChannelSFX(), 0);
}

}  // namespace
