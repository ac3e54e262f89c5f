#pragma once
// The reader of UI template files: turns the text of a template file into a TTemplate (one record
// per widget block, one action per action block), or reads one record or one action of a file.
//
// File format, on the data-file line syntax: a top-level line whose key is a type word ("root",
// "image", "text", "button", "dialog", "progress", "tiledBG", "tuner", "text_multi", "checkBox",
// "textInfo") opens a widget block named by its value; "action = <name>" opens an action block; a
// line "end" closes the innermost open list or block. Inside a widget block: property lines of the
// record; "child = <record>" starts a placement whose lines follow up to an "end"; a line whose
// value is "actions" starts the command bindings ("onCommand = <widget id>, <action>") up to an
// "end". Inside an action block: the steps "create", "createV2" and "destroy".
//
// The byte reader takes the block structure as it finds it: an unknown top-level key opens a root
// record, unknown keys are ignored and a missing "end" only keeps later lines in the open block.
// A key a record or a placement gives twice, a child a record places twice, a widget a record
// binds to two commands or a record an action creates twice, is refused as a value is, naming both
// lines (one of the two would be lost without a word: a lookup of a widget by its id finds only the
// first); child, binding and step lines add to their lists.
// The values are another matter: each number goes through the typed reads of the data-file reader
// in the range its key declares (ui/UIConfig.h), a step line gives every value of its key, and a
// value refused leaves its field as it was and is kept, with the member and line, as the reader's
// fault. ReadTemplateChecked, through which the game and the content checker both read a template
// member, refuses what the game cannot build from. The reader never reads past its input.
//
// Depends on: core (files, parser). Main thread only; one reader for one reading at a time.

#include <span>
#include <string>
#include <vector>

#include "core/CommonString.h"
#include "core/DataFileReader.h"
#include "core/TwinCheck.h"
#include "ui/Template.h"

class IElementHost;
class IFile;
class IFileHost;

class CTemplateReader {
public:
    CTemplateReader() = default;
    CTemplateReader(const CTemplateReader&) = delete;
    CTemplateReader& operator=(const CTemplateReader&) = delete;
    // Forgets the template; never deletes it.
    ~CTemplateReader() { m_pTemplate = nullptr; }

    // The template file of that name in the game's UI directory: a new template (owned by the
    // caller), or null when the file cannot be opened.
    [[nodiscard]] TTemplate* ReadTemplate(IElementHost* game, const CommonString& fileName);
    // The same for a path as the paks name it, through ReadTemplateChecked: a template it finds at
    // fault is refused (null), with one line on stderr giving the first fault (and how many more).
    [[nodiscard]] TTemplate* ReadTemplateAbsolutePath(IFileHost* game, const CommonString& path);
    // One record or one action of the template file of that name in the game's UI directory (see the
    // byte forms below); null also when the file cannot be opened.
    [[nodiscard]] TWidget* ReadWidget(IElementHost* game, const char* fileName, const char* name);
    [[nodiscard]] TAction* ReadAction(IElementHost* game, const CommonString& fileName, const char* name);

    // A template member as the game takes it, the one check the game's reads and the content
    // checker share: every fault into `faults` as "member...: what", in this order, empty when
    // there is none:
    //  - more bytes than ui_config::kMaxTemplateBytes, found before any parsing (null, no other);
    //  - a file that ends inside a widget or action block (no "end": it is cut short);
    //  - the first value the typed reads refuse, "member:line: key = value: why";
    //  - when no block is left open, the faults of FindTemplateFaults (ui/TemplateCheck.h).
    // The template read is returned even with faults (owned by the caller; null when too large or
    // out of memory), so that a checker can look further; the game refuses it.
    [[nodiscard]] TTemplate* ReadTemplateChecked(std::span<const char> bytes, const char* member,
                                                 std::vector<std::string>& faults);
    // The decoding entry under ReadTemplateChecked, also for the tests and tools: a new template
    // (owned by the caller) from the bytes of a template file, of any size; null only when memory
    // runs out. name is the member for messages; the value fault stays in ValueFault().
    [[nodiscard]] TTemplate* ReadTemplateFromBytes(std::span<const char> bytes, const char* name);
    // Parses the whole file, from its start, into the reader's template; always 1.
    int ReadTemplate(IFile* file);
    // The first value the last reading refused, "member:line: key = value: why"; empty for none.
    const CommonString& ValueFault() const { return m_Values.Fault(); }

    // The first record whose opening line has a type word as key and exactly name as value (quotes
    // included), with the lines up to its first "end"; owned by the caller. Null for a null name,
    // no match, an input that ends before that "end", or, with one line on stderr naming `member`,
    // an input larger than ui_config::kMaxTemplateBytes or a value of the block that is refused.
    [[nodiscard]] TWidget* ReadWidgetFromBytes(std::span<const char> bytes, const char* name,
                                               const char* member = "template");
    [[nodiscard]] TWidget* ReadWidget(IFile* file, const char* name);
    // The same for an action block ("action = name").
    [[nodiscard]] TAction* ReadActionFromBytes(std::span<const char> bytes, const char* name,
                                               const char* member = "template");
    [[nodiscard]] TAction* ReadAction(IFile* file, const char* name);

    // The line handlers below read their values through the reader's typed reads (ValueFault).
    // Routes one line of a widget block: binding list, child list or a property of the record; a
    // null record means the template's last record.
    void SetWidgetProperty(CommonStringRS<50>& key, CommonStringRS<50>& value, TWidget* record);
    // One placement line, applied to the record's last child placement; nothing for null.
    void SetWidgetListEntryProperty(TDialog* record, CommonStringRS<50>& key, CommonStringRS<50>& value);
    // One binding line ("onCommand = <widget id>, <action>"); nothing for a null record.
    void SetActionListEntry(TDialog* record, CommonStringRS<50>& key, CommonStringRS<50>& value);
    // One step line of an action; a null action means the template's last action (nothing when
    // there is none). The step is added even when a value of it is refused.
    void SetActionProperty(CommonStringRS<50>& key, CommonStringRS<50>& value, TAction* action);
    // 1 when word is one of the 11 type words.
    static int IsAWidgetType(const CommonStringRS<50>& word);

    // The template being filled (not owned); set by ReadTemplateFromBytes, or by the caller before
    // ReadTemplate.
    void SetTemplate(TTemplate* templ) { m_pTemplate = templ; }
    TTemplate* GetTemplate() const { return m_pTemplate; }

private:
    // Block state: outside any block, in a widget block, in an action block.
    enum : int { kOutside = 0, kInWidget = 1, kInAction = 2 };

    // Clears the block state and both list flags.
    void Reset();
    // A widget record or an action begins: none of its keys, children, bindings or created
    // widgets is given yet.
    void OpenRecord();
    // Every line of a whole-file read, from the start of bytes; name is the member for messages.
    void ReadTemplateLines(std::span<const char> bytes, const char* name);
    // One line of a whole-file read.
    void ReadTemplateLine(const CommonStringRS<50>& line);
    // The fault of the block left open at the end of a whole-file read; empty when none is.
    std::string OpenBlockFault(const char* member) const;
    // Null, with one line on stderr, when the single read of `member` found its bytes too many or
    // a value refused; otherwise `read`.
    template <class TRead>
    TRead* RefusedOrRead(TRead* read, std::size_t size, const char* member);

    TTemplate* m_pTemplate = nullptr;
    int m_nState = kOutside;
    bool m_bInChildList = false;
    bool m_bInActionsList = false;
    CDataFileReader m_Values;  // the typed reads of the reading under way: its member, line and fault
    CRecordKeys m_RecordKeys;     // the keys of the record being read: each given once
    CRecordKeys m_PlacementKeys;  // the keys of the child placement being read: each given once
    CTwinCheck m_Bindings;        // the widgets the record being read binds to a command: each once
    CTwinCheck m_Children;        // the children the record being read places: each once
    CTwinCheck m_Creates;         // the records the action being read creates: each once
};

// The kind of a type word, or -1 when the word is none of the 11.
int WidgetKindOfTypeWord(const CommonStringRS<50>& word);
