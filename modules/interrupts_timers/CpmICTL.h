#pragma once
// Interrupt controller: external IRQ pins, critical routing, the dispatcher options and the
// handler functions of the core exception vectors.
#include "forms/Module.h"
#include "forms/SetCtrl.h"

#include <array>
#include <string>

class CpmICTL : public CModule {
public:
    enum : int { IRQCTL, DISPATCHER_USED, DISPATCHER_ENABLEFP, DISPATCHER_MMUFLAGS, CORE_HANDLER_FIRST, REG_COUNT = 34 };
    enum : int {
        IDC_MASTER = 1001,
        IDC_IRQ_ENABLE = 1010, // + pin
        IDC_IRQ_SENSE = 1020,  // + pin
        IDC_CRIT_ROUTE = 1030,
        IDC_DISPATCHER = 1040,
        IDC_ENABLE_FP,
        IDC_DATA_MMU,
        IDC_INSTR_MMU,
        IDC_DATA_CACHE_OFF,
        IDC_INSTR_CACHE_OFF,
        IDC_CORE_NOTE,
        IDC_CORE_ROW = 1100, // + row index
        IDC_SEE_ALSO = 1130,
    };
    static constexpr int kCoreRows = 16;
    static const int kCoreVectors[kCoreRows];

    CpmICTL(CModuleBase* parent, const ModuleDescriptor& desc);

    void DeclareForm(FormBuilder& f) override;
    void UpdateControlStates() override;

    bool DispatcherUsed() const { return Reg(DISPATCHER_USED).value & 1u; }
    bool FloatsInHandlers() const { return Reg(DISPATCHER_ENABLEFP).value & 1u; }
    // "IRQ2 Falling edge (Disabled)"
    std::string IrqPinDescription(int pin) const;
    static const char* SenseText(int sense);
    static const char* SenseShortText(int sense);
    // Register index of the handler of a core vector (0x200 ... 0x1F00).
    static int CoreHandlerIndex(int vector);

private:
    CSetBit m_master, m_critRoute;
    std::array<CSetBit, 4> m_irqEnable;
    std::array<CSetMode, 4> m_irqSense;
    CSetBit m_dispatcher, m_enableFp, m_dataMmu, m_instrMmu, m_dataCacheOff, m_instrCacheOff;
    std::array<CSetString, kCoreRows> m_coreHandler;
};
