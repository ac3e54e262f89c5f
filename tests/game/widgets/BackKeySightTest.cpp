// Which of a screen's dialogs the back key meets, by what the player sees of each: two dialogs one
// over the other, each standing, on its way in (waiting for its fade, under or past half way),
// on its way out or hidden, and a widget that is no dialog over them.
#include "game/widgets/BackKeySight.h"

#include <gtest/gtest.h>

#include "ui/Dialog.h"

namespace {

enum class EState { Standing, Waiting, Coming, HalfIn, Leaving, Hidden };

// Ten seconds in the UI's 24.8 seconds: a fade that does not end within the test.
constexpr FIXED_FLOAT kTenSeconds = 10 * 256;

// A dialog on screen, modal as a dialog record makes it by default.
XDialog* ModalDialog(XDialog& screen) {
    auto* dialog = new XDialog(&screen, nullptr, nullptr, nullptr);
    dialog->SetModal(true);
    return dialog;
}

// Puts a dialog in that state by its own fades and one tick of them, as a screen's update runs it.
void Put(XDialog* dialog, EState state) {
    if (state == EState::Waiting) dialog->SheduleCreateWithEffect(kTenSeconds, kTenSeconds);
    if (state == EState::Coming || state == EState::HalfIn) dialog->SheduleCreateWithEffect(0, kTenSeconds);
    if (state == EState::Leaving) dialog->SheduleDestroyWithEffect(0, kTenSeconds);
    if (state == EState::Hidden) dialog->Hide();
    dialog->RunProcess();
    if (state == EState::HalfIn) dialog->ApplyOpacity(kOpacityFull / 2);
}

TEST(BackKeySight, TheTopmostDialogThePlayerSeesOrSeesLeaving) {
    enum EWhich { kNone, kLower, kUpper };
    const struct {
        const char* why;
        EState lower, upper;
        EWhich top;  // the dialog the key meets
        ESight sightOfTop;
    } cases[] = {
        {"both standing: the upper", EState::Standing, EState::Standing, kUpper, ESight::Seen},
        {"the upper waiting for its fade: the one under it", EState::Standing, EState::Waiting, kLower, ESight::Seen},
        {"the upper just coming in: the one under it", EState::Standing, EState::Coming, kLower, ESight::Seen},
        {"the upper half way in", EState::Standing, EState::HalfIn, kUpper, ESight::Seen},
        {"the upper leaving", EState::Standing, EState::Leaving, kUpper, ESight::Leaving},
        {"the upper hidden", EState::Standing, EState::Hidden, kLower, ESight::Seen},
        {"the upper coming over one leaving: the one leaving", EState::Leaving, EState::Coming, kLower,
         ESight::Leaving},
        {"the upper waiting over one leaving", EState::Leaving, EState::Waiting, kLower, ESight::Leaving},
        {"both coming: none", EState::Coming, EState::Coming, kNone, ESight::Unseen},
        {"one waiting over one coming: none", EState::Coming, EState::Waiting, kNone, ESight::Unseen},
        {"the lower hidden, the upper coming: none", EState::Hidden, EState::Coming, kNone, ESight::Unseen},
        {"the upper standing over one coming", EState::Coming, EState::Standing, kUpper, ESight::Seen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        XDialog screen(nullptr, nullptr, nullptr, nullptr);
        XDialog* lower = ModalDialog(screen);
        XDialog* upper = ModalDialog(screen);
        Put(lower, c.lower);
        Put(upper, c.upper);
        XWidget* expected = c.top == kLower ? lower : c.top == kUpper ? upper : nullptr;
        EXPECT_EQ(TopSightedDialog(&screen), expected);
        EXPECT_EQ(SightOfDialog(expected), c.sightOfTop);
    }
}

// A widget that is no modal dialog (scenery, a button) is never what the key meets, whatever it covers.
TEST(BackKeySight, AWidgetThatIsNoDialogIsPassedOver) {
    XDialog screen(nullptr, nullptr, nullptr, nullptr);
    XDialog* dialog = ModalDialog(screen);
    auto* scenery = new XWidget(&screen, nullptr, nullptr, nullptr);
    ASSERT_FALSE(scenery->IsModal());
    EXPECT_EQ(TopSightedDialog(&screen), dialog);
    dialog->SetModal(false);
    EXPECT_EQ(TopSightedDialog(&screen), nullptr) << "a dialog that is not modal lets the screen answer";
}

}  // namespace
