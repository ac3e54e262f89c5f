#include "ui/TemplateCheck.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "core/DataFileReader.h"
#include "core/TwinCheck.h"
#include "ui/Template.h"
#include "ui/TemplateRecords.h"

namespace {

std::string Shown(const CommonString& text) { return CDataFileReader::Shown(text.GetDataConst()); }

std::string At(const char* member, int line) { return std::string(member) + ":" + std::to_string(line) + ": "; }

// A chain of record names as "a > b > c"; a long one keeps its first names and its last.
std::string ChainText(const TTemplate& templ, const std::vector<int>& chain) {
    constexpr std::size_t kFirst = 6;
    std::string text;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (i == kFirst && chain.size() > kFirst + 2) {
            text += " > ... (" + std::to_string(chain.size() - kFirst - 1) + " more)";
            i = chain.size() - 1;
        }
        text += (i > 0 ? " > " : "") + Shown(templ.widgets.data[chain[i]]->name);
    }
    return text;
}

class CTemplateGraph {
public:
    CTemplateGraph(const TTemplate& templ, const char* member) : m_Templ(templ), m_Member(member) {}

    // The faults of the template's own structure; the references that name nothing are kept for
    // References().
    void Check(std::vector<std::string>& faults) {
        const int n = m_Templ.widgets.count;
        FindNames(faults);
        m_Edges.assign(static_cast<std::size_t>(n), {});
        for (int i = 0; i < n; ++i) LinkRecord(i, m_Dangling);
        CheckActions(m_Dangling);
        // A chain too deep builds too many widgets too: it is told once, as too deep.
        if (!FindCycle(faults) && CheckDepth(faults)) CheckBuilt(faults);
    }
    const std::vector<std::string>& References() const { return m_Dangling; }

private:
    const TWidget& Record(int i) const { return *m_Templ.widgets.data[i]; }

    void FindNames(std::vector<std::string>& faults) {
        for (const TTemplateStrayOpening& stray : m_Templ.strays)
            faults.push_back(At(m_Member, stray.line) + "\"" + Shown(stray.word) + " = " + Shown(stray.name) +
                             "\": \"" + Shown(stray.word) +
                             "\" is no widget type (root, image, text, button, dialog, progress, tiledBG, tuner, "
                             "text_multi, checkBox, textInfo)");
        // A record or action without a name is found by no look-up: it is no twin.
        for (int i = 0; i < m_Templ.widgets.count; ++i)
            if (m_Records.Add(Record(i).name, i) == CTwinCheck::EAdd::Twin)
                faults.push_back(At(m_Member, Record(i).line) +
                                 DescribeTwin("record", Record(i).name.GetDataConst(),
                                              Record(m_Records.FirstPlace()).line, Record(i).line) +
                                 ": only the first would ever be built");
        for (int k = 0; k < m_Templ.actions.count; ++k) {
            const TAction& action = *m_Templ.actions.data[k];
            if (m_Actions.Add(action.name, k) == CTwinCheck::EAdd::Twin)
                faults.push_back(At(m_Member, action.line) +
                                 DescribeTwin("action", action.name.GetDataConst(),
                                              m_Templ.actions.data[m_Actions.FirstPlace()]->line, action.line) +
                                 ": only the first would ever run");
        }
    }

    int Find(const CommonString& name) const { return m_Records.PlaceOf(name); }

    // As TTemplate::GetAction finds them.
    bool HasAction(const CommonString& name) const { return m_Actions.PlaceOf(name) >= 0; }

    // The records a dialog builds inside itself; each name that names no record is a fault.
    void LinkRecord(int i, std::vector<std::string>& faults) {
        const TDialog* dialog = AsDialogRecord(const_cast<TWidget*>(&Record(i)));
        if (dialog == nullptr) return;
        const std::string where = At(m_Member, Record(i).line) + "the dialog " + Shown(Record(i).name);
        const auto link = [&](const CommonString& name, const char* what) {
            const int to = Find(name);
            if (to >= 0)
                m_Edges[static_cast<std::size_t>(i)].push_back(to);
            else
                faults.push_back(where + " " + what + " " + Shown(name) + ", which is no record of the template");
        };
        if (dialog->background.Length() > 0) link(dialog->background, "has the background");
        for (int c = 0; c < dialog->group.children.count; ++c)
            link(dialog->group.children.data[c]->name, "places the child");
        for (int b = 0; b < dialog->group.actions.count; ++b) {
            const ChildAction& binding = *dialog->group.actions.data[b];
            if (binding.action == gc_strBackActionId || HasAction(binding.action)) continue;
            faults.push_back(where + " binds onCommand " + Shown(binding.widgetId) + " to the action " +
                             Shown(binding.action) + ", which is no action of the template");
        }
    }

    void CheckActions(std::vector<std::string>& faults) {
        for (int k = 0; k < m_Templ.actions.count; ++k) {
            const TAction& action = *m_Templ.actions.data[k];
            for (int s = 0; s < action.steps.count; ++s) {
                const ActionStep& step = *action.steps.data[s];
                if (Find(step.name) >= 0) continue;
                faults.push_back(At(m_Member, action.line) + "the action " + Shown(action.name) + " " +
                                 (step.type == kStepCreate ? "creates " : "destroys ") + Shown(step.name) +
                                 ", which is no record of the template");
            }
        }
    }

    // Depth-first over the records with a stack of its own; the depth of each record (the records
    // on its longest chain down) is known once it is left. True when a dialog holds itself.
    bool FindCycle(std::vector<std::string>& faults) {
        const int n = m_Templ.widgets.count;
        enum : unsigned char { kNew, kOpen, kDone };
        std::vector<unsigned char> state(static_cast<std::size_t>(n), kNew);
        m_Depth.assign(static_cast<std::size_t>(n), 1);
        std::vector<std::pair<int, std::size_t>> stack;  // record, next edge
        for (int start = 0; start < n; ++start) {
            if (state[static_cast<std::size_t>(start)] != kNew) continue;
            stack.emplace_back(start, 0);
            state[static_cast<std::size_t>(start)] = kOpen;
            while (!stack.empty()) {
                auto& [at, next] = stack.back();
                const std::vector<int>& edges = m_Edges[static_cast<std::size_t>(at)];
                if (next == edges.size()) {
                    state[static_cast<std::size_t>(at)] = kDone;
                    m_Finished.push_back(at);
                    for (const int to : edges)
                        m_Depth[static_cast<std::size_t>(at)] =
                            std::max(m_Depth[static_cast<std::size_t>(at)], m_Depth[static_cast<std::size_t>(to)] + 1);
                    stack.pop_back();
                    continue;
                }
                const int to = edges[next++];
                if (state[static_cast<std::size_t>(to)] == kDone) continue;
                if (state[static_cast<std::size_t>(to)] == kOpen) {
                    std::vector<int> chain;
                    std::size_t from = 0;
                    while (stack[from].first != to) ++from;
                    for (std::size_t k = from; k < stack.size(); ++k) chain.push_back(stack[k].first);
                    chain.push_back(to);
                    faults.push_back(At(m_Member, Record(to).line) + "the dialog " + Shown(Record(to).name) +
                                     " holds itself (" + ChainText(m_Templ, chain) + "): building it would never end");
                    return true;
                }
                state[static_cast<std::size_t>(to)] = kOpen;
                stack.emplace_back(to, 0);
            }
        }
        return false;
    }

    // True when no record nests too deep; else the deepest is told.
    bool CheckDepth(std::vector<std::string>& faults) const {
        int deepest = -1;
        for (int i = 0; i < m_Templ.widgets.count; ++i)
            if (deepest < 0 || m_Depth[static_cast<std::size_t>(i)] > m_Depth[static_cast<std::size_t>(deepest)])
                deepest = i;
        if (deepest < 0 || m_Depth[static_cast<std::size_t>(deepest)] <= kMaxTemplateNesting) return true;
        std::vector<int> chain{deepest};
        for (int at = deepest; m_Depth[static_cast<std::size_t>(at)] > 1;) {
            for (const int to : m_Edges[static_cast<std::size_t>(at)]) {
                if (m_Depth[static_cast<std::size_t>(to)] + 1 != m_Depth[static_cast<std::size_t>(at)]) continue;
                at = to;
                break;
            }
            chain.push_back(at);
        }
        faults.push_back(At(m_Member, Record(deepest).line) + "the dialog " + Shown(Record(deepest).name) + " nests " +
                         std::to_string(m_Depth[static_cast<std::size_t>(deepest)]) + " records deep (" +
                         ChainText(m_Templ, chain) + "), more than the " + std::to_string(kMaxTemplateNesting) +
                         " a template may nest");
        return false;
    }

    // The widgets each record builds, counted once per placement and saturated past the bound,
    // taken in the order FindCycle finished the records (each after every record it builds); the
    // first record past the bound in file order is told.
    void CheckBuilt(std::vector<std::string>& faults) const {
        std::vector<long long> built(static_cast<std::size_t>(m_Templ.widgets.count), 1);
        for (const int at : m_Finished)
            for (const int to : m_Edges[static_cast<std::size_t>(at)])
                built[static_cast<std::size_t>(at)] = std::min<long long>(
                    built[static_cast<std::size_t>(at)] + built[static_cast<std::size_t>(to)], kMaxBuiltWidgets + 1LL);
        for (int i = 0; i < m_Templ.widgets.count; ++i) {
            if (built[static_cast<std::size_t>(i)] <= kMaxBuiltWidgets) continue;
            faults.push_back(At(m_Member, Record(i).line) + "the dialog " + Shown(Record(i).name) + " builds more than " +
                             std::to_string(kMaxBuiltWidgets) +
                             " widgets, itself and all it places (a dialog placed twice counts twice): more than any "
                             "screen shows");
            return;
        }
    }

    const TTemplate& m_Templ;
    const char* m_Member;
    CTwinCheck m_Records;                   // name -> first record of that name
    CTwinCheck m_Actions;                   // name -> first action of that name
    std::vector<std::vector<int>> m_Edges;  // record -> the records it builds inside itself
    std::vector<int> m_Depth;
    std::vector<int> m_Finished;  // the records in the order FindCycle finished them
    std::vector<std::string> m_Dangling;  // references that name nothing, in record order
};

}  // namespace

const TextDesc* TextOfRecord(const TWidget& r) {
    switch (r.kind) {
        case kWidgetText:
        case kWidgetTextMulti:
        case kWidgetTextInfo:
            return &static_cast<const TWText&>(r).text;
        case kWidgetButton:
        case kWidgetCheckBox:
            return &static_cast<const TButton&>(r).text;
        default:
            return nullptr;
    }
}

std::vector<std::string> FindTemplateFaults(const TTemplate& templ, const char* member) {
    std::vector<std::string> faults;
    CTemplateGraph(templ, member != nullptr ? member : "").Check(faults);
    return faults;
}

std::vector<std::string> FindTemplateReferenceFaults(const TTemplate& templ, const char* member) {
    std::vector<std::string> faults;
    CTemplateGraph graph(templ, member != nullptr ? member : "");
    graph.Check(faults);
    return graph.References();
}

std::vector<std::string> FindTemplateStyleFaults(const TTemplate& templ, const char* member,
                                                 const std::function<bool(const CommonString&)>& hasStyle) {
    std::vector<std::string> faults;
    for (int w = 0; w < templ.widgets.count; ++w) {
        const TWidget& r = *templ.widgets.data[w];
        const TextDesc* text = TextOfRecord(r);
        if (text == nullptr || text->style.Length() == 0 || hasStyle(text->style)) continue;
        faults.push_back(At(member != nullptr ? member : "", r.line) + "the widget " + Shown(r.name) +
                         " has the style " + Shown(text->style) + ", which the style table does not declare");
    }
    return faults;
}
