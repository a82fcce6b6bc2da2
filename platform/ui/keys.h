#pragma once

class QKeyEvent;

// Key codes as the forms' handlers compare them (the desktop's virtual-key numbers).
namespace vbKey {
constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int Apps = 93; // the Applications (context menu) key
constexpr int F1 = 112;
} // namespace vbKey

// The key's code for KeyDown (0 when it has none), its shift state (1 Shift, 2 Ctrl, 4 Alt),
// and its character for KeyPress (0 when it types none).
int vbKeyCode(const QKeyEvent *event);
int vbShiftState(const QKeyEvent *event);
int vbKeyAscii(const QKeyEvent *event);
