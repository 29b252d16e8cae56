/*
 * Declares the register indexes, control ids and control members that DeclareForm in the source
 * file ties together, one control to one field of a register.
 */
#pragma once
// XL bus arbiter: pipelining, parking, master priorities, time-outs, snooping, interrupts.
#include "forms/InterruptRows.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"

#include <array>

class CpmXLARB : public CModule {
public:
    // Same order as the register table in the source file. REG_COUNT is handed to the base class
    // as the table's length, so it must stay last.
    enum : int { CONFIG, INT_ENABLE, ADD_TIME_OUT, DATA_TIME_OUT, BUS_TIME_OUT, PRIORITY_ENABLE, PRIORITY, SNOOP_WINDOW, REG_COUNT };
    // The per-master blocks take 1010 to 1017 and 1020 to 1027, and the interrupt checks 1050 to
    // 1058; a new id must stay out of these ranges.
    enum : int {
        IDC_NO_PIPELINE = 1001,
        IDC_WWF,
        IDC_TIMEBASE,
        IDC_AACK,
        IDC_PARKING,
        IDC_PARKED_MASTER,
        IDC_MASTER_ENABLE = 1010, // + master
        IDC_MASTER_PRIORITY = 1020, // + master
        IDC_BUS_TO_ENABLE = 1030,
        IDC_BUS_TO,
        IDC_DATA_TO_ENABLE,
        IDC_DATA_TO,
        IDC_ADDR_TO_ENABLE,
        IDC_ADDR_TO,
        IDC_SNOOP_ENABLE = 1040,
        IDC_SNOOP_BASE,
        IDC_SNOOP_SIZE,
        IDC_SNOOP_INSIDE,
        IDC_SNOOP_OUTSIDE,
        IDC_INT_ENABLE = 1050, // + index 0..8
        IDC_IRQ_ROWS = 1070,
    };

    CpmXLARB(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;
    void ReadMacros(MacroTable& table) override;

    // Accepts any number, but only its low three bits choose the name.
    static const char* MasterName(int m);

private:
    CSetBit m_noPipeline, m_wwf, m_timebase;
    CSetMode m_aack, m_parking, m_parkedMaster;
    std::array<CSetBit, 8> m_masterEnable;
    std::array<CSetMode, 8> m_masterPriority;
    CSetBit m_busToEnable, m_dataToEnable, m_addrToEnable;
    CSetValue m_busTo, m_dataTo, m_addrTo;
    CSetBit m_snoopEnable, m_snoopInside, m_snoopOutside;
    CSetValue m_snoopBase;
    CSetMode m_snoopSize;
    std::array<CSetBit, 9> m_int;
    CPeripheralIrqRow m_irq{21, 0x100};
};
