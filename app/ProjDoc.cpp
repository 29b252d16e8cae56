/*
 * Maps the kind string of a module descriptor to the class that implements it. Make turns a module
 * class into a creator function, FactoryTable holds the rows of kinds and creators, and
 * CreateModule searches them, builds the module and hands it to the base class through
 * AdoptModule. Supporting a new kind takes its header above and a row in the table; without a row,
 * CreateModule returns null for that kind.
 */
#include "ProjDoc.h"

#include "CpmATA.h"
#include "CpmBDLC.h"
#include "CpmCDM.h"
#include "CpmCDM_ENA.h"
#include "CpmCORE.h"
#include "CpmETH.h"
#include "CpmETH_FIFO.h"
#include "CpmGPIO.h"
#include "CpmGPIO_ETH.h"
#include "CpmGPIO_I2C.h"
#include "CpmGPIO_PSC1.h"
#include "CpmGPIO_PSC2.h"
#include "CpmGPIO_PSC3.h"
#include "CpmGPIO_PSC6.h"
#include "CpmGPIO_USB.h"
#include "CpmGPT.h"
#include "CpmGPTIMERS.h"
#include "CpmI2C.h"
#include "CpmI2CMODS.h"
#include "CpmICTL.h"
#include "CpmICTL_MAIN.h"
#include "CpmICTL_PER.h"
#include "CpmIPBI.h"
#include "CpmLPC.h"
#include "CpmLPC_CS.h"
#include "CpmLPC_CSOPT.h"
#include "CpmLPC_SCLPC.h"
#include "CpmOSCAN.h"
#include "CpmOSCANMODS.h"
#include "CpmPCI.h"
#include "CpmPINOUT.h"
#include "CpmPSC.h"
#include "CpmPSCMODS.h"
#include "CpmPSC_FIFO.h"
#include "CpmRTC.h"
#include "CpmSDMA.h"
#include "CpmSDMA_PRI.h"
#include "CpmSDRAM.h"
#include "CpmSIM.h"
#include "CpmSLT.h"
#include "CpmSLTIMERS.h"
#include "CpmSPI.h"
#include "CpmSTARTUP.h"
#include "CpmSTARTUP_BOOT.h"
#include "CpmXLARB.h"
#include "CpmUNREC.h"
#include "ModuleBase.h"

namespace {

// Gives a creator that builds a T. T must derive from CModuleBase and have a constructor taking
// the parent and the descriptor; a class that doesn't fit fails to compile at its table row.
template <class T>
CProjDoc::Creator Make()
{
    return [](CModuleBase* parent, const ModuleDescriptor& desc) -> std::unique_ptr<CModuleBase> {
        return std::make_unique<T>(parent, desc);
    };
}

} // namespace

const std::vector<CProjDoc::FactoryRow>& CProjDoc::FactoryTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. If a kind had two rows, the first would win.
    static const std::vector<FactoryRow> table = {
        {"PINOUT", Make<CpmPINOUT>()},
        {"ATA", Make<CpmATA>()},
        {"CDM", Make<CpmCDM>()},
        {"CDM_ENA", Make<CpmCDM_ENA>()},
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
        {"GPIO_PSC1", Make<CpmGPIO_PSC1>()},
        {"GPIO_PSC2", Make<CpmGPIO_PSC2>()},
        {"GPIO_PSC3", Make<CpmGPIO_PSC3>()},
        {"GPIO_PSC6", Make<CpmGPIO_PSC6>()},
        {"GPIO_USB", Make<CpmGPIO_USB>()},
        {"GPIO_ETH", Make<CpmGPIO_ETH>()},
        {"GPIO_I2C", Make<CpmGPIO_I2C>()},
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
             // CpmUNREC is built from the parent alone, so Make does not fit and this row brings
             // its own lambda.
             return std::make_unique<CpmUNREC>(parent);
         }},
    };
    return table;
}

CModuleBase* CProjDoc::CreateModule(const ModuleDescriptor* desc, CModuleBase* parent)
{
    // A null descriptor has no kind to look up, so the base class handles it.
    if (!desc)
        return CProjDocBase::CreateModule(nullptr, parent);
    for (const FactoryRow& row : FactoryTable()) {
        // Kinds are compared whole: "ETH_FIFO" passes over the "ETH" row and stops at its own.
        if (desc->kind != row.kind)
            continue;
        // Calling an empty std::function would throw std::bad_function_call, so such a row gives
        // null, the same answer as an unknown kind.
        if (!row.create)
            return nullptr;
        // The new unique_ptr goes straight into AdoptModule, so the raw pointer returned here is
        // not the caller's to delete.
        return AdoptModule(row.create(parent, *desc));
    }
    return nullptr;
}
