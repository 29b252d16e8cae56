#pragma once
// The four clocks of the clock summary, as the main window and --check show them.
#include <optional>
#include <string>

class CProjDocBase;

struct ClockSummary {
    std::string target;
    std::optional<float> xlb, core, ipb, pci; // empty: "n/a"

    static ClockSummary Of(const CProjDocBase& doc);
    // "%.3f MHz" or "n/a"
    static std::string Text(const std::optional<float>& mhz);
};
