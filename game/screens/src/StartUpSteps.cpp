/*
 * Drives start-up loading as numbered steps, so a loader can advance one step per call and show
 * progress against m_nTotal. Prepare loads what the loading screen itself draws: its font, the
 * logo, the flare, the button font and the star-blink effect. Count then sizes the step list. Run
 * maps each step to the music, a sound effect with its manager step, a UI sprite set, a particle
 * system or a font, ending with a content-reference check. A failing step returns false with
 * m_Failure naming what failed; Prepare and Run clear it first.
 */
#include "game/screens/StartUpSteps.h"

#include <cstring>

#include "app/GameBase.h"
#include "audio/SoundManager.h"
#include "core/SafeFormat.h"
#include "game/gameplay/GameplayHost.h"
#include "game/screens/LoaderHost.h"
#include "game/screens/MenuMusic.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemManager.h"
#include "render/DibBitmap.h"
#include "render/ImageLoaders.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"
#include "text/BitmapFont.h"
#include "ui/UILayout.h"

namespace {

// The font record loaded before all others; the button font is required to be this record, as
// checked in Prepare.
constexpr int kStartUpFontRecord = 1;
constexpr int kStarBlinksEffect = 9;  // index in the game's effect list
constexpr const char* kLogoImage = "ui\\logo";
constexpr const char* kFlareImage = "particles\\flare";

// Gives null when there is no particle manager or no system at that index.
CQuorvanParticleSystem2* ParticleSystemAt(CGameBase* game, int index) {
    CQuorvanParticleSystemManager2* manager = GameplayHostOf(game)->GetParticleManager();
    return manager != nullptr ? manager->GetParticleSystemAt(index) : nullptr;
}

}  // namespace

CStartUpSteps::CStartUpSteps(CGameBase* game) : m_pGame(game) {}

// logo is written before the flare loads, so a later failure still leaves logo set for the caller.
bool CStartUpSteps::Prepare(IDibBitmap*& logo, IDibBitmap*& flare) {
    m_Failure = CommonString();
    CGameBase* game = m_pGame;
    CUILayout* styles = game != nullptr ? game->UILayout() : nullptr;
    if (styles == nullptr) {
        m_Failure = CommonString("the style table");
        return false;
    }
    // The loader writes before the other fonts exist.
    if (!LoaderHostOf(game)->LoadFont(kStartUpFontRecord)) {
        m_Failure = styles->DescribeFontFailure(kStartUpFontRecord);
        return false;
    }
    // Done right after the start-up font loads, so the styles can point at it before the loading
    // screen draws text.
    styles->PrepareFontPointersForStyles();

    const CommonString images = game->GetImagesDirectory();
    logo = ImageLoad(game, (images + CommonString(kLogoImage)).GetDataConst(), nullptr);
    if (logo == nullptr) {
        m_Failure = CommonString("the image ") + images + CommonString(kLogoImage) + CommonString(" cannot be loaded");
        return false;
    }
    // The flare keeps its full colour and alpha: it is drawn additively at large scales.
    const bool trueColour = game->m_RenderSwitches.m_bTrueColorImages;
    // The switch is put back right after this load, so only the flare is loaded with it forced on.
    game->m_RenderSwitches.m_bTrueColorImages = true;
    flare = ImageLoad(game, (images + CommonString(kFlareImage)).GetDataConst(), nullptr);
    game->m_RenderSwitches.m_bTrueColorImages = trueColour;
    if (flare == nullptr) {
        m_Failure = CommonString("the image ") + images + CommonString(kFlareImage) + CommonString(" cannot be loaded");
        return false;
    }

    // The percentage is written in the button font, which must be loaded by now.
    const CommonString buttonFont("FontButtonNormal");
    // When no record has this id, this check is skipped and preparation goes on.
    if (const UILayout_FontData* record = styles->GetFontById(buttonFont)) {
        if (record->font == nullptr) {
            for (int i = 0; i < styles->GetFontCount(); ++i) {
                if (styles->GetFontAt(i) != record) continue;
                m_Failure = styles->DescribeFontRecord(i) +
                            SafeFormat(" is font record %d of the style table; the loader writes its percentage in "
                                       "it before the other fonts load, so it must be record %d",
                                       {i, kStartUpFontRecord});
            }
            return false;
        }
        LoaderHostOf(game)->KeepGameFont(kGameFontButton, record->font);
        record->font->SetSpaceWidthAsCharBC('I');
    }
    CQuorvanParticleSystem2* stars =
        ParticleSystemAt(game, GameplayHostOf(game)->GetParticleEffectIndex(kStarBlinksEffect));
    if (stars != nullptr && stars->InitFromFile()) return true;
    m_Failure = CommonString("the effect ") + (stars != nullptr ? stars->GetFileName() : CommonString("StarBlinks"));
    return false;
}

// Missing managers count as 0. ManagerStep calls this again once more sprite sets are defined.
void CStartUpSteps::Count() {
    CGameBase* game = m_pGame;
    if (game == nullptr) return;
    m_nSpriteSets = game->GetSpriteSetManager() != nullptr ? game->GetSpriteSetManager()->GetNumSpriteSets() : 0;
    m_nSoundEffects = game->GetSoundManager() != nullptr ? game->GetSoundManager()->GetNumSoundFX() : 0;
    m_nParticleSystems = GameplayHostOf(game)->GetParticleManager() != nullptr
                             ? GameplayHostOf(game)->GetParticleManager()->GetNumParticleSystems()
                             : 0;
    const int fonts = game->UILayout() != nullptr ? game->UILayout()->GetFontCount() : 0;
    // The music, each effect, set, particle system and font, and the look-up of what the content
    // names once all of it is declared.
    m_nTotal = m_nSpriteSets + m_nSoundEffects + 1 + fonts + m_nParticleSystems + 1;
}

// effect is zero-based: Run passes step-1.
bool CStartUpSteps::SoundStep(int effect) {
    CGameBase* game = m_pGame;
    // Without a sound system the game runs silent: there is nothing to load.
    if (game->GetSoundSystem() == nullptr || game->GetSoundManager() == nullptr) return true;
    // A successful AddReference means the effect is loaded and the step succeeds.
    if (game->GetSoundManager()->AddReference(effect)) return true;
    const SoundFXData* entry = game->GetSoundManager()->GetSoundFX(effect);
    const CommonString file = entry != nullptr ? entry->file : CommonString("?");
    // The birds' calls are declared by their own table, the other effects by the sound table.
    const bool birdCall = entry != nullptr && entry->file.GetDataConst() != nullptr &&
                          std::strncmp(entry->file.GetDataConst(), "Birds\\", 6) == 0;
    m_Failure = SafeFormat(
        "sound effect %d (%s, named in %s): the sound file %s%s cannot be loaded",
        {effect, file, birdCall ? "Data\\bird_sounds.txt" : "Data\\sfx.txt", game->GetSoundsDirectory(), file});
    return false;
}

// Manager steps share their numbers with the sound steps. At step 1 the rest of the sprite sets
// are defined, only once because of m_bRestDefined, and Count runs again because the set count can
// grow.
bool CStartUpSteps::ManagerStep(int step) {
    ILoaderHost* host = LoaderHostOf(m_pGame);
    if (step == 1 && !m_bRestDefined) {
        CommonString file;
        if (!host->DefineSpriteSets_TheRest(&file)) {
            m_Failure = CommonString("the sprite-set file ") + file;
            return false;
        }
        m_bRestDefined = true;
        Count();
    }
    // Runs for every sound step number; its result and m_Failure come from the loader host.
    return host->MakeStartUpManagers(step, m_Failure);
}

bool CStartUpSteps::FontStep(int font) {
    CUILayout* styles = m_pGame->UILayout();
    const int fonts = styles != nullptr ? styles->GetFontCount() : 0;
    // The index one past the last font is the content-reference check.
    if (font == fonts) return LoaderHostOf(m_pGame)->CheckContentReferences(m_Failure);
    // Any index past the check succeeds with nothing to do.
    if (font > fonts) return true;
    if (!LoaderHostOf(m_pGame)->LoadFont(font)) {
        m_Failure = styles->DescribeFontFailure(font);
        return false;
    }
    // Loading the last font also runs the final font reload.
    if (font == fonts - 1 && !LoaderHostOf(m_pGame)->ReLoadFontsLastStep()) {
        m_Failure = CommonString("the game's named fonts");
        return false;
    }
    return true;
}

bool CStartUpSteps::Run(int step) {
    CGameBase* game = m_pGame;
    if (game == nullptr) return false;
    m_Failure = CommonString();
    const int nS = m_nSoundEffects;
    const int nSp = m_nSpriteSets;
    const int nP = m_nParticleSystems;
    // Step 0 succeeds when there is no sound system or the streams start. Otherwise the first
    // track with a negative loaded index is named; if none is negative, m_Failure stays empty.
    if (step == 0) {
        // Without a sound system the game runs silent: the music has nowhere to play.
        if (game->GetSoundSystem() == nullptr || LoaderHostOf(game)->InitMusicStreams()) return true;
        for (int track = 0; track < kMusicTrackCount; ++track)
            if (g_cs_OGG_LoadedIndexes[track] < 0) {
                m_Failure =
                    CommonString("the music ") + game->GetSoundsDirectory() + CommonString(g_cs_OGG_FileNames[track]);
                break;
            }
        return false;
    }
    // Because of &&, the sound effect is not loaded when its manager step fails; step 1 loads
    // effect 0.
    if (step <= nS) return ManagerStep(step) && SoundStep(step - 1);
    if (step <= nS + nSp) {
        // For 20 effects, step 21 gives sprite-set index 0.
        const int index = step - 1 - nS;
        CSpriteSet* set =
            game->GetSpriteSetManager() != nullptr ? game->GetSpriteSetManager()->GetSpriteSetAt(index) : nullptr;
        if (set == nullptr) {
            m_Failure = SafeFormat("sprite set %d (none)", {index});
            return false;
        }
        // The other groups load with the screens that need them.
        if (!(set->m_GroupName == "ui") || set->AddReference()) return true;
        m_Failure = DescribeSpriteSetFailure(set);
        return false;
    }
    if (step <= nS + nSp + nP) {
        CQuorvanParticleSystem2* system = ParticleSystemAt(game, step - 1 - nS - nSp);
        if (system != nullptr && system->InitFromFile()) return true;
        m_Failure = CommonString("the effect ") +
                    (system != nullptr ? system->GetFileName() : SafeFormat("%d", {step - 1 - nS - nSp}));
        return false;
    }
    // For 20 effects, 10 sets and 3 particle systems, step 34 gives font 0.
    return FontStep(step - 1 - nS - nSp - nP);
}
