// Feeds arbitrary bytes to the template reader as a whole file, then reads single records and
// actions of the same bytes by the names found, copies every record and checks what the model
// promises: kinds in range, dialog lists intact, lookups answering the first of a name. Then the
// template check: a template it passes builds without a cycle and no deeper than the bound, which
// a walk of its own, bounded in depth, confirms.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/Template.h"
#include "ui/TemplateCheck.h"
#include "ui/TemplateReader.h"

namespace {

#define FUZZ_CHECK(condition)               \
    do {                                    \
        if (!(condition)) __builtin_trap(); \
    } while (0)

void CheckRecord(const TWidget* record) {
    FUZZ_CHECK(record != nullptr);
    FUZZ_CHECK(record->kind >= 0 && record->kind < kWidgetKindCount);
    if (const auto* dialog = dynamic_cast<const TDialog*>(record)) {
        for (int i = 0; i < dialog->group.children.count; ++i) FUZZ_CHECK(dialog->group.children.data[i] != nullptr);
        for (int i = 0; i < dialog->group.actions.count; ++i)
            FUZZ_CHECK(dialog->group.actions.data[i]->event == kBindingEventClick);
    }
}

// The records below `record` as the builder makes them (a name that finds nothing is skipped),
// each depth found once: no chain may pass the bound, so this recursion ends within it.
int DepthBuilt(TTemplate& templ, TWidget* record, int level, std::unordered_map<const TWidget*, int>& depths) {
    FUZZ_CHECK(level <= kMaxTemplateNesting);
    if (const auto known = depths.find(record); known != depths.end()) return known->second;
    int depth = 1;
    const TDialog* dialog = AsDialogRecord(record);
    const auto below = [&](const CommonString& name) {
        if (TWidget* child = templ.GetWidget(name.GetData())) depth = std::max(depth, 1 + DepthBuilt(templ, child, level + 1, depths));
    };
    if (dialog != nullptr && dialog->background.Length() > 0) below(dialog->background);
    for (int i = 0; dialog != nullptr && i < dialog->group.children.count; ++i) below(dialog->group.children.data[i]->name);
    FUZZ_CHECK(level - 1 + depth <= kMaxTemplateNesting);
    depths.emplace(record, depth);
    return depth;
}

void CheckTemplateCheck(TTemplate& templ) {
    const std::vector<std::string> faults = FindTemplateFaults(templ, "fuzz");
    for (const std::string& fault : faults) FUZZ_CHECK(fault.rfind("fuzz:", 0) == 0);
    const std::vector<std::string> styles =
        FindTemplateStyleFaults(templ, "fuzz", [](const CommonString& id) { return id.Length() % 2 == 0; });
    for (const std::string& fault : styles) FUZZ_CHECK(fault.find(": the widget ") != std::string::npos);
    if (!faults.empty()) return;
    FUZZ_CHECK(templ.strays.empty());
    std::unordered_map<const TWidget*, int> depths;
    for (int i = 0; i < templ.widgets.count; ++i) {
        if (templ.widgets.data[i]->name.Length() > 0)
            FUZZ_CHECK(templ.GetWidget(templ.widgets.data[i]->name.GetData()) == templ.widgets.data[i]);
        FUZZ_CHECK(DepthBuilt(templ, templ.widgets.data[i], 1, depths) <= kMaxTemplateNesting);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    const std::span<const char> bytes(reinterpret_cast<const char*>(data), size);
    CTemplateReader reader;
    std::unique_ptr<TTemplate> templ(reader.ReadTemplateFromBytes(bytes, "fuzz"));
    FUZZ_CHECK(templ != nullptr);
    for (int i = 0; i < templ->widgets.count; ++i) {
        TWidget* record = templ->widgets.data[i];
        CheckRecord(record);
        std::unique_ptr<TWidget> copy(TTemplate::CopyWidget(record));
        CheckRecord(copy.get());
        // The first record of a name is the one lookups find; an empty name is no name to look up.
        TWidget* found = templ->GetWidget(record->name.GetData());
        if (record->name.Length() == 0) {
            FUZZ_CHECK(found == nullptr);
            continue;
        }
        FUZZ_CHECK(found != nullptr && found->name == record->name);
        int at = 0;
        while (templ->widgets.data[at] != found) ++at;
        FUZZ_CHECK(at <= i);
    }
    for (int i = 0; i < templ->actions.count; ++i) {
        const TAction* action = templ->actions.data[i];
        for (int s = 0; s < action->steps.count; ++s) {
            const int type = action->steps.data[s]->type;
            FUZZ_CHECK(type == kStepCreate || type == kStepDestroy);
        }
        TAction copy(*action);
        FUZZ_CHECK(copy.steps.count == action->steps.count);
    }
    // Single reads by a name the file holds (quotes were removed, so they may find nothing).
    if (templ->widgets.count > 0) {
        const char* name = templ->widgets.data[templ->widgets.count - 1]->name.GetData();
        std::unique_ptr<TWidget> one(reader.ReadWidgetFromBytes(bytes, name != nullptr ? name : ""));
        if (one) CheckRecord(one.get());
    }
    if (templ->actions.count > 0) {
        const char* name = templ->actions.data[0]->name.GetData();
        std::unique_ptr<TAction> one(reader.ReadActionFromBytes(bytes, name != nullptr ? name : ""));
    }
    FUZZ_CHECK(templ->GetTotalBytes() == 40 + 32 * (templ->widgets.count + templ->actions.count));
    CheckTemplateCheck(*templ);
    return 0;
}
