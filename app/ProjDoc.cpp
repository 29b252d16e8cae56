/*
 * Turns the kind text of a module descriptor into an object of the class that implements it.
 * CreateModule searches a table of kinds and creators, runs the creator it finds and hands the new
 * module to the document through AdoptModule. The creators come from Make for classes built from
 * parent and descriptor, and from MakePinGroup where one class serves several pin groups.
 */
#include "app/ProjDoc.h"

#include "core/CpmUNREC.h"
#include "core/ModuleBase.h"
#include "modules/interrupts_timers/CpmGPT.h"
#include "modules/interrupts_timers/CpmGPTIMERS.h"
#include "modules/interrupts_timers/CpmICTL.h"
#include "modules/interrupts_timers/CpmICTL_MAIN.h"
#include "modules/interrupts_timers/CpmICTL_PER.h"
#include "modules/interrupts_timers/CpmRTC.h"
#include "modules/interrupts_timers/CpmSDMA.h"
#include "modules/interrupts_timers/CpmSDMA_PRI.h"
#include "modules/interrupts_timers/CpmSLT.h"
#include "modules/interrupts_timers/CpmSLTIMERS.h"
#include "modules/memory_bus/CpmLPC.h"
#include "modules/memory_bus/CpmLPC_CS.h"
#include "modules/memory_bus/CpmLPC_CSOPT.h"
#include "modules/memory_bus/CpmLPC_SCLPC.h"
#include "modules/memory_bus/CpmPCI.h"
#include "modules/memory_bus/CpmSDRAM.h"
#include "modules/network_storage/CpmATA.h"
#include "modules/network_storage/CpmETH.h"
#include "modules/network_storage/CpmETH_FIFO.h"
#include "modules/pins/CpmGPIO.h"
#include "modules/pins/CpmGPIO_Group.h"
#include "modules/pins/CpmPINOUT.h"
#include "modules/serial/CpmBDLC.h"
#include "modules/serial/CpmI2C.h"
#include "modules/serial/CpmI2CMODS.h"
#include "modules/serial/CpmOSCAN.h"
#include "modules/serial/CpmOSCANMODS.h"
#include "modules/serial/CpmPSC.h"
#include "modules/serial/CpmPSC_FIFO.h"
#include "modules/serial/CpmPSCMODS.h"
#include "modules/serial/CpmSPI.h"
#include "modules/system/CpmCDM.h"
#include "modules/system/CpmCDM_ENA.h"
#include "modules/system/CpmCLOCKTREE.h"
#include "modules/system/CpmCORE.h"
#include "modules/system/CpmIPBI.h"
#include "modules/system/CpmSIM.h"
#include "modules/system/CpmSTARTUP.h"
#include "modules/system/CpmSTARTUP_BOOT.h"
#include "modules/system/CpmXLARB.h"

namespace {

// Gives a creator for one class. T must derive from CModuleBase and have a constructor that takes
// the parent and the descriptor; a class with another constructor needs its own lambda in the
// table.
template <class T>
CProjDoc::Creator Make()
{
    return [](CModuleBase* parent, const ModuleDescriptor& desc) -> std::unique_ptr<CModuleBase> {
        return std::make_unique<T>(parent, desc);
    };
}

// A pin group of the multiplexer: one class over the group's table.
CProjDoc::Creator MakePinGroup(const PinGroupDef& def)
{
    // The lambda keeps a reference to the group's table, not a copy, so def must live as long as
    // the factory table, which lasts until the program ends. Passing a temporary here would leave
    // the creator with a dangling reference.
    return [&def](CModuleBase* parent, const ModuleDescriptor& desc) -> std::unique_ptr<CModuleBase> {
        return std::make_unique<CpmGPIO_Group>(parent, desc, def);
    };
}

} // namespace

const std::vector<CProjDoc::FactoryRow>& CProjDoc::FactoryTable()
{
    // Built on the first call and kept from then on, so every caller gets the same rows and
    // references to them stay valid. A new module class needs its include above and a row here, or
    // CreateModule returns null for its kind.
    static const std::vector<FactoryRow> table = {
        {"PINOUT", Make<CpmPINOUT>()},
        {"ATA", Make<CpmATA>()},
        {"CDM", Make<CpmCDM>()},
        {"CDM_ENA", Make<CpmCDM_ENA>()},
        {"CLOCKTREE", Make<CpmCLOCKTREE>()},
        {"ETH", Make<CpmETH>()},
        {"ETH_FIFO", Make<CpmETH_FIFO>()},
        {"BDLC", Make<CpmBDLC>()},
        {"CORE", Make<CpmCORE>()},
        {"IPBI", Make<CpmIPBI>()},
        {"SIM", Make<CpmSIM>()},
        {"ICTL", Make<CpmICTL>()},
        {"ICTL_MAIN", Make<CpmICTL_MAIN>()},
        {"ICTL_PER", Make<CpmICTL_PER>()},
        {"GPIO", Make<CpmGPIO>()},
        {"GPIO_PSC1", MakePinGroup(kPinGroupPsc1)},
        {"GPIO_PSC2", MakePinGroup(kPinGroupPsc2)},
        {"GPIO_PSC3", MakePinGroup(kPinGroupPsc3)},
        {"GPIO_PSC6", MakePinGroup(kPinGroupPsc6)},
        {"GPIO_USB", MakePinGroup(kPinGroupUsb)},
        {"GPIO_ETH", MakePinGroup(kPinGroupEth)},
        {"GPIO_I2C", MakePinGroup(kPinGroupI2c)},
        {"GPTIMERS", Make<CpmGPTIMERS>()},
        {"GPT", Make<CpmGPT>()},
        {"SLTIMERS", Make<CpmSLTIMERS>()},
        {"SLT", Make<CpmSLT>()},
        {"SPI", Make<CpmSPI>()},
        {"SDMA", Make<CpmSDMA>()},
        {"SDMA_PRI", Make<CpmSDMA_PRI>()},
        {"RTC", Make<CpmRTC>()},
        {"PSCMODS", Make<CpmPSCMODS>()},
        {"PSC", Make<CpmPSC>()},
        {"PSC_FIFO", Make<CpmPSC_FIFO>()},
        {"I2CMODS", Make<CpmI2CMODS>()},
        {"I2C", Make<CpmI2C>()},
        {"OSCANMODS", Make<CpmOSCANMODS>()},
        {"OSCAN", Make<CpmOSCAN>()},
        {"PCI", Make<CpmPCI>()},
        {"LPC", Make<CpmLPC>()},
        {"LPC_CS", Make<CpmLPC_CS>()},
        {"LPC_CSOPT", Make<CpmLPC_CSOPT>()},
        {"LPC_SCLPC", Make<CpmLPC_SCLPC>()},
        {"XLARB", Make<CpmXLARB>()},
        {"SDRAM", Make<CpmSDRAM>()},
        {"STARTUP", Make<CpmSTARTUP>()},
        {"STARTUP_BOOT", Make<CpmSTARTUP_BOOT>()},
        {"UNREC", [](CModuleBase* parent, const ModuleDescriptor&) -> std::unique_ptr<CModuleBase> {
             // This constructor takes the parent alone, so Make does not fit and the descriptor is
             // dropped.
             return std::make_unique<CpmUNREC>(parent);
         }},
    };
    return table;
}

CModuleBase* CProjDoc::CreateModule(const ModuleDescriptor* desc, CModuleBase* parent)
{
    // Without a descriptor there is no kind to look up, so the base class decides what to create.
    // This test must stay ahead of the loop, which dereferences desc.
    if (!desc)
        return CProjDocBase::CreateModule(nullptr, parent);
    // The first row with the kind wins; a second row for the same kind would never be reached.
    for (const FactoryRow& row : FactoryTable()) {
        if (desc->kind != row.kind)
            continue;
        // Calling an empty std::function throws std::bad_function_call, so a row without a creator
        // ends in null instead.
        if (!row.create)
            return nullptr;
        // The module is passed on as a unique_ptr, and the caller receives a plain pointer that
        // carries no ownership.
        return AdoptModule(row.create(parent, *desc));
    }
    // An unknown kind gives null, the same result as a row without a creator, so callers have to
    // test the pointer.
    return nullptr;
}
