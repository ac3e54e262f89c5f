/*
 * Holds the logic every streaming provider shares. LoadStream opens a pak member and passes it to
 * the subclass's LoadStreamFromFile, and any failure leaves its reason in m_loadFailure.
 * SetupRateAndStep derives the resampling step from the source rate and the sound system's output
 * rate. Fades are counters that BeginFadeIn and BeginFadeOut set and NextGain runs down by one per
 * call, giving the volume each mixed sample is scaled by.
 */
#include "audio/StreamingProvider.h"

#include <cstdio>

#include "PakMember.h"
#include "audio/AudioConfig.h"
#include "audio/SoundHost.h"
#include "audio/SoundSystem.h"

void CStreamingProvider::SetFadeIn(FIXED_FLOAT) {}

// Unloads first, so a pak member that will not open leaves the provider empty with the reason
// recorded.
bool CStreamingProvider::LoadStream(const char* name) {
    Unload();
    m_loadFailure.clear();
    IFile* file = OpenPakMember(m_pGame, name);
    if (!file) return FailLoad("cannot be opened in the paks");
    return LoadStreamFromFile(file, name);
}

bool CStreamingProvider::FailLoad(std::string why) {
    m_loadFailure = std::move(why);
    return false;
}

// Every call stops playback, but only the first call that finds m_brokenTold clear prints the
// message.
void CStreamingProvider::StopBroken(const std::string& why) {
    m_playing = false;
    if (m_brokenTold.exchange(true)) return;
    std::fprintf(stderr, "audio: %s: %s; it stops\n", m_fileName.Length() > 0 ? m_fileName.GetDataConst() : "(stream)",
                 why.c_str());
}

// The step is source samples per output sample with 8 fraction bits: a 44100 Hz source played at
// 22050 Hz gives 512.
void CStreamingProvider::SetupRateAndStep() {
    ISoundSystem* sound = m_pGame ? m_pGame->GetSoundSystem() : nullptr;
    m_outputRate = sound ? sound->GetSamplingRate() : audio_config::kRateWithoutSound;
    if (m_outputRate <= 0) m_outputRate = audio_config::kRateWithoutSound;
    m_step = static_cast<int>((static_cast<std::int64_t>(m_sourceRate) * 256) / m_outputRate);
}

void CStreamingProvider::BeginFadeOut(FIXED_FLOAT seconds) {
    // Seconds are read as 16.16 fixed point: 22050 Hz and 1.0 (65536) give 22050 × 256 = 5644800
    // calls of NextGain.
    std::int64_t total = (static_cast<std::int64_t>(m_outputRate) * 256 * seconds) >> 16;
    if (total < 1) total = 1;
    m_fadeOutTotal = m_fadeOutRemaining = total;
    m_fadeOut = true;
}

void CStreamingProvider::BeginFadeIn(FIXED_FLOAT seconds) {
    m_fadeIn = true;
    std::int64_t total = (static_cast<std::int64_t>(m_outputRate) * 256 * seconds) >> 16;
    if (total < 0) total = 0;
    m_fadeInTotal = m_fadeInRemaining = total;
    if (m_fadeOut && m_fadeOutTotal > 0) {
        // Continue from the present loudness so the fade-in does not jump up first.
        const float heard = 1.0f - static_cast<float>(m_fadeOutRemaining) / static_cast<float>(m_fadeOutTotal);
        // Fade-out gain is remaining/total, so a fade-in that starts with total × heard still to
        // go begins at the same gain. At a quarter of full loudness, three quarters of the fade-in
        // remain.
        std::int64_t remaining = static_cast<std::int64_t>(static_cast<float>(total) * heard);
        if (remaining < 0) remaining = 0;
        if (remaining > total) remaining = total;
        m_fadeInRemaining = remaining;
        m_fadeOut = false;
        m_fadeOutTotal = m_fadeOutRemaining = 0;
    }
}

void CStreamingProvider::ClearFades() { m_fadeIn = m_fadeOut = false; }

// A fade-out takes precedence over a fade-in. Once its counter reaches zero, it keeps returning 0.
int CStreamingProvider::NextGain() {
    if (m_fadeOut) {
        const int gain = static_cast<int>(m_volume * m_fadeOutRemaining / m_fadeOutTotal);
        if (m_fadeOutRemaining > 0) --m_fadeOutRemaining;
        return gain;
    }
    // A fade-in of no length would divide by zero; it simply plays at full volume.
    if (m_fadeIn && m_fadeInTotal > 0) {
        const int gain = static_cast<int>(m_volume * (m_fadeInTotal - m_fadeInRemaining) / m_fadeInTotal);
        if (m_fadeInRemaining > 0) --m_fadeInRemaining;
        return gain;
    }
    return m_volume;
}
