// The public PCM calls: back-end choice, order-of-call checks, then the back end does the work.
#include "platform/Pcm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "PcmBackend.h"

namespace platform {

// The handle keeps its own copy of the accepted parameters, so the voice count for frame checks
// comes from here and not from the back end. hasParams gates Prepare, Setup and Write; Status and
// Drain succeed doing nothing before it is set.
struct TPcmHandle {
    std::unique_ptr<IPcmBackend> backend;
    TPcmChannelParams params;
    bool hasParams = false;
};

// The card number is the only thing kept; the open ignores its third argument.
struct TPcmMixerHandle {
    int card = 0;
};

namespace {

// Guards the back-end choice, which the first open reads (maybe from another thread than the
// one that set it in a test).
std::mutex g_choiceLock;
// Once set, either by the first read of COBBLE_SOUND or by PcmUseBackend, the environment is never
// read again. A PcmUseBackend call before the first open therefore overrides the variable.
bool g_choiceMade = false;
PcmBackendKind g_kind = PcmBackendKind::Auto;
std::string g_wavPath;

// Called with g_choiceLock held. A refused value has already left g_kind at Auto, so the fallback
// matches the message; value is non-null here because a null value parses as Auto.
void ReadChoiceFromEnvironment() {
    g_choiceMade = true;
    const char* value = std::getenv("COBBLE_SOUND");
    if (!PcmParseBackendSetting(value, &g_kind, &g_wavPath))
        std::fprintf(stderr, "pcm: unknown COBBLE_SOUND '%s', using auto\n", value);
}

// The choice is copied under the lock and the back end is created after it is released, so a slow
// device open never holds the lock.
std::unique_ptr<IPcmBackend> OpenBackend(int* error) {
    PcmBackendKind kind;
    std::string wavPath;
    {
        std::lock_guard<std::mutex> lock(g_choiceLock);
        if (!g_choiceMade) ReadChoiceFromEnvironment();
        kind = g_kind;
        wavPath = g_wavPath;
    }
    switch (kind) {
        case PcmBackendKind::Alsa:
            return CreatePcmAlsa(error);
        case PcmBackendKind::Null:
            return CreatePcmNull(error);
        case PcmBackendKind::Wav: {
            int cause = 0;
            if (auto wav = CreatePcmWav(wavPath, error, &cause)) return wav;
            // The null sink is paced as the WAV sink is, so the run goes on as it would have, with
            // nothing recorded; no device at all would send the game down its no-sound path.
            std::fprintf(stderr, "pcm: cannot write the WAV file '%s': %s; the sound goes to the null sink "
                         "instead (same pace, nothing recorded)\n", wavPath.c_str(), std::strerror(cause));
            return CreatePcmNull(error);
        }
        // "none" makes PcmOpenPreferred fail with -kPcmErrNoDevice, and the game then takes its
        // no-sound path.
        case PcmBackendKind::None:
            *error = -kPcmErrNoDevice;
            return nullptr;
        case PcmBackendKind::Auto:
            break;
    }
    // Auto tries ALSA first; when that fails, CreatePcmNull sets *error back to 0, so ALSA's error
    // code is not returned.
    if (auto alsa = CreatePcmAlsa(error)) return alsa;
    return CreatePcmNull(error);
}

}  // namespace

// Both outputs are reset first, so a refused value leaves Auto and an empty path. "wav:out.wav"
// gives Wav with path "out.wav", while "wav:" with nothing after it is refused.
bool PcmParseBackendSetting(const char* value, PcmBackendKind* kind, std::string* wavPath) {
    wavPath->clear();
    *kind = PcmBackendKind::Auto;
    if (!value || !*value || std::strcmp(value, "auto") == 0) return true;
    if (std::strcmp(value, "alsa") == 0) {
        *kind = PcmBackendKind::Alsa;
    } else if (std::strcmp(value, "null") == 0) {
        *kind = PcmBackendKind::Null;
    } else if (std::strcmp(value, "none") == 0) {
        *kind = PcmBackendKind::None;
    } else if (std::strncmp(value, "wav:", 4) == 0 && value[4] != '\0') {
        *kind = PcmBackendKind::Wav;
        *wavPath = value + 4;
    } else {
        return false;
    }
    return true;
}

// Affects only opens made after it; a handle that is already open keeps its back end.
void PcmUseBackend(PcmBackendKind kind, const std::string& wavPath) {
    std::lock_guard<std::mutex> lock(g_choiceLock);
    g_choiceMade = true;
    g_kind = kind;
    g_wavPath = wavPath;
}

PcmBackendKind PcmSelectedBackend() {
    std::lock_guard<std::mutex> lock(g_choiceLock);
    if (!g_choiceMade) ReadChoiceFromEnvironment();
    return g_kind;
}

// *out is cleared first, so a failed call leaves it null. A back end that failed without a
// negative error is reported as -kPcmErrNoDevice.
int PcmOpenPreferred(TPcmHandle** out) {
    if (!out) return -kPcmErrInvalid;
    *out = nullptr;
    int error = 0;
    auto backend = OpenBackend(&error);
    if (!backend) return error < 0 ? error : -kPcmErrNoDevice;
    auto* handle = new (std::nothrow) TPcmHandle;
    if (!handle) return -kPcmErrNoMemory;
    handle->backend = std::move(backend);
    *out = handle;
    return 0;
}

int PcmInfo(TPcmHandle* pcm, TPcmInfo* info) {
    if (!pcm || !info) return -kPcmErrInvalid;
    *info = TPcmInfo{};
    // snprintf cuts a long name to fit the fixed field and always terminates it.
    std::snprintf(info->name, sizeof info->name, "%s", pcm->backend->Name());
    info->pacedByClock = pcm->backend->PacedByClock();
    return 0;
}

int PcmChannelInfo(TPcmHandle* pcm, TPcmChannelInfo* info) {
    if (!pcm || !info) return -kPcmErrInvalid;
    *info = pcm->backend->ChannelInfo();
    return 0;
}

int PcmChannelParams(TPcmHandle* pcm, const TPcmChannelParams* params) {
    if (!pcm || !params) return -kPcmErrInvalid;
    const TPcmChannelInfo info = pcm->backend->ChannelInfo();
    // A frame is one 16-bit sample per voice: 2 bytes mono, 4 stereo. For stereo, a fragmentBytes
    // of 4096 passes and 4098 is refused because it is not a whole number of frames.
    const int frameBytes = 2 * params->voices;
    if (params->voices < 1 || params->voices > 2 || params->rate < info.minRate || params->rate > info.maxRate ||
        params->fragmentBytes < frameBytes || params->fragmentBytes > kPcmMaxFragmentBytes ||
        params->fragmentBytes % frameBytes != 0)
        return -kPcmErrInvalid;
    const int result = pcm->backend->Params(*params);
    if (result < 0) return result;
    // The parameters are stored only after the back end accepts them, so a failed call leaves the
    // earlier settings and hasParams as they were.
    pcm->params = *params;
    pcm->hasParams = true;
    return 0;
}

int PcmChannelPrepare(TPcmHandle* pcm) {
    if (!pcm || !pcm->hasParams) return -kPcmErrInvalid;
    return pcm->backend->Prepare();
}

int PcmChannelSetup(TPcmHandle* pcm, TPcmChannelSetup* setup) {
    if (!pcm || !setup || !pcm->hasParams) return -kPcmErrInvalid;
    // These values echo the request as stored, not what the back end granted.
    setup->rate = pcm->params.rate;
    setup->voices = pcm->params.voices;
    setup->fragmentBytes = pcm->params.fragmentBytes;
    setup->fragments = pcm->params.fragmentsMax;
    setup->mixerDevice = 0;
    if (setup->mixerGroup) {
        // The sub-channel name names the volume group, as on the phone.
        std::snprintf(setup->mixerGroup->name, sizeof setup->mixerGroup->name, "%s",
                      pcm->params.subchannelName[0] ? pcm->params.subchannelName : "PCM");
    }
    return 0;
}

int PcmChannelStatus(TPcmHandle* pcm, TPcmChannelStatus* status) {
    if (!pcm || !status) return -kPcmErrInvalid;
    *status = TPcmChannelStatus{};
    // Before parameters are set, the answer is a zeroed status and success.
    if (!pcm->hasParams) return 0;
    return pcm->backend->Status(status);
}

int PcmWrite(TPcmHandle* pcm, const void* data, int bytes) {
    if (!pcm || !data || bytes < 0 || !pcm->hasParams) return -kPcmErrInvalid;
    // Partial frames are refused: 6 bytes in stereo fails.
    if (bytes % (2 * pcm->params.voices) != 0) return -kPcmErrInvalid;
    return pcm->backend->Write(data, bytes);
}

int PcmPlaybackDrain(TPcmHandle* pcm) {
    if (!pcm) return -kPcmErrInvalid;
    if (!pcm->hasParams) return 0;
    return pcm->backend->Drain();
}

// A null handle is accepted. Deleting the handle destroys its back end through the unique_ptr.
int PcmClose(TPcmHandle* pcm) {
    delete pcm;
    return 0;
}

int PcmMixerOpen(TPcmMixerHandle** out, int card, int) {
    if (!out) return -kPcmErrInvalid;
    *out = new (std::nothrow) TPcmMixerHandle{card};
    return *out ? 0 : -kPcmErrNoMemory;
}

int PcmMixerClose(TPcmMixerHandle* mixer) {
    delete mixer;
    return 0;
}

// Codes are negative and are negated here. Any other code, such as a negative errno passed through
// from ALSA, gets the generic text.
const char* PcmErrorText(int code) {
    switch (-code) {
        case 0:
            return "no error";
        case kPcmErrNoDevice:
            return "no sound device";
        case kPcmErrInvalid:
            return "invalid argument or state";
        case kPcmErrIo:
            return "device input/output error";
        case kPcmErrNoMemory:
            return "out of memory";
        default:
            return "sound device error";
    }
}

}  // namespace platform
