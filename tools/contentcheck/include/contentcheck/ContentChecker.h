// The content checker: first runs the game's own start-up on the pak (the same functions on the
// same game object, CTheGame, telling a failure in the same words), so that a member the game
// refuses at start-up the checker refuses with the game's message and a pak the checker passes
// the game starts on; then what the game checks only later, when a round or a yard is entered
// (the arenas' backgrounds and coins, the yards' objects, the sets of the "gameplay" and "farm"
// groups); then the rows of content/code_refs.txt (every name the game's code looks up), every
// name one content file gives another, and the rules of the content the game relies on (stored
// music, one-row particle strips, quoted values, opaque backgrounds, ...).
//
// Everything is read by the game object and its managers, which the start-up made; the checker's
// own code only compares.
//
// A rule whose breach the game would play wrong is the game's own, in its start-up (a value of the
// wrong type or range, a name or a key given twice, a reference to nothing, a product id of two
// coin packs or one the payment book cannot hold, a listed pack of no coins, an object two quests ask for, an object for sale that
// cannot be moved, a first arena locked, a text in UTF-8, a frame past its sprite set...), or is
// met when a round or a yard opens (the sets of its group, the objects' sprites and effects,
// which the checker loads as the game will). The rules below are the checker's alone: rules of
// the content's style, each with why the game plays the content without them.
//  - A text holding '%' that no code fills in as a format: the game draws it as it stands, '%'
//    and all; the rule catches a conversion written for code that never fills it.
//  - The coins of the second and third arenas' coin, 2 and 3: the start texts promise them; the
//    game pays what the table says.
//  - A button's sprite set with a second frame, its pressed look: with one, the game draws the
//    pressed button as it stands.
//  - Opaque backgrounds (the arenas', the yards', the start menu's): the game draws them over
//    black; an alpha plane only lets the black through.
//  - yard_sun among each yard's default objects: without it the sky has no sun.
//  - A star count of at least 1 after show_after and unlock_after: without one the yard is shown,
//    or opens, from the start.
//  - Something priced for sale in each category of each yard, and each achievement's object
//    (wooden_frog, wooden_kittens, wooden_dogs, new_basket2) sold by a yard: the game plays on
//    without them, that star or that award never won.
//  - A bonus for every quest: one without completes and gives nothing.
//  - One run of four blanks in a listed coin pack's description: the coin picture goes there;
//    without it the row shows its text alone.
//  - Exactly 8 font records, and every style's font among them: the code takes the records by
//    their place, and a style of no font record draws in the first.
//  - A creature for sale with an icon for the shop (else the shop shows it without one), an object with
//    a sprite or an image of its own (else the game draws the set its id names), quoted values
//    without "//" inside (the game reads up to the "//"): each plays as written, seldom as meant.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contentcheck/CodeRefs.h"
#include "contentcheck/DataTables.h"
#include "contentcheck/Findings.h"
#include "contentcheck/PakContent.h"

class CArenaManager;
class CommonString;
class CBirdSoundsManager;
class CFarmManager;
class CInAppPurchaseManager;
class CLocManager2;
class CMiniQuestManager;
class CSoundManager;
class CUILayout;
class TWidget;
struct TTemplate;
struct FarmObjectDef;
struct TAction;
struct TTemplate;

namespace contentcheck {

struct TCheckOptions {
    // Rows and data references of later phases are skipped: the pak is complete up to this one.
    // D, the last, checks the whole pak: every row and what a round or a yard meets when it opens.
    char phase = 'D';
};

class CContentChecker {
public:
    // The pak must stay open while the checker lives.
    CContentChecker(CPakContent& pak, std::vector<TCodeRef> refs, TCheckOptions options);
    ~CContentChecker();
    CContentChecker(const CContentChecker&) = delete;
    CContentChecker& operator=(const CContentChecker&) = delete;

    // Runs every check once.
    void Run();
    const CFindings& Findings() const { return m_Findings; }

private:
    // ---- ContentChecker.cpp: the game's start-up, the code-reference rows ---------------------
    // The game's start-up on the pak, step by step as the game runs it: the engine's content
    // stages, what the game declares before its loader, the loader's steps and the start menu.
    // False at the first that fails, which is the one finding (the game stops there too).
    bool RunStartUp();
    // The managers and the template the start-up made, for the checks after it.
    void TakeStartUpResults();
    void CheckCodeRef(const TCodeRef& row);
    void CheckFont(const std::string& where, const std::string& id, const std::string& record);
    void CheckText(const std::string& where, const std::string& key, const std::string& conversions);
    void CheckSound(const std::string& where, const std::string& name);
    void CheckMusic(const std::string& where, const std::string& member);
    bool Due(char phase) const { return phase <= m_Options.phase; }
    std::string TextOf(const std::string& key) const;

    // ---- ContentChecker_Media.cpp: images, sprite sets, effects, sounds ---------------------
    struct TSetInfo {
        bool declared = false;
        std::string group;
        bool loads = false;
        int frames = 0;
        std::string failure;  // why it does not load, as the game tells it
    };
    const TSetInfo& SetInfo(const std::string& name);
    // `groups` lists the groups allowed, "none" standing for no group; empty allows any.
    void CheckSet(const std::string& where, const std::string& name, int minFrames,
                  const std::vector<std::string>& groups);
    void CheckImage(const std::string& where, const std::string& name, bool opaque);
    // True when the image ImageLoad takes for the path below the images folder holds no alpha: a
    // JPEG without an alpha image, or else a PNG of colour type grey or RGB without tRNS.
    bool ImageIsOpaque(const std::string& pathBelowImages, std::string& why) const;
    void CheckEffect(const std::string& where, const std::string& member);
    void CheckWav(const std::string& where, const std::string& member);

    // ---- ContentChecker_Template.cpp: the UI template ------------------------------------------
    void CheckTemplateRow(const TCodeRef& row);
    void CheckTemplateReferences();
    TWidget* Record(const std::string& name) const;
    TAction* Action(const std::string& name) const;
    // Actions the code runs on that root (runs rows), those of every root included.
    std::vector<std::string> ActionsRunOn(const std::string& root) const;
    // Records the screen can show: placed on the root or inside what is shown, or created by an
    // action that a shown dialog binds or the code runs on the root.
    std::set<std::string> Reachable(const std::string& root) const;
    // The root's own children: its placements and whatever the actions of the screen create.
    std::set<std::string> DirectChildren(const std::string& root) const;
    bool HasDescendant(const std::string& dialog, const std::string& id) const;
    // Records only the farm's screens (the yard and the farm shop) can show: they are built once
    // the "farm" sprite sets are loaded, so their sets may belong to that group.
    std::set<std::string> FarmOnlyRecords() const;

    // ---- ContentChecker_Data.cpp: data files referring to each other, and the rules ---------
    void CheckData();
    // What the game checks only when a round or a yard opens: the group loader loads every set of
    // the "gameplay" (a round) or "farm" (a yard) group, and the round takes its sets.
    void CheckGroupLoads();
    void CheckTextTable();
    void CheckStyleTable();
    void CheckArenas();
    void CheckYardsAndObjects();
    // The sets, images and effect an object definition names, and what its class needs.
    void CheckObjectContent(const std::string& at, const FarmObjectDef& def);
    void CheckQuests();
    void CheckPurchases();
    void CheckValueSyntaxOfDataFiles();

    CPakContent& m_Pak;
    std::vector<TCodeRef> m_Refs;
    TCheckOptions m_Options;
    CFindings m_Findings;
    std::vector<std::pair<std::string, std::string>> m_CodeRunActions;  // root (or "*"), action
    std::set<std::string> m_FormatKeys;                                 // text keys the template uses as formats

    // What the game's start-up made, owned by the game object.
    const TTemplate* m_Template = nullptr;
    CLocManager2* m_pTexts = nullptr;
    CSoundManager* m_pSounds = nullptr;
    CUILayout* m_pStyles = nullptr;
    CArenaManager* m_pArenas = nullptr;
    CFarmManager* m_pFarm = nullptr;
    CMiniQuestManager* m_pQuests = nullptr;
    CInAppPurchaseManager* m_pPurchases = nullptr;
    CBirdSoundsManager* m_pBirdSounds = nullptr;
    std::map<std::string, TSetInfo> m_SetCache;
    struct TImageInfo {
        bool loads = false;
        bool hasAlpha = false;
    };
    std::map<std::string, TImageInfo> m_ImageCache;  // image path below i_vga\ -> what its load gave
    std::map<std::string, bool> m_WavCache;
};

// The text of an engine string; empty for an empty one.
std::string Str(const CommonString& s);

// The whole check of one pak file: reads the rows of `refsText`, opens the pak and runs every
// check. False, with `error` set, when a row cannot be read or the pak reader refuses the file;
// otherwise true with the findings (none when the pak is complete).
[[nodiscard]] bool CheckPakFile(const std::string& pakPath, std::string_view refsText, TCheckOptions options,
                                std::vector<std::string>& findings, std::string& error);

}  // namespace contentcheck
