/*
 * Computes the whole clock tree in MHz from register values, with no state kept between calls.
 * Compute works downwards from the external clock through the system PLL to the XL bus, and from
 * there to the core, IP bus and PCI clocks, while the fractional divider and the PSC master clocks
 * branch off F_SYSTEM. ClockWarnings then judges the finished result. The core PLL tables are
 * shared by Compute, the warnings and the list functions, and a choice is an index into kCorePll
 * throughout.
 */
#include "modules/system/ClockChain.h"

#include <cmath>

namespace cdm {

namespace {

// The order is fixed: kCoreChoiceOf stores these indexes, and Compute treats entries up to 16 as
// running and those after it as giving no core clock.
const CorePll kCorePll[kCoreChoices] = {
    {"XL BUS x 2.0 (x4/2)", 4, 2},   {"XL BUS x 2.0 (x8/4)", 8, 4},   {"XL BUS x 2.5 (x5/2)", 5, 2},
    {"XL BUS x 2.5 (x10/4)", 10, 4}, {"XL BUS x 3.0 (x6/2)", 6, 2},   {"XL BUS x 3.0 (x12/4)", 12, 4},
    {"XL BUS x 3.5 (x7/2)", 7, 2},   {"XL BUS x 4.0 (x8/2)", 8, 2},   {"XL BUS x 4.5 (x9/2)", 9, 2},
    {"XL BUS x 5.0 (x10/2)", 10, 2}, {"XL BUS x 5.5 (x11/2)", 11, 2}, {"XL BUS x 6.0 (x12/2)", 12, 2},
    {"XL BUS x 6.5 (x13/2)", 13, 2}, {"XL BUS x 7.0 (x14/2)", 14, 2}, {"XL BUS x 7.5 (x15/2)", 15, 2},
    {"XL BUS x 8.0 (x16/2)", 16, 2}, {"Core PLL bypassed", 1, 1},     {"Core PLL off", 0, 1},
    {"Not impl. (don't use)", 0, 1}, {"Reserved (don't use)", 0, 1},
};

// Choice of every 5-bit ppc_pll_cfg value.
const int kCoreChoiceOf[32] = {
    18, 18, 18, 16, 0,  1,  2,  8,  4,  10, 7,  9,  18, 11, 6,  17, // 0x00..0x0F
    5,  3,  12, 16, 13, 19, 14, 19, 18, 19, 19, 19, 15, 19, 19, 17, // 0x10..0x1F
};

// Turns infinity and NaN into 0, so an absurd input reads as a stopped clock further down the
// chain.
float Finite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

int CoreChoice(uint32_t pllConfig)
{
    return kCoreChoiceOf[pllConfig & kCorePllMask];
}

uint32_t CoreConfig(int choice)
{
    // Several values can share a choice, and the upward scan returns the lowest: choice 17 stands
    // at 0x0F and 0x1F and yields 0x0F. Each choice from 0 to 19 occurs in the table, so the final
    // return serves only numbers outside the list.
    for (uint32_t v = 0; v < 32; ++v)
        if (kCoreChoiceOf[v] == choice)
            return v;
    return 0;
}

const std::array<const char*, kCoreChoices>& CoreChoiceTexts()
{
    static const std::array<const char*, kCoreChoices> texts = [] {
        std::array<const char*, kCoreChoices> t{};
        for (int i = 0; i < kCoreChoices; ++i)
            t[static_cast<size_t>(i)] = kCorePll[i].text;
        return t;
    }();
    return texts;
}

const CorePll& CorePllOf(int choice)
{
    // There is no range check; the caller must pass 0 to kCoreChoices - 1.
    return kCorePll[choice];
}

int PhaseDivisor(uint32_t code)
{
    // Codes 3, 4 and 5 all divide by 11, and 6 and 7 continue with the smallest divisors.
    static const int kDivisor[8] = {8, 9, 10, 11, 11, 11, 6, 7};
    return kDivisor[code & 7];
}

Clocks Compute(const Inputs& in)
{
    Clocks c;
    const uint32_t por = in.porcfg;
    const float ext = in.ext;
    const bool doubled = (por & kVcoDoubled) != 0;

    float m;
    // Written as a negated comparison so that NaN also counts as no clock.
    if (!(ext > 0.0f))
        m = 0.0f;
    else if (por & kPllBypass)
        m = 1.0f;
    else {
        m = (por & kVcoX12) ? 12.0f : 16.0f;
        if (doubled)
            m = m + m;
    }
    c.multiplier = m;
    c.fvco = Finite(m * ext);
    // The doubling halves F_SYSTEM even when the PLL is bypassed.
    c.fsystem = doubled ? c.fvco / 2.0f : c.fvco;
    // With the default porcfg 0xC08 and a 33 MHz input, the multiplier is 16, FVCO and F_SYSTEM
    // are 528 and the XL bus is 132 MHz. Core value 8 selects x6/2, giving a PLL output of 792 and
    // a core clock of 396 MHz.
    c.xlb = c.fsystem * ((por & kXlbDiv8) ? 0.125f : 0.25f);

    c.coreChoice = CoreChoice(por);
    // For the off, not implemented and reserved choices, pllout and core keep their initial 0.
    if (c.coreChoice <= 16) {
        const CorePll& p = kCorePll[c.coreChoice];
        c.pllout = Finite(static_cast<float>(p.numerator) * c.xlb);
        c.core = c.pllout / static_cast<float>(p.denominator);
    }

    c.ipb = c.xlb * ((in.ipbSel & 0x01) ? 0.5f : 1.0f);
    switch (in.pciSel & 0x03) {
    case 0:
        c.pci = c.ipb;
        break;
    case 1:
        c.pci = c.ipb * 0.5f;
        break;
    case 2:
        c.pci = c.xlb * 0.25f;
        break;
    default:
        c.pci = 0.0f;
        break;
    }

    if (in.fdEnable & 0x01) {
        int sum = 0;
        // The output averages four phases: codes 0, 1, 2, 6 give 8 + 9 + 10 + 6 = 33, so F_SYSTEM
        // is multiplied by 4/33.
        for (int shift : {12, 8, 4, 0})
            sum += PhaseDivisor((in.fdCounters >> shift) & 0x07);
        c.fd = 4.0f / static_cast<float>(sum) * c.fsystem;
    }

    for (size_t i = 0; i < c.mclk.size(); ++i) {
        const uint32_t r = in.mclk[i];
        // The register holds the divider minus one: 0x800F is enabled and divides by 16.
        const uint32_t v = (r & kMclkDividerMask) + 1;
        c.mclk[i] = ((r & kMclkEnable) && v >= 1 && v <= 512) ? c.fsystem / static_cast<float>(v) : 0.0f;
    }
    return c;
}

std::vector<ClockWarning> ClockWarnings(const Clocks& c, bool quorixB)
{
    // coreChoice indexes the table unchecked, so pass clocks that came from Compute or a choice
    // within the list.
    const int den = kCorePll[c.coreChoice].denominator;
    std::vector<ClockWarning> w;
    // All six entries are returned each time, with active telling which apply. A multiplier of 1
    // or 0 means the PLL is bypassed or has no input, so its range is not tested.
    w.push_back({kWarnFvco, c.multiplier > 1.0f && (c.fvco < 250.0f || c.fvco > 800.0f),
                 "System PLL Output Clock frequency (FVCO) should be kept between 250 and 800 MHz"});
    w.push_back({kWarnXlb, c.xlb > 133.0f, "XL Bus Clock frequency (=Memory clock) should be kept below 133 MHz"});
    if (quorixB)
        w.push_back({kWarnCore, c.core > 533.0f,
                     "Halyon Core Clock frequency should be kept below 533 MHz (see QuorixB Hardware Specification)"});
    else
        w.push_back({kWarnCore, c.core > 400.0f,
                     "Halyon Core Clock frequency should be kept below 400 MHz (see Quorix Hardware Specification)"});
    // Without a clock the PLL is not running out of range: no warning for a PLL output of 0.
    w.push_back({kWarnCorePll, den >= 2 && c.pllout > 0.0f && (c.pllout < 400.0f || c.pllout > 1200.0f),
                 "Halyon Core PLL Output Clock frequency should be kept between 400 and 1200 MHz (see Quorix Hardware Specification)"});
    w.push_back({kWarnIpb, c.ipb > 133.0f, "IP Bus Clock frequency should be kept below 133 MHz"});
    w.push_back({kWarnPci, c.pci > 66.0f, "PCI Clock frequency should be kept below 66 MHz"});
    return w;
}

} // namespace cdm
