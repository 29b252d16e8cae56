#pragma once
// The clock tree without a module: the bus, core, PCI, fractional-divider and PSC master
// clocks computed from the reset-configuration word and the divider registers, and the
// frequency warnings of the result.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cdm {

// PORCFG_READ_ONLY fields.
constexpr uint32_t kPllBypass = 0x10000, kVcoDoubled = 0x80, kVcoX12 = 0x40, kXlbDiv8 = 0x20,
                          kCorePllMask = 0x1F;
constexpr int kCoreChoices = 20;
// MCLK_PSCn_INIT fields.
constexpr uint32_t kMclkEnable = 0x8000, kMclkDividerMask = 0x01FF;

// What the clock chain is computed from.
struct Inputs {
    uint32_t porcfg = 0xC08;
    uint32_t ipbSel = 0x01, pciSel = 0x01, fdEnable = 0, fdCounters = 0;
    std::array<uint32_t, 4> mclk{0x800F, 0x800F, 0x800F, 0x800F}; // PSC1, PSC2, PSC3, PSC6
    float ext = 0; // MHz
    bool operator==(const Inputs&) const = default;
};
// The chain in MHz.
struct Clocks {
    float multiplier = 0, fvco = 0, fsystem = 0, xlb = 0, pllout = 0, core = 0, ipb = 0, pci = 0, fd = 0;
    std::array<float, 4> mclk{};
    int coreChoice = 0;
};
// A choice of the core PLL: its text and the ratio of core to XL bus clock.
struct CorePll {
    const char* text;
    int numerator;
    int denominator;
};
struct ClockWarning {
    int id;
    bool active;
    std::string text;
};

// The frequency warnings' ids in the clock module's form.
enum : int {
    kWarnFvco = 1630, kWarnXlb = 1631, kWarnCore = 1632, kWarnCorePll = 1633, kWarnIpb = 1634, kWarnPci = 1635,
};

Clocks Compute(const Inputs& in);
// The frequency warnings 1630 to 1635 for these clocks, in id order.
std::vector<ClockWarning> ClockWarnings(const Clocks& c, bool quorixB);
// Core PLL list: choice of a 5-bit configuration value, and the lowest value of a choice.
int CoreChoice(uint32_t pllConfig);
uint32_t CoreConfig(int choice);
const std::array<const char*, kCoreChoices>& CoreChoiceTexts();
const CorePll& CorePllOf(int choice);
// Divisor of a fractional-divider phase code.
int PhaseDivisor(uint32_t code);

} // namespace cdm
