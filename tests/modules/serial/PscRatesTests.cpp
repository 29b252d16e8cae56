// Baud rates, stop bits and the divider searches of the serial controllers.
#include "modules/serial/PscRates.h"
#include "RealClocks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace psc;

TEST(PscRates, BaudRateOverClockSourcesAndVariants)
{
    struct Case {
        uint32_t select;
        bool sir;
        uint32_t counter;
        float ipb;
        const char* text;
    } cases[] = {
        {kClockIpb32, false, 36, 66e6f, "57291 bps"},   // 66 000 000 / 1152, truncated
        {kClockIpb32, false, 18, 66e6f, "114583 bps"},
        {kClockIpb4, false, 36, 66e6f, "458333 bps"},   // QuorixB's IPB/4
        {kClockIpb4, true, 36, 66e6f, "57291 bps"},     // both SIR items divide by 32
        {kClockOff, false, 36, 66e6f, "stopped"},
        {kClockIpb32, false, 0, 66e6f, "stopped"},
        {kClockIpb32, false, 36, 0.0f, "stopped"},      // no clock module: no division by zero
        {kClockIpb32, false, 65535, 132e6f, "62 bps"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BaudText(c.ipb, UartDivisor(c.select, c.counter, c.sir)), c.text) << c.select << " " << c.counter;
}

TEST(PscRates, StopBitLengthText)
{
    EXPECT_EQ(StopBitText(7, false), "1.000 bit");
    EXPECT_EQ(StopBitText(7, true), "1.500 bits");
    EXPECT_EQ(StopBitText(0, false), "0.563 bits");
    EXPECT_EQ(StopBitText(8, true), "1.563 bits");
    EXPECT_EQ(StopBitText(15, false), "2.000 bits");
}

TEST(PscRates, FirSearchKeepsSearchOrderAmongEqualErrors)
{
    const auto list = SearchIrdaDividers(144e6f, FirSearch());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first, 2);
    EXPECT_EQ(list[0].second, 9);
    EXPECT_EQ(list[1].first, 3);
    EXPECT_EQ(list[1].second, 6);
    EXPECT_EQ(list[0].key, 0u);
    EXPECT_EQ(list[1].key, 0u);
    EXPECT_EQ(IrdaMenu(list), (std::vector<std::string>{"8.0000 MHz  (2, 9)", "8.0000 MHz  (3, 6)"}));
}

TEST(PscRates, MirSearchTargetsTheSelectedRateAndKeepsTenBest)
{
    // 73.728 MHz is 64 times 1.152 MHz: 576 kHz needs twice the divider product.
    for (bool half : {false, true}) {
        const double target = half ? 576000.0 : 1152000.0;
        const auto list = SearchIrdaDividers(73.728e6f, MirSearch(half));
        ASSERT_FALSE(list.empty());
        EXPECT_LE(list.size(), kMaxCandidates);
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].second % 4, 0);
            EXPECT_GE(list[i].second, 8);
            EXPECT_LE(list[i].second, 128);
            EXPECT_LT(std::abs(list[i].value - target), kMirTolerance);
            if (i) {
                EXPECT_LE(list[i - 1].key, list[i].key);
            }
        }
        EXPECT_EQ(list[0].first * list[0].second, half ? 128 : 64);
    }
    // 1536 times 1.152 MHz splits into far more than ten pairs: the list keeps the ten best.
    const auto many = SearchIrdaDividers(1769.472e6f, MirSearch(false));
    EXPECT_EQ(many.size(), kMaxCandidates);
    EXPECT_EQ(many.front().key, 0u);
}

TEST(PscRates, SearchesAtTheirLimits)
{
    // The largest pair (256, 16) is found first at the top; a small source finds nothing.
    EXPECT_TRUE(SearchIrdaDividers(1e6f, FirSearch()).empty());
    EXPECT_TRUE(SearchIrdaDividers(0.0f, FirSearch()).empty());
    const auto top = SearchIrdaDividers(256.0f * 16.0f * 8e6f, FirSearch());
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front().first, 256);
    EXPECT_EQ(top.front().second, 16);
    // A divider of 1 gives no IrDA clock, so (1, 8) is never offered.
    for (const auto& c : SearchIrdaDividers(64e6f, FirSearch()))
        EXPECT_GE(c.first, 2);
    EXPECT_EQ(IrdaMenu({}), std::vector<std::string>{"no suitable dividers found"});
}

TEST(PscRates, SirTimerSearch)
{
    EXPECT_TRUE(SearchSirTimer(0.0f).empty());
    EXPECT_EQ(SirMenu({}), std::vector<std::string>{"no suitable Timer value found"});
    // 66 MHz: 105.6 clocks make 1.6 us; 106 is nearest, then 105.
    const auto list = SearchSirTimer(66e6f);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0].first, 106);
    EXPECT_EQ(list[1].first, 105);
    EXPECT_EQ(SirMenu(list)[0], "1.606 us (106)");
    // A slow clock: 1 MHz gives 1 us and 2 us, both 0.4 us off, beyond the tolerance.
    EXPECT_TRUE(SearchSirTimer(1e6f).empty());
    // 255 clocks at the top: 160 MHz wants 256, so 255 (1.594 us) is found.
    const auto top = SearchSirTimer(160e6f);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top[0].first, 255);
}

namespace part61 {

// The arithmetic, written out: frequencies are single-precision Hz.
std::string Baud(float ipbHz, uint32_t divisor)
{
    if (divisor == 0 || !(ipbHz > 0))
        return "stopped";
    const float rate = ipbHz / static_cast<float>(divisor);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d bps", static_cast<int>(rate));
    return buf;
}

struct Found {
    int first, second;
    unsigned key;
    double value;
};

// Sorted insertion before the first greater key, then cut to ten.
void Insert(std::vector<Found>& list, const Found& f)
{
    size_t at = 0;
    while (at < list.size() && list[at].key <= f.key)
        ++at;
    list.insert(list.begin() + static_cast<long>(at), f);
    if (list.size() > 10)
        list.resize(10);
}

std::vector<Found> Sir(float ipbHz)
{
    std::vector<Found> list;
    for (int t = 1; t <= 255; ++t) {
        const double pulse = t / static_cast<double>(ipbHz);
        const double error = std::fabs(static_cast<double>(1.6E-6f) - pulse);
        if (error < static_cast<double>(1.0E-7f))
            Insert(list, {t, 0, static_cast<unsigned>(error * 1e9), pulse});
    }
    return list;
}

// D1 from 2: the module leaves a divider of 1 out.
std::vector<Found> Irda(float sourceHz, double target, double tolerance, int first, int last, int step)
{
    std::vector<Found> list;
    for (int d1 = 2; d1 <= 256; ++d1) {
        const float clock = sourceHz / static_cast<float>(d1);
        for (int d2 = first; d2 <= last; d2 += step) {
            const double f = static_cast<double>(clock) / d2;
            const double error = std::fabs(target - f);
            if (error < tolerance)
                Insert(list, {d1, d2, static_cast<unsigned>(error), f});
        }
    }
    return list;
}

} // namespace part61

TEST(PscRates, BaudRatesAtTheRealClocks)
{
    for (const RealClock& c : RealClocks()) {
        const float ipb = c.IpbHz();
        // The counter timers that come nearest the standard rates, and a few others.
        std::vector<uint32_t> counters = {1, 2, 3, 7, 1000, 65535};
        for (double rate : {9600.0, 19200.0, 38400.0, 57600.0, 115200.0})
            for (int div : {32, 4}) {
                const auto ct = static_cast<uint32_t>(std::lround(ipb / (div * rate)));
                counters.push_back(ct);
                counters.push_back(ct + 1);
            }
        for (uint32_t ct : counters)
            for (uint32_t select : {kClockIpb32, kClockIpb4, kClockOff})
                for (bool sir : {false, true}) {
                    const uint32_t div = select == kClockOff ? 0 : select == kClockIpb4 && !sir ? 4 : 32;
                    EXPECT_EQ(BaudText(ipb, UartDivisor(select, ct, sir)), part61::Baud(ipb, div * ct))
                        << c.Name() << " counter " << ct << " select " << select << (sir ? " SIR" : "");
                }
    }
}

TEST(PscRates, SirTimerSearchAtTheRealClocks)
{
    for (const RealClock& c : RealClocks()) {
        const auto list = SearchSirTimer(c.IpbHz());
        const auto want = part61::Sir(c.IpbHz());
        ASSERT_EQ(list.size(), want.size()) << c.Name();
        std::vector<std::string> menu;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(list[i].first, want[i].first) << c.Name() << " #" << i;
            EXPECT_EQ(list[i].key, want[i].key) << c.Name() << " #" << i;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.3f us (%d)", want[i].value * 1e6, want[i].first);
            menu.push_back(buf);
        }
        if (want.empty())
            menu = {"no suitable Timer value found"};
        EXPECT_EQ(SirMenu(list), menu) << c.Name();
    }
}

TEST(PscRates, IrdaSearchesAtTheRealSources)
{
    // The sources of the MIR and FIR pages: MCLK (F_SYSTEM / 16) and the 48 MHz fractional
    // divider (four phases of 11: 4 / 44 x F_SYSTEM) in single precision.
    std::vector<float> sources;
    for (long long hz : RealCrystalsHz()) {
        const RealClock c = MakeRealClock(hz, false);
        sources.push_back(c.mclk * 1000000.0f);
        sources.push_back(4.0f / static_cast<float>(11 + 11 + 11 + 11) * c.fsystem * 1000000.0f);
    }
    for (float src : sources) {
        const std::pair<IrdaSearch, std::vector<part61::Found>> searches[] = {
            {MirSearch(false), part61::Irda(src, 1152000.0, 10000.0, 8, 128, 4)},
            {MirSearch(true), part61::Irda(src, 576000.0, 10000.0, 8, 128, 4)},
            {FirSearch(), part61::Irda(src, 8000000.0, 100000.0, 4, 16, 1)},
        };
        for (const auto& [search, want] : searches) {
            const auto list = SearchIrdaDividers(src, search);
            ASSERT_EQ(list.size(), want.size()) << src << " Hz to " << search.target;
            std::vector<std::string> menu;
            for (size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(list[i].first, want[i].first) << src << " #" << i;
                EXPECT_EQ(list[i].second, want[i].second) << src << " #" << i;
                EXPECT_EQ(list[i].key, want[i].key) << src << " #" << i;
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.4f MHz  (%d, %d)", want[i].value * 1e-6, want[i].first, want[i].second);
                menu.push_back(buf);
            }
            if (want.empty())
                menu = {"no suitable dividers found"};
            EXPECT_EQ(IrdaMenu(list), menu) << src << " Hz to " << search.target;
        }
    }
}
