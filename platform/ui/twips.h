#pragma once

#include <QtGlobal>

// Layouts are given in twips; 15 twips make one pixel.
constexpr int twips(int n)
{
    return n >= 0 ? (n + 7) / 15 : -((-n + 7) / 15);
}

constexpr int toTwips(int pixels)
{
    return pixels * 15;
}
