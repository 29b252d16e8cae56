/*
 * Collects every listed group's pins with their function, link and serving module. PinGroups
 * visits the kinds in the page's order, asks each group for its pins, appends the GPIO state and
 * then decides the user through UserOf. Reading is not passive: GetPinInfo refreshes the group's
 * function cells, although the document is passed as const.
 */
#include "modules/pins/PinAssignment.h"

#include "core/ModuleBase.h"
#include "core/TextUtil.h"
#include "forms/Module.h"
#include "modules/pins/CpmGPIO__pmBase.h"
#include "modules/pins/CpmPINOUT.h"

#include <cctype>

using namespace ormix;

std::string ModuleOfFunction(const std::string& f)
{
    // The controller number stands right after these names: UART3_TXD, CODEC6_CLK, AC97_2_SYNC.
    for (const char* prefix : {"UART", "CODEC", "AC97_"}) {
        const std::string p = prefix;
        // The length test guards the index of the digit. A single digit is taken, so "AC97_2_SYNC"
        // gives "PSC2".
        if (f.compare(0, p.size(), p) == 0 && f.size() > p.size() && std::isdigit(static_cast<unsigned char>(f[p.size()])))
            return "PSC" + f.substr(p.size(), 1);
    }
    // These match from the start of the text, so they depend on the spelling in the group tables;
    // "USB1_OE" matches none and returns empty.
    static const std::pair<const char*, const char*> kPrefixes[] = {
        {"CAN1_", "OSCAN1"}, {"CAN2_", "OSCAN2"}, {"SPI_", "SPI"},       {"ETH7_", "FEC"},
        {"ETH18_", "FEC"},   {"J1850", "BDLC"},   {"LP_CS", "LPC"},      {"ATA_CS", "ATA"},
        {"I2C1_", "I2C1"},   {"I2C2_", "I2C2"},   {"IrDA", "PSC6"},      {"Ir_", "PSC6"},
        {"SDRAM", "SDRAM"},  {"LocalPlus", "LPC"}, {"Input Only (IR_USB_CLK)", "CDM"},
    };
    for (const auto& [prefix, module] : kPrefixes)
        if (f.rfind(prefix, 0) == 0)
            return module;
    return {};
}

namespace {

// The module a pin serves: the one its function names (a chip select pin can carry an ATA
// signal), else the one its own link names, else the group that sets it.
std::string UserOf(const CProjDocBase* doc, const std::string& function, const std::string& link, bool isGpio,
                   const CModuleBase& group)
{
    if (!isGpio)
        if (std::string m = ModuleOfFunction(function); !m.empty())
            return m;
    LinkAddress a;
    // A link to "GPIO" says where the pin is set, not who uses it, so it falls through to the
    // group.
    if (LinkAddress::Parse(link, a) && a.name != "GPIO")
        if (const CModuleBase* m = FindModule(doc, a.name, a.kind))
            return m->Name();
    return group.DisplayName();
}

} // namespace

std::vector<PinGroup> PinGroups(const CProjDocBase* doc)
{
    std::vector<PinGroup> groups;
    for (const std::string& kind : CpmPINOUT::PinModuleKinds()) {
        auto* m = dynamic_cast<CpmGPIO__pmBase*>(FindModule(doc, "GPIO", kind));
        // A project may lack a group, or hold a module of another class under that kind; both are
        // skipped.
        if (!m)
            continue;
        PinGroup g{kind, m->GetCurrentMode(), {}};
        const std::string groupLink = "ormix:GPIO/" + kind;
        for (int pin = 0; pin < m->GetPinInfoCount(); ++pin) {
            PinAssignment p;
            bool isGpio = false;
            if (!m->GetPinInfo(pin, p.pin, p.function, &p.link, isGpio))
                continue;
            if (isGpio) {
                const std::string state = m->GetPinStateText(pin);
                // An empty state adds nothing, while "Output" turns "Simple GPIO" into "Simple
                // GPIO Output".
                if (!state.empty())
                    p.function += " " + state;
            }
            // The fallback link names "GPIO", so UserOf does not mistake it for a module that uses
            // the pin.
            if (p.link.empty())
                p.link = groupLink;
            p.module = UserOf(doc, p.function, p.link, isGpio, *m);
            g.pins.push_back(std::move(p));
        }
        groups.push_back(std::move(g));
    }
    return groups;
}
