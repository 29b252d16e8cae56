/*
 * Turns clock settings into baud rates, stop-bit lengths and divider suggestions, holding no state
 * and touching no registers or forms. A divider search walks the divider range, keeps the hits
 * inside the tolerance through InsertCandidate and returns them best first. The matching menu
 * function turns that list into text in the same order, so a chosen menu index is also an index
 * into the list.
 */
#include "modules/serial/PscRates.h"

#include "core/TextUtil.h"

#include <algorithm>
#include <cmath>

using namespace ormix;

namespace psc {

// Any other byte, the OFF code included, gives 0. With a counter timer of 1 the result is the
// prescaler alone, 32 or 4, which is how the pages call it.
uint32_t UartDivisor(uint32_t clockSelect, uint32_t counterTimer, bool sir)
{
    // On the SIR page both "IPB/32" items divide by 32.
    if (clockSelect == kClockIpb32 || (sir && clockSelect == kClockIpb4))
        return 32 * counterTimer;
    if (clockSelect == kClockIpb4)
        return 4 * counterTimer;
    return 0;
}

std::string BaudText(float ipbHz, uint32_t divisor)
{
    if (divisor == 0 || !(ipbHz > 0))
        return "stopped";
    // Frequencies are single-precision Hz; the rate is truncated from that value.
    const float rate = ipbHz / static_cast<float>(divisor);
    return StrFormat("%d bps", static_cast<int>(rate));
}

double StopBitLength(int item, bool fiveBits)
{
    static const double kFive[8] = {1.063, 1.125, 1.188, 1.250, 1.313, 1.375, 1.438, 1.500};
    static const double kMore[8] = {0.563, 0.625, 0.688, 0.750, 0.813, 0.875, 0.938, 1.000};
    static const double kLong[8] = {1.563, 1.625, 1.688, 1.750, 1.813, 1.875, 1.938, 2.000};
    // Masking wraps an out-of-range item into 0..15, so both table lookups stay in bounds.
    item &= 15;
    if (item >= 8)
        return kLong[item - 8];
    return fiveBits ? kFive[item] : kMore[item];
}

std::string StopBitText(int item, bool fiveBits)
{
    const double len = StopBitLength(item, fiveBits);
    return StrFormat("%.3f bit%s", len, len == 1.0 ? "" : "s");
}

void InsertCandidate(std::vector<Candidate>& list, const Candidate& c)
{
    auto at = std::upper_bound(list.begin(), list.end(), c.key,
                               [](unsigned key, const Candidate& e) { return key < e.key; });
    list.insert(at, c);
    if (list.size() > kMaxCandidates)
        list.resize(kMaxCandidates);
}

IrdaSearch MirSearch(bool half)
{
    return {half ? 576000.0 : 1152000.0, kMirTolerance, 8, 128, 4};
}

IrdaSearch FirSearch()
{
    return {kFirTarget, kFirTolerance, 4, 16, 1};
}

std::vector<Candidate> SearchIrdaDividers(float sourceHz, const IrdaSearch& s)
{
    std::vector<Candidate> list;
    if (!(sourceHz > 0))
        return list;
    for (int d1 = 2; d1 <= 256; ++d1) {
        const float clock = sourceHz / static_cast<float>(d1);
        for (int d2 = s.secondFirst; d2 <= s.secondLast; d2 += s.secondStep) {
            const double f = static_cast<double>(clock) / d2;
            const double error = std::fabs(s.target - f);
            // The key drops the fraction, so errors of 3.2 Hz and 3.9 Hz tie and the pair with the
            // smaller first divider, found earlier, stays ahead.
            if (error < s.tolerance)
                InsertCandidate(list, {d1, d2, static_cast<unsigned>(error), f});
        }
    }
    return list;
}

std::vector<Candidate> SearchSirTimer(float ipbHz)
{
    std::vector<Candidate> list;
    if (!(ipbHz > 0))
        return list;
    for (int t = 1; t <= 255; ++t) {
        const double pulse = t / static_cast<double>(ipbHz);
        const double error = std::fabs(static_cast<double>(kSirPulse) - pulse);
        // The key counts whole nanoseconds: at 132 MHz a timer of 211 gives 1.598 us, an error of
        // 1.5 ns and so key 1.
        if (error < static_cast<double>(kSirTolerance))
            InsertCandidate(list, {t, 0, static_cast<unsigned>(error * 1e9), pulse});
    }
    return list;
}

std::vector<std::string> IrdaMenu(const std::vector<Candidate>& list)
{
    // This single item has index 0, which the pages reject because the list behind it is empty.
    if (list.empty())
        return {"no suitable dividers found"};
    std::vector<std::string> items;
    for (const Candidate& c : list)
        items.push_back(StrFormat("%.4f MHz  (%d, %d)", c.value * 1e-6, c.first, c.second));
    return items;
}

std::vector<std::string> SirMenu(const std::vector<Candidate>& list)
{
    if (list.empty())
        return {"no suitable Timer value found"};
    std::vector<std::string> items;
    for (const Candidate& c : list)
        items.push_back(StrFormat("%.3f us (%d)", c.value * 1e6, c.first));
    return items;
}

} // namespace psc
