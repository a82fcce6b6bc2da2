#pragma once

class QPlainTextEdit;
class QWidget;

// The focused input turns light yellow (12648447) and goes back to the window colour on leaving.
void enableFocusColour(QWidget *input);
// Enter in the input moves the focus to the next input, as Tab does.
void enableEnterMovesNext(QWidget *input);
// A multi-line box that takes no more than maxLength characters: what goes beyond is cut off, the
// caret staying where the clerk typed.
void limitLength(QPlainTextEdit *box, int maxLength);

constexpr unsigned kFocusColourValue = 12648447; // 0x00BBGGRR: RGB 255, 255, 192
