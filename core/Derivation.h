#pragma once
// How a computed value came about: a formula over named terms and the rounding at the end, so a
// display can explain itself and the self-test can check the explanation against the value.
#include <string>
#include <vector>

struct DerivationTerm {
    std::string name;  // "IP Bus Clock"
    double value = 0;  // in the unit below, unscaled (Hz, s, or a plain count)
    std::string unit;  // "Hz", "s", "bps", "" for a plain number
    std::string link;  // where the value comes from ("ormix:CDM/CDM/1017"); empty for a constant
};

struct Derivation {
    // The formula over the terms' names in braces, with numbers, + - * / and parentheses:
    // "{IP Bus Clock} / (32 * {Counter Timer})".
    std::string formula;
    std::vector<DerivationTerm> terms;
    // What happens to the result last: "" (nothing), "truncated", "rounded", or a limit in words
    // ("limited to 255").
    std::string rounding;

    bool Empty() const { return formula.empty(); }
};
