// The lines inside template blocks: routing a widget block's lines, child placements, command
// bindings and action steps, their values through the reader's typed reads.
#include <climits>
#include <iterator>
#include <span>

#include "TemplateLists.h"
#include "TemplateText.h"
#include "ui/TemplateReader.h"
#include "ui/UIConfig.h"

using namespace ui_text;

namespace {

// What one value of a step line or a placement line sets.
enum class EColumn : unsigned char {
    kName,  // the step's record or widget; read with the step itself
    kX,
    kXOrCentered,  // x, or "centered": x 0, centred on the parent
    kY,
    kAlignX,
    kAlignXInParent,
    kAlignY,
    kAlignYInParent,
    kInEffect,
    kInDelay,
    kInDuration,
    kOutEffect,
    kOutDelay,
    kOutDuration,
};

// The values of each step key, in the order the file gives them; a line gives every one.
constexpr EColumn kDestroyColumns[] = {EColumn::kName, EColumn::kOutEffect, EColumn::kOutDuration};
constexpr EColumn kCreateColumns[] = {EColumn::kName,       EColumn::kXOrCentered, EColumn::kY,
                                      EColumn::kAlignX,     EColumn::kInEffect,    EColumn::kInDelay,
                                      EColumn::kInDuration, EColumn::kOutEffect,   EColumn::kOutDuration};
constexpr EColumn kCreateV2Columns[] = {EColumn::kName,
                                        EColumn::kX,
                                        EColumn::kY,
                                        EColumn::kAlignX,
                                        EColumn::kAlignXInParent,
                                        EColumn::kAlignY,
                                        EColumn::kAlignYInParent,
                                        EColumn::kInEffect,
                                        EColumn::kInDelay,
                                        EColumn::kInDuration,
                                        EColumn::kOutEffect,
                                        EColumn::kOutDuration};

// The keys of a placement line, their values and the fade each turns on.
struct TPlacementKey {
    const char* key;
    std::span<const EColumn> columns;
    bool WidgetContext::*fade;  // null: none
};
constexpr EColumn kPositionColumns[] = {EColumn::kXOrCentered, EColumn::kY};
constexpr EColumn kAlignXColumn[] = {EColumn::kAlignX};
constexpr EColumn kAlignYColumn[] = {EColumn::kAlignY};
constexpr EColumn kAlignXInParentColumn[] = {EColumn::kAlignXInParent};
constexpr EColumn kAlignYInParentColumn[] = {EColumn::kAlignYInParent};
constexpr EColumn kInColumns[] = {EColumn::kInDelay, EColumn::kInDuration};
constexpr EColumn kOutColumns[] = {EColumn::kOutDelay, EColumn::kOutDuration};
constexpr TPlacementKey kPlacementKeys[] = {
    {"position", kPositionColumns, nullptr},
    {"align", kAlignXColumn, nullptr},
    {"alignX", kAlignXColumn, nullptr},
    {"alignY", kAlignYColumn, nullptr},
    {"alignXInParent", kAlignXInParentColumn, nullptr},
    {"alignYInParent", kAlignYInParentColumn, nullptr},
    {"in", kInColumns, &WidgetContext::inEffect},
    {"out", kOutColumns, &WidgetContext::outEffect},
};

constexpr int kCenteredX = INT_MIN;
constexpr TWordNumber kCenteredWord[] = {{"centered", kCenteredX}};

// One value into the placement; false, with the fault kept, when its column does not take it.
bool ReadColumn(CDataFileReader& v, const Text& key, const Text& value, const Text& part, EColumn column,
                WidgetContext& into) {
    // A place farther than a screen from its anchor is on no screen.
    constexpr int kFar = ui_config::kMaxScreenSide;
    int read = 0;
    switch (column) {
        case EColumn::kName:
            return true;
        case EColumn::kX:
            return ReadField(v, key, value, part, -kFar, kFar, into.x);
        case EColumn::kXOrCentered:
            if (!ReadNumberOrWord(v, key, value, part, -kFar, kFar, kCenteredWord, read)) return false;
            if (read == kCenteredX) into.alignXInParent = 1;
            into.x = static_cast<short>(read == kCenteredX ? 0 : read);
            return true;
        case EColumn::kY:
            return ReadField(v, key, value, part, -kFar, kFar, into.y);
        case EColumn::kAlignX:
            return ReadAlign(v, key, value, part, false, into.alignX);
        case EColumn::kAlignXInParent:
            return ReadAlign(v, key, value, part, false, into.alignXInParent);
        case EColumn::kAlignY:
            return ReadAlign(v, key, value, part, true, into.alignY);
        case EColumn::kAlignYInParent:
            return ReadAlign(v, key, value, part, true, into.alignYInParent);
        case EColumn::kInEffect:
            return ReadFadeSwitch(v, key, value, part, into.inEffect);
        case EColumn::kInDelay:
            return ReadSeconds(v, key, value, part, into.inDelay);
        case EColumn::kInDuration:
            return ReadSeconds(v, key, value, part, into.inDuration);
        case EColumn::kOutEffect:
            return ReadFadeSwitch(v, key, value, part, into.outEffect);
        case EColumn::kOutDelay:
            return ReadSeconds(v, key, value, part, into.outDelay);
        case EColumn::kOutDuration:
            return ReadSeconds(v, key, value, part, into.outDuration);
    }
    return false;
}

// Every value of a line of those columns into `placement`, which changes only when all are good.
bool ReadColumns(CDataFileReader& v, const Text& key, const Text& value, std::span<const EColumn> columns,
                 WidgetContext& placement) {
    Text parts[std::size(kCreateV2Columns)];
    int count = 0;
    const int expected = static_cast<int>(columns.size());
    if (!SplitList(v, key, value, expected, expected, parts, count)) return false;
    WidgetContext read = placement;
    for (int i = 0; i < expected; ++i)
        if (!ReadColumn(v, key, value, parts[i], columns[static_cast<std::size_t>(i)], read)) return false;
    placement = read;
    return true;
}

}  // namespace

void CTemplateReader::SetWidgetProperty(Text& key, Text& value, TWidget* record) {
    if (record == nullptr && m_pTemplate != nullptr) record = m_pTemplate->LastWidget();
    if (record == nullptr) return;
    TDialog* dialog = AsDialogRecord(record);
    if (Is(value, "actions")) {
        m_bInActionsList = true;
        m_bInChildList = false;
        return;
    }
    if (Is(key, "child")) {
        m_bInChildList = true;
        m_bInActionsList = false;
        m_PlacementKeys.Open();
        if (dialog == nullptr) return;
        auto* placement = new WidgetContext();
        placement->name = NameOf(value);
        // A child is found by its name: of two placements of one name, the second would never be
        // found. Its placement is still kept, so that its lines are not taken for the first's.
        if (m_Children.Add(placement->name, m_Values.Line()) == CTwinCheck::EAdd::Twin)
            (void)m_Values.Refuse(key, value, "%s",
                                  DescribeTwin("child", placement->name.GetDataConst(), m_Children.FirstPlace(),
                                               m_Values.Line())
                                      .c_str());
        (void)AddToTemplateList(dialog->group.children, placement, 1);
        return;
    }
    if (m_bInActionsList) {
        if (dialog != nullptr) SetActionListEntry(dialog, key, value);
        return;
    }
    if (!m_bInChildList) {
        if (m_RecordKeys.Take(m_Values, key, value)) (void)record->SetProperty(key, value, m_Values);
        return;
    }
    if (dialog != nullptr) SetWidgetListEntryProperty(dialog, key, value);
}

void CTemplateReader::SetWidgetListEntryProperty(TDialog* record, Text& key, Text& value) {
    if (record == nullptr || record->group.children.count == 0) return;
    WidgetContext& context = *record->group.children.data[record->group.children.count - 1];
    if (!m_PlacementKeys.Take(m_Values, key, value)) return;
    if (Is(value, "centered")) {
        context.x = 0;
        context.alignXInParent = 1;
        return;
    }
    for (const TPlacementKey& entry : kPlacementKeys) {
        if (!Is(key, entry.key)) continue;
        if (ReadColumns(m_Values, key, value, entry.columns, context) && entry.fade != nullptr)
            context.*entry.fade = true;
        return;
    }
}

void CTemplateReader::SetActionListEntry(TDialog* record, Text& key, Text& value) {
    if (record == nullptr || !Is(key, "onCommand")) return;
    Text parts[2];
    int count = 0;
    Parser::GetSubStringsArrayVar(value, 2, parts, count);
    if (count < 2) return;
    const CommonString widgetId = NameOf(parts[0]);
    // A root runs the first binding of a widget: a second would be dropped without a word.
    if (m_Bindings.Add(widgetId, m_Values.Line()) == CTwinCheck::EAdd::Twin) {
        (void)m_Values.Refuse(
            key, value, "%s",
            DescribeTwin("command of the widget", widgetId.GetDataConst(), m_Bindings.FirstPlace(), m_Values.Line())
                .c_str());
        return;
    }
    ChildAction* binding = new ChildAction();
    binding->widgetId = widgetId;
    binding->action = NameOf(parts[1]);
    binding->event = kBindingEventClick;
    (void)AddToTemplateList(record->group.actions, binding, 1);
}

void CTemplateReader::SetActionProperty(Text& key, Text& value, TAction* action) {
    if (action == nullptr && m_pTemplate != nullptr) action = m_pTemplate->LastAction();
    if (action == nullptr) return;
    const bool destroy = Is(key, "destroy");
    const bool create = Is(key, "create");
    const bool createV2 = Is(key, "createV2");
    if (!destroy && !create && !createV2) return;
    if (!action->AddStep(destroy ? kStepDestroy : kStepCreate)) return;
    ActionStep& step = *action->steps.data[action->steps.count - 1];
    // Every value of the key: one left out would place, align or fade the widget by a default
    // nobody wrote.
    const std::span<const EColumn> columns = destroy  ? std::span<const EColumn>(kDestroyColumns)
                                             : create ? std::span<const EColumn>(kCreateColumns)
                                                      : std::span<const EColumn>(kCreateV2Columns);
    // The name stands even on a line refused: what the step names is still told right.
    Text name[1];
    int count = 0;
    Parser::GetSubStringsArrayVar(value, 1, name, count);
    if (count == 1) step.name = NameOf(name[0]);
    // A record created twice by one action makes two widgets of one id: a lookup or a destroy
    // finds only the first, and the other stays.
    if (!destroy && count == 1 && m_Creates.Add(step.name, m_Values.Line()) == CTwinCheck::EAdd::Twin)
        (void)m_Values.Refuse(
            key, value, "%s",
            DescribeTwin("widget to create", step.name.GetDataConst(), m_Creates.FirstPlace(), m_Values.Line()).c_str());
    (void)ReadColumns(m_Values, key, value, columns, step.context);
}
