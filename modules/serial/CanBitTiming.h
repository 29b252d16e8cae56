#pragma once
// CAN bit timing without a module: the controller's timing rules, the search for settings
// that give a wanted rate from a clock, and the texts of rates, clocks and time quanta.
#include <array>
#include <string>
#include <vector>

namespace can {

// One combination of bit-timing settings (values as shown, not as stored).
struct Timing {
    bool threeSamples = false;
    int prescaler = 1;
    bool extal = false;
    int tseg1 = 1, tseg2 = 1, sjw = 1;
};
// The timing rules in the order they are checked; the first failing one decides.
enum class Rule {
    Valid, Tseg2WithExtal, PrescalerWithExtal, Tseg2TooLow, Tseg1WithTseg2Of2, PrescalerWithTseg2Of2,
    Tseg1NotAboveTseg2, Tseg1AboveTseg2Plus8, Sjw, QuantaSum
};
// A row of the timing list: prescaler, time quanta per bit, TSEG1, TSEG2, SJW.
struct TimingRow {
    std::array<int, 5> v{};
    int Prescaler() const { return v[0]; }
    bool operator==(const TimingRow&) const = default;
};

Rule CheckTiming(const Timing& t);
const char* RuleMessage(Rule r);
// The wanted rate of a text such as "125 kBaud" or "250000"; with a unit letter it is snapped
// to a whole divider of the IP bus clock. 0 when it has no meaning.
double WantedRate(const std::string& text, double ipbHz);
// Every valid combination that gives the rate exactly from the clock, in search order.
std::vector<TimingRow> SearchTimings(double clockHz, double rate, bool extal);
std::string BaudText(double rate);
std::string SerialClockText(double mhz);
std::string QuantumText(double mhz);

} // namespace can
