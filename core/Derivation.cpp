/*
 * Evaluates small formulas over named terms, puts them into words and checks them against the
 * value a display shows. Evaluate runs a Parser over the formula and gives nothing on an error;
 * Explain writes the formula with its terms' values through Words and appends the result, and
 * Mismatch compares that result with a number such as ParseShown reads from a text. The name in
 * braces is the one tie between formula and term, so renaming a term means changing the formula
 * too. The functions at the end build derivations and terms, taking clock values from the
 * project's clock module.
 */
#include "core/Derivation.h"

#include "core/ClockSource.h"
#include "core/ModuleBase.h"
#include "core/TextUtil.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace derivation {
namespace {

// Recursive descent over + - * / ( ), numbers and {names}.
class Parser {
public:
    // Keeps references to the derivation and its formula, so the derivation must outlive the
    // parser, as it does within Evaluate.
    explicit Parser(const Derivation& d) : m_d(d), m_s(d.formula) {}

    std::optional<double> Run()
    {
        auto v = Sum();
        Blanks();
        // Text left over after a complete sum is an error: "2 3" stops after the 2 and gives
        // nothing. Infinity and NaN are refused here, whichever step produced them.
        if (!v || m_pos != m_s.size() || !std::isfinite(*v))
            return std::nullopt;
        return v;
    }

private:
    void Blanks()
    {
        while (m_pos < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_pos])))
            ++m_pos;
    }
    bool Take(char c)
    {
        Blanks();
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    std::optional<double> Sum()
    {
        auto v = Product();
        // Folding in a loop groups from the left: 10 - 4 - 3 gives 3, where recursion on the right
        // side would give 9.
        while (v) {
            if (Take('+')) {
                auto r = Product();
                if (!r)
                    return std::nullopt;
                *v += *r;
            } else if (Take('-')) {
                auto r = Product();
                if (!r)
                    return std::nullopt;
                *v -= *r;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<double> Product()
    {
        auto v = Unary();
        while (v) {
            if (Take('*')) {
                auto r = Unary();
                if (!r)
                    return std::nullopt;
                *v *= *r;
            } else if (Take('/')) {
                auto r = Unary();
                // A divisor of 0 fails the whole formula, so Evaluate gives nothing rather than
                // infinity.
                if (!r || *r == 0)
                    return std::nullopt;
                *v /= *r;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<double> Unary()
    {
        if (Take('-')) {
            // Calls itself so that signs can stack: --5 gives 5.
            auto v = Unary();
            return v ? std::optional<double>(-*v) : std::nullopt;
        }
        if (Take('+'))
            return Unary();
        return Primary();
    }
    std::optional<double> Primary()
    {
        Blanks();
        if (Take('(')) {
            auto v = Sum();
            if (!v || !Take(')'))
                return std::nullopt;
            return v;
        }
        if (Take('{')) {
            const size_t end = m_s.find('}', m_pos);
            if (end == std::string::npos)
                return std::nullopt;
            // Matched exactly, blanks and case included. The first term of that name counts, as in
            // FindTerm, and an unknown name fails the formula.
            const std::string name = m_s.substr(m_pos, end - m_pos);
            m_pos = end + 1;
            for (const auto& t : m_d.terms)
                if (t.name == name)
                    return t.value;
            return std::nullopt;
        }
        // strtod leaves stop at start when it finds no number, which covers the end of the text
        // too. It reads exponents, so a constant written by ReasonDerivation parses back.
        const char* start = m_s.c_str() + m_pos;
        char* stop = nullptr;
        const double v = std::strtod(start, &stop);
        if (stop == start)
            return std::nullopt;
        m_pos += static_cast<size_t>(stop - start);
        return v;
    }

    const Derivation& m_d;
    const std::string& m_s;
    size_t m_pos = 0;
};

const DerivationTerm* FindTerm(const Derivation& d, const std::string& name)
{
    for (const auto& t : d.terms)
        if (t.name == name)
            return &t;
    return nullptr;
}

std::string Trimmed(std::string s)
{
    // Without this test a whole number would lose its own zeros: 100 must stay 100, while 2.500
    // becomes 2.5 and 3.000 becomes 3.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s;
}

// The formula with each brace replaced by what name() gives for its term.
template <class Fn>
std::string Words(const Derivation& d, Fn name)
{
    std::string out;
    const std::string& s = d.formula;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '{') {
            const size_t end = s.find('}', i);
            // With no closing brace the rest is copied as it stands; Evaluate fails on the same
            // formula.
            if (end == std::string::npos) {
                out += s.substr(i);
                break;
            }
            const std::string n = s.substr(i + 1, end - i - 1);
            // The callback gets a null pointer when no term has this name and must cope with it.
            out += name(n, FindTerm(d, n));
            i = end;
        } else if (c == '*') {
            out += "\xC3\x97"; // ×
        } else if (c == '/') {
            out += "\xC3\xB7"; // ÷
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::optional<double> Evaluate(const Derivation& d)
{
    if (d.formula.empty())
        return std::nullopt;
    return Parser(d).Run();
}

std::string FormulaText(const Derivation& d)
{
    return Words(d, [](const std::string& n, const DerivationTerm*) { return n; });
}

std::string FormatValue(double v, const std::string& unit)
{
    if (!std::isfinite(v))
        return "n/a";
    // The scale is picked by magnitude, so negative values scale alike. In Hz, 132000000 reads
    // 132.000 MHz with its zeros kept, while 50 reads 50 Hz.
    const double a = std::fabs(v);
    if (unit == "Hz") {
        if (a >= 1e6)
            return ormix::FormatDouble(v / 1e6, "%.3f") + " MHz";
        if (a >= 1e3)
            return ormix::FormatDouble(v / 1e3, "%.3f") + " kHz";
        return Trimmed(ormix::FormatDouble(v, "%.3f")) + " Hz";
    }
    if (unit == "s") {
        // Zero lies below the limits that follow and would otherwise come out as 0 ns.
        if (a == 0)
            return "0 s";
        if (a >= 0.5)
            return Trimmed(ormix::FormatDouble(v, "%.6f")) + " sec";
        // The limits sit below one whole unit, so 0.00025 reads 0.25 ms and 0.00005 reads 50 us.
        if (a >= 1e-4)
            return Trimmed(ormix::FormatDouble(v * 1e3, "%.3f")) + " ms";
        if (a >= 1e-7)
            return Trimmed(ormix::FormatDouble(v * 1e6, "%.3f")) + " us";
        return Trimmed(ormix::FormatDouble(v * 1e9, "%.3f")) + " ns";
    }
    std::string n = (v == std::floor(v) && a < 1e15) ? ormix::FormatDouble(v, "%.0f") : Trimmed(ormix::FormatDouble(v, "%.4f"));
    return unit.empty() ? n : n + " " + unit;
}

std::string ResultUnit(const Derivation& d)
{
    if (!d.unit.empty())
        return d.unit;
    // The order of terms matters here: a formula whose result has another unit than its first
    // term, such as a period made from a clock, must set its own unit.
    return d.terms.empty() ? std::string() : d.terms.front().unit;
}

bool IsRateUnit(const std::string& unit)
{
    const std::string u = ormix::ToUpper(unit);
    // The size test comes first, because u.size() - 2 would wrap round for a shorter text.
    return u.size() >= 2 && (u.compare(u.size() - 2, 2, "HZ") == 0 || u == "BPS" || u == "BAUD");
}

std::string Explain(const Derivation& d, const std::string& shownText, bool linkTerms)
{
    // An unknown name stands without a value, and the result is then missing as well, since
    // Evaluate fails on it.
    auto term = [&](const std::string& n, const DerivationTerm* t) {
        if (!t)
            return n;
        std::string name = n;
        if (linkTerms && !t->link.empty())
            name = "<A HREF=\"" + t->link + "\">" + n + "</A>";
        return name + " " + FormatValue(t->value, t->unit);
    };
    // A formula without braces uses no terms, so the rounding text leads as the reason and the
    // terms are only listed behind it.
    const bool constant = d.formula.find('{') == std::string::npos;
    if (constant && !d.rounding.empty()) {
        // A reason rather than a formula: "no MII clock while its divider is 0 (MII Clock
        // Divider 0) = 0 Hz".
        std::string out = d.rounding;
        if (!d.terms.empty()) {
            out += " (";
            for (size_t i = 0; i < d.terms.size(); ++i)
                out += (i ? ", " : "") + term(d.terms[i].name, &d.terms[i]);
            out += ")";
        }
        if (auto v = Evaluate(d))
            out += " = " + FormatValue(*v, ResultUnit(d));
        if (!shownText.empty())
            out += " \xE2\x86\x92 " + shownText; // →
        return out;
    }
    std::string out = Words(d, term);
    if (auto v = Evaluate(d))
        out += " = " + FormatValue(*v, ResultUnit(d));
    if (!d.rounding.empty())
        out += ", " + d.rounding;
    if (!shownText.empty())
        out += " \xE2\x86\x92 " + shownText; // →
    return out;
}

std::optional<double> ParseShown(const std::string& text)
{
    const char* s = text.c_str();
    while (*s == ' ')
        ++s;
    char* stop = nullptr;
    double v = std::strtod(s, &stop);
    if (stop == s || !std::isfinite(v))
        return std::nullopt;
    while (*stop == ' ')
        ++stop;
    // "3/16 bit" is a fraction in words, not the number 3.
    if (*stop == '/')
        return std::nullopt;
    const std::string rest = stop;
    // Case counts, which keeps MHz and ms apart. A text with none of these units, such as "2 sec",
    // keeps its number, while "132.000 MHz" gives 132000000.
    auto starts = [&](const char* p) { return rest.rfind(p, 0) == 0; };
    if (starts("MHz"))
        v *= 1e6;
    else if (starts("kHz"))
        v *= 1e3;
    else if (starts("ms"))
        v *= 1e-3;
    else if (starts("us"))
        v *= 1e-6;
    else if (starts("ns"))
        v *= 1e-9;
    return v;
}

std::string Mismatch(const Derivation& d, double shown)
{
    const auto v = Evaluate(d);
    if (!v)
        return "the formula \"" + d.formula + "\" cannot be evaluated";
    // Allows for decimals lost in the display; the small constant leaves some room when 0 is
    // shown. For 9600 the tolerance is 0.96, and 11.56 once the rounding text speaks of truncating
    // or rounding.
    double tolerance = std::fabs(shown) * 1e-4 + 1e-12;
    const std::string& r = d.rounding;
    if (r.find("truncat") != std::string::npos || r.find("round") != std::string::npos)
        tolerance += 1.0 + std::fabs(shown) * 1e-3;
    // The first number in the text is taken as the limit, so "upper limit 255" accepts a shown 255
    // although the formula gives 300.
    if (r.find("limit") != std::string::npos) {
        // The limit itself is the shown value when it applied.
        const size_t digit = r.find_first_of("0123456789");
        if (digit != std::string::npos && std::fabs(std::strtod(r.c_str() + digit, nullptr) - shown) <= tolerance)
            return {};
    }
    if (std::fabs(*v - shown) <= tolerance)
        return {};
    return ormix::StrFormat("the formula gives %g, the display shows %g", *v, shown);
}

} // namespace derivation

Derivation ReasonDerivation(double value, std::string why, std::vector<DerivationTerm> terms, std::string unit)
{
    // 17 significant digits bring a double back unchanged. The formula has no braces, so a
    // non-empty why, stored as the rounding text, sends Explain down its reason branch.
    return {ormix::FormatDouble(value, "%.17g"), std::move(terms), std::move(why), std::move(unit)};
}

namespace {

std::string DisplayLink(const CModuleBase* module, int id)
{
    // An id of 0 means no display; the empty link makes Explain write the plain name.
    return id ? "ormix:" + module->Name() + "/" + module->Kind() + "/" + std::to_string(id) : std::string();
}

} // namespace

DerivationTerm ClockTerm(const CProjDocBase* doc, int clock)
{
    static const char* const kNames[] = {"XL Bus Clock", "Core Clock", "IP Bus Clock", "PCI Bus Clock", "F_SYSTEM",
                                         "Fractional Divider Clock"};
    DerivationTerm t;
    // The names follow the order of IClockSource::Clock, so both must change together. A number
    // outside 0 to 5 gets the general name instead of an index past the array.
    t.name = clock >= 0 && clock < 6 ? kNames[clock] : "Clock";
    t.unit = "Hz";
    CModuleBase* cdm = FindModule(doc, "CDM");
    // dynamic_cast turns a null pointer into null, so a project without the module skips this
    // block.
    if (auto* src = dynamic_cast<const IClockSource*>(cdm)) {
        // Widened to double before scaling from MHz to Hz, so that the product is not rounded to
        // float.
        t.value = static_cast<double>(src->ClockQuery(clock)) * 1e6;
        t.link = DisplayLink(cdm, src->ClockDisplayId(clock));
    }
    return t;
}

DerivationTerm MclkTerm(const CProjDocBase* doc, int pscIndex)
{
    DerivationTerm t{"MCLK", 0, "Hz"};
    CModuleBase* cdm = FindModule(doc, "CDM");
    if (auto* src = dynamic_cast<const IClockSource*>(cdm)) {
        t.value = static_cast<double>(src->GetPscMclk(pscIndex)) * 1e6;
        t.link = DisplayLink(cdm, src->MclkDisplayId(pscIndex));
    }
    return t;
}
