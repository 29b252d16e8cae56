/*
 * Reads the four clock frequencies from the document's clock source and turns them into display
 * text, with an empty optional for a clock that has no usable value.
 */
#include "app/ClockSummary.h"

#include "core/ClockSource.h"
#include "core/ModuleBase.h"
#include "core/ProjDocBase.h"
#include "core/TextUtil.h"

#include <cmath>

ClockSummary ClockSummary::Of(const CProjDocBase& doc)
{
    ClockSummary s;
    s.target = doc.Globals().chip;
    const IClockSource* src = FindClockSource(&doc);
    if (!src)
        return s;
    auto take = [&](int which) -> std::optional<float> {
        float v = src->ClockQuery(which);
        // Zero, negative, infinite and NaN answers become empty, so Text shows them as "n/a".
        if (std::isfinite(v) && v > 0)
            return v;
        return std::nullopt;
    };
    s.xlb = take(IClockSource::XLB);
    s.core = take(IClockSource::CORE);
    s.ipb = take(IClockSource::IPB);
    s.pci = take(IClockSource::PCI);
    return s;
}

std::string ClockSummary::Text(const std::optional<float>& mhz)
{
    if (!mhz)
        return "n/a";
    return ormix::FormatDouble(*mhz, "%.3f") + " MHz";
}
