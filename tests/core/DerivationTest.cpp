// Derivations: the formula evaluator, the explanation in words and the agreement check.
#include "core/Derivation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 66 MHz / (32 * 36) is 57291.67, which truncates to 57291; the tests below build on both numbers.
// An input holds its name, value, unit and link target.
Derivation Baud()
{
    return {"{IP Bus Clock} / (32 * {Counter Timer})",
            {{"IP Bus Clock", 66e6, "Hz", "ormix:CDM/CDM/1029"}, {"Counter Timer", 36, "", "ormix:PSC1/PSC/1200"}},
            "truncated",
            "Hz"};
}

TEST(Derivation, EvaluatesFormulas)
{
    // The rows check precedence and order: {a} - {b} * 2 + 1 is 66e6 - 72 + 1, and 4 / ({b} + {b})
    // * 3 goes left to right as 4 / 72 * 3. Division by zero, an unknown name and broken syntax
    // give no value.
    struct Case {
        const char* formula;
        std::optional<double> value;
    } cases[] = {
        {"{a} / (32 * {b})", 66e6 / (32 * 36)},
        {"{a} - {b} * 2 + 1", 66e6 - 71},
        {"-{b} / -4", 9},
        {"4 / ({b} + {b}) * 3", 4.0 / 72 * 3},
        {"2.5e3 * {b}", 90000},
        {"{a} / 0", std::nullopt},           // no value rather than infinity
        {"{a} / ({b} - 36)", std::nullopt},
        {"{missing} * 2", std::nullopt},
        {"({a}", std::nullopt},
        {"{a} {b}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const Derivation d{c.formula, {{"a", 66e6, "Hz", ""}, {"b", 36, "", ""}}, {}, {}};
        const auto v = derivation::Evaluate(d);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.formula;
        if (v) {
            // The tolerance scales with the expected value, 9e-9 for the result 9, so a row that
            // expects 0 would allow no deviation.
            EXPECT_NEAR(*v, *c.value, 1e-9 * std::fabs(*c.value)) << c.formula;
        }
    }
}

TEST(Derivation, ExplainsInWordsWithLinksOnRequest)
{
    EXPECT_EQ(derivation::FormulaText(Baud()), "IP Bus Clock \xC3\xB7 (32 \xC3\x97 Counter Timer)");
    // The result is shown before rounding, 57291.67 Hz as 57.292 kHz, and the rounding word then
    // leads to the text passed in.
    EXPECT_EQ(derivation::Explain(Baud(), "57291 bps"),
              "IP Bus Clock 66.000 MHz \xC3\xB7 (32 \xC3\x97 Counter Timer 36) = 57.292 kHz, truncated \xE2\x86\x92 57291 bps");
    const std::string linked = derivation::Explain(Baud(), {}, true);
    EXPECT_NE(linked.find("<A HREF=\"ormix:CDM/CDM/1029\">IP Bus Clock</A> 66.000 MHz"), std::string::npos) << linked;
    EXPECT_NE(linked.find("<A HREF=\"ormix:PSC1/PSC/1200\">Counter Timer</A> 36"), std::string::npos) << linked;
}

TEST(Derivation, FormatsValuesAndReadsShownTexts)
{
    EXPECT_EQ(derivation::FormatValue(132e6, "Hz"), "132.000 MHz");
    EXPECT_EQ(derivation::FormatValue(1500, "Hz"), "1.500 kHz");
    EXPECT_EQ(derivation::FormatValue(0.002, "s"), "2 ms");
    EXPECT_EQ(derivation::FormatValue(5e-8, "s"), "50 ns");
    EXPECT_EQ(derivation::FormatValue(36, ""), "36");
    EXPECT_EQ(derivation::FormatValue(57291, "bps"), "57291 bps");

    EXPECT_DOUBLE_EQ(*derivation::ParseShown("132 MHz"), 132e6);
    EXPECT_DOUBLE_EQ(*derivation::ParseShown("1.5 kHz"), 1500);
    EXPECT_DOUBLE_EQ(*derivation::ParseShown("2 ms"), 0.002);
    EXPECT_DOUBLE_EQ(*derivation::ParseShown("57291 bps"), 57291);
    // A text without a number gives no value instead of 0, so it cannot pass for a real zero.
    EXPECT_FALSE(derivation::ParseShown("OFF"));
    EXPECT_FALSE(derivation::ParseShown("n/a"));
}

TEST(Derivation, AgreementWithinTheNamedRounding)
{
    EXPECT_EQ(derivation::Mismatch(Baud(), 57291), "");   // truncated 57291.67
    EXPECT_NE(derivation::Mismatch(Baud(), 57400), "");   // a drifted explanation
    Derivation exact{"{a} * 4", {{"a", 33, "MHz", ""}}, {}, "MHz"};
    EXPECT_EQ(derivation::Mismatch(exact, 132), "");
    EXPECT_NE(derivation::Mismatch(exact, 133), "");
    // 4 * 100 is 400, and the rounding text caps it at 255, so 255 agrees and 254 does not.
    Derivation limited{"{a} * 100", {{"a", 4, "", ""}}, "limited to 255", ""};
    EXPECT_EQ(derivation::Mismatch(limited, 255), "");
    EXPECT_NE(derivation::Mismatch(limited, 254), "");
    Derivation broken{"{a} / {zero}", {{"a", 1, "", ""}, {"zero", 0, "", ""}}, {}, ""};
    // Division by zero leaves no value to compare, and that counts as a mismatch rather than as
    // agreement.
    EXPECT_NE(derivation::Mismatch(broken, 1), "");
}

} // namespace
