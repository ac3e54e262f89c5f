// The style table: its records, lookups and the reader of game_styles.txt.
#include "ui/UILayout.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "TemplateText.h"
#include "core/MemFile.h"
#include "core/SafeFormat.h"
#include "render/ImageLoaders.h"
#include "render/RenderHost.h"
#include "text/BitmapFont.h"
#include "ui/UIConfig.h"

using namespace ui_text;

const char* const g_EffectNames[kTextEffectCount] = {"none",         "shadow",  "border",       "glow",
                                                     "white_border", "border2", "white border2"};

// Exact, case-sensitive match by position in g_EffectNames: "border" gives 2, and null or an
// unknown name gives -1.
int WhichEffectName(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < kTextEffectCount; ++i)
        if (std::strcmp(name, g_EffectNames[i]) == 0) return i;
    return -1;
}

// Any number outside the table falls back to 0, "none": 7 or -1 both give 0.
int SanitizeTextEffect(int effect) { return effect >= 0 && effect < kTextEffectCount ? effect : 0; }

UILayout_FontData::~UILayout_FontData() { SafeDelete(font); }

CUILayout::CUILayout(IRenderHost* game) : m_pGame(game) {}

CUILayout::~CUILayout() { Destroy(); }

int CUILayout::LoadFromUILayoutFile(const CommonString& path) {
    // Cleared first, so a file that cannot be opened leaves an empty table rather than the
    // previous one.
    Destroy();
    const std::optional<std::vector<char>> bytes = ReadGameFile(m_pGame, path);
    if (!bytes) {
        std::fprintf(stderr, "ui: %s: cannot open\n", path.GetData() != nullptr ? path.GetData() : "");
        return 0;
    }
    return LoadFromUILayoutBytes(*bytes, path.GetData());
}

int CUILayout::LoadFromUILayoutFile(IFile* file) {
    const std::vector<char> bytes = ReadWholeFile(file);
    // Records read here are named "game_styles.txt" in every message, whatever the file was.
    return LoadFromUILayoutBytes(bytes, "game_styles.txt");
}

int CUILayout::LoadFromUILayoutBytes(std::span<const char> bytes, const char* name) {
    // Block flags are reset and the reader restarted so faults and line numbers belong to this
    // input. ReadLine returns false only when a record cannot be added, so a 0 result means the
    // tables were full. Refused values do not stop reading; CheckTable reports them afterwards.
    m_bInFontBlock = m_bInStyleBlock = false;
    m_Values.Start(name);
    TParseInput input = ParseInputOf(bytes, name);
    if (m_Values.ReadLines(input, [this](const Text& line) { return ReadLine(line); })) return 1;
    std::fprintf(stderr, "ui: %s:%d: more than %d fonts or styles\n", input.name, m_Values.Line(), kMaxFonts);
    return 0;
}

namespace {

// False, with the failure naming both lines, when two records of the list share an id.
template <class TRecord>
bool FindTwin(TRecord* const* records, int count, const char* kind, const char* member, CommonString& failure) {
    CTwinCheck ids;
    for (int i = 0; i < count; ++i) {
        // The check keeps the first line of each id and answers Twin at the second, whose line
        // goes into the message with the first.
        if (ids.Add(records[i]->id, records[i]->line) != CTwinCheck::EAdd::Twin) continue;
        failure = CommonString(member) + CommonString(" is damaged: ") +
                  CommonString(DescribeTwin(kind, records[i]->id.GetDataConst(), ids.FirstPlace(), records[i]->line).c_str());
        return false;
    }
    return true;
}

}  // namespace

bool CUILayout::CheckTable(const char* member, CommonString& failure) const {
    const char* name = member != nullptr ? member : "";
    // A block flag is set only after its record was added, so the last record is the open one. The
    // checks run in a fixed order, and the first failure found is the one reported.
    if (m_bInFontBlock || m_bInStyleBlock) {
        const CommonString& open = m_bInFontBlock ? m_Fonts[m_nFontCount - 1]->id : m_Styles[m_nStyleCount - 1]->id;
        failure = SafeFormat("%s is damaged: the file ends inside the block of the %s %s (no \"end\"): it is cut short",
                             {name, m_bInFontBlock ? "font" : "style", open});
        return false;
    }
    // A value the table refused or a key given twice in a record, with its line: the field it was
    // meant for kept its default, or one of its two values would be lost without a word.
    if (m_Values.Failed()) {
        failure = m_Values.Fault();
        return false;
    }
    if (m_nFontCount < 1) {
        failure = SafeFormat(
            "%s is damaged: no font record (\"font = ID\" up to \"end\"): the file is empty or not a "
            "style table",
            {name});
        return false;
    }
    // A font record with no "file" key cannot be loaded, so the table is refused here rather than
    // at load time.
    for (int i = 0; i < m_nFontCount; ++i) {
        if (m_Fonts[i]->file.Length() > 0) continue;
        failure = SafeFormat("%s is damaged: the font %s has no file", {name, m_Fonts[i]->id});
        return false;
    }
    // A look-up finds the first of two records of one name: the second would never be used.
    return FindTwin(m_Fonts, m_nFontCount, "font", name, failure) &&
           FindTwin(m_Styles, m_nStyleCount, "style", name, failure);
}

bool CUILayout::ReadLine(const CommonStringRS<50>& line) {
    // "end" closes whichever block is open; outside a block it does nothing.
    if (Is(line, "end")) {
        m_bInFontBlock = m_bInStyleBlock = false;
        return true;
    }
    if (!Parser::IsPropertyString(line)) return true;
    Text key;
    Text value;
    Parser::ReadPropertyFromString(line, key, value);
    // Inside a record, keys go through m_Keys first. A key it refuses is recorded as a fault and
    // skipped, and reading goes on.
    if ((m_bInFontBlock || m_bInStyleBlock) && !m_Keys.Take(m_Values, key, value)) return true;
    // The block checks come before the record openers, so "font = big" inside a style block sets
    // the style's font rather than opening a font record. Inside a font block, "font" and "style"
    // keys are ignored until "end".
    if (m_bInFontBlock) {
        UILayout_FontData* font = m_Fonts[m_nFontCount - 1];
        constexpr int kSpacing = ui_config::kMaxTextSpacing;
        if (Is(key, "file"))
            font->file = NameOf(value);
        else if (Is(key, "add_width"))
            (void)ReadField(m_Values, key, value, value, -kSpacing, kSpacing, font->add_width);
        else if (Is(key, "add_height"))
            (void)ReadField(m_Values, key, value, value, -kSpacing, kSpacing, font->add_height);
        return true;
    }
    if (m_bInStyleBlock) {
        UILayout_StyleData* style = m_Styles[m_nStyleCount - 1];
        if (Is(key, "color"))
            (void)ReadColor(m_Values, key, value, style->red, style->green, style->blue);
        else if (Is(key, "font"))
            style->fontId = NameOf(value);
        else if (Is(key, "effect"))
            (void)ReadEffect(m_Values, key, value, style->effect);
        return true;
    }
    // Outside any block only "font" and "style" open a record; other keys are ignored. A false
    // result from a full table stops the whole read.
    if (Is(key, "font")) {
        UILayout_FontData* font = AddNewFontData();
        if (font == nullptr) return false;
        font->id = CommonString(value.GetData());
        font->line = m_Values.Line();
        // m_Keys.Open runs as each record opens, before any of its keys reach Take.
        m_Keys.Open();
        m_bInFontBlock = true;
    } else if (Is(key, "style")) {
        UILayout_StyleData* style = AddNewStyleData();
        if (style == nullptr) return false;
        style->id = CommonString(value.GetData());
        style->line = m_Values.Line();
        m_Keys.Open();
        m_bInStyleBlock = true;
    }
    return true;
}

// Builds the reason a font failed by probing the paks. For "fonts/big.tga" it tries
// "fonts/big.tga.fdb" then "fonts/big.fdb", and for the image "fonts/big_rgba" then
// "fonts/big.tga". A path shorter than four characters gives an empty base. When every file is
// found, it still returns a message that the pair does not load.
CommonString CUILayout::FontFailure(const CommonString& path) const {
    // The font reader takes its metrics from PATH.fdb or, as the style tables name them, from the
    // path less its ending with ".fdb"; its glyph image from the path less its ending with "_rgba".
    const std::string file = path.GetDataConst();
    const std::string base = file.size() >= 4 ? file.substr(0, file.size() - 4) : std::string();
    const std::string metrics = base + ".fdb";
    const auto held = [this](const std::string& member) {
        CMemoryFile probe;
        return probe.Open(m_pGame, member.c_str(), FileMode::Read | FileMode::Exist) != 0;
    };
    if (!held(file + ".fdb") && !held(metrics)) return CommonString(("the paks hold no font file " + metrics).c_str());
    // Without a colour glyph image, a font takes its glyphs' coverage from the JPEG at the path.
    std::string image = ImageMemberOf(m_pGame, (base + "_rgba").c_str());
    if (image.empty()) image = ImageMemberOf(m_pGame, file.c_str());
    if (image.empty())
        return CommonString(("the paks hold no glyph image " + base + "_rgba (no .png or .jpg of it)").c_str());
    return CommonString(("the font file " + metrics + " with its glyph image " + image + " does not load").c_str());
}

int CUILayout::LoadRecordFont(int i, const CommonString& path) {
    UILayout_FontData* record = GetFontAt(i);
    if (record == nullptr || m_pGame == nullptr) return 0;
    // The new font is built apart, so a failed load keeps the record's previous font and only
    // stores the reason.
    auto font = std::make_unique<CBitmapFontText>(m_pGame);
    if (!font->LoadFont(path.GetData())) {
        std::fprintf(stderr, "ui: font %s: cannot load %s\n",
                     record->id.GetData() != nullptr ? record->id.GetData() : "",
                     path.GetData() != nullptr ? path.GetData() : "");
        record->loadFailure = FontFailure(path);
        return 0;
    }
    record->loadFailure = CommonString();
    font->m_nLetterSpacing = record->add_width;
    // A zero add_height leaves the font's own height adjustment as loaded.
    if (record->add_height != 0) font->m_nHeightAdjustment = record->add_height;
    // The old font is freed here, so styles pointing at it dangle until
    // PrepareFontPointersForStyles runs. ReLoadFonts does that after its loop; any other caller
    // must as well.
    delete record->font;
    record->font = font.release();
    return 1;
}

int CUILayout::ReLoadFonts() {
    if (m_pGame == nullptr) return 0;
    // Each font is loaded from the images directory joined to its file. One failure does not stop
    // the rest, and the result stays 1.
    for (int i = 0; i < m_nFontCount; ++i) (void)LoadRecordFont(i, m_pGame->GetImagesDirectory() + m_Fonts[i]->file);
    // A replaced font is gone: no style may keep pointing at it.
    PrepareFontPointersForStyles();
    return 1;
}

namespace {

// The first record of the list whose id equals id; an empty id matches nothing.
template <class TRecord>
TRecord* FindById(TRecord* const* records, int count, const CommonString& id) {
    if (id.GetData() == nullptr) return nullptr;
    for (int i = 0; i < count; ++i)
        if (records[i]->id.IsEqual(id.GetData())) return records[i];
    return nullptr;
}

}  // namespace

UILayout_FontData* CUILayout::GetFontById(const CommonString& id) const { return FindById(m_Fonts, m_nFontCount, id); }

UILayout_StyleData* CUILayout::GetStyleById(const CommonString& id) const {
    return FindById(m_Styles, m_nStyleCount, id);
}

// The first record read is the default; the result is null when the table is empty.
UILayout_FontData* CUILayout::GetDefaultFont() const { return GetFontAt(0); }

UILayout_StyleData* CUILayout::GetDefaultStyle() const { return GetStyleAt(0); }

UILayout_FontData* CUILayout::GetFontAt(int i) const { return i >= 0 && i < m_nFontCount ? m_Fonts[i] : nullptr; }

CommonString CUILayout::DescribeFontRecord(int i) const {
    const UILayout_FontData* record = GetFontAt(i);
    return CommonString("the font ") + (record != nullptr ? record->id : CommonString()) + CommonString(" (") +
           (record != nullptr ? record->file : CommonString()) + CommonString(")");
}

CommonString CUILayout::DescribeFontFailure(int i) const {
    const UILayout_FontData* record = GetFontAt(i);
    if (record == nullptr) return DescribeFontRecord(i);
    const CommonString why = record->loadFailure.Length() > 0 ? record->loadFailure : CommonString("it does not load");
    // Gives e.g. "game_styles.txt:12: the font big (fonts/big.tga): " followed by the stored
    // reason, or "it does not load" when none was kept.
    return SafeFormat("%s:%d: ", {m_Values.Member(), record->line}) + DescribeFontRecord(i) + CommonString(": ") + why;
}

UILayout_StyleData* CUILayout::GetStyleAt(int i) const { return i >= 0 && i < m_nStyleCount ? m_Styles[i] : nullptr; }

void CUILayout::PrepareFontPointersForStyles() {
    // The fallback is the first record's loaded font, which is still null if that font failed to
    // load.
    CBitmapFontText* fallback = m_nFontCount > 0 ? m_Fonts[0]->font : nullptr;
    for (int i = 0; i < m_nStyleCount; ++i) {
        UILayout_StyleData* style = m_Styles[i];
        const UILayout_FontData* own = GetFontById(style->fontId);
        // A style whose font id names no record, or a record whose font did not load, draws with
        // the fallback.
        style->font = own != nullptr && own->font != nullptr ? own->font : fallback;
    }
}

// Adds a record outside the file reader: no block opens, no line is set, and the numbers are
// narrowed to the fields without a range check.
int CUILayout::AddFont(const CommonString& id, const CommonString& file, int addWidth, int addHeight) {
    UILayout_FontData* font = AddNewFontData();
    if (font == nullptr) return 0;
    font->id = id;
    font->file = file;
    font->add_width = static_cast<signed char>(addWidth);
    font->add_height = static_cast<signed char>(addHeight);
    return 1;
}

int CUILayout::AddStyle(const CommonString& id, const CommonString& fontId, int r, int g, int b, int effect) {
    UILayout_StyleData* style = AddNewStyleData();
    if (style == nullptr) return 0;
    style->id = id;
    style->fontId = fontId;
    style->red = static_cast<unsigned char>(r);
    style->green = static_cast<unsigned char>(g);
    style->blue = static_cast<unsigned char>(b);
    // Only the effect is brought into range; colour values are narrowed as given.
    style->effect = static_cast<unsigned char>(SanitizeTextEffect(effect));
    return 1;
}

UILayout_FontData* CUILayout::AddNewFontData() {
    // A null result means the table is full. ReadLine turns it into the stop that
    // LoadFromUILayoutBytes reports.
    if (m_nFontCount >= kMaxFonts) return nullptr;
    m_Fonts[m_nFontCount] = new UILayout_FontData();
    return m_Fonts[m_nFontCount++];
}

UILayout_StyleData* CUILayout::AddNewStyleData() {
    if (m_nStyleCount >= kMaxStyles) return nullptr;
    m_Styles[m_nStyleCount] = new UILayout_StyleData();
    return m_Styles[m_nStyleCount++];
}

void CUILayout::Destroy() {
    // The two helpers also clear the block flags, so a later read starts outside any block.
    DestroyFontsData();
    DestroyStylesData();
}

void CUILayout::DestroyFontsData() {
    // Deleting a record runs ~UILayout_FontData, which frees its loaded font too.
    for (int i = 0; i < m_nFontCount; ++i) SafeDelete(m_Fonts[i]);
    m_nFontCount = 0;
    m_bInFontBlock = false;
}

void CUILayout::DestroyStylesData() {
    for (int i = 0; i < m_nStyleCount; ++i) SafeDelete(m_Styles[i]);
    m_nStyleCount = 0;
    m_bInStyleBlock = false;
}
