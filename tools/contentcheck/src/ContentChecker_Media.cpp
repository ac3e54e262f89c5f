// Images, sprite sets and particle effects, each loaded the way the game loads it.
#include <algorithm>
#include <memory>

#include "contentcheck/ContentChecker.h"
#include "particles/ParticleSystem.h"
#include "render/DibBitmap.h"
#include "render/ImageLoaders.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"

namespace contentcheck {
namespace {

std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The image's size and colour type from a PNG's header; false when the bytes are no PNG.
bool PngHeader(const std::vector<std::uint8_t>& png, int& width, int& height, int& colourType) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 33 || !std::equal(kSignature, kSignature + 8, png.begin()) ||
        !std::equal(png.begin() + 12, png.begin() + 16, "IHDR"))
        return false;
    width = static_cast<int>(Be32(&png[16]));
    height = static_cast<int>(Be32(&png[20]));
    colourType = png[25];
    return true;
}

bool PngHasChunk(const std::vector<std::uint8_t>& png, const char* type) {
    for (std::size_t at = 8; at + 12 <= png.size();) {
        if (std::equal(png.begin() + at + 4, png.begin() + at + 8, type)) return true;
        at += 12 + Be32(&png[at]);
    }
    return false;
}

// The member below the images directory without its extension, as ImageLoad looks it up.
std::string ImageBase(const std::string& pathBelowImages) {
    std::string base = pathBelowImages;
    for (const char* ext : {".png", ".jpg"})
        if (base.size() > 4 && base.compare(base.size() - 4, 4, ext) == 0) base.resize(base.size() - 4);
    return "i_vga\\" + base;
}

}  // namespace

bool CContentChecker::ImageIsOpaque(const std::string& pathBelowImages, std::string& why) const {
    const std::string base = ImageBase(pathBelowImages);
    // ImageLoad takes the JPEG first: a JPEG holds no alpha, unless an alpha image goes with it.
    if (m_Pak.Has(base + ".jpg")) {
        if (!m_Pak.Has(base + "_a.jpg")) return true;
        why = base + ".jpg has the alpha image " + base + "_a.jpg";
        return false;
    }
    const std::string member = base + ".png";
    std::vector<std::uint8_t> png;
    int w = 0, h = 0, type = 0;
    if (!m_Pak.Read(member, png)) {
        why = "the pak holds neither " + base + ".jpg nor " + member;
        return false;
    }
    if (!PngHeader(png, w, h, type)) {
        why = member + " is not a PNG";
        return false;
    }
    // Colour types 4 and 6 carry alpha; a tRNS chunk gives the others a transparent colour.
    if (type == 4 || type == 6 || PngHasChunk(png, "tRNS")) {
        why = member + " has an alpha channel; opaque images are written as RGB";
        return false;
    }
    return true;
}

void CContentChecker::CheckImage(const std::string& where, const std::string& name, bool opaque) {
    // Each picture is decoded once, however many records name it.
    const auto cached = m_ImageCache.find(name);
    bool loads = false, hasAlpha = false;
    if (cached != m_ImageCache.end()) {
        loads = cached->second.loads;
        hasAlpha = cached->second.hasAlpha;
    } else {
        std::unique_ptr<IDibBitmap> bitmap(ImageLoad(m_Pak.Game(), ("i_vga\\" + name).c_str(), nullptr));
        loads = bitmap != nullptr;
        hasAlpha = loads && bitmap->GetAlphaBits() != nullptr;
        m_ImageCache[name] = {loads, hasAlpha};
    }
    if (!loads) {
        m_Findings.Add(where, "ImageLoad finds no image i_vga\\%s (neither %s.jpg nor %s.png)", name.c_str(),
                       ImageBase(name).c_str(), ImageBase(name).c_str());
        return;
    }
    std::string why;
    if (opaque && (!ImageIsOpaque(name, why) || hasAlpha))
        m_Findings.Add(where, "must be opaque: %s", why.empty() ? "the bitmap has an alpha plane" : why.c_str());
}

const CContentChecker::TSetInfo& CContentChecker::SetInfo(const std::string& name) {
    if (const auto it = m_SetCache.find(name); it != m_SetCache.end()) return it->second;
    TSetInfo& info = m_SetCache[name];
    CSpriteSet* set = m_Pak.Sprites()->GetSpriteSetNamed(name.c_str());
    if (set == nullptr) return info;
    info.declared = true;
    info.group = set->m_GroupName.Length() > 0 ? set->m_GroupName.GetDataConst() : "";
    // As a screen or the group loader takes it: the game's cutter refuses a sheet that does not
    // cut into whole cells, and says why.
    if (set->AddReference() != 0) {
        info.loads = true;
        info.frames = set->GetNumFrames();
        for (int i = 0; i < info.frames; ++i) info.loads = info.loads && set->GetFrame(i) != nullptr;
        set->ReleaseReference();
    }
    if (!info.loads) info.failure = Str(DescribeSpriteSetFailure(set));
    return info;
}

void CContentChecker::CheckSet(const std::string& where, const std::string& name, int minFrames,
                               const std::vector<std::string>& groups) {
    const TSetInfo& info = SetInfo(name);
    if (!info.declared) {
        m_Findings.Add(where, "no sprite description declares the set %s", name.c_str());
        return;
    }
    const std::string group = info.group.empty() ? "none" : info.group;
    if (!groups.empty() && std::find(groups.begin(), groups.end(), group) == groups.end())
        m_Findings.Add(where, "the set %s is in group %s, not %s", name.c_str(), group.c_str(), groups[0].c_str());
    if (!info.loads) {
        m_Findings.Add(where, "%s", info.failure.c_str());
        return;
    }
    if (info.frames < minFrames)
        m_Findings.Add(where, "the set %s has %d frames; it needs %d", name.c_str(), info.frames, minFrames);
}

void CContentChecker::CheckEffect(const std::string& where, const std::string& member) {
    if (!m_Pak.Has(member)) {
        m_Findings.Add(where, "the pak has no effect file %s", member.c_str());
        return;
    }
    // As the game sets up a system of it when it first shows the effect.
    CQuorvanParticleSystem2 system(m_Pak.Game(), nullptr);
    (void)system.DefineFile(member.c_str());
    if (system.InitFromFile() != 0) return;
    if (system.SettingsFault().Length() > 0)
        m_Findings.Add(where, "%s", system.SettingsFault().GetDataConst());
    else
        m_Findings.Add(where, "the effect %s cannot be set up (its sprites do not load)", member.c_str());
}

}  // namespace contentcheck
