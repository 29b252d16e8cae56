#pragma once
// Every multiplexed pin of the package with its current function, as the pin-out page shows
// it, and the module that uses the pin: for the page and for the configuration report.
#include <string>
#include <vector>

class CProjDocBase;

struct PinAssignment {
    std::string pin;      // "PSC1_0", "GPT3"
    std::string function; // "UART1_TXD", "Simple GPIO Output"
    std::string link;     // where the pin is set: the pin's own link or its group's form
    std::string module;   // the name of the module the pin serves ("PSC1"; the group for GPIO)
};

struct PinGroup {
    std::string kind; // "GPIO", "GPIO_PSC1", ...
    int mode = 0;     // the group's mode position
    std::vector<PinAssignment> pins;
};

// The pin modules of the page, in its order, with their pins; missing ones are left out.
std::vector<PinGroup> PinGroups(const CProjDocBase* doc);
// The module name a pin function belongs to ("UART1_TXD" -> "PSC1"); empty when none does.
std::string ModuleOfFunction(const std::string& function);
