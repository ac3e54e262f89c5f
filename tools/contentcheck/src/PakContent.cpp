/*
 * Opens a game pak through a game object set up as for the checker and answers questions about the
 * members of its common pak. CCheckGame fixes the engine's screen size, double-resolution images,
 * software rendering, global constants and a sound system without a device. CPakContent creates a
 * private save folder when it is constructed and removes it when it is destroyed, after releasing
 * the game. Open must succeed before Has, Method, Read or ReadText can find anything; until then
 * they report every member as missing.
 */
#include "contentcheck/PakContent.h"

#include <random>
#include <system_error>

#include "app/GlobalConstants.h"
#include "core/ZipFile.h"
#include "sprites/SpriteSetManager.h"

namespace contentcheck {

// The save folder is used as given, and Open passes it with a trailing "/".
CCheckGame::CCheckGame(std::string pakPath, std::string saveFolder)
    : m_PakPath(std::move(pakPath)), m_SaveFolder(std::move(saveFolder)) {
    // The game's switches on its device: 2x images searched first, the software renderer in
    // place of the window's GL one.
    m_nGameWidth = kCheckGameWidth;
    m_nGameHeight = kCheckGameHeight;
    m_RenderSwitches.m_bDoubleResolution = true;
    m_bGLRenderTarget = false;
    (void)LoadGlobalConstants(kCheckGameWidth, kCheckGameHeight);
    // Sounds and music load without a device: nothing is ever played.
    m_pSoundSystem = CreateSoundSystemObject();
}

// Two random numbers in the folder name keep runs apart. Errors are collected in failed and
// ignored, and the path is kept even if creation fails.
CPakContent::CPakContent() {
    std::error_code failed;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(failed);
    std::random_device random;
    m_SaveFolder = temp / ("contentcheck-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(m_SaveFolder, failed);
}

CPakContent::~CPakContent() {
    // The game is released first because it was given this folder for its saves.
    m_Game.reset();
    std::error_code failed;
    std::filesystem::remove_all(m_SaveFolder, failed);
}

// Each call replaces any earlier game and empties m_Names. After a failed open the list stays
// empty, and error holds the engine's start-up failure text.
bool CPakContent::Open(const std::string& path, std::string& error) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    m_Game = std::make_unique<CCheckGame>(absolute.string(), m_SaveFolder.string() + "/");
    m_Names.clear();
    if (!m_Game->OpenPaks()) {
        error = m_Game->EngineStartUpFailure().GetDataConst();
        return false;
    }
    CBBZipFileReader* reader = m_Game->Paks().m_pCommonPak;
    long count = 0;
    // Names are gathered only when the count can be read. A name that cannot be read is skipped,
    // so m_Names can be shorter than the count.
    if (reader->get_FilesCount(&count) == ZipResult::Ok) {
        for (long i = 0; i < count; ++i) {
            // The buffer is zeroed and one byte longer than the longest name, so every name stays
            // terminated.
            char name[kZipMaxNameLength + 1] = {};
            if (reader->get_FileName(static_cast<int>(i), name) == ZipResult::Ok) m_Names.emplace_back(name);
        }
    }
    return true;
}

// Returns -1 when no game is open or the pak has no such member.
int CPakContent::IndexOf(const std::string& member) const {
    CBBZipFileReader* reader = m_Game != nullptr ? m_Game->Paks().m_pCommonPak : nullptr;
    int index = -1;
    if (reader == nullptr || reader->IndexFromName(member.c_str(), &index) != ZipResult::Ok) return -1;
    return index;
}

bool CPakContent::Has(const std::string& member) const { return IndexOf(member) >= 0; }

// The entry's method as the zip reader reports it, or -1 for a missing member.
int CPakContent::Method(const std::string& member) const {
    const int index = IndexOf(member);
    return index < 0 ? -1 : m_Game->Paks().m_pCommonPak->GetEntryMethod(index);
}

bool CPakContent::Read(const std::string& member, std::vector<std::uint8_t>& out) const {
    out.clear();
    const int index = IndexOf(member);
    long length = 0;
    if (index < 0 || m_Game->Paks().m_pCommonPak->get_FileLength(index, &length) != ZipResult::Ok) return false;
    out.resize(static_cast<std::size_t>(length));
    // ReadFile needs room to write into even for an empty member.
    if (out.empty()) return true;
    return m_Game->Paks().m_pCommonPak->ReadFile(index, out.data()) == ZipResult::Ok;
}

// Gives an empty string both for a missing member and for an empty one.
std::string CPakContent::ReadText(const std::string& member) const {
    std::vector<std::uint8_t> bytes;
    if (!Read(member, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace contentcheck
