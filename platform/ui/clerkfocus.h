#pragma once

class QFocusEvent;
class QWidget;

// Tells the focus the clerk moves (a click, Tab or Backtab, a shortcut, a click that also activates its
// window) from the focus Qt moves by itself: a hidden panel or editor handing its focus on (which Qt
// reports as a Tab), a closed box or an activated window giving it back. Inputs whose focus starts
// something (a new document) react to the clerk's moves only. The input is the widget that takes the
// focus.
bool isClerkFocus(const QFocusEvent *event, const QWidget *input);

// Whether a focus-out is the input being left: the clerk moving on, the form moving the focus on
// itself, or the input hiding. A box, a pop-up, the menu bar or another window taking the focus for a
// while is no leaving (the input gets it back there), nor is the input's own sub-window taking a click
// on its toolbar or frame and handing the focus straight back. Inputs that reformat, check or hide
// themselves on leaving ask this.
bool isClerkFocusOut(const QFocusEvent *event, const QWidget *input);

// Starts watching the Tab keys and the clicks, once per program; a form that asks isClerkFocus calls
// it when made.
void watchClerkFocus();

// While one lives, focus moved with the Tab reason counts as the clerk's (Enter moving on as Tab does).
class ClerkFocusMove {
public:
    ClerkFocusMove();
    ~ClerkFocusMove();
    ClerkFocusMove(const ClerkFocusMove &) = delete;
    ClerkFocusMove &operator=(const ClerkFocusMove &) = delete;
};
