// CSpriteSet: definition, references, freeing and the name helpers. Loading by kind is in
// SpriteSet_Load.cpp, the atlas data in SpriteSet_Atlas.cpp.
#include "sprites/SpriteSet.h"

#include <cstdio>
#include <string>

#include "core/SafeFormat.h"
#include "render/DibBitmap.h"
#include "sprites/SpriteHost.h"
#include "sprites/SpriteSetManager.h"

// Hashes a set, group or atlas item name into 31 bits, and a null name hashes to 0. For "AB": h =
// 65, then (65 << 4) + 66 = 1106, and no top bits are set, so the result is 1106.
unsigned int CalculateSpriteSetNameHashCode(const char* name) {
    if (name == nullptr) {
        return 0;
    }
    unsigned int h = 0;
    for (const char* p = name; *p != '\0'; ++p) {
        // Characters count as signed, so names with bytes above 127 hash as the pak index does.
        h = (h << 4) + static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(*p)));
        // When the shift has pushed bits into the top nibble, they are folded back into bits 4 to
        // 7 and then cleared, so h stays below 2^28 between characters.
        const unsigned int top = h & 0xF0000000u;
        if (top != 0) {
            h ^= top >> 24;
            h &= ~top;
        }
    }
    // The mask keeps the result non-negative when it is read as an int.
    return h & 0x7FFFFFFFu;
}

// Expands the first %d, %Nd or %0Nd (N of at most two digits) in pattern with index. A % followed
// by anything else is copied as is, and every % after the first expansion is copied literally. A
// null pattern gives an empty string. With "tile%03d" and 7 the result is "tile007"; with "%4d"
// and -5 it is "  -5".
CommonString FormatSpritePattern(const char* pattern, int index) {
    if (pattern == nullptr) {
        return CommonString();
    }
    std::string out;
    bool done = false;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (done || *p != '%') {
            out.push_back(*p);
            continue;
        }
        const char* q = p + 1;
        const bool zeroPad = *q == '0';
        if (zeroPad) {
            ++q;
        }
        int width = 0;
        int digits = 0;
        // At most two width digits are taken. With a third, as in %100d, q stops on a digit rather
        // than 'd', so the whole text is copied literally.
        while (*q >= '0' && *q <= '9' && digits < 2) {
            width = width * 10 + (*q - '0');
            ++q;
            ++digits;
        }
        // Only the % is emitted here. p is not moved, so the characters after it are copied by the
        // following iterations.
        if (*q != 'd') {
            out.push_back('%');
            continue;
        }
        std::string number = std::to_string(index);
        std::string sign;
        // The sign is split off so that zero padding goes between it and the digits: -5 with %03d
        // gives padding 1 and "-05".
        if (!number.empty() && number[0] == '-') {
            sign = "-";
            number.erase(0, 1);
        }
        // The width counts the sign. A number already as wide as the width, or wider, is written
        // unpadded.
        const int padding = width - static_cast<int>(sign.size() + number.size());
        if (padding > 0) {
            if (zeroPad) {
                number.insert(0, static_cast<std::size_t>(padding), '0');
                out += sign + number;
            } else {
                out.append(static_cast<std::size_t>(padding), ' ');
                out += sign + number;
            }
        } else {
            out += sign + number;
        }
        // Moves p onto the 'd', so the loop's ++p continues after it, and done stops any further
        // expansion.
        p = q;
        done = true;
    }
    return CommonString(out.c_str());
}

// Frees the loaded data first, then empties the atlas item list, which DestroyData leaves
// untouched.
CSpriteSet::~CSpriteSet() {
    DestroyData();
    m_AtlasItems.RemoveAll();
}

void CSpriteSet::Define(int kind, ISpriteHost* game, const CommonString& file, const CommonString& afile, int a,
                        int b) {
    m_pGame = game;
    // With no host, only m_pGame is set, to null. The kind and files keep their old values, and
    // AddReference then refuses to load.
    if (game == nullptr) {
        return;
    }
    m_nKind = kind;
    m_File = file;
    m_AFile = afile;
    m_a = a;
    m_b = b;
}

void CSpriteSet::DefineSpriteSetSingle(ISpriteHost* game, const CommonString& file, const CommonString& afile, int a,
                                       int b) {
    Define(kSpriteSetSingle, game, file, afile, a, b);
}

void CSpriteSet::DefineSpriteSetMulti(ISpriteHost* game, const CommonString& file, const CommonString& afile, int a,
                                      int b) {
    Define(kSpriteSetMulti, game, file, afile, a, b);
}

void CSpriteSet::DefineSpriteSetMultiOptional(ISpriteHost* game, const CommonString& file, const CommonString& afile,
                                              int a, int b) {
    Define(kSpriteSetMultiOptional, game, file, afile, a, b);
}

void CSpriteSet::DefineSpriteSetSingleCommonAlpha(ISpriteHost* game, const CommonString& file,
                                                  const CommonString& afile, int a, int b) {
    Define(kSpriteSetSingleCommonAlpha, game, file, afile, a, b);
}

// An empty name is stored but leaves m_bHasAtlasData as it was, because the flag is only ever
// raised here.
void CSpriteSet::DefineTextureAtlasDataFileName(const CommonString& name) {
    m_AtlasDataFile = name;
    if (name.Length() > 0) {
        m_bHasAtlasData = 1;
    }
}

// All four values are stored, but the set counts as a sub-set only when it names a texture set and
// a pattern and has at least one item.
void CSpriteSet::DefineTextureAtlasSubSet(const CommonString& textureSet, const CommonString& itemPattern, int first,
                                          int count) {
    m_AtlasTextureSet = textureSet;
    m_AtlasItemPattern = itemPattern;
    m_nFirstItem = first;
    m_nItemCount = count;
    if (textureSet.Length() > 0 && itemPattern.Length() > 0 && count > 0) {
        m_bIsAtlasSubSet = 1;
    }
}

void CSpriteSet::SetName(const CommonString& name) {
    m_Name = name;
    m_uNameHash = CalculateSpriteSetNameHashCode(name.GetDataConst());
}

// UnloadSritesSetsWithGroupName compares m_uGroupHash before it compares the group string.
void CSpriteSet::SetGroupName(const CommonString& group) {
    m_GroupName = group;
    m_uGroupHash = CalculateSpriteSetNameHashCode(group.GetDataConst());
}

// Returns null for any index outside 0..m_nNumFrames-1, or when no frames are loaded.
IDibBitmap* CSpriteSet::GetFrame(int i) const {
    if (m_Frames == nullptr || i < 0 || i >= m_nNumFrames) {
        return nullptr;
    }
    return m_Frames[i];
}

// Returns 1 when the set is loaded and counts one more reference, and 0 when it cannot be loaded.
// Only the first reference triggers a load; later ones just count.
int CSpriteSet::AddReference() {
    if (m_nKind == kSpriteSetUndefined || m_pGame == nullptr) {
        return 0;
    }
    if (m_nRefCount > 0) {
        ++m_nRefCount;
        return 1;
    }
    if (m_bLoading) {
        return 0;  // reached again through a ring of atlas texture sets
    }
    // The flag is cleared whatever the load returns, so a later AddReference can try a failed load
    // again.
    m_bLoading = true;
    const int loaded = LoadFirstReference();
    m_bLoading = false;
    return loaded;
}

// Loads an unreferenced set, either from its atlas texture set or by its kind, then reads its own
// atlas data if it has any. Returns 1 on success and 0 on any refusal or failure.
int CSpriteSet::LoadFirstReference() {
    m_LoadFailure = CommonString();
    // The atlas path is taken only when the host's atlas mode is on and the set is a sub-set;
    // otherwise even a sub-set loads by kind.
    const bool fromAtlas = m_pGame->SpriteSwitches().m_bTextureAtlasMode && m_bIsAtlasSubSet;
    // Every loader allocates its frame list before the images tell how many frames they hold.
    const int frames = fromAtlas ? m_nItemCount : m_a;
    // A sub-set is checked by its item count, so 40 items are tested against kSpriteSetMaxFrames
    // whatever m_a holds.
    if (frames > kSpriteSetMaxFrames) {
        std::fprintf(stderr, "sprites: %s%sset %s: %d frames, more than the %d a set may have\n",
                     m_Source.Length() > 0 ? m_Source.GetDataConst() : "", m_Source.Length() > 0 ? ": " : "",
                     m_Name.Length() > 0 ? m_Name.GetDataConst() : "(unnamed)", frames, kSpriteSetMaxFrames);
        return Refuse(SafeFormat("its %d frames are more than the %d a set may have", {frames, kSpriteSetMaxFrames}));
    }
    if (fromAtlas) {
        CSpriteSetManager* manager = m_pGame->GetSpriteSetManager();
        CSpriteSet* textureSet =
            manager != nullptr ? manager->GetSpriteSetNamed(m_AtlasTextureSet.GetDataConst()) : nullptr;
        // A sub-set naming itself would come back into AddReference while m_bLoading is set, so it
        // is refused here with a clearer reason.
        if (textureSet == nullptr || textureSet == this) {
            return Refuse(CommonString("its atlas texture set ") + m_AtlasTextureSet +
                          CommonString(textureSet == this ? " is the set itself" : " is not declared"));
        }
        // The fill-alpha flag is copied both ways, so whichever of the two sets loads from here on
        // optimizes its frames in AfterLoad.
        if (m_will_use_fill_alpha) {
            textureSet->m_will_use_fill_alpha = 1;
        }
        if (textureSet->m_will_use_fill_alpha) {
            m_will_use_fill_alpha = 1;
        }
        // The sub-set holds this reference while it is loaded; DestroyData gives it back.
        if (textureSet->AddReference() == 0) {
            return Refuse(CommonString("its atlas texture set ") + m_AtlasTextureSet + CommonString(" does not load: ") +
                          textureSet->m_LoadFailure);
        }
        // On failure the reference just taken is given back, so the texture set's count is left as
        // it was found.
        if (LoadSpriteSetFromTextureAtlas(textureSet) == 0) {
            textureSet->ReleaseReference();
            return 0;
        }
    } else if (LoadByKind() == 0) {
        return 0;
    }
    AfterLoad();
    CommonString atlasFault;
    if (m_bHasAtlasData && ReadTextureAtlasItems(atlasFault) == 0) {
        // A set whose atlas cannot be read is of no use to its sub-sets; keeping it loaded with
        // a reference its caller never gives back would hold its images until the group unloads.
        DestroyData();
        // A specific fault from ReadTextureAtlasItems is preferred over the general message that
        // names the images directory and the file.
        if (atlasFault.Length() > 0) return Refuse(CommonString("its atlas data is refused: ") + atlasFault);
        return Refuse(CommonString("its atlas data ") + m_pGame->GetImagesDirectory() + m_AtlasDataFile +
                      CommonString(" cannot be read"));
    }
    return 1;
}

// Does nothing unless the set is flagged for fill alpha, and skips null frames.
void CSpriteSet::AfterLoad() {
    if (!m_will_use_fill_alpha || m_Frames == nullptr) {
        return;
    }
    for (int i = 0; i < m_nNumFrames; ++i) {
        if (m_Frames[i] != nullptr) {
            m_Frames[i]->HWOptimizeForAlphaDrawing();
        }
    }
}

// Releasing a set with no references takes the count to -1, and DestroyData then resets it to 0.
void CSpriteSet::ReleaseReference() {
    --m_nRefCount;
    if (m_nRefCount <= 0) {
        DestroyData();
    }
}

// Frees everything a load made and sets the reference count to 0. It is called from the
// destructor, from a failed atlas read and from the last release.
void CSpriteSet::DestroyData() {
    m_nRefCount = 0;
    if (m_Frames != nullptr) {
        for (int i = 0; i < m_nNumFrames; ++i) {
            if (m_Frames[i] != nullptr) {
                m_Frames[i]->Destroy();
                delete m_Frames[i];
                m_Frames[i] = nullptr;
            }
        }
        delete[] m_Frames;
        m_Frames = nullptr;
        // The texture set's reference is given back only when this set had frames, and only while
        // the texture set still counts one, so its count is not driven below zero here.
        if (m_pGame != nullptr && m_pGame->SpriteSwitches().m_bTextureAtlasMode && m_bIsAtlasSubSet) {
            CSpriteSetManager* manager = m_pGame->GetSpriteSetManager();
            CSpriteSet* textureSet =
                manager != nullptr ? manager->GetSpriteSetNamed(m_AtlasTextureSet.GetDataConst()) : nullptr;
            if (textureSet != nullptr && textureSet != this && textureSet->m_nRefCount > 0) {
                textureSet->ReleaseReference();
            }
        }
    }
    SafeDelete(m_pForcedAtlasSource);
    delete[] m_FrameCoords;
    m_FrameCoords = nullptr;
    m_nNumFrames = 0;
    SafeDelete(m_pCommonAlpha);
}

// Compares the cached hash before the string, so most non-matching items cost one integer compare.
// The first item with the name is returned.
CSpriteSetTextureAtlasItem* CSpriteSet::FindAtlasItem(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    const unsigned int hash = CalculateSpriteSetNameHashCode(name);
    for (int i = 0; i < m_AtlasItems.count; ++i) {
        CSpriteSetTextureAtlasItem* item = m_AtlasItems.data[i];
        if (item != nullptr && item->m_uNameHash == hash && item->m_Name == name) {
            return item;
        }
    }
    return nullptr;
}
