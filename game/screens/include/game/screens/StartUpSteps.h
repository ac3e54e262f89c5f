#pragma once
// The start-up loader's work without its screen: what the loader needs before its first step
// (the start-up font, its two images, the button font and the stars' effect), then the steps
// themselves: the music, the start-up managers, each sound effect, "ui" sprite set, particle
// effect and font, and at last the look-up of every name the content and the code give. The
// loader screen runs a few steps a frame and draws its progress; the content checker runs them
// all on a pak of its own, so that what the game refuses at start-up it refuses the same way.
//
// Each failure is worded once, here, as the start-up tells it ("sound effect 3 (sfx_x.wav, named
// in Data\sfx.txt): the sound file Sound_BB\sfx_x.wav cannot be loaded").
//
// Depends on: the game object (through CGameBase and its hosts) and its managers. Main thread only.

#include "core/CommonString.h"

class CGameBase;
class IDibBitmap;

class CStartUpSteps {
public:
    // The game object whose content is loaded; it must outlive the steps.
    explicit CStartUpSteps(CGameBase* game);

    // The start-up font (record 1) and the styles' fonts, the loader's logo and flare (into the
    // slots, owned by the caller), the button font and the stars' effect: false at the first that
    // fails (Failure() says which).
    bool Prepare(IDibBitmap*& logo, IDibBitmap*& flare);
    // The step counts from the declared sets, sound effects, particle systems and fonts: the
    // music, each effect, set, system and font, and the look-up of what the content names.
    void Count();
    int Total() const { return m_nTotal; }
    int SpriteSets() const { return m_nSpriteSets; }
    int SoundEffects() const { return m_nSoundEffects; }
    int ParticleSystems() const { return m_nParticleSystems; }
    // Runs one step: false when it fails. A step may run again (the loader retries each frame).
    bool Run(int step);
    // What the last failure was doing and what it missed; empty after a step that passed.
    const CommonString& Failure() const { return m_Failure; }

private:
    bool SoundStep(int effect);
    bool ManagerStep(int step);
    bool FontStep(int font);

    CGameBase* m_pGame;
    CommonString m_Failure;
    int m_nTotal = 0;
    int m_nSpriteSets = 0;
    int m_nSoundEffects = 0;
    int m_nParticleSystems = 0;
    bool m_bRestDefined = false;
};
