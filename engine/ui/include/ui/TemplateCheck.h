#pragma once
// The checks of a template as a whole, once it is read: what the tolerant reader takes but no
// screen can be built from. Every fault is one line "member:line: what", the line being the one
// that opens the record or action at fault.
//
// FindTemplateFaults, which the file reader applies to every template it reads (a template at
// fault is refused at load):
//  - a top-level line whose key is no type word (the reader opened a root record of that name);
//  - two records, or two actions, of one name (a look-up finds only the first);
//  - a dialog that holds itself, through its children or its background, at any depth (building
//    it would never end), named with the chain;
//  - a record whose tree of dialogs nests deeper than kMaxTemplateNesting records;
//  - a record that builds more than kMaxBuiltWidgets widgets, itself and every widget below it
//    counted as often as it is placed (a dialog placed twice builds its children twice).
// FindTemplateReferenceFaults, which the game applies at start-up to its one template (which holds
// every record its actions create) and the content checker too: a dialog's child placement or
// background, or an action's create or destroy step, naming no record of the template; a
// dialog's onCommand binding naming no action of it (actionBack is built at run time). An engine
// template may leave these to other templates of the cache, or to nothing: the builder skips them.
// FindTemplateStyleFaults checks the style names of the text records against a style table.
// The checks walk the records without recursion, so any template, however deep, is checked in
// time and stack proportional to its size.
//
// Depends on: core (strings), ui (the records). Any thread, one template at a time.

#include <functional>
#include <string>
#include <vector>

#include "core/CommonString.h"

struct TTemplate;
class TWidget;
struct TextDesc;

// The most records a chain of dialogs may hold, from the outermost record to a leaf. The game's
// own template nests 5 deep; the game builds each level by recursion.
inline constexpr int kMaxTemplateNesting = 24;

// The most widgets one record may build, itself and all it holds: each is drawn every frame its
// screen is up. No screen shows more side by side than the name keyboard's keys would if they
// filled a whole screen (its dialog is the game's busiest: 37 widgets built): keys 29 pixels apart
// in rows 38 apart, 480 / 29 = 16 a row in 800 / 38 = 21 rows of the widest and tallest screens.
inline constexpr int kMaxBuiltWidgets = (480 / 29) * (800 / 38);

// The text a record draws (a text, multi-line or info text, a button, a check box); null for any
// other kind of record.
const TextDesc* TextOfRecord(const TWidget& record);

// The faults of the template's structure, in the order above; empty when there is none.
std::vector<std::string> FindTemplateFaults(const TTemplate& templ, const char* member);

// Each reference of the template that names no record or action of it, in record order, then
// action order.
std::vector<std::string> FindTemplateReferenceFaults(const TTemplate& templ, const char* member);

// Each text record whose style `hasStyle` does not know, as "member:line: ..."; an empty style is
// the default style and always known.
std::vector<std::string> FindTemplateStyleFaults(const TTemplate& templ, const char* member,
                                                 const std::function<bool(const CommonString&)>& hasStyle);
