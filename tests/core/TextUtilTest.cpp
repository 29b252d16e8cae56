// Number texts: the fast "%.<n>f" and "%.<n>g" paths of FormatDouble give printf's digits to
// the last one.
#include "core/TextUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

std::string Printf(double v, const char* fmt)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

} // namespace

TEST(FormatDouble, FixedAndGeneralFormatsGivePrintfDigits)
{
    const char* const formats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f", "%.6f", "%.12f",
                                   "%.1g", "%.6g", "%.17g"};
    // Ties in binary (0.125, 2.5), values just off them, clock rates as boards have them, signs,
    // the very small and the very large.
    std::vector<double> values = {0.0,       -0.0,        0.5,         1.5,        2.5,        0.125,
                                  0.375,     1.0 / 3,     2.675,       1.005,      999.999995, 0.000005,
                                  1e-7,      -1e-7,       -2.5,        25e6,       27e6,       33.333333e6,
                                  33.333333, 66.666666,   132.0000004, 1e15 + 0.5, 1e22,       4.9e-324,
                                  123456.789, 0.49999999999999994};
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 5000; ++i)
        values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
    for (const char* fmt : formats)
        for (double v : values)
            ASSERT_EQ(ormix::FormatDouble(v, fmt), Printf(v, fmt)) << fmt << " of " << v;
}

TEST(FormatDouble, OtherFormatsAndNonNumbersGoThroughPrintf)
{
    EXPECT_EQ(ormix::FormatDouble(0.5, "%g"), "0.5");
    EXPECT_EQ(ormix::FormatDouble(12.25, "%6.2f"), " 12.25");
    EXPECT_EQ(ormix::FormatDouble(12.25, "%.2fx"), "12.25x");
    EXPECT_EQ(ormix::FormatDouble(INFINITY, "%.3f"), "inf");
    EXPECT_EQ(ormix::FormatDouble(-INFINITY, "%.3f"), "-inf");
}
