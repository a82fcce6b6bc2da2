#pragma once

class QFocusEvent;

// Tells the focus the clerk moves (a click, Tab or Backtab, a shortcut) from the focus Qt moves by
// itself: a hidden panel or editor handing its focus on (which Qt reports as a Tab), a closed box or
// an activated window giving it back. Inputs whose focus starts something (a new document) react to
// the clerk's moves only.
bool isClerkFocus(const QFocusEvent *event);

// Starts watching the Tab keys, once per program; a form that asks isClerkFocus calls it when made.
void watchClerkFocus();

// While one lives, focus moved with the Tab reason counts as the clerk's (Enter moving on as Tab does).
class ClerkFocusMove {
public:
    ClerkFocusMove();
    ~ClerkFocusMove();
    ClerkFocusMove(const ClerkFocusMove &) = delete;
    ClerkFocusMove &operator=(const ClerkFocusMove &) = delete;
};
