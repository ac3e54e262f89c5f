// CSpriteSetManager: the registry of named sprite sets, and the group unload.
#include "sprites/SpriteSetManager.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "sprites/SpriteHost.h"
#include "sprites/SpriteSet.h"

// A growBy of zero or less becomes 1.
CSpriteSetManager::CSpriteSetManager(ISpriteHost* game, int growBy) : m_pGame(game) {
    m_Sets.growBy = growBy > 0 ? growBy : 1;
}

CSpriteSetManager::~CSpriteSetManager() { DestroySpriteSets(); }

// On success the manager owns set and deletes it later. On failure the caller still owns it, as
// AddDefined shows by deleting it.
int CSpriteSetManager::AddSpriteSet(CSpriteSet* set) {
    if (set == nullptr || m_Sets.Add(set) == 0) {
        return 0;
    }
    // A second set of a name stays unindexed: look-ups find the first.
    (void)m_Names.Add(set->m_Name, m_Sets.count - 1);
    return 1;
}

// Positions in m_Names are indexes into m_Sets, so the index must be rebuilt whenever a removal
// shifts sets down. Null entries are left out.
void CSpriteSetManager::IndexNames() {
    m_Names.Clear();
    for (int i = 0; i < m_Sets.count; ++i) {
        if (m_Sets.data[i] != nullptr) {
            (void)m_Names.Add(m_Sets.data[i]->m_Name, i);
        }
    }
}

namespace {

using TDefine = void (CSpriteSet::*)(ISpriteHost*, const CommonString&, const CommonString&, int, int);

// Builds a set through a CSpriteSet Define method passed as a member pointer, then names it and
// sets its texture flags. Returns 0 when allocation or registration fails, and frees the set in
// the second case.
int AddDefined(CSpriteSetManager& manager, TDefine define, const CommonString& name, const CommonString& file,
               const CommonString& afile, int a, int b, bool removeRgbaIn3d, bool force8888) {
    auto* set = new (std::nothrow) CSpriteSet();
    if (set == nullptr) {
        return 0;
    }
    (set->*define)(manager.m_pGame, file, afile, a, b);
    set->SetName(name);
    if (removeRgbaIn3d) {
        set->m_remove_rgba_in3d = 1;
    }
    if (force8888) {
        set->m_force_8888_texture = 1;
    }
    if (manager.AddSpriteSet(set) == 0) {
        delete set;
        return 0;
    }
    return 1;
}

}  // namespace

int CSpriteSetManager::AddSpriteSetSingle(const CommonString& name, const CommonString& file, const CommonString& afile,
                                          int a, int b, bool removeRgbaIn3d, bool force8888) {
    return AddDefined(*this, &CSpriteSet::DefineSpriteSetSingle, name, file, afile, a, b, removeRgbaIn3d, force8888);
}

int CSpriteSetManager::AddSpriteSetMulti(const CommonString& name, const CommonString& file, const CommonString& afile,
                                         int a, int b, bool removeRgbaIn3d, bool force8888) {
    return AddDefined(*this, &CSpriteSet::DefineSpriteSetMulti, name, file, afile, a, b, removeRgbaIn3d, force8888);
}

int CSpriteSetManager::AddSpriteSetMultiOptional(const CommonString& name, const CommonString& file,
                                                 const CommonString& afile, int a, int b, bool removeRgbaIn3d,
                                                 bool force8888) {
    return AddDefined(*this, &CSpriteSet::DefineSpriteSetMultiOptional, name, file, afile, a, b, removeRgbaIn3d,
                      force8888);
}

int CSpriteSetManager::AddSpriteSetSingleCommonAlpha(const CommonString& name, const CommonString& file,
                                                     const CommonString& afile, int a, int b, bool removeRgbaIn3d,
                                                     bool force8888) {
    return AddDefined(*this, &CSpriteSet::DefineSpriteSetSingleCommonAlpha, name, file, afile, a, b, removeRgbaIn3d,
                      force8888);
}

// Any negative index, such as -1 from a null name, gives null.
CSpriteSet* CSpriteSetManager::GetSpriteSetAt(int i) const {
    if (i < 0 || i >= m_Sets.count) {
        return nullptr;
    }
    return m_Sets.data[i];
}

CSpriteSet* CSpriteSetManager::GetLastSpriteSet() const {
    return m_Sets.count > 0 ? m_Sets.data[m_Sets.count - 1] : nullptr;
}

int CSpriteSetManager::GetIdOfSpriteSetNamed(const char* name) const {
    if (name == nullptr) {
        return -1;
    }
    return m_Names.PlaceOf(std::string_view(name));
}

CSpriteSet* CSpriteSetManager::GetSpriteSetNamed(const char* name) const {
    return GetSpriteSetAt(GetIdOfSpriteSetNamed(name));
}

// Returns 0 both for an unknown name and for a set that fails to load.
int CSpriteSetManager::AddSpriteSetRef(const char* name) {
    CSpriteSet* set = GetSpriteSetNamed(name);
    return set != nullptr ? set->AddReference() : 0;
}

// The set's destructor frees its frames and may release a reference on its atlas texture set.
void CSpriteSetManager::DeleteSpriteSet(int index) {
    if (index < 0 || index >= m_Sets.count) {
        return;
    }
    CSpriteSet* set = m_Sets.data[index];
    // Out of the list first: a sub-set's destructor looks its texture set up by name.
    m_Sets.RemoveAt(index);
    delete set;
    // Every set after index has moved down by one, so the name positions past it are stale until
    // the index is rebuilt.
    IndexNames();
}

// A pointer that is not in the list is ignored and is not deleted.
void CSpriteSetManager::DeleteSpriteSet(CSpriteSet* set) {
    for (int i = 0; i < m_Sets.count; ++i) {
        if (m_Sets.data[i] == set) {
            DeleteSpriteSet(i);
            return;
        }
    }
}

// Compares names in list order, so the first set with the name is the one deleted.
void CSpriteSetManager::DeleteSpriteSet(const char* name) {
    if (name == nullptr) {
        return;
    }
    for (int i = 0; i < m_Sets.count; ++i) {
        if (m_Sets.data[i] != nullptr && m_Sets.data[i]->m_Name == name) {
            DeleteSpriteSet(i);
            return;
        }
    }
}

// Deletes every set in two passes, then frees the list storage and rebuilds an empty name index.
void CSpriteSetManager::DestroySpriteSets() {
    // Sub-sets give their texture sets a reference back when they go, so the sets without atlas
    // data (among them every sub-set) go first, while the texture sets can still be found.
    for (int pass = 0; pass < 2; ++pass) {
        // Walking from the end means RemoveAt never shifts a set that has not been visited yet.
        // Pass 0 skips the sets with atlas data, which pass 1 then removes.
        for (int i = m_Sets.count - 1; i >= 0; --i) {
            CSpriteSet* set = m_Sets.data[i];
            const bool hasAtlasData = set != nullptr && set->m_bHasAtlasData;
            if (pass == 0 && hasAtlasData) {
                continue;
            }
            m_Sets.RemoveAt(i);
            delete set;
        }
    }
    // The list storage is released with std::free, and count and capacity are zeroed so the
    // IndexNames call that follows finds no sets.
    std::free(m_Sets.data);
    m_Sets.data = nullptr;
    m_Sets.count = 0;
    m_Sets.capacity = 0;
    IndexNames();
}

// Builds a message such as "the sprite set X (file:12): reason", with a general reason when the
// load stored none.
CommonString DescribeSpriteSetFailure(const CSpriteSet* set) {
    if (set == nullptr) return CommonString("a sprite set that is not declared");
    CommonString text = CommonString("the sprite set ") + set->m_Name;
    if (set->m_Source.Length() > 0) text = text + CommonString(" (") + set->m_Source + CommonString(")");
    return text + CommonString(": ") +
           (set->m_LoadFailure.Length() > 0 ? set->m_LoadFailure : CommonString("its images cannot be loaded"));
}

// Drops every reference held on the sets of a group, which frees their images; the sets stay
// declared and can be referenced again. A null host, a missing manager or an empty group does
// nothing.
void UnloadSritesSetsWithGroupName(ISpriteHost* game, const CommonString& group) {
    CSpriteSetManager* manager = game != nullptr ? game->GetSpriteSetManager() : nullptr;
    if (manager == nullptr || group.Length() == 0) {
        return;
    }
    // The group hash is compared before the string, so most sets of other groups are skipped after
    // one integer compare.
    const unsigned int hash = CalculateSpriteSetNameHashCode(group.GetDataConst());
    for (int i = 0; i < manager->GetNumSpriteSets(); ++i) {
        CSpriteSet* set = manager->GetSpriteSetAt(i);
        if (set == nullptr || set->m_GroupName.Length() == 0 || set->m_uGroupHash != hash ||
            !(set->m_GroupName == group)) {
            continue;
        }
        // The loop ends once the last release reaches zero and DestroyData sets the count to 0.
        while (set->m_nRefCount > 0) {
            set->ReleaseReference();
        }
    }
}
