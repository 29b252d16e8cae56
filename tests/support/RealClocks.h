#pragma once
// The crystals boards are really built with (25, 27, 33.333333 and 66.666666 MHz) and the
// clocks the clock chain gives from them with the reset clock settings (F_VCO = 16 x EXT,
// F_SYSTEM = F_VCO, XL bus = F_SYSTEM / 4, MCLK = F_SYSTEM / 16) and either IP bus divider.
// Computed here, in single precision as the chip documentation computes them, never by asking
// the clock module: the module tests compare what a module shows with arithmetic of their own.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct RealClock {
    long long extHz = 0; // APPCFG_EXTCLK
    bool ipbFull = false; // IP bus clock = XL bus / 1 (CDM_IPB_CLK_SEL_INIT 0x00) instead of / 2
    float ext = 0, fsystem = 0, xlb = 0, ipb = 0, mclk = 0; // MHz, single precision

    // The header lines that give these clocks, to put before a test project's own lines.
    std::string Header() const
    {
        char buf[128];
        std::snprintf(buf, sizeof buf, "#define APPCFG_EXTCLK %lldL\n#define CDM_IPB_CLK_SEL_INIT 0x%02XU\n", extHz,
                      ipbFull ? 0u : 1u);
        return buf;
    }
    // The IP bus clock in Hz as the modules take it: MHz x 1 000 000 in single precision.
    float IpbHz() const { return ipb * 1000000.0f; }
    std::string Name() const
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "EXT %lld Hz, IPB = XLB / %d", extHz, ipbFull ? 1 : 2);
        return buf;
    }
};

inline RealClock MakeRealClock(long long extHz, bool ipbFull)
{
    RealClock c;
    c.extHz = extHz;
    c.ipbFull = ipbFull;
    // The header's Hz divided by 1 000 000, kept in single precision.
    c.ext = static_cast<float>(static_cast<double>(extHz) / 1000000.0);
    // The clock chain with the reset registers.
    const float multiplier = 16.0f;
    const float fvco = multiplier * c.ext;
    c.fsystem = fvco;
    c.xlb = c.fsystem * 0.25f;
    c.ipb = ipbFull ? c.xlb * 1.0f : c.xlb * 0.5f;
    c.mclk = c.fsystem / 16.0f;
    return c;
}

inline const std::vector<long long>& RealCrystalsHz()
{
    static const std::vector<long long> kHz = {25000000LL, 27000000LL, 33333333LL, 66666666LL};
    return kHz;
}

// Every crystal with both IP bus dividers.
inline std::vector<RealClock> RealClocks()
{
    std::vector<RealClock> all;
    for (long long hz : RealCrystalsHz())
        for (bool full : {false, true})
            all.push_back(MakeRealClock(hz, full));
    return all;
}

// The texts of ShowFrequency and ShowTime with their unit, written out for the tests:
// "%.5f" without trailing zeros and point, then the prefix and unit.
inline std::string ExpectedNumberText(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5f", v);
    std::string t = buf;
    if (t.find('.') != std::string::npos) {
        while (!t.empty() && t.back() == '0')
            t.pop_back();
        if (!t.empty() && t.back() == '.')
            t.pop_back();
    }
    return t;
}

inline std::string ExpectedFrequencyText(float hz, const char* zeroText = "OFF")
{
    if (hz == 0)
        return zeroText;
    double v = hz;
    std::string suffix;
    if (v > 0) {
        if (v > 500000) {
            suffix = " MHz";
            v *= 0.000001;
        } else if (v > 500) {
            suffix = " kHz";
            v *= 0.001;
        } else {
            suffix = " Hz";
        }
    }
    return ExpectedNumberText(v) + suffix;
}

inline std::string ExpectedTimeText(float seconds, const char* zeroText = "OFF")
{
    if (seconds == 0)
        return zeroText;
    double v = seconds;
    std::string unit;
    if (v > 0) {
        if (v > 0.5) {
            unit = " sec";
        } else if (v > 0.0001) {
            unit = " ms";
            v *= 1000.0;
        } else {
            unit = " us";
            v *= 1000000.0;
        }
    }
    return ExpectedNumberText(v) + unit;
}
