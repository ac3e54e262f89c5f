#pragma once
// What the back key meets on a screen, by what the player sees: the layers over a screen (its
// modal dialogs, and the first-run hint its host draws over them) come and go with fades, and a
// layer only takes the back key once it is on screen. One layer that is still on its way in
// (waiting for its fade, or less than half way in) is passed over, and the key goes to what lies
// under it; one on its way out takes the key and nothing more happens, as its close has already
// been asked for. The game's back-key table asks these for every screen it routes to a dialog or
// a hint.
//
// Depends on: ui (widget fades and opacity, the screen root's back actions), the hint overlays
// (FocusedTutorial.h). Main thread only.

class CFocusedTutorial;
class CXElement;
class XRoot;
class XWidget;

enum class ESight {
    Unseen,   // not on screen yet (or gone): the back key goes past it
    Leaving,  // fading out: it takes the back key, which then does nothing
    Seen,     // on screen: the back key is its own
};

// How a hint stands: null or finished: Unseen; fading out: Leaving; shown: Seen from half its full
// strength (kTutorialMaxAlpha) on, Unseen below.
[[nodiscard]] ESight SightOfHint(const CFocusedTutorial* hint);
// How a dialog stands: null or not visible: Unseen; fading out: Leaving; waiting for its fade-in,
// or fading in below half the full opacity: Unseen; else Seen.
[[nodiscard]] ESight SightOfDialog(XWidget* dialog);
// The topmost modal child of screen that is not Unseen, or null (null screen: null). Children are
// drawn in their order, so the last one is on top.
[[nodiscard]] XWidget* TopSightedDialog(CXElement* screen);
// The back key on the dialog of screen that took it (TopSightedDialog): one the player sees closes
// as its close button would, by the back action that undoes what opened it, even where a dialog
// still on its way in stands over it (that one stays, and comes in); one fading out is left alone,
// and so is one that no back action closes.
void AnswerBackKeyOnDialog(XRoot* screen, XWidget* dialog);
