#include "modules/serial/CanBitTiming.h"

#include "core/TextUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace ormix;

namespace can {

namespace {

std::string G(double v)
{
    return FormatDouble(v, "%g");
}

} // namespace

// Works on the values as shown, so a segment of 2 is passed as 2. The first broken rule is
// returned, and later ones stay unreported.
Rule CheckTiming(const Timing& t)
{
    if (t.extal) {
        if (t.tseg2 > 7)
            return Rule::Tseg2WithExtal;
        if (t.prescaler == 1)
            return Rule::PrescalerWithExtal;
    }
    if (t.tseg2 < 2)
        return Rule::Tseg2TooLow;
    if (t.tseg2 == 2) {
        if (t.tseg1 < 5 || t.tseg1 > 10)
            return Rule::Tseg1WithTseg2Of2;
        if (t.prescaler == 1)
            return Rule::PrescalerWithTseg2Of2;
    } else {
        // With TIME_SEG2 at 5, TIME_SEG1 may run from 6 to 13.
        if (t.tseg1 <= t.tseg2)
            return Rule::Tseg1NotAboveTseg2;
        if (t.tseg1 > t.tseg2 + 8)
            return Rule::Tseg1AboveTseg2Plus8;
    }
    if (t.sjw < 1 || t.sjw > std::min(t.tseg2, 4))
        return Rule::Sjw;
    // The leading 1 is SYNC_SEG, which has a fixed length of one quantum.
    const int n = 1 + t.tseg1 + t.tseg2;
    if (n < 8 || n > 25)
        return Rule::QuantaSum;
    return Rule::Valid;
}

const char* RuleMessage(Rule r)
{
    switch (r) {
    case Rule::Valid:
        return "";
    case Rule::Tseg2WithExtal:
        return "TIME_SEG2 must be lower than 8 when CLKSRC=0 (EXTAL_CLK).";
    case Rule::PrescalerWithExtal:
        return "Prescaler must be greater than one when CLKSRC=0 (EXTAL_CLK).";
    case Rule::Tseg2TooLow:
        return "TIME_SEG2 must be greater than 1.";
    case Rule::Tseg1WithTseg2Of2:
        return "TIME_SEG1 must be between 5 and 10 when TIME_SEG2=2.";
    case Rule::PrescalerWithTseg2Of2:
        return "Prescaler must be greater than one when TIME_SEG2=2.";
    case Rule::Tseg1NotAboveTseg2:
        return "TIME_SEG1 must be higher than TIME_SEG2";
    case Rule::Tseg1AboveTseg2Plus8:
        return "TIME_SEG1 must be lower or equal to (TIME_SEG2+8)";
    case Rule::Sjw:
        return "SJW must be between 1 and min(TSEG2,4).";
    case Rule::QuantaSum:
        return "The sum of timing parameters must be between 8 and 25. (SYNC_SEG + TIME_SEG1 + TIME_SEG2)";
    }
    return "";
}

double WantedRate(const std::string& text, double ipbHz)
{
    // A number, optional blanks and one unit letter ("125 kBaud", "1M", "250000").
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end && IsSpace(*p))
        ++p;
    // from_chars does not accept a leading plus sign, so it is skipped by hand.
    if (p < end && *p == '+')
        ++p;
    double rate = 0;
    const auto r = std::from_chars(p, end, rate, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(rate) || rate <= 0)
        return 0;
    p = r.ptr;
    while (p < end && IsSpace(*p))
        ++p;
    // A bare number is returned as typed, without snapping to the bus clock.
    if (p == end)
        return rate;
    // Any other letter leaves the scale at 1, so "250000 Baud" works, but the rate is still
    // snapped below.
    if (*p == 'k' || *p == 'K')
        rate *= 1000.0;
    else if (*p == 'm' || *p == 'M')
        rate *= 1000000.0;
    // Snapped to a whole divider of the IP bus clock; without that clock there is nothing to divide.
    const double n = std::floor(ipbHz / rate + 0.5);
    // Catches a missing clock and a rate above twice the clock. Otherwise the result may differ
    // from the text: "800k" at 33 MHz gives divider 41 and about 804878 Baud.
    if (!std::isfinite(n) || n < 1)
        return 0;
    return ipbHz / n;
}

std::vector<TimingRow> SearchTimings(double clockHz, double rate, bool extal)
{
    std::vector<TimingRow> rows;
    const double c = std::floor(clockHz);
    // The negated comparisons also turn away NaN.
    if (!(rate > 0) || !std::isfinite(rate) || !(c > 0) || !std::isfinite(c))
        return rows;
    // For 8 MHz and 500000 Baud, 8 quanta give prescaler 2, while 9 quanta fail the exactness
    // test. At 16 quanta the prescaler is 1, which EXTAL rules out, and 17 quanta exceed the
    // clock.
    for (int n = 8; n <= 25; ++n) {
        const double bit = n * rate;
        // The product grows with n, so no later n can fit either.
        if (bit > c)
            break;
        const double p = std::floor(c / bit + 0.5);
        if (!(p >= 1 && p <= 64) || (extal && p < 2))
            continue;
        // Rounding the prescaler may have hidden a mismatch; multiplying back must give the clock
        // to the whole hertz.
        if (std::floor(p * bit + 0.5) != c)
            continue;
        const int prescaler = static_cast<int>(p);
        for (int tseg1 = 3; tseg1 <= std::min(16, n - 1); ++tseg1) {
            const int tseg2 = n - 1 - tseg1;
            if (tseg2 < 2 || tseg2 > 8)
                continue;
            // This bound is wider than the SJW rule, which uses TSEG2; CheckTiming drops the
            // excess.
            for (int sjw = 1; sjw <= std::min(tseg1, 4); ++sjw)
                if (CheckTiming({false, prescaler, extal, tseg1, tseg2, sjw}) == Rule::Valid)
                    rows.push_back({{prescaler, n, tseg1, tseg2, sjw}});
        }
    }
    return rows;
}

// The unit letters are those WantedRate understands, but %g keeps six significant digits, so
// reading the text back can lose precision.
std::string BaudText(double rate)
{
    if (rate >= 1000000.0)
        return G(rate * 1E-6) + " MBaud";
    if (rate >= 1000.0)
        return G(rate * 0.001) + " kBaud";
    if (rate > 0)
        return G(rate) + " Baud";
    return "???";
}

std::string SerialClockText(double mhz)
{
    if (!(mhz > 0) || !std::isfinite(mhz))
        return "???";
    return mhz >= 1.0 ? G(mhz) + " MHz" : G(mhz * 1000.0) + " kHz";
}

std::string QuantumText(double mhz)
{
    if (!(mhz > 0) || !std::isfinite(mhz))
        return "???";
    // A period is the inverse of the clock: 8 MHz gives 125 ns and 0.5 MHz gives 2 us.
    return mhz >= 1.0 ? G(1000.0 / mhz) + " ns" : G(1.0 / mhz) + " us";
}

} // namespace can
