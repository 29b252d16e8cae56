#include "modules/network_storage/AtaTiming.h"

#include "core/TextUtil.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

using namespace ormix;

namespace ata {

const char* const kErrText = "ERR (>255)";

namespace {

// The drive standard's times in ns, modes 0 to 4 (MDMA and UDMA: 0 to 2).
const std::vector<Param> kPio = {
    {"t0", {600, 383, 240, 180, 120}},  {"t1", {70, 50, 30, 30, 25}},    {"t2(8)", {290, 290, 290, 80, 70}},
    {"t2(16)", {165, 125, 100, 80, 70}}, {"t2i", {0, 0, 0, 70, 25}},     {"t4", {30, 20, 15, 10, 10}},
    {"ta", {35, 35, 35, 35, 35}},
};
const std::vector<Param> kMdma = {
    {"t0", {480, 150, 120}}, {"td", {215, 80, 70}}, {"th", {20, 15, 10}}, {"tj", {20, 5, 5}},
    {"tkw", {215, 50, 25}},  {"tm", {50, 30, 25}},  {"tn", {15, 10, 10}},
};
const std::vector<Param> kUdma = {
    {"tcyc", {112, 73, 54}},   {"t2cyc", {240, 160, 120}}, {"tds", {15, 10, 7}},        {"tdh", {5, 5, 5}},
    {"tdvs", {70, 48, 30}},    {"tdvh", {6, 6, 6}},        {"tfs", {230, 200, 170}, true}, {"tli", {150, 150, 150}, true},
    {"tmli", {20, 20, 20}},    {"taz", {10, 10, 10}, true}, {"tzah", {20, 20, 20}},     {"tenv", {70, 70, 70}, true},
    {"tsr", {50, 30, 20}, true}, {"trfs", {75, 70, 60}, true}, {"trp", {160, 125, 100}}, {"tack", {20, 20, 20}},
    {"tss", {50, 50, 50}},
};

// Parameter index of each register byte, most significant byte first; -1 is a zero byte.
using Packing = std::vector<std::vector<int>>;
// The first word holds t0, t2(8), t2(16) and t2i, the second t4, t1, ta and a zero byte. A row
// inserted into kPio would shift these indexes.
const Packing kPioPack = {{0, 2, 3, 4}, {5, 1, 6, -1}};
const Packing kMdmaPack = {{0, 1, 4, 5}, {2, 3, 6, -1}};
const Packing kUdmaPack = {{1, 0, 2, 3}, {4, 5, 6, 7}, {8, 9, 11, 12}, {16, 13, 14, 15}, {10, -1, -1, -1}};

const Packing& PackingOf(Family f)
{
    return f == Family::PIO ? kPioPack : f == Family::MDMA ? kMdmaPack : kUdmaPack;
}

} // namespace

int ModeCount(Family f)
{
    return f == Family::PIO ? 5 : 3;
}

int RegisterCount(Family f)
{
    return static_cast<int>(PackingOf(f).size());
}

const char* FamilyName(Family f)
{
    return f == Family::PIO ? "PIO" : f == Family::MDMA ? "MDMA" : "UDMA";
}

const std::vector<Param>& Params(Family f)
{
    return f == Family::PIO ? kPio : f == Family::MDMA ? kMdma : kUdma;
}

float CyclesPerNs(float mhz)
{
    // "f x 0.001 rounded to a 32-bit float": the product is rounded, not the
    // constant (0.001f is not 0.001, and at 66.666664 MHz the two differ by a clock).
    return static_cast<float>(static_cast<double>(mhz) * 0.001);
}

// A minimum time gets the next whole count above the product, even when the product is already
// whole; a maximum is cut down. At 66 MHz a minimum of 120 ns is 7.92 cycles and gives 8, while a
// maximum of 70 ns is 4.62 and gives 4. A minimum of 0 ns still counts 1.
uint32_t Count(int ns, float g, bool maximum, uint32_t added)
{
    const float product = static_cast<float>(ns) * g;
    // Far beyond any register: keep the arithmetic defined for absurd clocks.
    if (!(product < 1.0e7f))
        return 0xFFFFFFu;
    if (maximum) {
        const auto n = static_cast<uint32_t>(std::trunc(product > 0 ? product : 0.0f));
        return n == 0 ? 1 : n;
    }
    const double n = std::trunc(static_cast<double>(product) + 1.0);
    return (n > 0 ? static_cast<uint32_t>(n) : 0u) + added;
}

// The mode must be below ModeCount(f): it indexes the ns array directly, and MDMA and UDMA rows
// hold zeros past mode 2. PIO mode 4 at 66 MHz with nothing added packs to 0x08050502 and
// 0x01020300.
ModeTiming Compute(Family f, int mode, float mhz, uint32_t added)
{
    const float g = CyclesPerNs(mhz);
    const std::vector<Param>& params = Params(f);
    const uint32_t extra = f == Family::PIO ? added : 0;
    ModeTiming t;
    for (const Param& p : params) {
        const uint32_t n = Count(p.ns[mode], g, p.maximum, extra);
        t.counts.push_back(n);
        if (n > kMaxCount)
            t.clamped.push_back(p.name);
    }
    for (const auto& bytes : PackingOf(f)) {
        uint32_t reg = 0;
        for (int index : bytes) {
            const uint32_t n = index < 0 ? 0 : t.counts[static_cast<size_t>(index)];
            // Without the limit a count above 255 would run into the byte before it; t.counts
            // keeps the full number.
            reg = (reg << 8) | (n > kMaxCount ? kMaxCount : n);
        }
        t.regs.push_back(reg);
    }
    return t;
}

// Writes mhz only on success. Both "66M" and "66000000" give 66, but a bare "66" is read as Hz and
// gives 0.000066.
bool ParseClock(const std::string& textIn, float& mhz)
{
    const std::string text = Trim(textIn);
    if (text.empty())
        return false;
    const char* s = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    if (end == s || !std::isfinite(v))
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    double scale = 1.0;
    switch (*end) {
    case 'G':
    case 'g':
        scale = 1e9;
        ++end;
        break;
    case 'M':
    case 'm':
        scale = 1e6;
        ++end;
        break;
    case 'K':
    case 'k':
        scale = 1e3;
        ++end;
        break;
    default:
        break;
    }
    if ((end[0] == 'H' || end[0] == 'h') && (end[1] == 'z' || end[1] == 'Z'))
        end += 2;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    mhz = static_cast<float>(v * scale / 1e6);
    return true;
}

std::string ClockText(float mhz)
{
    return StrFormat("%g MHz", static_cast<double>(mhz));
}

CalcTable Calculate(Family f, float mhz, uint32_t added)
{
    CalcTable t;
    const int modes = ModeCount(f);
    const float g = CyclesPerNs(mhz);
    // A zero or negative clock has no usable cycle length, so the division by g is skipped and the
    // cells show error texts.
    const bool running = mhz > 0 && g > 0;
    std::vector<ModeTiming> timing;
    for (int m = 0; m < modes; ++m) {
        t.modeHeadings.push_back(StrFormat("Mode %d", m));
        timing.push_back(Compute(f, m, mhz, added));
    }
    const std::vector<Param>& params = Params(f);
    for (size_t i = 0; i < params.size(); ++i) {
        t.paramLabels.push_back(std::string(params[i].name) + (params[i].maximum ? " (max):" : ":"));
        std::vector<std::string> standard, actual;
        for (int m = 0; m < modes; ++m) {
            standard.push_back(StrFormat("%d ns", params[i].ns[m]));
            // Turns the count back into time: 8 cycles at 66 MHz show as 121.21 ns against the
            // standard's 120. A count above 255 shows the error text here, while its register byte
            // still reads ff.
            const uint32_t n = timing[static_cast<size_t>(m)].counts[i];
            actual.push_back(running && n <= kMaxCount ? StrFormat("%.2f ns", static_cast<double>(n) / static_cast<double>(g))
                                                       : std::string(kErrText));
        }
        t.standard.push_back(standard);
        t.actual.push_back(actual);
    }
    for (int r = 0; r < RegisterCount(f); ++r) {
        t.regLabels.push_back(StrFormat("REG%d:", r + 1));
        std::vector<std::string> row;
        for (int m = 0; m < modes; ++m)
            row.push_back(running ? StrFormat("0x%08x", timing[static_cast<size_t>(m)].regs[static_cast<size_t>(r)])
                                  : std::string("n/a"));
        t.regs.push_back(row);
    }
    return t;
}

} // namespace ata
