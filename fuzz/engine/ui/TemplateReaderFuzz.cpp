// Feeds arbitrary bytes to the template reader as a whole file through the checked read the game
// and the content checker share, then reads single records and actions of the same bytes by the
// names found, copies every record and checks what the model promises: kinds in range, dialog lists
// intact, lookups answering the first of a name. A template the checked read passes builds without
// a cycle and no deeper than the bound, which a walk of its own, bounded in depth, confirms, and
// holds every number within the range its key declares.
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
#include "ui/UIConfig.h"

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

bool Within(int value, int low, int high) { return value >= low && value <= high; }

// A placement or a step's placement as the reader can store it: within a screen, alignments
// 0..2, fades of 0 to the longest.
void CheckPlacement(const WidgetContext& c) {
    constexpr int kFar = ui_config::kMaxScreenSide;
    constexpr int kLongest = ui_config::kMaxFadeSeconds * 256;
    FUZZ_CHECK(Within(c.x, -kFar, kFar) && Within(c.y, -kFar, kFar));
    FUZZ_CHECK(c.alignX <= 2 && c.alignY <= 2 && c.alignXInParent <= 2 && c.alignYInParent <= 2);
    FUZZ_CHECK(Within(c.inDelay, 0, kLongest) && Within(c.inDuration, 0, kLongest));
    FUZZ_CHECK(Within(c.outDelay, 0, kLongest) && Within(c.outDuration, 0, kLongest));
}

void CheckImage(const ImageDesc& image) {
    FUZZ_CHECK(Within(image.frame, 0, ui_config::kMaxFrames - 1));
    FUZZ_CHECK(Within(image.frameCount, 0, ui_config::kMaxFrames) &&
               Within(image.framesPerRow, 0, ui_config::kMaxFrames));
}

// Every number of a template the checked read passes lies in the range of its key.
void CheckValues(const TTemplate& templ) {
    constexpr int kSide = ui_config::kMaxScreenSide;
    for (int i = 0; i < templ.widgets.count; ++i) {
        const TWidget* r = templ.widgets.data[i];
        FUZZ_CHECK(Within(r->width, 0, kSide) && Within(r->height, 0, kSide));
        if (const auto* image = dynamic_cast<const TImage*>(r)) CheckImage(image->image);
        if (const auto* button = dynamic_cast<const TButton*>(r)) FUZZ_CHECK(button->text.effect < 7);
        if (const auto* text = dynamic_cast<const TWText*>(r)) FUZZ_CHECK(text->text.effect < 7);
        if (const auto* check = dynamic_cast<const TCheckBox*>(r)) {
            CheckImage(check->checkedImage);
            FUZZ_CHECK(check->textAlign <= 1);
            FUZZ_CHECK(check->textOffset == kNoTextOffset || Within(check->textOffset, -kSide, kSide));
        }
        if (const auto* multi = dynamic_cast<const TTextMulti*>(r)) {
            FUZZ_CHECK(Within(multi->mt_align, 0, 2));
            FUZZ_CHECK(Within(multi->row_add_dy, -ui_config::kMaxTextSpacing, ui_config::kMaxTextSpacing));
        }
        if (const auto* bar = dynamic_cast<const TProgress*>(r)) {
            CheckImage(bar->emptyImage);
            CheckImage(bar->fullImage);
        }
        if (const auto* tiles = dynamic_cast<const TTiledBG*>(r))
            FUZZ_CHECK(Within(tiles->ownTilesX, 0, ui_config::kMaxPanelTiles) &&
                       Within(tiles->ownTilesY, 0, ui_config::kMaxPanelTiles));
        if (const auto* tuner = dynamic_cast<const TTuner*>(r)) {
            FUZZ_CHECK(Within(tuner->step, 1, ui_config::kMaxTunerValue) &&
                       Within(tuner->max, 1, ui_config::kMaxTunerValue));
            FUZZ_CHECK(Within(tuner->offsetLeft, 0, kSide) && Within(tuner->offsetRight, 0, kSide));
        }
        if (const auto* dialog = dynamic_cast<const TDialog*>(r)) {
            FUZZ_CHECK(dialog->bgCenterTilesX <= ui_config::kMaxPanelTiles &&
                       dialog->bgCenterTilesY <= ui_config::kMaxPanelTiles && dialog->size_method <= 1);
            for (int c = 0; c < dialog->group.children.count; ++c) CheckPlacement(*dialog->group.children.data[c]);
        }
        if (const auto* root = dynamic_cast<const TRoot*>(r)) FUZZ_CHECK(root->alignBg <= 2 && root->alignBgV <= 2);
    }
    for (int k = 0; k < templ.actions.count; ++k)
        for (int s = 0; s < templ.actions.data[k]->steps.count; ++s)
            CheckPlacement(templ.actions.data[k]->steps.data[s]->context);
}

void CheckTemplateCheck(TTemplate& templ, const std::vector<std::string>& faults) {
    for (const std::string& fault : faults) FUZZ_CHECK(fault.rfind("fuzz", 0) == 0);
    const std::vector<std::string> styles =
        FindTemplateStyleFaults(templ, "fuzz", [](const CommonString& id) { return id.Length() % 2 == 0; });
    for (const std::string& fault : styles) FUZZ_CHECK(fault.find(": the widget ") != std::string::npos);
    if (!faults.empty()) return;
    CheckValues(templ);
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
    std::vector<std::string> faults;
    std::unique_ptr<TTemplate> templ(reader.ReadTemplateChecked(bytes, "fuzz", faults));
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
        std::unique_ptr<TWidget> one(reader.ReadWidgetFromBytes(bytes, name != nullptr ? name : "", "fuzz"));
        if (one) CheckRecord(one.get());
    }
    if (templ->actions.count > 0) {
        const char* name = templ->actions.data[0]->name.GetData();
        std::unique_ptr<TAction> one(reader.ReadActionFromBytes(bytes, name != nullptr ? name : "", "fuzz"));
    }
    FUZZ_CHECK(templ->GetTotalBytes() == 40 + 32 * (templ->widgets.count + templ->actions.count));
    CheckTemplateCheck(*templ, faults);
    return 0;
}
