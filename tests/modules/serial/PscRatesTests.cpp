// Baud rates, stop bits and the divider searches of the serial controllers.
#include "modules/serial/PscRates.h"

#include <gtest/gtest.h>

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
