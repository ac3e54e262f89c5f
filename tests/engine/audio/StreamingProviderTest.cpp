// Stream providers driven directly: WAV reading bounded by its data chunk, fades, and an Ogg
// Vorbis file encoded for the test, checked against Tremor's own decode of the same bytes.
#include <gtest/gtest.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "AudioTestSupport.h"
#include "audio/StreamingProviderOGG.h"
#include "audio/StreamingProviderWAV.h"

using namespace audio_test;

namespace {

// Each test gets a fresh CTestGame whose sound system is a CRecordingSoundSystem, so every
// provider made against `game` finds an output rate there and works out its step from it. After
// each test the WAV providers' shared read block is released, since it is static and not owned by
// any one provider.
class StreamTest : public ::testing::Test {
protected:
    // Installed before any provider is built, because a provider reads the output rate through the
    // game when it loads; without a sound system it falls back to 22050, as the rate test below
    // shows.
    void SetUp() override { game.m_pSoundSystem = new CRecordingSoundSystem; }  // 48000 Hz
    void TearDown() override { CStreamingProviderWAV::FreeSharedReadBlock(); }

    // A failed load is only a non-fatal expectation, so the provider is still returned and the
    // caller's own checks then fail on an unloaded stream rather than on a null pointer.
    std::unique_ptr<CStreamingProviderWAV> Wav(const TWavSpec& spec) {
        auto p = std::make_unique<CStreamingProviderWAV>(&game);
        EXPECT_TRUE(p->LoadStreamFromFile(MemoryFileOver(BuildWav(spec)), "m.wav"));
        return p;
    }
    // Mixes n samples into a zeroed buffer.
    static std::vector<short> Mix(CStreamingProvider& p, int n) {
        std::vector<short> out(static_cast<std::size_t>(n), 0);
        // The buffer starts at zero and UpdateBufferAdd adds into it, so what comes back is the
        // provider's contribution alone; at volume 128 that is the source sample itself.
        p.UpdateBufferAdd(out.data(), n);
        return out;
    }
    // `fragments` mixes of n samples, one after the other.
    static std::vector<short> MixFragments(CStreamingProvider& p, int fragments, int n) {
        std::vector<short> all;
        // The provider keeps its position, fade and loop state between calls, so the joined result
        // is what one continuous stream gives when it is fed in fragments of n samples.
        for (int fragment = 0; fragment < fragments; ++fragment) {
            const auto out = Mix(p, n);
            all.insert(all.end(), out.begin(), out.end());
        }
        return all;
    }
    CTestGame game;
};

// Each value equals its 1-based position by default (Ramp(3) is 1, 2, 3), so a wrong output value
// shows at once which source sample was read; no value is 0, so silence cannot be mistaken for a
// read.
std::vector<std::int16_t> Ramp(int n, int from = 1) {
    std::vector<std::int16_t> r;
    for (int i = 0; i < n; ++i) r.push_back(static_cast<std::int16_t>(from + i));
    return r;
}

// The step is the source rate times 256 divided by the output rate of 48000, in integer
// arithmetic: 44100 gives 235.2, so 235; 22050 gives 117.6, so 117; 96000 gives 512.
TEST_F(StreamTest, WavStepsFollowTheSourceRate) {
    struct TCase {
        int rate;
        int step;
    };
    // The 48000 case checks that equal rates give 256, one source sample per output.
    for (const TCase c : {TCase{44100, 235}, TCase{22050, 117}, TCase{48000, 256}, TCase{96000, 512}}) {
        TWavSpec spec;
        spec.rate = c.rate;
        spec.data = Samples16(Ramp(10));
        EXPECT_EQ(Wav(spec)->GetStep(), c.step) << c.rate;
    }
    // No sound system is installed in this game, so the provider cannot ask for an output rate and
    // uses 22050.
    CTestGame silent;  // no sound system: the output rate is 22050
    CStreamingProviderWAV p(&silent);
    TWavSpec spec;
    spec.data = Samples16(Ramp(10));
    ASSERT_TRUE(p.LoadStreamFromFile(MemoryFileOver(BuildWav(spec)), "m.wav"));
    EXPECT_EQ(p.GetOutputRate(), 22050);
}

// Each case changes one field of an otherwise valid 8-sample, 16-bit mono PCM file, so a refusal
// can only come from that field.
TEST_F(StreamTest, WavLoadRefusesWhatItCannotPlay) {
    struct TCase {
        TWavSpec spec;
        const char* why;
    };
    // Starts from the default spec with an 8-sample ramp and applies the one change given.
    auto with = [](auto change) {
        TWavSpec s;
        s.data = Samples16(Ramp(8));
        change(s);
        return s;
    };
    const TCase cases[] = {
        {with([](TWavSpec& s) {
             s.formatTag = 2;
             s.bits = 4;
         }),
         "MS-ADPCM is not streamed"},
        {with([](TWavSpec& s) { s.bits = 4; }), "4-bit PCM has no reader"},
        {with([](TWavSpec& s) { s.formatTag = 3; }), "float samples"},
        {with([](TWavSpec& s) { s.channels = 3; }), "three channels"},
        {with([](TWavSpec& s) { s.rate = 0; }), "rate 0"},
        {with([](TWavSpec& s) { s.bits = 24; }), "24 bits"},
    };
    for (const auto& c : cases) {
        CStreamingProviderWAV p(&game);
        EXPECT_FALSE(p.LoadStreamFromFile(MemoryFileOver(BuildWav(c.spec)), "bad.wav")) << c.why;
    }
    // Bytes 36 to 39 of the 44-byte header are the data chunk's id; replacing them leaves a file
    // with a format chunk and no data chunk.
    Bytes noData = BuildWav(with([](TWavSpec&) {}));
    std::memcpy(noData.data() + 36, "xxxx", 4);
    CStreamingProviderWAV p(&game);
    EXPECT_FALSE(p.LoadStreamFromFile(MemoryFileOver(noData), "nodata.wav"));
    // Thirty bytes end inside the format chunk, before the data chunk can be reached.
    Bytes truncated = BuildWav(with([](TWavSpec&) {}));
    truncated.resize(30);
    // The same provider is reused after each refusal, so an earlier failed load must leave it able
    // to refuse again; a null file is refused too.
    EXPECT_FALSE(p.LoadStreamFromFile(MemoryFileOver(truncated), "short.wav"));
    EXPECT_FALSE(p.LoadStreamFromFile(nullptr, "none.wav"));
}

// The LIST chunk after the data is full of 0x7F bytes, which would read as loud samples of 32639;
// the reader must stop at the 200 data bytes and give zeros afterwards.
TEST_F(StreamTest, WavEndsAtItsDataChunkAndZeroFills) {
    TWavSpec spec;
    spec.data = Samples16(Ramp(100));
    spec.after = Chunk("LIST", Bytes(400, 0x7F));  // would play as loud samples if read
    auto p = Wav(spec);
    EXPECT_EQ(p->DataBytes(), 200);
    // Volume 128 is unity gain, so outputs equal the ramp's values.
    p->SetVolume(128);
    p->Start(false);
    const auto out = Mix(*p, 300);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], i + 1) << i;
    for (int i = 100; i < 300; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_FALSE(p->IsPlaying());
}

// Two mixes of 64 cover samples 0 to 127 of the output; the data ends after 100 samples, so output
// 100 must be the first sample again (value 1), with no zero or LIST byte between.
TEST_F(StreamTest, LoopingWavWrapsAtItsDataChunkWithoutAGap) {
    TWavSpec spec;
    spec.data = Samples16(Ramp(100));
    spec.after = Chunk("LIST", Bytes(400, 0x7F));
    auto p = Wav(spec);
    p->SetVolume(128);
    p->Start(true);
    const auto first = Mix(*p, 64);
    const auto second = Mix(*p, 64);  // crosses the end of the data at sample 100
    for (int i = 0; i < 128; ++i) {
        const short got = i < 64 ? first[static_cast<std::size_t>(i)] : second[static_cast<std::size_t>(i - 64)];
        ASSERT_EQ(got, (i % 100) + 1) << i;
    }
    EXPECT_TRUE(p->IsPlaying());
}

// The samples are unsigned 8-bit, 128 being silence: a byte v mixes as (v - 128) x 256, so the
// left bytes 128, 255 and 64 give 0, 127 x 256 and -64 x 256, and the right bytes 0, 128 and 192
// are never read.
TEST_F(StreamTest, EightBitStereoWavReadsInterleavedBytes) {
    TWavSpec spec;
    spec.bits = 8;
    spec.channels = 2;
    spec.data = {128, 0, 255, 128, 64, 192};
    auto p = Wav(spec);
    p->SetVolume(128);
    p->Start(false);
    const auto out = Mix(*p, 3);
    // Step 256 in stereo reads element p >> 7: 0, 2, 4 - the left bytes.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 127 * 256);
    EXPECT_EQ(out[2], -64 * 256);
}

// Only two source samples exist while four outputs are asked for; 200 and 56 are 72 above and
// below the midpoint.
TEST_F(StreamTest, EightBitWavEndsInSilenceNotAClick) {
    TWavSpec spec;
    spec.bits = 8;
    spec.data = {200, 56};
    auto p = Wav(spec);
    p->SetVolume(128);
    p->Start(false);
    const auto out = Mix(*p, 4);
    // The rest of the read is filled with the 8-bit silence value 128, which mixes as 0.
    EXPECT_EQ(out[0], 72 * 256);
    EXPECT_EQ(out[1], -72 * 256);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
    // Reaching the end of a non-looping file within the mix stops it.
    EXPECT_FALSE(p->IsPlaying());
}

// Fade lengths are in 1/256 s; a length of 0 keeps the first sample at full loudness and mutes
// everything after it, and the provider counts as stopped only after one more mix.
TEST_F(StreamTest, FadeOfZeroSecondsMutesAfterOneSample) {
    TWavSpec spec;
    spec.data = Samples16(std::vector<std::int16_t>(4000, 1000));
    auto p = Wav(spec);
    p->SetVolume(128);
    p->Start(false);
    p->StopWithFadeOut(0);
    const auto out = Mix(*p, 512);
    EXPECT_EQ(out[0], 1000);
    for (int i = 1; i < 512; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], 0) << i;
    Mix(*p, 512);
    EXPECT_FALSE(p->IsPlaying());
}

// After 24000 of the 48000 samples of a one-second fade-out the gain is 64 of 128; the two-second
// fade-in of 96000 samples is entered where it is also at 64, which leaves 48000 of it, so the
// loudness does not jump.
TEST_F(StreamTest, FadeInDuringAFadeOutStartsFromThePresentLoudness) {
    TWavSpec spec;
    spec.data = Samples16(std::vector<std::int16_t>(100000, 8000));
    auto p = Wav(spec);
    p->SetVolume(128);
    p->Start(true);
    p->StopWithFadeOut(256);  // 1 s = 48000 samples
    Mix(*p, 24000);           // halfway
    p->SetFadeIn(512);        // 2 s = 96000 samples
    EXPECT_FALSE(p->IsFadingOut());
    EXPECT_TRUE(p->IsFadingIn());
    EXPECT_EQ(p->FadeInRemaining(), 48000) << "one second of fade-in left";
    const auto out = Mix(*p, 2);
    EXPECT_EQ(out[0], (64 * 8000) >> 7) << "half loudness, no jump";
    // One sample later the remaining count is 47999, and the gain follows 128 x (96000 - 47999) /
    // 96000 in integer arithmetic.
    EXPECT_EQ(out[1], ((128 * (96000 - 47999) / 96000) * 8000) >> 7);
}

// A fade of 1/256 s is 48000 / 256 = 187 samples; after 100 of them a plain Start must not reset
// the fade, so the next 200 samples run past its end and the provider stops.
TEST_F(StreamTest, RestartWithoutFadeInKeepsAFadeOutGoing) {
    TWavSpec spec;
    spec.data = Samples16(std::vector<std::int16_t>(100000, 8000));
    auto p = Wav(spec);
    p->SetVolume(128);
    p->Start(false);
    p->StopWithFadeOut(1);  // 1/256 s = 187 samples
    Mix(*p, 100);
    p->Start(false);
    EXPECT_TRUE(p->IsFadingOut());
    Mix(*p, 200);
    Mix(*p, 10);
    EXPECT_FALSE(p->IsPlaying());
}

// Fade requests before Start are ignored, so neither flag is set.
TEST_F(StreamTest, FadesActOnlyWhilePlaying) {
    TWavSpec spec;
    spec.data = Samples16(Ramp(10));
    auto p = Wav(spec);
    p->StopWithFadeOut(256);
    p->SetFadeIn(256);
    EXPECT_FALSE(p->IsFadingOut());
    EXPECT_FALSE(p->IsFadingIn());
    p->Start(false);
    p->SetFadeIn(0);  // a fade of no length plays at full volume instead of dividing by zero
    p->SetVolume(128);
    // The ramp's first sample is 1 and comes through unchanged at full volume.
    EXPECT_EQ(Mix(*p, 1)[0], 1);
}

// --- Ogg Vorbis ---

// Tremor's own decode of the whole file: the reference the provider must reproduce.
std::vector<std::int16_t> DecodeWhole(const Bytes& ogg) {
    // Reads the Ogg image straight from memory: `at` is the read position, moved by both the read
    // and the seek callbacks.
    struct TSource {
        const Bytes* bytes;
        std::size_t at;
    } source{&ogg, 0};
    ov_callbacks cb{};
    // Copies at most what is left of the image and returns the number of bytes copied, 0 at the
    // end.
    cb.read_func = [](void* buf, size_t size, size_t n, void* src) -> size_t {
        auto* s = static_cast<TSource*>(src);
        const std::size_t left = s->bytes->size() - s->at;
        const std::size_t take = std::min(left, size * n);
        std::memcpy(buf, s->bytes->data() + s->at, take);
        s->at += take;
        return take;
    };
    cb.seek_func = [](void* src, ogg_int64_t off, int whence) -> int {
        auto* s = static_cast<TSource*>(src);
        // SEEK_SET counts from 0, SEEK_CUR from the present position, anything else from the end
        // of the image.
        const long long base = whence == SEEK_SET   ? 0
                               : whence == SEEK_CUR ? static_cast<long long>(s->at)
                                                    : static_cast<long long>(s->bytes->size());
        s->at = static_cast<std::size_t>(base + off);
        return 0;
    };
    cb.tell_func = [](void* src) -> long { return static_cast<long>(static_cast<TSource*>(src)->at); };
    OggVorbis_File vf;
    std::vector<std::int16_t> pcm;
    // No bytes are handed over up front, so every byte is taken through the callbacks; a file that
    // does not open yields an empty reference.
    if (ov_open_callbacks(&source, &vf, nullptr, 0, cb) < 0) return pcm;
    char buf[4096];
    int bitstream = 0;
    long n;
    // ov_read returns bytes of 16-bit samples, interleaved for stereo; 0 means the end, a negative
    // value is a decode error and is skipped, and n / 2 samples are appended.
    while ((n = ov_read(&vf, buf, sizeof buf, &bitstream)) != 0) {
        if (n < 0) continue;
        const auto* s = reinterpret_cast<const std::int16_t*>(buf);
        pcm.insert(pcm.end(), s, s + n / 2);
    }
    ov_clear(&vf);
    return pcm;
}

// The 48 kHz mono file of 10000 frames and Tremor's decode of it are made once for the whole suite
// and freed when it ends; each test's providers read the shared bytes through their own memory
// file.
class OggStreamTest : public StreamTest {
protected:
    static void SetUpTestSuite() {
        s_ogg = new Bytes(EncodeOggSine(48000, 1, 10000, 440.0, 0.5));
        s_reference = new std::vector<std::int16_t>(DecodeWhole(*s_ogg));
    }
    static void TearDownTestSuite() {
        delete s_ogg;
        delete s_reference;
    }
    std::unique_ptr<CStreamingProviderOGG> Ogg(const Bytes& bytes) {
        auto p = std::make_unique<CStreamingProviderOGG>(&game);
        EXPECT_TRUE(p->LoadStreamFromFile(MemoryFileOver(bytes), "music.ogg"));
        return p;
    }
    static Bytes* s_ogg;
    static std::vector<std::int16_t>* s_reference;
};
Bytes* OggStreamTest::s_ogg = nullptr;
std::vector<std::int16_t>* OggStreamTest::s_reference = nullptr;

// An empty encoding means the helper produced nothing, which would make every later check
// meaningless.
TEST_F(OggStreamTest, DecodesToItsStatedLength) {
    ASSERT_FALSE(s_ogg->empty()) << "the encoder tool did not run";
    ASSERT_EQ(s_reference->size(), 10000u);
    auto p = Ogg(*s_ogg);
    EXPECT_EQ(p->GetTotalFrames(), 10000);
    EXPECT_EQ(p->GetSourceRate(), 48000);
    EXPECT_EQ(p->GetChannels(), 1);
    EXPECT_EQ(p->GetStep(), 256);
    p->SetVolume(128);
    p->Start(false);
    std::vector<short> all;
    // Twelve fragments of 1024 hold 12288 samples, more than the 10000 of the stream, so the end
    // is reached inside the loop and the loop stops once the provider reports it is not playing.
    for (int fragment = 0; fragment < 12 && p->IsPlaying(); ++fragment) {
        const auto out = Mix(*p, 1024);
        all.insert(all.end(), out.begin(), out.end());
    }
    EXPECT_FALSE(p->IsPlaying());
    ASSERT_GE(all.size(), 10000u);
    for (std::size_t i = 0; i < 10000; ++i) ASSERT_EQ(all[i], (*s_reference)[i]) << i;
    for (std::size_t i = 10000; i < all.size(); ++i) ASSERT_EQ(all[i], 0) << i;
}

TEST_F(OggStreamTest, LoopsWithoutAGap) {
    auto p = Ogg(*s_ogg);
    p->SetVolume(128);
    p->Start(true);
    std::vector<short> all;
    // Twenty-five fragments hold 25600 samples, so the stream wraps twice and each output i must
    // equal reference sample i % 10000.
    for (int fragment = 0; fragment < 25; ++fragment) {
        const auto out = Mix(*p, 1024);
        all.insert(all.end(), out.begin(), out.end());
    }
    EXPECT_TRUE(p->IsPlaying());
    for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], (*s_reference)[i % 10000]) << i;
}

TEST_F(OggStreamTest, LoopsWhenAFillEndedExactlyAtTheEndOfTheStream) {
    const Bytes shortOgg = EncodeOggSine(48000, 1, 3000, 700.0, 0.5);
    const auto reference = DecodeWhole(shortOgg);
    ASSERT_EQ(reference.size(), 3000u);
    auto p = Ogg(shortOgg);
    p->SetVolume(128);
    p->Start(true);
    // 1500 samples ask for 6000 decoded bytes: the whole stream, so the first fill stops right
    // at its end and the third call meets the end before decoding anything.
    std::vector<short> all;
    // Five calls are 7500 samples, two and a half loops; the second call starts exactly at the
    // stream's end, the boundary under test.
    for (int call = 0; call < 5; ++call) {
        const auto out = Mix(*p, 1500);
        all.insert(all.end(), out.begin(), out.end());
    }
    EXPECT_TRUE(p->IsPlaying());
    for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], reference[i % 3000]) << i;
}

// Before Start the decoder gives nothing; afterwards each block stays within DecodeBlockBytes and
// the blocks together hold every byte of the reference exactly once.
TEST_F(OggStreamTest, DecodingAloneGoesThroughTheWholeStreamOnceAndPlaysNothing) {
    auto p = Ogg(*s_ogg);
    EXPECT_EQ(p->DecodeNextBlock(), 0u) << "not started: nothing";
    p->SetVolume(128);
    p->Start(false);
    std::size_t total = 0, blocks = 0;
    while (const std::size_t got = p->DecodeNextBlock()) {
        EXPECT_LE(got, p->DecodeBlockBytes());
        total += got;
        ++blocks;
        // Stops the loop if the end is never reported, instead of running forever.
        ASSERT_LT(blocks, 1000u) << "the end was never met";
    }
    // Every sample Tremor gives for the stream, once (mono 16-bit).
    EXPECT_EQ(total, s_reference->size() * 2);
    EXPECT_GT(blocks, 1u);
    EXPECT_EQ(p->DecodeNextBlock(), 0u) << "the end stays the end";
}

TEST_F(OggStreamTest, DecodeBlockHoldsTheLargestRequestPlusOneRead) {
    auto p = Ogg(*s_ogg);
    // 2048 samples x step 256 x 1 channel, four bytes each, plus one 4096-byte read.
    EXPECT_EQ(p->DecodeBlockBytes(), static_cast<std::size_t>(2048 * 4 + 4096));
    p->SetVolume(128);
    p->Start(true);
    // A request far beyond the block still writes inside it and fills what it can.
    std::vector<short> out(20000, 0);
    // Twenty thousand samples far exceed the 2048 the block was sized for; only the leading
    // outputs are compared, since what lies beyond the provider's limit is left open.
    p->UpdateBufferAdd(out.data(), 20000);
    EXPECT_EQ(out[0], (*s_reference)[0]);
    EXPECT_EQ(out[100], (*s_reference)[100]);
}

// Unlike the WAV provider, the Ogg provider is already stopped when the fragment that muted it
// ends.
TEST_F(OggStreamTest, FadeOutOfZeroStopsAtTheEndOfTheFragment) {
    auto p = Ogg(*s_ogg);
    p->SetVolume(128);
    p->Start(true);
    p->StopWithFadeOut(0);
    const auto out = Mix(*p, 1024);
    EXPECT_EQ(out[0], (*s_reference)[0]);
    for (std::size_t i = 1; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_FALSE(p->IsPlaying());
}

// 44100 x 256 / 48000 gives a step of 235.
TEST_F(OggStreamTest, StereoFilesAreMixedFromTheirLeftChannel) {
    const Bytes stereo = EncodeOggSine(44100, 2, 5000, 300.0, 0.4);
    const auto reference = DecodeWhole(stereo);
    auto p = Ogg(stereo);
    EXPECT_EQ(p->GetChannels(), 2);
    EXPECT_EQ(p->GetStep(), 235);
    p->SetVolume(128);
    p->Start(false);
    const auto out = Mix(*p, 1024);
    // Reference: source index (p >> 7) rounded down to the frame's left sample.
    for (int i = 0; i < 1024; ++i) {
        // (i x 235) >> 7 is twice the frame position; clearing the low bit lands on that frame's
        // left sample. For output 3: 705 >> 7 is 5, rounded down to 4, the left sample of frame 2.
        const long long index = ((static_cast<long long>(i) * 235) >> 7) & ~1LL;
        ASSERT_EQ(out[static_cast<std::size_t>(i)], reference[static_cast<std::size_t>(index)]) << i;
    }
}

struct TMixCase {
    int rate, channels, volume;
    const char* why;
};

// One fragment added into a mix that already holds loud sound: every output is the per-sample
// rule (source sample (i x step) >> 8, or its frame's left sample, times volume / 128, added
// with 16-bit saturation), whichever way the provider picks and adds its samples.
TEST_F(OggStreamTest, EachOutputIsTheSteppedSampleAddedWithSaturation) {
    // Steps here are 117, 58, 235 and 256; volumes range from below to above unity so the gain
    // rule is checked both ways.
    const TMixCase cases[] = {
        {22050, 1, 191, "the game's tracks: mono 22,050 Hz at full music volume"},
        {11025, 1, 128, "a large up-sampling step"},
        {44100, 1, 255, "a step just below one sample"},
        {48000, 1, 200, "one sample per output"},
        {22050, 2, 191, "stereo takes the left channel"},
    };
    for (const TMixCase& c : cases) {
        const Bytes ogg = EncodeOggSine(c.rate, c.channels, 3000, 523.0, 0.95);
        const auto reference = DecodeWhole(ogg);
        auto p = Ogg(ogg);
        const int step = p->GetStep();
        ASSERT_EQ(step, c.rate * 256 / 48000) << c.why;
        p->SetVolume(static_cast<unsigned char>(c.volume));
        p->Start(false);
        std::vector<short> mix(1024);
        // Every third output is 30000, close to the top, and the others rise from -20000, so
        // adding a loud sine can clip at either end.
        for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = static_cast<short>(i % 3 == 0 ? 30000 : -20000 + 37 * i);
        const std::vector<short> before = mix;
        p->UpdateBufferAdd(mix.data(), static_cast<int>(mix.size()));
        for (int i = 0; i < 1024; ++i) {
            const long long position = static_cast<long long>(i) * step;
            // In stereo the frame index is doubled to reach that frame's left sample in the
            // interleaved reference.
            const long long index = c.channels == 2 ? 2 * (position >> 8) : position >> 8;
            const int added =
                before[static_cast<std::size_t>(i)] + ((c.volume * reference[static_cast<std::size_t>(index)]) >> 7);
            // For example, volume 191 on a sample of 10000 adds 1910000 >> 7 = 14921; on top of
            // 30000 that is 44921, clamped to 32767.
            const int want = added > 32767 ? 32767 : added < -32768 ? -32768 : added;
            ASSERT_EQ(mix[static_cast<std::size_t>(i)], want) << c.why << ": output " << i;
        }
    }
}

// Where each Ogg page of a file begins, read from the page headers (27 bytes, then one lacing
// value per segment, then the segments).
std::vector<std::size_t> PageStarts(const Bytes& ogg) {
    // Walks page by page: byte 26 of a header is the number of segments, the lacing values that
    // follow add up to the body size, and the next page starts right after. A page of segments
    // 255, 255 and 7 spans 27 + 3 + 517 bytes.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at + 27 <= ogg.size();) {
        // A position without the "OggS" capture pattern ends the walk, as does having fewer than
        // 27 bytes left.
        if (std::memcmp(ogg.data() + at, "OggS", 4) != 0) break;
        starts.push_back(at);
        std::size_t body = 0;
        for (std::size_t i = 0; i < ogg[at + 26]; ++i) body += ogg[at + 27 + i];
        at += 27 + ogg[at + 26] + body;
    }
    return starts;
}

// A track of many pages: 4 seconds of a sine.
const Bytes& LongOgg() {
    // Made once on first use: 192000 frames is four seconds at 48 kHz, long enough to span many
    // pages.
    static const Bytes ogg = EncodeOggSine(48000, 1, 192000, 330.0, 0.5);
    return ogg;
}

// A music track cut short still decodes, as a shorter track, so its end is looked at when it
// loads: a file must end with a whole page that closes its stream.
TEST_F(OggStreamTest, AStreamCutShortIsRefusedAtLoadWithItsReason) {
    const Bytes& ogg = LongOgg();
    const std::vector<std::size_t> pages = PageStarts(ogg);
    ASSERT_GE(pages.size(), 4u);
    // The pages must fill the file exactly, so every cut below is measured against real page
    // boundaries.
    ASSERT_EQ(pages.back() + 27 + ogg[pages.back() + 26], ogg.size() - [&] {
        std::size_t body = 0;
        for (std::size_t i = 0; i < ogg[pages.back() + 26]; ++i) body += ogg[pages.back() + 27 + i];
        return body;
    }()) << "the pages fill the file";
    const std::size_t last = pages.back();
    // Byte 5 is the header-type flags, and the 4 bit marks the page that ends the stream.
    ASSERT_NE(ogg[last + 5] & 4, 0) << "the encoder closes its stream on the last page";
    Bytes flipped = ogg;
    // A bit of a byte near the end, inside the last page's body, is flipped, so that page's CRC no
    // longer matches.
    flipped[flipped.size() - 3] ^= 0x10;
    // The first n bytes of the file.
    const auto head = [&ogg](std::size_t n) { return Bytes(ogg.begin(), ogg.begin() + static_cast<long>(n)); };
    struct TCase {
        Bytes bytes;
        std::string told;  // "" when it loads
        const char* why;
    } const cases[] = {
        {ogg, "", "the whole file"},
        {head(last), "its last Ogg page does not end the stream: the file is cut short", "cut where the last page begins"},
        {head(pages[2]), "its last Ogg page does not end the stream: the file is cut short",
         "cut where the first page of samples begins"},
        {head(last + 40),
         "its last Ogg page is cut short (40 bytes of an unfinished page end the file): the file is cut short",
         "cut inside the last page"},
        {head(pages[2] + 10),
         "its last Ogg page is cut short (10 bytes of an unfinished page end the file): the file is cut short",
         "cut inside a page header"},
        {head(ogg.size() - 1),
         "its last Ogg page is cut short (" + std::to_string(ogg.size() - 1 - last) +
             " bytes of an unfinished page end the file): the file is cut short",
         "the last byte missing"},
        {flipped, "its last Ogg page is damaged (CRC mismatch)", "a byte of the last page changed"},
        {Bytes(4000, 0x55), "ends in no Ogg page", "no Ogg at all"},
        {{}, "is empty", "empty"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        CStreamingProviderOGG p(&game);
        // A load succeeds exactly when no reason is expected, and the reason stays readable
        // afterwards.
        EXPECT_EQ(p.LoadStreamFromFile(MemoryFileOver(c.bytes), "music.ogg"), c.told.empty());
        EXPECT_EQ(p.GetLoadFailure(), c.told);
    }
}

// A member read in place whose bytes stop coming after `limit` (the pak changed or failing under
// a stream that loaded whole).
class CStoppingFile : public CMemoryFile {
public:
    // Gives nothing at or past `limit` and shortens a read that would cross it, so a stream can
    // load whole and then lose its bytes while it plays.
    int ReadData(void* buffer, int count) override {
        const long at = GetCurPos();
        if (at >= limit) return 0;
        return CMemoryFile::ReadData(buffer, static_cast<int>(std::min<long>(count, limit - at)));
    }
    // Far beyond any file here, so until a test lowers it the file reads like a plain memory file.
    long limit = 1L << 30;
};

// The bytes are copied into a malloc'd block attached to the file; an empty image still gets one
// byte so malloc is never asked for zero.
CStoppingFile* StoppingFileOver(const Bytes& bytes) {
    auto* file = new CStoppingFile;
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    file->Attach(copy, static_cast<int>(bytes.size()));
    return file;
}

// A stream found short only while it plays: told once, naming the stream and how far it came, and
// stopped cleanly: what was read plays, then silence, and the mix is never touched again.
TEST_F(OggStreamTest, AStreamWhoseBytesStopWhilePlayingIsToldOnceAndStops) {
    const std::vector<std::int16_t> reference = DecodeWhole(LongOgg());
    ASSERT_EQ(reference.size(), 192000u);
    CStoppingFile* ogg = StoppingFileOver(LongOgg());
    CStreamingProviderOGG p(&game);
    ASSERT_TRUE(p.LoadStreamFromFile(ogg, "Sound_BB\\music.ogg"));
    // Every page but the last can be read.
    ogg->limit = static_cast<long>(PageStarts(LongOgg()).back());
    p.SetVolume(128);
    p.Start(true);
    ::testing::internal::CaptureStderr();
    // 240 fragments of 1024 are 245760 samples, more than the 192000 of the track, so a stream
    // that kept looping would be caught.
    const std::vector<short> all = MixFragments(p, 240, 1024);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(p.IsPlaying()) << "a looping stream does not loop over a hole";
    EXPECT_TRUE(p.WasFoundBroken());
    // rfind from position 0 returns 0 only when the log begins with that text.
    EXPECT_EQ(log.rfind("audio: Sound_BB\\music.ogg: its samples stop after ", 0), 0u) << log;
    EXPECT_NE(log.find(" of its 192000 frames; it stops\n"), std::string::npos) << log;
    // One newline: the broken stream is reported once, not on every later fragment.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    std::size_t played = 0;
    while (played < all.size() && played < reference.size() && all[played] == reference[played]) ++played;
    EXPECT_GT(played, 1000u) << "what was read before the bytes stopped plays";
    EXPECT_LT(played, 192000u);
    for (std::size_t i = played; i < all.size(); ++i) ASSERT_EQ(all[i], 0) << i;
}

TEST_F(StreamTest, AWavWhoseBytesStopWhilePlayingIsToldOnceAndStops) {
    TWavSpec spec;
    spec.data = Samples16(Ramp(4000));
    const Bytes image = BuildWav(spec);
    CStoppingFile* file = StoppingFileOver(image);
    CStreamingProviderWAV p(&game);
    ASSERT_TRUE(p.LoadStreamFromFile(file, "Sound_BB\\long.wav"));
    // Forty-four header bytes plus 2000 data bytes are the first 1000 samples of the 8000-byte
    // data chunk.
    file->limit = 44 + 2 * 1000;  // the header and 1000 samples
    p.SetVolume(128);
    p.Start(true);
    ::testing::internal::CaptureStderr();
    // Eight fragments of 512 are 4096 outputs, more than the 1000 samples readable.
    const std::vector<short> all = MixFragments(p, 8, 512);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "audio: Sound_BB\\long.wav: its samples stop after 2000 of the 8000 bytes its data chunk claims; it stops\n");
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_TRUE(p.WasFoundBroken());
    for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], i < 1000 ? static_cast<short>(i + 1) : 0) << i;
}

// The Ogg page CRC, table-driven (polynomial 0x04C11DB7, most significant bit first, starting
// from 0), over a page whose CRC field counts as zero. Checked against the encoder's pages below.
std::uint32_t OggPageCrc(const Bytes& page) {
    // Each entry is its byte shifted to the top and run through eight steps of the polynomial;
    // table[1] works out to 0x04C11DB7 itself.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r << 1) ^ ((r & 0x80000000u) != 0 ? 0x04C11DB7u : 0u);
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        // Bytes 22 to 25 are the CRC field and are taken as zero, so the CRC of a page can be
        // checked with its stored value in place.
        const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

// One Ogg page made by hand: header flags, sequence number, lacing values, a body of as many bytes
// as they add up to, and its CRC.
Bytes OggPage(std::uint8_t flags, std::uint32_t sequence, const std::vector<std::uint8_t>& lacing) {
    // Header layout: capture pattern, version 0, flags at byte 5, granule position at 6 to 13,
    // serial at 14, sequence at 18, CRC at 22 and the segment count at byte 26, followed by the
    // lacing values and the body.
    Bytes page = {'O', 'g', 'g', 'S', 0, flags};
    for (int i = 0; i < 8; ++i) page.push_back(0);  // granule position
    PutLe32(page, 0x1234);                          // serial number
    PutLe32(page, sequence);
    PutLe32(page, 0);  // CRC, set below
    page.push_back(static_cast<std::uint8_t>(lacing.size()));
    page.insert(page.end(), lacing.begin(), lacing.end());
    std::size_t body = 0;
    for (const std::uint8_t l : lacing) body += l;
    // The body is filler whose length matches the lacing values, so the page walks as whole.
    for (std::size_t i = 0; i < body; ++i) page.push_back(static_cast<std::uint8_t>(0x40 + i % 37));
    // Computed after the whole page is built, and then stored in bytes 22 to 25, lowest byte
    // first.
    const std::uint32_t crc = OggPageCrc(page);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return page;
}

// Concatenates the byte strings in order, to build multi-page files from single pages.
Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& b : parts) all.insert(all.end(), b.begin(), b.end());
    return all;
}

// Proves OggPageCrc agrees with the encoder on every page, so the hand-made pages below carry CRCs
// the loader accepts.
TEST_F(OggStreamTest, TheTestsPageCrcIsTheEncodersOwn) {
    const Bytes& ogg = LongOgg();
    const std::vector<std::size_t> starts = PageStarts(ogg);
    ASSERT_GE(starts.size(), 4u);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : ogg.size();
        const Bytes page(ogg.begin() + static_cast<long>(starts[k]), ogg.begin() + static_cast<long>(end));
        // Byte 25 is widened before its shift so that moving it into the top bit does not overflow
        // an int.
        const std::uint32_t stored =
            page[22] | (page[23] << 8) | (page[24] << 16) | (static_cast<std::uint32_t>(page[25]) << 24);
        EXPECT_EQ(OggPageCrc(page), stored) << "page " << k;
    }
}

// The end of a file judged on pages made by hand: a file whose end passes goes on to the decoder,
// which finds no Vorbis headers in them; one whose end does not is refused for what its end is.
TEST_F(OggStreamTest, TheEndOfAFileIsJudgedOnItsLastWholePage) {
    // The standard Ogg header flags: packet continued, beginning of stream, end of stream.
    constexpr std::uint8_t kContinued = 0x01, kFirst = 0x02, kLast = 0x04;
    // The end check passed and the file went on to the decoder, which found no Vorbis headers in
    // filler bytes.
    const std::string passes = "its Ogg Vorbis headers do not decode";
    const std::string notEnded = "its last Ogg page does not end the stream: the file is cut short";
    const std::string cutAlone = "its last Ogg page is cut short: the file is cut short";
    const std::string noPage = "ends in no Ogg page";
    const Bytes first = OggPage(kFirst, 0, {30});
    const Bytes empty = OggPage(kLast, 1, {});  // a page of no segments: its header is all of it
    Bytes misnamed = OggPage(kLast, 1, {5});
    // Only the capture pattern differs from a valid page, since the CRC is recomputed for it.
    misnamed[3] = 'X';  // "OggX", its CRC made to match
    {
        const std::uint32_t crc = OggPageCrc(misnamed);
        for (int i = 0; i < 4; ++i) misnamed[22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    const Bytes fiveSegments = OggPage(kFirst, 0, {9, 9, 9, 9, 9});
    // Thirty bytes hold the 27-byte header and 3 of its 5 lacing values.
    const Bytes lacingCut(fiveSegments.begin(), fiveSegments.begin() + 30);
    // The page without its last body byte.
    const Bytes bodyCut(first.begin(), first.end() - 1);
    struct TCase {
        Bytes bytes;
        std::string told;
        const char* why;
    } const cases[] = {
        {empty, passes, "one page of 27 bytes, the whole file"},
        {Joined({first, empty}), passes, "a last page of no segments"},
        {Joined({first, OggPage(kContinued | kLast, 1, {255, 255, 7})}), passes, "a last page of three segments"},
        {Joined({first, OggPage(kContinued, 1, {40})}), notEnded,
         "a last page that continues a packet but no end flag"},
        {Joined({first, OggPage(kLast, 0x01000002u, {3})}), passes, "a sequence number of four bytes"},
        {Joined({first, misnamed}),
         "its last Ogg page is cut short (" + std::to_string(misnamed.size()) +
             " bytes of an unfinished page end the file): the file is cut short",
         "a last page without the capture pattern is no page"},
        {Joined({Bytes{0x55}, Bytes(empty.begin(), empty.end() - 1)}), noPage,
         "26 bytes of a header after a stray byte"},
        {Bytes(empty.begin(), empty.begin() + 20), noPage, "20 bytes of a header"},
        {lacingCut, cutAlone, "the only page cut inside its lacing values"},
        {Bytes(first.begin(), first.begin() + 27), cutAlone, "the only page cut after its header"},
        {bodyCut, cutAlone, "the only page cut inside its body"},
        {Bytes{'O'}, noPage, "one byte"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        CStreamingProviderOGG p(&game);
        EXPECT_FALSE(p.LoadStreamFromFile(MemoryFileOver(c.bytes), "music.ogg"));
        EXPECT_EQ(p.GetLoadFailure(), c.told);
    }
    // A file whose bytes cannot be read, one byte or many.
    for (const Bytes& bytes : {Bytes{'O'}, Joined({first, empty})}) {
        CStoppingFile* file = StoppingFileOver(bytes);
        // With a limit of 0 no byte can be read, whatever the file holds.
        file->limit = 0;
        CStreamingProviderOGG p(&game);
        EXPECT_FALSE(p.LoadStreamFromFile(file, "music.ogg"));
        EXPECT_EQ(p.GetLoadFailure(), "cannot be read") << bytes.size();
    }
}

TEST_F(OggStreamTest, BrokenFilesFailToLoad) {
    struct TCase {
        Bytes bytes;
        const char* why;
    };
    // Four damaged images: cut at 200 bytes inside the headers, no Ogg at all, bytes 28 to 119
    // scrambled with XOR 0xA5, and nothing.
    Bytes cut(s_ogg->begin(), s_ogg->begin() + 200);
    Bytes garbage(5000, 0x55);
    Bytes flipped = *s_ogg;
    for (std::size_t i = 28; i < 120 && i < flipped.size(); ++i) flipped[i] ^= 0xA5;
    const TCase cases[] = {
        {cut, "cut inside the headers"}, {garbage, "not Ogg"}, {flipped, "headers damaged"}, {{}, "empty"}};
    for (const auto& c : cases) {
        CStreamingProviderOGG p(&game);
        EXPECT_FALSE(p.LoadStreamFromFile(MemoryFileOver(c.bytes), "bad.ogg")) << c.why;
        // Start after a failed load must not leave the provider playing.
        p.Start(false);
        EXPECT_FALSE(p.IsPlaying()) << c.why;
    }
}

}  // namespace
