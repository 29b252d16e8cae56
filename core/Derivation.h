#pragma once
// How a computed value came about: a formula over named terms and the rounding at the end, so a
// display can explain itself and the self-test can check the explanation against the value.
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct DerivationTerm {
    DerivationTerm(std::string name_ = {}, double value_ = 0, std::string unit_ = {}, std::string link_ = {})
        : name(std::move(name_)), value(value_), unit(std::move(unit_)), link(std::move(link_))
    {
    }
    std::string name;  // "IP Bus Clock"
    double value = 0;  // in the unit below, unscaled (Hz, s, or a plain count)
    std::string unit;  // "Hz", "s", "bps", "" for a plain number
    std::string link;  // where the value comes from ("ormix:CDM/CDM/1017"); empty for a constant
};

struct Derivation {
    Derivation(std::string formula_ = {}, std::vector<DerivationTerm> terms_ = {}, std::string rounding_ = {},
               std::string unit_ = {})
        : formula(std::move(formula_)), terms(std::move(terms_)), rounding(std::move(rounding_)), unit(std::move(unit_))
    {
    }
    // The formula over the terms' names in braces, with numbers, + - * / and parentheses:
    // "{IP Bus Clock} / (32 * {Counter Timer})".
    std::string formula;
    std::vector<DerivationTerm> terms;
    // What happens to the result last: "" (nothing), "truncated", "rounded", or a limit in words
    // ("limited to 255").
    std::string rounding;
    // Unit of the result before rounding ("Hz", "s", "" for a count); empty takes the first term's.
    std::string unit;

    bool Empty() const { return formula.empty(); }
};

// A value that no formula over its inputs gives, with the reason in words: a display that is off
// or fixed in the current state ("no frequency in this mode", a table's entry). The formula is
// the value itself; the terms are the inputs that decide it.
Derivation ReasonDerivation(double value, std::string why, std::vector<DerivationTerm> terms = {},
                            std::string unit = {});

namespace derivation {

// The formula's value with the terms put in; none when it does not parse, names an unknown term
// or divides by zero.
std::optional<double> Evaluate(const Derivation& d);
// The formula in words: names for the braces, "×" and "÷" for the operators.
std::string FormulaText(const Derivation& d);
// A value with its unit scaled for reading: 66000000 Hz -> "66.000 MHz", 0.002 s -> "2.000 ms".
std::string FormatValue(double value, const std::string& unit);
std::string ResultUnit(const Derivation& d);
// Whether a unit is one of a frequency or a rate ("Hz", "MHz", "bps").
bool IsRateUnit(const std::string& unit);
// The whole explanation: "IP Bus Clock 66.000 MHz ÷ (32 × Divider 36) = 57.292 kHz, truncated → 57291 bps";
// with linkTerms, the names of terms that have a link are mark-up links.
std::string Explain(const Derivation& d, const std::string& shownText, bool linkTerms = false);
// The number a display text starts with, scaled to the base unit by its prefix
// ("132 MHz" -> 132e6, "2 ms" -> 0.002, "57291 bps" -> 57291); none for "OFF", "n/a" and the like.
std::optional<double> ParseShown(const std::string& text);
// Whether the formula's value agrees with the shown value within the rounding it names; a
// description of the mismatch otherwise (empty when they agree).
std::string Mismatch(const Derivation& d, double shown);

} // namespace derivation
