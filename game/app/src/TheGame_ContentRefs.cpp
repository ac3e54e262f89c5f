// What the content names and the code asks for, looked up once every table is read (the last step
// of the start-up loader): a sprite set, a text or a style that is not there would show as a button
// without its picture, a black screen, an empty caption or a caption in another style, with
// nothing said. The first missing
// one ends the start-up, named with the member that asks for it.
#include "core/LocManager2.h"
#include "core/SafeFormat.h"
#include "game/app/TheGame.h"
#include "sprites/SpriteSet.h"
#include "sprites/SpriteSetManager.h"
#include "ui/Template.h"
#include "ui/TemplateCache.h"
#include "ui/TemplateCheck.h"
#include "ui/TemplateReferences.h"
#include "ui/UILayout.h"

namespace {

// The names the code looks up, from content/code_refs.txt (game/CMakeLists.txt writes them).
constexpr const char* kCodeTexts[] = {
#include "Required_text.inc"
};
constexpr const char* kCodeSets[] = {
#include "Required_set.inc"
};
// The buttons the code hit-tests by their rectangle (null ends the list, which may be empty).
constexpr const char* kCodeRectHits[] = {
#include "Required_recthit.inc"
    nullptr};
// Below this a record's size is no size: its rectangle shrinks to what it draws.
constexpr int kLeastHitSize = 2;

// The one template the screens are built from.
constexpr const char* kTemplateFile = "ui_main.txt";
constexpr const char* kTextTable = "Lang\\texts.csv";

}  // namespace

bool CTheGame::CheckContentReferences(CommonString& failure) {
    CLocManager2* loc = GetLocManager();
    const auto hasText = [loc](const char* key) { return loc != nullptr && loc->LoadString(key).Length() > 0; };
    for (const char* key : kCodeTexts) {
        if (hasText(key)) continue;
        failure = CommonString(kTextTable) + CommonString(" has no text for the key ") + CommonString(key) +
                  CommonString(", which the game asks for");
        return false;
    }
    const CSpriteSetManager* sets = GetSpriteSetManager();
    const auto declared = [sets](const char* name) { return sets != nullptr && sets->GetSpriteSetNamed(name) != nullptr; };
    for (const char* name : kCodeSets) {
        if (declared(name)) continue;
        failure = CommonString("no sprite table declares the sprite set ") + CommonString(name) +
                  CommonString(", which the game asks for");
        return false;
    }
    const CommonString member = GetUIDirectory() + CommonString(kTemplateFile);
    // Read into the cache the screens share, so that it is read once.
    const TTemplate* templ = CachedTemplateOf(this, kTemplateFile);
    if (templ == nullptr) {
        failure = member + CommonString(" cannot be read");
        return false;
    }
    bool ok = true;
    ForEachTemplateImage(*templ, [&](const TTemplateImageRef& ref) {
        if (!ok || !ref.isSet) return;
        const CSpriteSet* set = sets != nullptr ? sets->GetSpriteSetNamed(ref.name.GetDataConst()) : nullptr;
        if (set == nullptr) {
            failure = member + CommonString(": the widget ") + ref.record->name +
                      CommonString(" names the sprite set ") + ref.name + CommonString(" (its ") +
                      CommonString(ref.part) + CommonString("), which no sprite table declares");
            ok = false;
        } else if (set->DeclaredFrames() < ref.drawnFrames) {
            // A frame past the set's is drawn as nothing.
            failure = member + CommonString(": the widget ") + ref.record->name + CommonString(" draws ") +
                      SafeFormat("%d frames", {ref.drawnFrames}) + CommonString(" of the sprite set ") + ref.name +
                      CommonString(" (its ") + CommonString(ref.part) + CommonString("), which ") +
                      (set->m_Source.Length() > 0 ? set->m_Source : CommonString("its table")) +
                      SafeFormat(" declares with %d", {set->DeclaredFrames()});
            ok = false;
        }
    });
    if (!ok) return false;
    // The one template holds every record and action the screens name.
    std::vector<std::string> faults = FindTemplateReferenceFaults(*templ, member.GetDataConst());
    CUILayout* styles = UILayout();
    const std::vector<std::string> unstyled = FindTemplateStyleFaults(
        *templ, member.GetDataConst(),
        [styles](const CommonString& id) { return styles != nullptr && styles->GetStyleById(id) != nullptr; });
    faults.insert(faults.end(), unstyled.begin(), unstyled.end());
    if (!faults.empty()) {
        failure = CommonString(faults[0].c_str());
        return false;
    }
    // A button hit-tested by its rectangle answers only on the pixels it draws when it gives no size.
    for (const char* id : kCodeRectHits) {
        const TWidget* record = id != nullptr ? const_cast<TTemplate*>(templ)->GetWidget(id) : nullptr;
        if (record == nullptr || (record->width >= kLeastHitSize && record->height >= kLeastHitSize)) continue;
        failure = member + CommonString(": the widget ") + record->name +
                  CommonString(" is hit-tested by its rectangle but gives no size (\"size = w, h\" of 2 pixels or more)");
        return false;
    }
    for (int w = 0; w < templ->widgets.count; ++w) {
        const TWidget* record = templ->widgets.data[w];
        if (record == nullptr || record->txtid.Length() == 0 || hasText(record->txtid.GetDataConst())) continue;
        failure = member + CommonString(": the widget ") + record->name + CommonString(" asks for the text ") +
                  record->txtid + CommonString(", which ") + CommonString(kTextTable) + CommonString(" lacks");
        return false;
    }
    return true;
}
