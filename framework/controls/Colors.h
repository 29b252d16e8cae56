#pragma once
// Colours as 0x00BBGGRR words; -1 stands for the default colour.
constexpr int OrmixRgb(int r, int g, int b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr int kDefaultColor = -1;
constexpr int kWarningTextColor = OrmixRgb(128, 0, 0);
constexpr int kInvalidInputBack = OrmixRgb(255, 192, 192);
constexpr int kChangedRegisterColor = OrmixRgb(192, 0, 0);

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
