/*
 * Computes the relative luminance of sRGB colours, derives contrast ratios from it, and uses both
 * to lighten a fixed colour on a dark background.
 */
#include "controls/Colors.h"

#include <algorithm>
#include <cmath>

namespace {

double Channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c)
{
    return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableColor(int color, const QColor& background)
{
    const QColor fixed = ToQColor(color);
    // Light backgrounds keep the colours the forms were designed with.
    if (Luminance(background) >= 0.18)
        return fixed;
    float h = 0, s = 0, l = 0, a = 1;
    fixed.getHslF(&h, &s, &l, &a);
    // Lightness rises in steps of 0.02 from the colour's own value, so the first match is the
    // least change that reads well; if none does, white is returned.
    for (float light = l; light <= 1.0f; light += 0.02f) {
        const QColor c = QColor::fromHslF(h, s, std::min(light, 1.0f));
        if (ContrastRatio(c, background) >= kMinContrast)
            return c;
    }
    return QColor(Qt::white);
}
