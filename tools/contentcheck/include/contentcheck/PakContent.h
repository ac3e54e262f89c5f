// A built resource pak opened the way the game opens it, on the game's own object: CTheGame, with
// the pak to check as its common pak, its saves in a throwaway folder, the software renderer and a
// sound system that loads sounds without a device. The checker runs the game's start-up on it
// (the same functions, telling a failure in the same words) and reads everything else through it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/app/TheGame.h"

class CSpriteSetManager;

namespace contentcheck {

// The game's logical screen on the device it is made for (768 x 1280 drawn at twice 320 x 533).
inline constexpr int kCheckGameWidth = 320;
inline constexpr int kCheckGameHeight = 533;

class CCheckGame final : public CTheGame {
public:
    // `pakPath` absolute; `saveFolder` an empty folder the game may keep its saves in.
    CCheckGame(std::string pakPath, std::string saveFolder);

    CommonString GetCommonGamePackName() override { return CommonString(m_PakPath.c_str()); }
    CommonString GetSaveDirectory() override { return CommonString(m_SaveFolder.c_str()); }

private:
    std::string m_PakPath;
    std::string m_SaveFolder;
};

class CPakContent {
public:
    CPakContent();
    ~CPakContent();
    CPakContent(const CPakContent&) = delete;
    CPakContent& operator=(const CPakContent&) = delete;

    // Opens the pak at `path` as the game opens its pak; false, with `error` the game's words for
    // it ("the resource pak <path> is damaged: ..."), when the game's pak reader refuses it.
    [[nodiscard]] bool Open(const std::string& path, std::string& error);

    // Member names in pak order.
    const std::vector<std::string>& Names() const { return m_Names; }
    bool Has(const std::string& member) const;
    // The member's compression method (0 stored, 8 deflated), or -1 when absent.
    int Method(const std::string& member) const;
    // The member's bytes through the reader; false when absent or unreadable.
    [[nodiscard]] bool Read(const std::string& member, std::vector<std::uint8_t>& out) const;
    // The same as text; empty when absent.
    std::string ReadText(const std::string& member) const;

    // The game object over the pak; null before Open.
    CCheckGame* Game() { return m_Game.get(); }
    CSpriteSetManager* Sprites() { return m_Game != nullptr ? m_Game->GetSpriteSetManager() : nullptr; }

private:
    int IndexOf(const std::string& member) const;

    std::filesystem::path m_SaveFolder;  // made for the game, removed with the content
    std::unique_ptr<CCheckGame> m_Game;
    std::vector<std::string> m_Names;
};

}  // namespace contentcheck
