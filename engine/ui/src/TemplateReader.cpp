// Template files: the block structure, whole-file reads and the single-record and single-action
// reads. The lines inside blocks are applied in TemplateReader_Lines.cpp.
#include "ui/TemplateReader.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "TemplateText.h"
#include "core/DataFileReader.h"
#include "ui/ElementHost.h"
#include "ui/TemplateCheck.h"
#include "ui/UIConfig.h"

using namespace ui_text;

namespace {

// Finds the first line whose key passes opens and whose value is exactly name (quotes included),
// hands it to open, then every following line to line, up to the first "end"; `values` counts the
// lines. False for a null name, no such line, an open that fails or an input that ends before that
// "end".
template <class TOpens, class TOpen, class TLine>
bool ReadNamedBlock(std::span<const char> bytes, const char* name, CDataFileReader& values, TOpens opens, TOpen open,
                    TLine line) {
    // A null name is refused before the input is built, so ReadLines never runs for it.
    if (name == nullptr) return false;
    TParseInput input = ParseInputOf(bytes, values.Member().GetDataConst());
    Text key;
    Text value;
    // inBlock turns true only after open succeeds; ended turns true only on an "end" met while
    // inBlock, and it alone decides the result.
    bool inBlock = false;
    bool ended = false;
    (void)values.ReadLines(input, [&](const Text& text) {
        // "end" is matched on the whole line before it is split. Inside the block it closes the
        // block and never reaches line. Before the named line it is split and tested as a possible
        // opener like any other line.
        if (inBlock && Is(text, "end")) {
            ended = true;
            return false;
        }
        Parser::ReadPropertyFromString(text, key, value);
        if (inBlock) {
            line(key, value);
        } else if (opens(key) && value.IsEqual(name)) {
            // A failed open stops the read with ended still false, so the caller gets false and
            // deletes whatever open left behind.
            if (!open(key, value)) return false;
            inBlock = true;
        }
        return true;
    });
    return ended;
}

// The fault of a template member of more bytes than the reader parses; empty when it is within.
std::string SizeFault(std::size_t size, const char* member) {
    // A size equal to kMaxTemplateBytes passes and one byte more gives the fault. The fault starts
    // with the member, so it can be printed as it is.
    if (size <= ui_config::kMaxTemplateBytes) return std::string();
    return std::string(member) + ": it holds " + std::to_string(size) + " bytes, more than the " +
           std::to_string(ui_config::kMaxTemplateBytes) + " a template may have";
}

}  // namespace

// Scans the type words in order and returns the index of the first exact match, which is the
// widget kind. It returns -1 when none matches: ReadTemplateLine turns that into a root record,
// and ReadWidgetFromBytes into a line that opens nothing.
int WidgetKindOfTypeWord(const CommonStringRS<50>& word) {
    for (int kind = 0; kind < kWidgetKindCount; ++kind)
        if (word.IsEqual(g_WidgetTypeNamesForFile[kind])) return kind;
    return -1;
}

int CTemplateReader::IsAWidgetType(const CommonStringRS<50>& word) { return WidgetKindOfTypeWord(word) >= 0 ? 1 : 0; }

// Each new record starts its record-key tracking and its twin checks of bindings, children and
// created names afresh, so a name repeated in another record is not taken for a twin.
void CTemplateReader::OpenRecord() {
    m_RecordKeys.Open();
    m_Bindings.Clear();
    m_Children.Clear();
    m_Creates.Clear();
}

// Only the block state and the two list flags are cleared; m_pTemplate and m_Values stay as they
// are. Reads call this first because ReadTemplateLine and SetWidgetProperty act on these flags.
void CTemplateReader::Reset() {
    m_nState = kOutside;
    m_bInChildList = false;
    m_bInActionsList = false;
}

// A null host gives nullptr before any path is built; the file name is taken relative to the
// host's UI directory.
TTemplate* CTemplateReader::ReadTemplate(IElementHost* game, const CommonString& fileName) {
    if (game == nullptr) return nullptr;
    return ReadTemplateAbsolutePath(game, game->GetUIDirectory() + fileName);
}

TTemplate* CTemplateReader::ReadTemplateAbsolutePath(IFileHost* game, const CommonString& path) {
    const std::optional<std::vector<char>> bytes = ReadGameFile(game, path);
    if (!bytes) return nullptr;
    std::vector<std::string> faults;
    // The unique_ptr deletes the template on every path that has a fault; only a read with no
    // fault hands it to the caller.
    std::unique_ptr<TTemplate> templ(ReadTemplateChecked(*bytes, path.GetData(), faults));
    if (faults.empty()) return templ.release();
    // Only the first fault is printed in full and the rest are counted: with three faults the line
    // ends in "(and 2 more)".
    std::fprintf(stderr, "ui: %s", faults[0].c_str());
    if (faults.size() > 1) std::fprintf(stderr, " (and %zu more)", faults.size() - 1);
    std::fprintf(stderr, "\n");
    return nullptr;
}

TTemplate* CTemplateReader::ReadTemplateChecked(std::span<const char> bytes, const char* member,
                                                std::vector<std::string>& faults) {
    // Cleared first so that on return it holds only this read's faults; a null member becomes an
    // empty name for the messages.
    faults.clear();
    const char* name = member != nullptr ? member : "";
    // Every record is built whole: the size is what bounds the memory a template can take.
    if (std::string tooLarge = SizeFault(bytes.size(), name); !tooLarge.empty()) {
        faults.push_back(std::move(tooLarge));
        return nullptr;
    }
    // nullptr here means the template could not be allocated. faults is then empty, so
    // ReadTemplateAbsolutePath returns that nullptr without printing.
    TTemplate* templ = ReadTemplateFromBytes(bytes, name);
    if (templ == nullptr) return nullptr;
    // OpenBlockFault reads the state the last line left, so it must come before the Reset below.
    const std::string open = OpenBlockFault(name);
    if (!open.empty()) faults.push_back(open);
    if (m_Values.Failed()) faults.emplace_back(m_Values.Fault().GetDataConst());
    // A file cut short misses the records its references name: the cut says what is wrong.
    if (open.empty()) {
        const std::vector<std::string> structure = FindTemplateFaults(*templ, name);
        faults.insert(faults.end(), structure.begin(), structure.end());
    }
    // The template is returned even with faults, and Reset leaves the reader outside any block for
    // the next read.
    Reset();
    return templ;
}

std::string CTemplateReader::OpenBlockFault(const char* member) const {
    if (m_nState == kOutside || m_pTemplate == nullptr) return std::string();
    const bool inWidget = m_nState == kInWidget;
    // In a widget block the open record is the last widget, otherwise the last action. Either may
    // be null when its Add failed; the name is then empty and shown as "?".
    const TWidget* widget = inWidget ? m_pTemplate->LastWidget() : nullptr;
    const TAction* action = inWidget ? nullptr : m_pTemplate->LastAction();
    const CommonString open = widget != nullptr ? widget->name : action != nullptr ? action->name : CommonString();
    // The name comes from the damaged bytes: only its printable characters reach the terminal.
    const std::string shown = CDataFileReader::Shown(open.GetDataConst(), static_cast<std::size_t>(-1));
    return std::string(member) + " is damaged: the file ends inside the block of the " +
           (inWidget ? "widget " : "action ") + (shown.empty() ? "?" : shown) + " (no \"end\"): it is cut short";
}

TWidget* CTemplateReader::ReadWidget(IElementHost* game, const char* fileName, const char* name) {
    // A null name is not checked here because ReadNamedBlock refuses it. The path becomes the
    // member, so faults name the file.
    if (game == nullptr || fileName == nullptr) return nullptr;
    const CommonString path = game->GetUIDirectory() + fileName;
    const std::optional<std::vector<char>> bytes = ReadGameFile(game, path);
    return bytes ? ReadWidgetFromBytes(*bytes, name, path.GetData()) : nullptr;
}

TAction* CTemplateReader::ReadAction(IElementHost* game, const CommonString& fileName, const char* name) {
    if (game == nullptr || name == nullptr) return nullptr;
    const CommonString path = game->GetUIDirectory() + fileName;
    const std::optional<std::vector<char>> bytes = ReadGameFile(game, path);
    return bytes ? ReadActionFromBytes(*bytes, name, path.GetData()) : nullptr;
}

TTemplate* CTemplateReader::ReadTemplateFromBytes(std::span<const char> bytes, const char* name) {
    // m_pTemplate keeps pointing at the new template after it is returned, because OpenBlockFault
    // and the line handlers reach the records through it; the caller owns it.
    Reset();
    m_pTemplate = new (std::nothrow) TTemplate();
    if (m_pTemplate == nullptr) return nullptr;
    ReadTemplateLines(bytes, name);
    return m_pTemplate;
}

// No template is made here: the lines go into whatever m_pTemplate already points at. The input is
// named "template", and 1 comes back whatever the lines held.
int CTemplateReader::ReadTemplate(IFile* file) {
    const std::vector<char> bytes = ReadWholeFile(file);
    Reset();
    ReadTemplateLines(bytes, "template");
    return 1;
}

void CTemplateReader::ReadTemplateLines(std::span<const char> bytes, const char* name) {
    // The callback never stops ReadLines, so every line is read even after a value has been
    // refused.
    m_Values.Start(name);
    TParseInput input = ParseInputOf(bytes, name);
    (void)m_Values.ReadLines(input, [this](const Text& line) {
        ReadTemplateLine(line);
        return true;
    });
}

void CTemplateReader::ReadTemplateLine(const Text& line) {
    // "end" closes the innermost open part: a child list, else an action list, else the block.
    // SetWidgetProperty lets at most one list be open, so a widget with a child list needs two
    // "end" lines. The first clears m_bInChildList and the second sets kOutside.
    if (Is(line, "end")) {
        if (m_nState == kInWidget && m_bInChildList)
            m_bInChildList = false;
        else if (m_nState == kInWidget && m_bInActionsList)
            m_bInActionsList = false;
        else
            m_nState = kOutside;
        return;
    }
    Text key;
    Text value;
    Parser::ReadPropertyFromString(line, key, value);
    if (m_nState == kOutside) {
        if (Is(key, "action")) {
            // The state changes before the add, so when AddAction fails the block's lines are
            // still consumed up to its "end".
            m_nState = kInAction;
            if (m_pTemplate != nullptr && m_pTemplate->AddAction()) {
                m_pTemplate->LastAction()->name = NameOf(value);
                m_pTemplate->LastAction()->line = m_Values.Line();
                OpenRecord();
            }
            return;
        }
        // Anything else opens a widget block; a key that is no type word gives a root record.
        m_nState = kInWidget;
        // A key found among g_WidgetTypeNamesForFile gives its kind. Any other key gives
        // kWidgetRoot, and the key is kept in strays with its line and the record's name.
        const int typeKind = WidgetKindOfTypeWord(key);
        const int kind = typeKind >= 0 ? typeKind : kWidgetRoot;
        if (m_pTemplate != nullptr && m_pTemplate->AddWidget(kind)) {
            TWidget* record = m_pTemplate->LastWidget();
            record->kind = static_cast<signed char>(kind);
            record->name = NameOf(value);
            record->line = m_Values.Line();
            OpenRecord();
            if (typeKind < 0)
                m_pTemplate->strays.push_back({m_Values.Line(), CommonString(key.GetData()), record->name});
        }
        return;
    }
    if (m_pTemplate == nullptr) return;
    if (m_nState == kInWidget) {
        // A record that could not be added leaves the lines with nowhere to go.
        if (m_pTemplate->LastWidget() != nullptr) SetWidgetProperty(key, value, nullptr);
    } else {
        SetActionProperty(key, value, nullptr);
    }
}

template <class TRead>
TRead* CTemplateReader::RefusedOrRead(TRead* read, std::size_t size, const char* member) {
    std::string fault = SizeFault(size, member);
    if (fault.empty() && m_Values.Failed()) fault = m_Values.Fault().GetDataConst();
    if (fault.empty()) return read;
    std::fprintf(stderr, "ui: %s\n", fault.c_str());
    delete read;
    return nullptr;
}

TWidget* CTemplateReader::ReadWidget(IFile* file, const char* name) {
    if (name == nullptr) return nullptr;
    const std::vector<char> bytes = ReadWholeFile(file);
    return ReadWidgetFromBytes(bytes, name);
}

TWidget* CTemplateReader::ReadWidgetFromBytes(std::span<const char> bytes, const char* name, const char* member) {
    // Reset comes first because the child and action list flags that SetWidgetProperty sets must
    // start cleared.
    Reset();
    const char* file = member != nullptr ? member : "";
    // An oversized input is refused before m_Values is started, so only the size fault is printed.
    if (!SizeFault(bytes.size(), file).empty()) return RefusedOrRead<TWidget>(nullptr, bytes.size(), file);
    m_Values.Start(file);
    TWidget* record = nullptr;
    // Only a type word opens a block here, so a record that ReadTemplateLine reads as a root from
    // some other key cannot be read alone.
    const bool read = ReadNamedBlock(
        bytes, name, m_Values, [](const Text& key) { return WidgetKindOfTypeWord(key) >= 0; },
        [this, &record](const Text& key, const Text& value) {
            const int kind = WidgetKindOfTypeWord(key);
            // The record is built on its own, outside any template, and is owned here until it is
            // returned or deleted.
            record = TTemplate::CreateWidget(kind);
            if (record == nullptr) return false;
            record->kind = static_cast<signed char>(kind);
            record->name = NameOf(value);
            OpenRecord();
            return true;
        },
        [this, &record](Text& key, Text& value) { SetWidgetProperty(key, value, record); });
    // The first "end" ends the record even when it only closes a child or binding list.
    Reset();
    // Success still passes through RefusedOrRead, which drops the record on a value fault. Any
    // other outcome deletes a record opened before the input ran out.
    if (read) return RefusedOrRead(record, bytes.size(), file);
    delete record;
    return nullptr;
}

TAction* CTemplateReader::ReadAction(IFile* file, const char* name) {
    if (name == nullptr) return nullptr;
    const std::vector<char> bytes = ReadWholeFile(file);
    return ReadActionFromBytes(bytes, name);
}

TAction* CTemplateReader::ReadActionFromBytes(std::span<const char> bytes, const char* name, const char* member) {
    const char* file = member != nullptr ? member : "";
    if (!SizeFault(bytes.size(), file).empty()) return RefusedOrRead<TAction>(nullptr, bytes.size(), file);
    m_Values.Start(file);
    TAction* action = nullptr;
    const bool read = ReadNamedBlock(
        bytes, name, m_Values, [](const Text& key) { return Is(key, "action"); },
        [this, &action](const Text&, const Text& value) {
            action = new (std::nothrow) TAction();
            if (action == nullptr) return false;
            action->name = NameOf(value);
            OpenRecord();
            return true;
        },
        [this, &action](Text& key, Text& value) { SetActionProperty(key, value, action); });
    if (read) return RefusedOrRead(action, bytes.size(), file);
    delete action;
    return nullptr;
}
