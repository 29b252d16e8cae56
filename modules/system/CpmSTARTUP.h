/*
 * Declares a page whose check boxes, register bits and summary all hang on the table returned by
 * Boxes(). A box id also serves as an array index once IDC_BOX_FIRST is subtracted, so the table,
 * the id enum and the storage have to change together.
 */
#pragma once
// Which modules the start-up code initializes before main(), and in which pass the core
// settings are applied.
#include "forms/Module.h"
#include "forms/SummaryText.h"
#include "forms/SetCtrl.h"

#include <array>
#include <string>
#include <vector>

class CpmSTARTUP : public CModule {
public:
    enum : int {
        AUTOINIT_SYS,
        AUTOINIT_TIMERS,
        AUTOINIT_DMA,
        AUTOINIT_COMM,
        AUTOINIT_GPIO,
        AUTOINIT_ATA,
        AUTOINIT_PCI,
        AUTOINIT_ICTL,
        AUTOINIT_CORE_0,
        AUTOINIT_CORE_1,
        AUTOINIT_CORE_F,
        REG_COUNT
    };
    // One check box per entry of the bit table, in form order.
    struct Box {
        int id;
        int reg;
        int bit;
        const char* caption;
        const char* group;
    };
    static const std::vector<Box>& Boxes();
    // The ids must run without gaps: 1045 - 1001 gives 44 array elements, one per table row.
    // IDC_GPT7 and IDC_PSC6 reserve the ids in between, which the table computes as first id plus
    // index.
    enum : int {
        IDC_BOX_FIRST = 1001,
        IDC_CORE0_MMU = 1001,
        IDC_CORE0_CACHES,
        IDC_CDM,
        IDC_XLARB,
        IDC_LPC,
        IDC_IPBI,
        IDC_CORE1_HID,
        IDC_CORE1_MSR,
        IDC_CORE1_MMU,
        IDC_CORE1_CACHES,
        IDC_CORRIX,
        IDC_SLT0,
        IDC_SLT1,
        IDC_RTC,
        IDC_GPT0,
        IDC_GPT7 = IDC_GPT0 + 7,
        IDC_GPIO,
        IDC_PSC1,
        IDC_PSC6 = IDC_PSC1 + 5,
        IDC_I2C2,
        IDC_I2C1,
        IDC_SPI,
        IDC_CAN1,
        IDC_CAN2,
        IDC_FEC,
        IDC_BDLC,
        IDC_ATA,
        IDC_PCI,
        IDC_ICTL,
        IDC_COREF_HID,
        IDC_COREF_MSR,
        IDC_COREF_MMU,
        IDC_COREF_CACHES,
        IDC_COREF_INTERRUPTS,
        IDC_BOX_END,
    };

    CpmSTARTUP(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;
    void UpdateControlStates() override;

    // The id must be at least IDC_BOX_FIRST and below IDC_BOX_END; it is not checked here.
    CSetBit& BoxCtrl(int id) { return m_boxes[static_cast<size_t>(id - IDC_BOX_FIRST)]; }

private:
    // The summary line the module composes (SummaryLineText).
    std::string SummaryLineText(bool withValue);
    std::array<CSetBit, IDC_BOX_END - IDC_BOX_FIRST> m_boxes;
    CSummaryLine m_summary{[this](bool withValue) { return SummaryLineText(withValue); }};
};
