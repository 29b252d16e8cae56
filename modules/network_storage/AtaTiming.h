#pragma once
// ATA bus timing: the drive standard's times converted to IP bus clock counts, the counts
// packed into the controller's timing registers, and the calculator windows' tables.
#include <cstdint>
#include <string>
#include <vector>

namespace ata {

enum class Family { PIO, MDMA, UDMA };

struct Param {
    const char* name;     // "t2(8)"
    int ns[5];            // by mode
    bool maximum = false; // a UDMA maximum time: no extra clock, never 0
};

constexpr uint32_t kMaxCount = 255;

int ModeCount(Family f);
int RegisterCount(Family f); // 2, 2, 5
const char* FamilyName(Family f); // "PIO", "MDMA", "UDMA"
const std::vector<Param>& Params(Family f);

// Clock cycles per ns at f MHz, as the controller's computation rounds it.
float CyclesPerNs(float mhz);
// Clock count of a time, before the register limit; PIO times get the hold states added.
uint32_t Count(int ns, float g, bool maximum, uint32_t added);

struct ModeTiming {
    std::vector<uint32_t> counts;     // by parameter, unlimited
    std::vector<uint32_t> regs;       // packed, each count limited to 255
    std::vector<std::string> clamped; // parameters above 255
};
ModeTiming Compute(Family f, int mode, float mhz, uint32_t added);

// A calculator clock text: a number with an optional unit letter (G, M, K or k; none: Hz) and
// an optional "Hz". False when the text does not read so.
bool ParseClock(const std::string& text, float& mhz);
// The preset of a calculator's clock list.
std::string ClockText(float mhz);

// What a calculator window shows: per parameter row and mode column the time the counts
// really give, then the packed registers.
struct CalcTable {
    std::vector<std::string> modeHeadings;            // "Mode 0" ...
    std::vector<std::string> paramLabels;             // "t0:", "tfs (max):"
    std::vector<std::vector<std::string>> standard;   // [param][mode] "%d ns"
    std::vector<std::vector<std::string>> actual;     // [param][mode] "%.2f ns" or "ERR (>255)"
    std::vector<std::string> regLabels;               // "REG1:" ...
    std::vector<std::vector<std::string>> regs;       // [reg][mode] "0x%08x" or "n/a"
};
CalcTable Calculate(Family f, float mhz, uint32_t added);

extern const char* const kErrText;

} // namespace ata
