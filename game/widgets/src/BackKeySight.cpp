#include "game/widgets/BackKeySight.h"

#include "game/widgets/FocusedTutorial.h"
#include "ui/Root.h"
#include "ui/Widget.h"

namespace {

// A layer on its way in is what the player sees once it is half way there: below that the screen
// under it still shows through more than it covers.
constexpr double kSeenShare = 0.5;

}  // namespace

ESight SightOfHint(const CFocusedTutorial* hint) {
    if (hint == nullptr || hint->IsFinished()) return ESight::Unseen;
    if (hint->IsFading()) return ESight::Leaving;
    return hint->GetAlpha() >= kTutorialMaxAlpha * kSeenShare ? ESight::Seen : ESight::Unseen;
}

ESight SightOfDialog(XWidget* dialog) {
    if (dialog == nullptr || !dialog->IsVisible()) return ESight::Unseen;
    if (dialog->IsFadingOut()) return ESight::Leaving;
    if (dialog->IsWaitingToFadeIn()) return ESight::Unseen;
    if (dialog->IsFadingIn() && dialog->GetOpacity() < kOpacityFull * kSeenShare) return ESight::Unseen;
    return ESight::Seen;
}

XWidget* TopSightedDialog(CXElement* screen) {
    if (screen == nullptr) return nullptr;
    for (int i = screen->GetChildCount() - 1; i >= 0; --i) {
        CXElement* child = screen->GetChildPtrAt(i);
        if (child == nullptr || !child->IsWidget() || !child->IsModal()) continue;
        auto* dialog = static_cast<XWidget*>(child);
        if (SightOfDialog(dialog) != ESight::Unseen) return dialog;
    }
    return nullptr;
}

void AnswerBackKeyOnDialog(XRoot* screen, XWidget* dialog) {
    if (screen == nullptr || SightOfDialog(dialog) != ESight::Seen) return;
    (void)screen->DoBackActionOf(dialog->GetRecord() != nullptr ? dialog->GetRecord()->name.GetDataConst() : nullptr);
}
