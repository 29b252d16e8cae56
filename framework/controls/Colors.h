#pragma once
// Readable colours: the colour words of the forms as palette colours.
#include "forms/FormColors.h"

#include <QColor>

inline QColor ToQColor(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
// Contrast ratio of two colours, from 1 (same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// A fixed colour as it should be drawn on a background: unchanged on light backgrounds; on
// dark ones a lighter colour of the same hue that reads at 4.5:1 or better.
QColor ReadableColor(int color, const QColor& background);
constexpr double kMinContrast = 4.5;
