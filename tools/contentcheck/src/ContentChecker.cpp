/*
 * Checks a resource pak by running the game's own start-up on it through CPakContent's CCheckGame,
 * then checking what start-up never reaches. CheckPakFile parses the code-reference rows, opens
 * the pak and hands both to a CContentChecker. Run then collects the "runs" actions and runs the
 * start-up, stopping there if it fails. On success it takes the game's managers and sends each due
 * row to a template or code-reference check. It finishes with the template references and the data
 * checks. Every check reports into m_Findings, which CheckPakFile copies out as one line per
 * fault.
 */
#include "contentcheck/ContentChecker.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "core/LocManager2.h"
#include "core/Parser.h"
#include "game/farm/BirdSoundsManager.h"
#include "game/farm/FarmManager.h"
#include "game/progress/ArenaManager.h"
#include "game/progress/InAppPurchaseManager.h"
#include "game/progress/MiniQuestManager.h"
#include "game/screens/StartUpSteps.h"
#include "render/DibBitmap.h"
#include "ui/TemplateCache.h"
#include "ui/UILayout.h"

namespace contentcheck {
namespace {

// Rows of these kinds go to CheckTemplateRow; every other kind goes to CheckCodeRef.
bool IsTemplateKind(const std::string& kind) {
    static const char* const kKinds[] = {"root",    "runs",    "reach",   "inside", "direct", "nested",
                                         "special", "caption", "fullbar", "tabs",   "frames", "recthit"};
    return std::any_of(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return kind == k; });
}

}  // namespace

CContentChecker::CContentChecker(CPakContent& pak, std::vector<TCodeRef> refs, TCheckOptions options)
    : m_Pak(pak), m_Refs(std::move(refs)), m_Options(options) {}

CContentChecker::~CContentChecker() = default;

// Gives an empty string for an empty CommonString without touching its data.
std::string Str(const CommonString& s) { return s.Length() > 0 ? std::string(s.GetDataConst()) : std::string(); }

bool CheckPakFile(const std::string& pakPath, std::string_view refsText, TCheckOptions options,
                  std::vector<std::string>& findings, std::string& error) {
    std::vector<std::string> errors;
    // A row that does not parse stops everything before the pak is opened, and only the first
    // error is reported.
    std::vector<TCodeRef> refs = ParseCodeRefs(refsText, "code_refs.txt", errors);
    if (!errors.empty()) {
        error = errors.front();
        return false;
    }
    CPakContent pak;
    if (!pak.Open(pakPath, error)) return false;
    CContentChecker checker(pak, std::move(refs), options);
    checker.Run();
    findings = checker.Findings().All();
    return true;
}

void CContentChecker::Run() {
    // Collected before start-up. A row with args {a, b, c} yields the actions (a, b) and (a, c).
    for (const TCodeRef& row : m_Refs) {
        if (row.kind == "runs" && Due(row.phase))
            for (std::size_t i = 1; i < row.args.size(); ++i) m_CodeRunActions.emplace_back(row.args[0], row.args[i]);
    }
    // A start-up that fails is the first thing to mend, as the game tells it: what the checks after
    // it read was never made.
    if (!RunStartUp()) return;
    TakeStartUpResults();
    for (const TCodeRef& row : m_Refs) {
        if (!Due(row.phase)) continue;
        if (IsTemplateKind(row.kind))
            CheckTemplateRow(row);
        else
            CheckCodeRef(row);
    }
    CheckTemplateReferences();
    CheckData();
}

// Each stage runs only if every earlier one succeeded: rotator, content, declared content, loader
// steps, then start menu. failure keeps the first failing stage's words.
bool CContentChecker::RunStartUp() {
    CCheckGame* game = m_Pak.Game();
    CommonString failure;
    bool started = game->CreateRotator();
    if (!started) failure = CommonString("the image rotator");
    if (started && !game->InitContent()) {
        failure = game->EngineStartUpFailure();
        started = false;
    }
    started = started && game->DeclareStartUpContent(failure);
    if (started) {
        // The loader's work, without its screen: what it needs first, then every step in turn.
        CStartUpSteps steps(game);
        IDibBitmap* logo = nullptr;
        IDibBitmap* flare = nullptr;
        // Prepare hands back the loader screen's logo and flare images. The checker draws no
        // screen, so it deletes them at once.
        started = steps.Prepare(logo, flare);
        delete logo;
        delete flare;
        steps.Count();
        // Stops at the first step that fails, so failure names that step.
        for (int step = 0; started && step < steps.Total(); ++step) started = steps.Run(step);
        if (!started) failure = steps.Failure();
    }
    // Then the start menu the loader hands over to.
    if (started && !game->RunStartMenu()) {
        failure = game->FailedScreenText();
        started = false;
    }
    // Runs whether or not start-up succeeded, so the game's children are cleared either way.
    game->SafeDeleteChildren();
    if (!started) m_Findings.Add("the game's start-up", "%s", Str(failure).c_str());
    return started;
}

// Called only after a successful start-up. The later checks read these pointers without testing
// them for null.
void CContentChecker::TakeStartUpResults() {
    CCheckGame* game = m_Pak.Game();
    m_Template = CachedTemplateOf(game, "ui_main.txt");
    m_pTexts = game->GetLocManager();
    m_pSounds = game->GetSoundManager();
    m_pStyles = game->UILayout();
    m_pArenas = game->GetArenaManager();
    m_pFarm = game->GetFarmManager();
    m_pQuests = game->GetMiniQuestManager();
    m_pPurchases = game->GetPurchaseManager();
    m_pBirdSounds = game->GetBirdSoundsManager();
}

void CContentChecker::CheckCodeRef(const TCodeRef& row) {
    const std::vector<std::string>& a = row.args;
    // For example "code_refs.txt:12 path Data\x.txt", which prefixes every finding for the row.
    const std::string where = "code_refs.txt:" + std::to_string(row.line) + " " + row.kind + " " + a[0];
    if (row.kind == "path") {
        if (!m_Pak.Has(a[0])) m_Findings.Add(where, "the pak has no member %s", a[0].c_str());
    } else if (row.kind == "image") {
        CheckImage(where, a[0], a[1] == "opaque");
    } else if (row.kind == "set") {
        std::vector<std::string> groups;
        // Splits a[2] on '|'. "a|b" gives {"a", "b"}, and an empty a[2] gives one empty group
        // because the loop runs while start <= size.
        for (std::size_t start = 0; start <= a[2].size();) {
            const std::size_t bar = std::min(a[2].find('|', start), a[2].size());
            groups.push_back(a[2].substr(start, bar - start));
            start = bar + 1;
        }
        CheckSet(where, a[0], Parser::AToI(a[1].c_str()), groups);
    } else if (row.kind == "effect") {
        // Only the second argument, the effect member, is checked.
        CheckEffect(where, a[1]);
    } else if (row.kind == "sound") {
        CheckSound(where, a[0]);
    } else if (row.kind == "music") {
        CheckMusic(where, a[0]);
    } else if (row.kind == "font") {
        CheckFont(where, a[0], a[1]);
    } else if (row.kind == "text") {
        CheckText(where, a[0], a[1]);
    }
    // pfdkey rows list the keys the code reads; the engine's effect reader refuses any other, and
    // CheckEffect runs it.
}

// Empty when there is no text manager or the key has no text, so callers treat empty as missing.
std::string CContentChecker::TextOf(const std::string& key) const {
    if (m_pTexts == nullptr) return {};
    const CommonString text = m_pTexts->LoadString(key.c_str());
    return text.Length() > 0 ? std::string(text.GetDataConst()) : std::string();
}

void CContentChecker::CheckText(const std::string& where, const std::string& key, const std::string& conversions) {
    const std::string text = TextOf(key);
    if (text.empty()) {
        m_Findings.Add(where, "Lang\\texts.csv has no text for %s", key.c_str());
        return;
    }
    // The text's format conversions must match exactly the signature the code row supplies.
    const std::string found = FormatSignature(text);
    if (found != conversions)
        m_Findings.Add(where, "the text \"%s\" has the conversions %s, the code supplies %s", text.c_str(),
                       found.c_str(), conversions.c_str());
}

void CContentChecker::CheckFont(const std::string& where, const std::string& id, const std::string& record) {
    int index = 0;
    while (index < m_pStyles->GetFontCount() && !m_pStyles->GetFontAt(index)->id.IsEqual(id.c_str())) ++index;
    if (index == m_pStyles->GetFontCount()) {
        m_Findings.Add(where, "game_styles.txt has no font record %s", id.c_str());
        return;
    }
    // "-" accepts the font at any record position.
    if (record != "-" && index != Parser::AToI(record.c_str()))
        m_Findings.Add(where, "font %s is record %d; the code needs it as record %s", id.c_str(), index,
                       record.c_str());
    // The start-up loaded every record's font, or stopped at the one that did not load.
}

void CContentChecker::CheckSound(const std::string& where, const std::string& name) {
    // The start-up loaded every effect of the table, or stopped at the one that did not load.
    if (m_pSounds->FindSoundFX(CommonString(name.c_str())) == nullptr)
        m_Findings.Add(where, "Data\\sfx.txt has no effect %s", name.c_str());
}

void CContentChecker::CheckMusic(const std::string& where, const std::string& member) {
    const int method = m_Pak.Method(member);
    if (method < 0) {
        m_Findings.Add(where, "the pak has no member %s", member.c_str());
        return;
    }
    // As the game opens a track: a stream read in place from the pak.
    ISoundSystem* sounds = m_Pak.Game()->GetSoundSystem();
    // A game without a sound system counts as a stream that did not open.
    const int stream = sounds != nullptr ? sounds->LoadStream(member.c_str()) : -1;
    if (stream < 0) {
        m_Findings.Add(where, "%s does not open as the game streams music", member.c_str());
        return;
    }
    // The stream is opened only as proof and released at once.
    sounds->UnloadStream(stream);
}

}  // namespace contentcheck
