// One rule for both WAV readers: every file below goes through the effect loader (SoundFX) and
// the WAV stream, and each must accept or refuse it as the table says, finding the same samples.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/AudioConfig.h"
#include "audio/SoundFX.h"
#include "audio/StreamingProviderWAV.h"

using namespace audio_test;

namespace {

// The fmt extension of the extensible format: extra size 22, valid bits, channel mask and the
// sub-format GUID, whose first two bytes name the coding (1 PCM, 3 float) as the plain tag does.
Bytes ExtensibleExtra(int validBits, std::uint16_t subFormat) {
    // Built in the order the readers meet the fields. The extra-size field says 22, which is 2 + 4
    // + 2 + 14, the bytes that follow it.
    Bytes extra;
    PutLe16(extra, 22);
    PutLe16(extra, static_cast<unsigned>(validBits));
    PutLe32(extra, 0x4);  // front centre
    PutLe16(extra, subFormat);
    // These fourteen bytes finish the sub-format GUID. They are the same for both codings, so only
    // the first two bytes tell PCM from float.
    const std::uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    extra.insert(extra.end(), rest, rest + 14);
    return extra;
}

// The MS-ADPCM fmt extension with the published coefficient pairs.
Bytes AdpcmExtra() {
    Bytes extra;
    // Extra size 32 counts what follows: 2 for samples per block, 2 for the pair count and 7 pairs
    // of two 16-bit values, 2 + 2 + 28.
    PutLe16(extra, 32);
    PutLe16(extra, 500);  // samples per block
    PutLe16(extra, 7);
    const int pairs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    for (const auto& p : pairs) {
        // Masking keeps the low 16 bits, so a negative coefficient such as -256 is written as
        // 0xFF00, its two's-complement form.
        PutLe16(extra, static_cast<unsigned>(p[0] & 0xFFFF));
        PutLe16(extra, static_cast<unsigned>(p[1] & 0xFFFF));
    }
    return extra;
}

// Six samples, so every accepted image ends in 12 bytes of data; the acceptance test finds them by
// counting back from the end.
const std::vector<std::int16_t> kSamples = {1000, -2000, 3000, -4000, 5000, -6000};

// Copies the characters without a terminating zero, so the image is exactly the text's bytes.
Bytes ToBytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One row of the acceptance table: the label shown by SCOPED_TRACE, the whole file image and what
// each reader must answer.
struct TWavCase {
    const char* why;
    Bytes image;
    bool effect;  // the effect loader accepts it
    bool stream;  // the WAV stream accepts it
};

// The base case is TWavSpec's defaults with the six samples as 16-bit data. As the refusal
// messages show, those defaults are tag 1, one channel and 48000 Hz.
TWavSpec Pcm16() {
    TWavSpec s;
    s.data = Samples16(kSamples);
    return s;
}

std::vector<TWavCase> Cases() {
    std::vector<TWavCase> cases;
    // The spec is taken by value and built into an image at once. Changing s after a call
    // therefore leaves the case already added as it was, and the blocks below make several cases
    // from one spec this way.
    auto add = [&](const char* why, TWavSpec spec, bool effect, bool stream) {
        cases.push_back({why, BuildWav(spec), effect, stream});
    };
    add("plain 16-bit PCM", Pcm16(), true, true);
    {
        TWavSpec s = Pcm16();
        // Tag 0xFFFE is the extensible format, whose real coding sits in the extra bytes.
        s.formatTag = 0xFFFE;
        s.fmtExtra = ExtensibleExtra(16, 1);
        add("extensible PCM", s, true, true);
        s.fmtExtra = ExtensibleExtra(16, 3);
        add("extensible float", s, false, false);
        // Keeps 10 bytes, from the extra-size field through the two coding bytes, and drops the
        // fourteen after them. The extra-size field still claims 22.
        s.fmtExtra.resize(10);
        add("extensible without its sub-format", s, false, false);
    }
    for (const int tag : {6, 7}) {
        TWavSpec s = Pcm16();
        s.formatTag = tag;
        s.bits = 8;
        // Six one-byte samples replace the 16-bit data, to match bits = 8.
        s.data = Bytes(6, 0xD5);
        add(tag == 6 ? "A-law" : "mu-law", s, false, false);
    }
    {
        TWavSpec s = Pcm16();
        s.formatTag = 2;
        s.bits = 4;
        s.blockAlign = 256;
        s.fmtExtra = AdpcmExtra();
        // One block of 256 bytes, matching blockAlign, while the extension names 500 samples per
        // block.
        s.data = Bytes(256, 0);
        // Only the effect loader takes this coding, so the sample comparison in the acceptance
        // test skips this case.
        add("MS-ADPCM: an effect only, the stream has no decoder", s, true, false);
        // The same ADPCM image with bits set to 8 must be refused by both readers, so the tag
        // alone does not get a file accepted.
        s.bits = 8;
        add("MS-ADPCM tag with 8 bits", s, false, false);
    }
    {
        TWavSpec s = Pcm16();
        // Each rate bound from the configuration is accepted and one step past it is refused, by
        // both readers.
        s.rate = audio_config::kMaxSourceRateHz;
        add("the highest rate", s, true, true);
        s.rate = audio_config::kMaxSourceRateHz + 1;
        add("a rate above the highest", s, false, false);
        // All 32 bits of the rate are set. The refusal test shows both readers report this as
        // 4294967295 Hz, far above the highest rate.
        s.rate = static_cast<int>(0xFFFFFFFFu);
        add("rate 0xFFFFFFFF", s, false, false);
        s.rate = audio_config::kMinSourceRateHz;
        add("the lowest rate", s, true, true);
        s.rate = audio_config::kMinSourceRateHz - 1;
        add("a rate below the lowest", s, false, false);
        s.rate = 1;
        add("one sample a second", s, false, false);
        s.rate = 0;
        add("no rate", s, false, false);
    }
    {
        // RIFF pads a chunk of odd size with a byte its size does not count.
        TWavSpec s = Pcm16();
        s.between = Chunk("LIST", Bytes(9, 'x'));
        // This pad byte is not counted by the size of 9, so the readers must skip 8 + 9 + 1 bytes
        // to reach the data chunk.
        s.between.push_back(0);
        add("a chunk of odd size before data", s, true, true);
    }
    for (const char* magic : {"RIFX", "WAVF"}) {
        Bytes image = BuildWav(Pcm16());
        // RIFX overwrites the file's first four bytes. WAVF overwrites the four at offset 8, where
        // the form type follows the RIFF id and size.
        std::memcpy(image.data() + (magic[3] == 'X' ? 0 : 8), magic, 4);
        cases.push_back({magic[3] == 'X' ? "not RIFF" : "RIFF but not WAVE", image, false, false});
    }
    return cases;
}

// What each reader says of a file it refuses is the same words, naming what is wrong.
TEST(WavFormat, EffectsAndStreamsGiveTheSameReasonForAFileTheyRefuse) {
    CTestGame game;
    const auto with = [](auto change) {
        TWavSpec s = Pcm16();
        change(s);
        return BuildWav(s);
    };
    Bytes noData = BuildWav(Pcm16());
    // Offset 36 is 12 + 8 + 16, the id of the chunk after a 16-byte fmt chunk; renamed, neither
    // reader finds a data chunk.
    std::memcpy(noData.data() + 36, "dat4", 4);
    Bytes notFmt = BuildWav(Pcm16());
    // Offset 12 is the first chunk's id, right after the 12-byte RIFF header.
    std::memcpy(notFmt.data() + 12, "junk", 4);
    Bytes fmtTooBig = BuildWav(Pcm16());
    // Sets the low byte of the fmt size field, so the chunk claims 255 bytes in a far shorter
    // file.
    fmtTooBig[16] = 0xFF;
    // For the data cases, the image holds 12 data bytes. A size field of 13 is one byte too many,
    // and with the data cleared even 1 is too many.
    const struct {
        Bytes image;
        const char* why;
    } cases[] = {
        {Bytes(), "is no RIFF WAVE file"},
        {ToBytesOf("\x89PNG\r\n\x1a\n this is no picture "), "is no RIFF WAVE file"},
        {notFmt, "its first chunk is no \"fmt \" chunk of a whole format"},
        {fmtTooBig, "its fmt chunk claims 255 bytes, which the file does not hold"},
        {with([](TWavSpec& s) { s.bits = 24; }),
         "its coding is none the mixer plays (format tag 1, 24 bits, 1 channels, 48000 Hz)"},
        {with([](TWavSpec& s) { s.channels = 3; }),
         "its coding is none the mixer plays (format tag 1, 16 bits, 3 channels, 48000 Hz)"},
        {with([](TWavSpec& s) { s.rate = 1; }), "its rate of 1 Hz is outside 8000 to 384000 Hz"},
        {with([](TWavSpec& s) { s.rate = static_cast<int>(0xFFFFFFFFu); }),
         "its rate of 4294967295 Hz is outside 8000 to 384000 Hz"},
        {noData, "has no data chunk"},
        {with([](TWavSpec& s) { s.dataSizeField = 100; }),
         "its data chunk claims 100 bytes, but only 12 follow its header: the file is cut short"},
        {with([](TWavSpec& s) { s.dataSizeField = 13; }),
         "its data chunk claims 13 bytes, but only 12 follow its header: the file is cut short"},
        {with([](TWavSpec& s) {
             s.data.clear();
             s.dataSizeField = 1;
         }),
         "its data chunk claims 1 bytes, but only 0 follow its header: the file is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        SoundFX fx;
        std::string why;
        // Each reader gets a fresh object and must refuse with exactly the words the row gives.
        EXPECT_FALSE(fx.load(c.image.data(), c.image.size(), &why));
        EXPECT_EQ(why, c.why);
        CStreamingProviderWAV stream(&game);
        EXPECT_FALSE(stream.LoadStreamFromFile(MemoryFileOver(c.image), "t.wav"));
        EXPECT_EQ(stream.GetLoadFailure(), c.why);
    }
    CStreamingProviderWAV stream(&game);
    // A fresh stream loads the plain image and must report no failure.
    ASSERT_TRUE(stream.LoadStreamFromFile(MemoryFileOver(BuildWav(Pcm16())), "t.wav"));
    EXPECT_EQ(stream.GetLoadFailure(), "") << "a load that succeeds forgets the last failure";
    CStreamingProviderWAV::FreeSharedReadBlock();
}

TEST(WavFormat, EffectsAndStreamsAcceptTheSameFiles) {
    CTestGame game;
    for (const TWavCase& c : Cases()) {
        SCOPED_TRACE(c.why);
        SoundFX fx;
        EXPECT_EQ(fx.load(c.image.data(), c.image.size()), c.effect);
        CStreamingProviderWAV stream(&game);
        EXPECT_EQ(stream.LoadStreamFromFile(MemoryFileOver(c.image), "t.wav"), c.stream);
        // Only images both readers accept are compared; the ADPCM case, taken by the effect loader
        // alone, skips this block.
        if (c.effect && c.stream) {
            // Both find the samples: the last six 16-bit samples of the image, by construction.
            ASSERT_EQ(fx.length(), kSamples.size());
            ASSERT_FALSE(fx.is8Bit());
            // With six samples this points 12 bytes before the end, however far chunks before data
            // moved it.
            const std::uint8_t* expected = c.image.data() + c.image.size() - 2 * kSamples.size();
            // This compares pointers: the effect loader must point into the given image rather
            // than hold its own copy of the samples.
            EXPECT_EQ(fx.data(), expected);
            EXPECT_EQ(std::memcmp(fx.data(), Samples16(kSamples).data(), 2 * kSamples.size()), 0);
            // The stream reports the same place as an offset from the file's start, and the size
            // as 12 bytes.
            EXPECT_EQ(stream.DataStart(), expected - c.image.data());
            EXPECT_EQ(stream.DataBytes(), static_cast<long>(2 * kSamples.size()));
            EXPECT_FALSE(stream.Is8Bit());
        }
    }
    CStreamingProviderWAV::FreeSharedReadBlock();
}

}  // namespace
