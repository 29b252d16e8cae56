#pragma once
// The serial controllers' rate arithmetic and divider searches, free of any form.
#include <cstdint>
#include <string>
#include <vector>

namespace psc {

// UART and SIR: the clock-select byte of CSR and what it divides the IP bus clock by.
constexpr uint32_t kClockOff = 0xEE, kClockIpb32 = 0x00, kClockIpb4 = 0xFF;
// Divisor of the IP bus clock for a clock-select byte and counter timer; 0 when stopped.
uint32_t UartDivisor(uint32_t clockSelect, uint32_t counterTimer, bool sir);
// "%d bps" truncated, or "stopped" without a divisor or clock.
std::string BaudText(float ipbHz, uint32_t divisor);
// Stop bit length in bits for the list item 0..15 and the character width.
double StopBitLength(int item, bool fiveBits);
std::string StopBitText(int item, bool fiveBits);

// One candidate of a divider search, in the order the menu lists them.
struct Candidate {
    int first = 0;    // IrDA clock divider, or the SIR timer value
    int second = 0;   // MIR/FIR divider (0 for the SIR timer)
    unsigned key = 0; // the error, truncated
    double value = 0; // resulting frequency (Hz) or pulse (s)
};
constexpr size_t kMaxCandidates = 10;
// Sorted insertion: after every entry of equal key, then the list is cut to ten.
void InsertCandidate(std::vector<Candidate>& list, const Candidate& c);

enum class IrdaTarget { Mir, Fir };
struct IrdaSearch {
    double target;    // Hz
    double tolerance; // Hz
    int secondFirst, secondLast, secondStep;
};
IrdaSearch MirSearch(bool half); // 1.152 MHz, or 0.576 MHz when half
IrdaSearch FirSearch();
// IrDA clock divider 2..256 outside, the mode divider inside. A divider of 1 is left out:
// the IrDA clock is off below 2, so such a pair would configure no clock at all.
std::vector<Candidate> SearchIrdaDividers(float sourceHz, const IrdaSearch& s);
// SIR 1.6 us timer values 1..255 for an IP bus clock; none when the clock is 0.
std::vector<Candidate> SearchSirTimer(float ipbHz);
// Menu texts: "%.4f MHz  (%d, %d)" / "%.3f us (%d)", or the single "nothing found" item.
std::vector<std::string> IrdaMenu(const std::vector<Candidate>& list);
std::vector<std::string> SirMenu(const std::vector<Candidate>& list);

constexpr double kMirTolerance = 10000.0;
constexpr double kFirTolerance = 100000.0;
constexpr double kFirTarget = 8000000.0;
constexpr float kSirPulse = 1.6E-6f;
constexpr float kSirTolerance = 1.0E-7f;

} // namespace psc
