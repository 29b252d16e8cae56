#pragma once
// A project with the clock module, the multiplexer and its Ethernet group, the peripheral
// interrupt controller, the ATA module and the Ethernet controller with its FIFOs.
#include "core/ModuleBase.h"
#include "ProjectFixture.h"

#include <string>

inline const std::string kNetCfg = "CDM CDM NONE -\n"
                                   "GPIO GPIO NONE -\n{\n  GPIO GPIO_ETH NONE -\n}\n"
                                   "ICTL ICTL NONE -\n{\n  ICTL ICTL_PER NONE -\n}\n"
                                   "ATA ATA NONE -\n"
                                   "FEC ETH NONE -\n{\n  FEC ETH_FIFO NONE -\n}\n";

// IP bus clock 132 MHz (XL bus / 1) instead of the reset 66 MHz.
inline const std::string kIpb132 = "#define CDM_IPB_CLK_SEL_INIT 0x00U\n";

inline bool Contains(const std::string& text, const std::string& what)
{
    return text.find(what) != std::string::npos;
}

// The active warning of a module with that id, or none.
inline const WarningEntry* FindWarning(TestProject& p, const CModuleBase* m, int id)
{
    p.doc.ValidateAll(true);
    for (const auto& w : p.doc.Warnings())
        if (w->module == m && w->id == static_cast<uint32_t>(id))
            return w.get();
    return nullptr;
}
