// The UI template, read by the engine's template reader: the template rows of code_refs.txt (roots,
// the ids each screen needs, where the special dialogs may sit, format captions) and the names
// its records give the rest of the pak (sprite sets, styles, text keys, records, actions).
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <span>

#include "contentcheck/ContentChecker.h"
#include "core/LocManager2.h"
#include "ui/TemplateCheck.h"
#include "ui/TemplateReader.h"
#include "ui/TemplateReferences.h"
#include "ui/UILayout.h"

namespace contentcheck {
namespace {

// Names the template only in the text of findings; the template itself is read elsewhere and held
// in m_Template.
const char* const kTemplate = "ui\\ui_iphone\\ui_main.txt";

}  // namespace

// The template is the game's own, read into its cache at start-up; the look-ups do not change it.
TWidget* CContentChecker::Record(const std::string& name) const {
    return m_Template != nullptr ? const_cast<TTemplate*>(m_Template)->GetWidget(name.c_str()) : nullptr;
}

// GetAction is looked up by CommonString, so the name is wrapped for each look-up; like Record,
// this gives null whenever no template was read.
TAction* CContentChecker::Action(const std::string& name) const {
    return m_Template != nullptr ? const_cast<TTemplate*>(m_Template)->GetAction(CommonString(name.c_str()))
                                 : nullptr;
}

// Each entry of m_CodeRunActions pairs a root with an action the code runs on it, and "*" stands
// for every root. For example, with (root_yard, a) and (*, b), root_yard gets {a, b} and root_buy
// gets {b}. Order and duplicates are kept as stored.
std::vector<std::string> CContentChecker::ActionsRunOn(const std::string& root) const {
    std::vector<std::string> names;
    for (const auto& [onRoot, action] : m_CodeRunActions)
        if (onRoot == root || onRoot == "*") names.push_back(action);
    return names;
}

// A worklist walk over two kinds of names. Records come from the root, dialog backgrounds and
// placed children. Actions come from the code's runs and from each dialog group's actions; the
// create steps of an action add records. Only names that resolve to records end up in the result,
// and that includes the root itself when it is a record. The two sets, seen and actionsDone, stop
// the walk from looping when records or actions refer back to each other.
std::set<std::string> CContentChecker::Reachable(const std::string& root) const {
    std::set<std::string> seen;
    std::vector<std::string> todo{root};
    std::vector<std::string> actions = ActionsRunOn(root);
    std::set<std::string> actionsDone;
    while (!todo.empty() || !actions.empty()) {
        while (!actions.empty()) {
            const std::string name = actions.back();
            actions.pop_back();
            const TAction* action = Action(name);
            // An unknown action is dropped before it is marked done, so a name that does not
            // resolve is simply skipped each time it comes up.
            if (action == nullptr || !actionsDone.insert(name).second) continue;
            for (int i = 0; i < action->steps.count; ++i)
                if (action->steps.data[i]->type == kStepCreate) todo.push_back(Str(action->steps.data[i]->name));
        }
        if (todo.empty()) break;
        const std::string name = todo.back();
        todo.pop_back();
        TWidget* record = Record(name);
        // Only existing records enter seen, which keeps names that do not resolve out of the
        // result.
        if (record == nullptr || !seen.insert(name).second) continue;
        const TDialog* dialog = AsDialogRecord(record);
        // Buttons, texts and other non-dialog records count as reached, but nothing is followed
        // from them.
        if (dialog == nullptr) continue;
        if (dialog->background.Length() > 0) todo.push_back(Str(dialog->background));
        for (int i = 0; i < dialog->group.children.count; ++i)
            todo.push_back(Str(dialog->group.children.data[i]->name));
        for (int i = 0; i < dialog->group.actions.count; ++i) {
            const std::string action = Str(dialog->group.actions.data[i]->action);
            // Every group action except the back action is queued for the next round of the action
            // loop.
            if (action != gc_strBackActionId) actions.push_back(action);
        }
    }
    return seen;
}

// Direct children are the root's placed children plus every record created by an action of any
// record reachable from the root, or by an action the code runs on it. With "*" there is no record
// to read, so only actions run on every root, and what they lead to, contribute.
std::set<std::string> CContentChecker::DirectChildren(const std::string& root) const {
    std::set<std::string> direct;
    const TDialog* dialog = AsDialogRecord(Record(root));
    // "*": whatever the actions the game runs on every root create.
    if (dialog == nullptr && root != "*") return direct;
    for (int i = 0; dialog != nullptr && i < dialog->group.children.count; ++i)
        direct.insert(Str(dialog->group.children.data[i]->name));
    // Every action runs on the root: what any action of this screen creates is the root's own child.
    for (const std::string& name : Reachable(root)) {
        const TDialog* d = AsDialogRecord(Record(name));
        for (int i = 0; d != nullptr && i < d->group.actions.count; ++i) {
            const TAction* action = Action(Str(d->group.actions.data[i]->action));
            for (int s = 0; action != nullptr && s < action->steps.count; ++s)
                if (action->steps.data[s]->type == kStepCreate) direct.insert(Str(action->steps.data[s]->name));
        }
    }
    for (const std::string& name : ActionsRunOn(root)) {
        const TAction* action = Action(name);
        for (int s = 0; action != nullptr && s < action->steps.count; ++s)
            if (action->steps.data[s]->type == kStepCreate) direct.insert(Str(action->steps.data[s]->name));
    }
    return direct;
}

// This looks only at placed children, at any depth; backgrounds and actions do not count. For
// example, if A places B and B places C, HasDescendant(A, C) is true, while a C that only an
// action of B creates is not found.
bool CContentChecker::HasDescendant(const std::string& dialog, const std::string& id) const {
    std::set<std::string> seen;
    // A std::function lets the lambda call itself, and seen stops endless recursion when dialogs
    // place each other.
    std::function<bool(const std::string&)> walk = [&](const std::string& name) {
        const TDialog* d = AsDialogRecord(Record(name));
        // A child that is not a dialog is still matched by name in the parent's loop, but the walk
        // does not descend into it.
        if (d == nullptr || !seen.insert(name).second) return false;
        for (int i = 0; i < d->group.children.count; ++i) {
            const std::string child = Str(d->group.children.data[i]->name);
            if (child == id || walk(child)) return true;
        }
        return false;
    };
    return walk(dialog);
}

void CContentChecker::CheckTemplateRow(const TCodeRef& row) {
    const std::vector<std::string>& a = row.args;
    const std::string where = "code_refs.txt:" + std::to_string(row.line) + " " + row.kind + " " + a[0];
    // Without a template, each row reports the same failure rather than being skipped silently.
    if (m_Template == nullptr) {
        m_Findings.Add(where, "the template %s cannot be read", kTemplate);
        return;
    }
    if (row.kind == "root") {
        const TWidget* r = Record(a[0]);
        if (r == nullptr || r->kind != kWidgetRoot) m_Findings.Add(where, "the template has no root %s", a[0].c_str());
    } else if (row.kind == "runs") {
        // The root in a[0] is not checked here; only the listed actions are.
        for (std::size_t i = 1; i < a.size(); ++i)
            if (Action(a[i]) == nullptr) m_Findings.Add(where, "the template has no action %s", a[i].c_str());
    } else if (row.kind == "reach") {
        const std::set<std::string> reach = Reachable(a[0]);
        for (std::size_t i = 1; i < a.size(); ++i)
            if (reach.count(a[i]) == 0)
                m_Findings.Add(where, "%s cannot be reached from %s (placed or created by its actions)", a[i].c_str(),
                               a[0].c_str());
    } else if (row.kind == "inside") {
        for (std::size_t i = 1; i < a.size(); ++i)
            if (!HasDescendant(a[0], a[i])) m_Findings.Add(where, "%s holds no child %s", a[0].c_str(), a[i].c_str());
    } else if (row.kind == "direct") {
        const std::set<std::string> direct = DirectChildren(a[0]);
        for (std::size_t i = 1; i < a.size(); ++i)
            if (direct.count(a[i]) == 0)
                m_Findings.Add(where, "%s is not a direct child of %s, placed or created by an action it runs",
                               a[i].c_str(), a[0].c_str());
    } else if (row.kind == "nested" || row.kind == "special") {
        // nested: made into game classes only inside a dialog; special: made only on a root.
        const bool nested = row.kind == "nested";
        // std::find searches the whole of a, so a[0] is one of the ids checked as well. A nested
        // row scans root records only, and a special row scans non-root dialogs only.
        for (int w = 0; w < m_Template->widgets.count; ++w) {
            const TDialog* d = AsDialogRecord(m_Template->widgets.data[w]);
            if (d == nullptr || (d->kind == kWidgetRoot) != nested) continue;
            for (int i = 0; i < d->group.children.count; ++i) {
                const std::string child = Str(d->group.children.data[i]->name);
                if (std::find(a.begin(), a.end(), child) != a.end())
                    m_Findings.Add(where,
                                   nested ? "%s is placed on the root %s; it must sit inside a dialog"
                                          : "%s is placed inside the dialog %s; only a root makes it",
                                   child.c_str(), Str(d->name).c_str());
            }
        }
        // Only nested rows check actions, because any create step of an action puts its record on
        // the root.
        for (int k = 0; nested && k < m_Template->actions.count; ++k) {
            const TAction* action = m_Template->actions.data[k];
            for (int s = 0; s < action->steps.count; ++s) {
                const std::string made = Str(action->steps.data[s]->name);
                if (action->steps.data[s]->type == kStepCreate && std::find(a.begin(), a.end(), made) != a.end())
                    m_Findings.Add(where, "the action %s creates %s on the root; it must sit inside a dialog",
                                   Str(action->name).c_str(), made.c_str());
            }
        }
    } else if (row.kind == "caption") {
        const TWidget* r = Record(a[0]);
        const TextDesc* text = r != nullptr ? TextOfRecord(*r) : nullptr;
        // The caption's conversions are compared, as a FormatSignature string, with a[1] exactly.
        const std::string found = text != nullptr ? FormatSignature(Str(text->caption)) : "";
        if (text == nullptr)
            m_Findings.Add(where, "the template has no text record %s", a[0].c_str());
        else if (found != a[1])
            m_Findings.Add(where, "the caption \"%s\" has the conversions %s, the code supplies %s",
                           Str(text->caption).c_str(), found.c_str(), a[1].c_str());
    } else if (row.kind == "tabs") {
        // A tab control makes a tab of every button child, and the code has one tab per table.
        const TDialog* d = AsDialogRecord(Record(a[0]));
        // Only children whose records exist and are buttons count. The count is compared as
        // decimal text, so three buttons match "3" but not "03".
        int tabs = 0;
        for (int i = 0; d != nullptr && i < d->group.children.count; ++i) {
            const TWidget* child = Record(Str(d->group.children.data[i]->name));
            if (child != nullptr && child->kind == kWidgetButton) ++tabs;
        }
        if (d == nullptr)
            m_Findings.Add(where, "the template has no dialog %s", a[0].c_str());
        else if (std::to_string(tabs) != a[1])
            m_Findings.Add(where, "%s holds %d tab buttons, the code expects %s", a[0].c_str(), tabs, a[1].c_str());
    } else if (row.kind == "frames") {
        // Buttons whose frame the code picks by state need that many frames in their set.
        const TWidget* r = Record(a[0]);
        // The frame count is taken with atoi, so a non-numeric a[1] asks for 0 frames and checks
        // only that the set loads and belongs to the ui group.
        const TButton* button = r != nullptr && r->kind == kWidgetButton ? static_cast<const TButton*>(r) : nullptr;
        if (button == nullptr || !button->image.useSet || button->image.set.Length() == 0)
            m_Findings.Add(where, "the template has no button %s drawn from a sprite set", a[0].c_str());
        else
            CheckSet(where, Str(button->image.set), std::atoi(a[1].c_str()), {"ui"});
    } else if (row.kind == "fullbar") {
        const TWidget* r = Record(a[0]);
        // A full image given either as a named sprite set or as a file counts.
        const TProgress* bar = r != nullptr && r->kind == kWidgetProgress ? static_cast<const TProgress*>(r) : nullptr;
        const bool full = bar != nullptr && ((bar->fullImage.useSet && bar->fullImage.set.Length() > 0) ||
                                             bar->fullImage.file.Length() > 0);
        if (!full) m_Findings.Add(where, "%s is no progress bar with a full image; it would stay at 0", a[0].c_str());
    }
}

// These are records reached from root_yard or root_buy and from no other root. A record reached
// from root_yard and from any other root is not farm-only. m_Template is dereferenced without a
// check, so the caller must have one.
std::set<std::string> CContentChecker::FarmOnlyRecords() const {
    static const std::set<std::string> kFarmRoots = {"root_yard", "root_buy"};
    std::set<std::string> farm, elsewhere;
    for (int w = 0; w < m_Template->widgets.count; ++w) {
        const TWidget* r = m_Template->widgets.data[w];
        if (r->kind != kWidgetRoot) continue;
        const std::string root = Str(r->name);
        // Each root's whole reach goes into one of the two sets, depending on whether the root is
        // one of the farm roots.
        for (const std::string& name : Reachable(root)) (kFarmRoots.count(root) > 0 ? farm : elsewhere).insert(name);
    }
    std::set<std::string> only;
    for (const std::string& name : farm)
        if (elsewhere.count(name) == 0) only.insert(name);
    return only;
}

void CContentChecker::CheckTemplateReferences() {
    // Without a template this returns silently; a missing template is reported once per code_refs
    // row instead.
    if (m_Template == nullptr) return;
    const std::set<std::string> farmOnly = FarmOnlyRecords();
    ForEachTemplateImage(*m_Template, [&](const TTemplateImageRef& ref) {
        const std::string name = Str(ref.record->name);
        const std::string where = std::string(kTemplate) + " " + name + " " + ref.part;
        if (!ref.isSet) {
            // Template images are not required to be opaque.
            CheckImage(where, Str(ref.name), false);
            return;
        }
        // Sets must belong to the ui group. A set drawn only on farm screens may also belong to
        // the farm group.
        const std::vector<std::string> groups = farmOnly.count(name) > 0 ? std::vector<std::string>{"ui", "farm"}
                                                                         : std::vector<std::string>{"ui"};
        CheckSet(where, Str(ref.name), ref.minFrames, groups);
    });
    // The template's own faults, its references and its styles the start-up refused already.
    for (int w = 0; w < m_Template->widgets.count; ++w) {
        const TWidget* r = m_Template->widgets.data[w];
        const std::string where = std::string(kTemplate) + " " + Str(r->name);
        if (r->txtid.Length() > 0) {
            const std::string key = Str(r->txtid), localised = TextOf(key);
            const TextDesc* text = TextOfRecord(*r);
            // A txtid without its text the start-up refused already.
            if (text != nullptr && FormatSignature(localised) != FormatSignature(Str(text->caption)))
                m_Findings.Add(where, "the text of %s has the conversions %s, its caption %s", key.c_str(),
                               FormatSignature(localised).c_str(), FormatSignature(Str(text->caption)).c_str());
            // Keys whose text has a format conversion and whose record has a text are collected in
            // m_FormatKeys.
            if (text != nullptr && localised.find('%') != std::string::npos) m_FormatKeys.insert(key);
        }
        // r is const here, and AsDialogRecord is handed a non-const widget, hence the cast.
        const TDialog* dialog = AsDialogRecord(const_cast<TWidget*>(r));
        for (int i = 0; dialog != nullptr && i < dialog->group.children.count; ++i) {
            const WidgetContext* child = dialog->group.children.data[i];
            // An out delay of 0 removes the widget as soon as it is made.
            if (child->outEffect)
                m_Findings.Add(where, "the placement of %s fades out; placements never do", Str(child->name).c_str());
        }
    }
}

}  // namespace contentcheck
