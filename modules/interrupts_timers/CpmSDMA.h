#pragma once
// The Corrix DMA engine: how the start-up code initializes it, its interrupt enables and
// control bits, and the start of the DMA configuration tool on the project.
#include "forms/InterruptRows.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"

class CpmSDMA : public CModule {
public:
    enum : int { PTDCNTRL, INTMASK, API_USE, API_INITREGS, API_INITAPI, API_INITIMAGE, API_INITIMAGE_OFFSET, REG_COUNT };
    enum : int {
        IDC_REGS_ONLY = 1700,
        IDC_USE_API,
        IDC_INIT_REGS,
        IDC_INIT_API,
        IDC_INIT_IMAGE,
        IDC_IMAGE_OFFSET,
        IDC_INT_DEBUG,
        IDC_INT_TEA,
        IDC_INT_EU3,
        IDC_PREFETCH_DISABLE,
        IDC_IGNORE_TEA,
        IDC_TASK_NOTE,
        IDC_TOOL_NOTE,
        IDC_RUN_TOOL,
        IDC_CONTACT,
        IDC_IRQ_ROWS,
    };

    CpmSDMA(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;
    void UpdateControlStates() override;

private:
    CSetBit m_regsOnly, m_useApi, m_initRegs, m_initApi, m_initImage;
    CSetValue m_imageOffset;
    CSetBit m_intDebug, m_intTea, m_intEu3, m_prefetchDisable, m_ignoreTea;
    CPeripheralIrqRow m_irq{0, 0x100};
};
