// Effect loads: a WAV file image parsed in place, or a whole mono Ogg Vorbis file decoded into
// a WAV image of its own. Either way the slot's memory file ends up owning the bytes.
#include <tremor/ivorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "OggEnd.h"
#include "OggFileCallbacks.h"
#include "WavFormat.h"
#include "audio/SoundFX.h"
#include "audio/SoundHost.h"
#include "audio/iPhoneSoundSystem.h"
#include "core/File.h"
#include "core/MemFile.h"

namespace {

// The RIFF header (12 bytes), an 8-byte fmt header with a 16-byte body, and the 8-byte data header
// written below.
constexpr int kWavHeaderBytes = 44;
// The number of consecutive negative ov_read results tolerated before the decode loop stops.
constexpr int kMaxFruitlessReads = 64;

// Writes the low byte first, as RIFF stores its fields.
void PutLe16(std::uint8_t* at, unsigned v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLe32(std::uint8_t* at, std::uint32_t v) {
    PutLe16(at, v & 0xFFFF);
    PutLe16(at + 2, v >> 16);
}

// A file the sound system refuses, named with what is wrong with it.
void TellRefused(const char* fileName, const std::string& why) {
    std::fprintf(stderr, "audio: %s: %s\n", fileName != nullptr ? fileName : "", why.c_str());
}

// Accepts null, and closes the file before deleting it.
void DeleteFile(CMemoryFile* file) {
    if (!file) return;
    file->Close();
    delete file;
}

}  // namespace

// Returns the lowest index whose effect pointer is null, or -1 when all kEffectSlots are taken.
int CiPhoneSoundSystem::FirstFreeEffectSlot() const {
    for (int i = 0; i < audio_config::kEffectSlots; ++i)
        if (!m_effects[i]) return i;
    return -1;
}

// Whatever the slot held is dropped first. A file object that will not open is deleted and null is
// returned.
CMemoryFile* CiPhoneSoundSystem::OpenEffectFile(int slot, const char* fileName) {
    DropEffectFile(slot);
    CMemoryFile* file = m_pGame->CreateMemoryFileObject();
    if (!file) return nullptr;
    if (!file->Open(m_pGame, fileName, FileMode::Read)) {
        DeleteFile(file);
        return nullptr;
    }
    return file;
}

// On success the slot owns both the effect and the file, which now holds the image. On failure the
// image and file are freed and -1 is returned, with a report only when the effect's load refused
// the bytes.
int CiPhoneSoundSystem::AdoptEffectImage(int slot, CMemoryFile* file, void* image, int size, const char* fileName) {
    auto* sfx = new (std::nothrow) SoundFX;
    std::string why;
    if (!sfx || !sfx->load(image, static_cast<std::size_t>(size), &why)) {
        if (sfx != nullptr) TellRefused(fileName, why);
        delete sfx;
        std::free(image);
        DeleteFile(file);
        return -1;
    }
    // The memory file now owns the image the effect plays from.
    file->Close();
    file->Attach(image, size);
    m_effects[slot] = sfx;
    m_effectFiles[slot] = file;
    return slot;
}

// The whole file is copied into one heap image that the effect parses in place.
int CiPhoneSoundSystem::LoadWAV(const char* fileName) {
    const int slot = FirstFreeEffectSlot();
    if (slot < 0 || !fileName || !m_pGame) return -1;
    CMemoryFile* file = OpenEffectFile(slot, fileName);
    if (!file) return -1;
    const int size = file->GetSize();
    void* image = size > 0 ? std::malloc(static_cast<std::size_t>(size)) : nullptr;
    if (!image || file->Seek(0, FileSeek::Start) != 1 || file->ReadData(image, size) != size) {
        TellRefused(fileName, size <= 0 ? "is empty: no RIFF WAVE file" : "cannot be read");
        std::free(image);
        DeleteFile(file);
        return -1;
    }
    return AdoptEffectImage(slot, file, image, size, fileName);
}

// Only mono is taken, since the image holds 2 bytes per frame. For example, 22050 frames give
// pcmBytes of 44100 and an image of 44144 bytes.
int CiPhoneSoundSystem::LoadOGG(const char* fileName) {
    const int slot = FirstFreeEffectSlot();
    if (slot < 0 || !fileName || !m_pGame) return -1;
    CMemoryFile* file = OpenEffectFile(slot, fileName);
    if (!file) return -1;
    // Tremor takes a stream cut short for a shorter one: its end is looked at first.
    std::string why;
    if (!ogg_end::FileEndsStream(file, &why)) {
        TellRefused(fileName, why);
        DeleteFile(file);
        return -1;
    }
    OggVorbis_File vf;
    if (ov_open_callbacks(file, &vf, nullptr, 0, OggFileCallbacks()) < 0) {
        TellRefused(fileName, "its Ogg Vorbis headers do not decode");
        DeleteFile(file);
        return -1;
    }
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    // Rewinding with ov_raw_seek after ov_pcm_total puts decoding back at the first sample. info
    // is null when the file has no frames or the seek fails.
    vorbis_info* info = total > 0 && ov_raw_seek(&vf, 0) == 0 ? ov_info(&vf, -1) : nullptr;
    const long long pcmBytes = 2LL * total;
    // The size is checked before any allocation is made.
    if (!info || !wav_format::RateIsPlayed(info->rate) || pcmBytes > audio_config::kMaxDecodedBytes) {
        TellRefused(fileName, !info                                ? std::string("holds no samples")
                              : !wav_format::RateIsPlayed(info->rate) ? wav_format::DescribeRefusedRate(info->rate)
                                                                      : std::string("decodes to more than an effect may hold"));
        ov_clear(&vf);
        DeleteFile(file);
        return -1;
    }
    // ov_info points into the decoder, which ov_clear frees: keep the rate.
    const long rate = info->rate;
    const int imageBytes = kWavHeaderBytes + static_cast<int>(pcmBytes);
    auto* image = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(imageBytes), 1));
    if (!image) {
        ov_clear(&vf);
        DeleteFile(file);
        return -1;
    }
    // Decode exactly 2 x total bytes: a file that yields more (stereo) or less fails.
    long long got = 0;
    bool overflow = false;
    int fruitless = 0;
    // Once pcmBytes have arrived, reads go to spare, and any further byte means the file yields
    // more than one channel's worth.
    while (true) {
        const long long room = pcmBytes - got;
        char spare[4096];
        char* to = room > 0 ? reinterpret_cast<char*>(image + kWavHeaderBytes + got) : spare;
        const int length = room > 0 ? static_cast<int>(room < 4096 ? room : 4096) : 4096;
        int bitstream = 0;
        const long n = ov_read(&vf, to, length, &bitstream);
        // A zero return marks the end. A run of errors also ends the loop, leaving got short so
        // that the file is refused.
        if (n == 0) break;
        if (n < 0) {
            if (++fruitless >= kMaxFruitlessReads) break;
            continue;
        }
        fruitless = 0;
        if (room <= 0) {
            overflow = true;
            break;
        }
        got += n;
    }
    // The decoder is freed before the checks, on every path out of the loop.
    ov_clear(&vf);
    if (overflow || got != pcmBytes) {
        TellRefused(fileName, overflow ? "decodes to more than one channel of samples"
                                       : "its samples stop after " + std::to_string(got / 2) + " of its " +
                                             std::to_string(total) + " frames");
        std::free(image);
        DeleteFile(file);
        return -1;
    }
    std::memcpy(image, "RIFF", 4);
    // The RIFF size counts everything after the size field itself, so it is the image size minus
    // 8.
    PutLe32(image + 4, static_cast<std::uint32_t>(imageBytes - 8));
    std::memcpy(image + 8, "WAVEfmt ", 8);
    PutLe32(image + 16, 16);
    // PCM coding with one channel.
    PutLe16(image + 20, 1);
    PutLe16(image + 22, 1);
    PutLe32(image + 24, static_cast<std::uint32_t>(rate));
    // The byte rate and the block align follow from mono 16-bit samples, at 2 bytes per frame.
    PutLe32(image + 28, static_cast<std::uint32_t>(rate * 2));
    PutLe16(image + 32, 2);
    PutLe16(image + 34, 16);
    std::memcpy(image + 36, "data", 4);
    // The data size is exactly the number of bytes decoded.
    PutLe32(image + 40, static_cast<std::uint32_t>(pcmBytes));
    return AdoptEffectImage(slot, file, image, imageBytes, fileName);
}
