#pragma once
// How the start-up code leaves the boot chip select for a standalone boot from flash, and the
// address range the ROM image must fit.
#include "forms/Module.h"
#include "forms/SetCtrl.h"

#include <cstdint>

class CpmSTARTUP_BOOT : public CModule {
public:
    enum : int { USE_CS0, USE_CS0_LPC, USE_CS0_IPBI, CS0_START, CS0_STOP, REG_COUNT };
    enum : int {
        IDC_GROUP = 1300, // the address map links here
        IDC_KEEP_BOOTCS,
        IDC_RELOCATE,
        IDC_IPBI_GROUP,
        IDC_USE_IPBI,
        IDC_USE_CUSTOM,
        IDC_IPBI_LINK,
        IDC_CUSTOM_START,
        IDC_CUSTOM_END,
        IDC_LPC_GROUP,
        IDC_KEEP_SIGNALS,
        IDC_USE_LPC,
        IDC_LPC_LINK,
        IDC_WARN_LPC,
        IDC_ROM_START,
        IDC_ROM_END,
        IDC_ROM_HINT,
        IDC_WARN_OVERLAP,
    };

    struct Space {
        uint32_t start = 0;
        uint32_t end = 0;
    };

    CpmSTARTUP_BOOT(CModuleBase* parent, const ModuleDescriptor& desc);

    void DeclareForm(FormBuilder& f) override;
    void UpdateControlStates() override;
    void Recalculate() override;
    void CheckConsistency() override;

    bool Relocates() const { return (Reg(USE_CS0).value & 0x01) != 0; }
    // The boot-time chip-select space the ROM image must fit.
    Space BootSpace() const;

private:
    CSetBit m_keepBootCs, m_relocate;
    CSetBit m_useIpbi, m_useCustom;
    CSetValue m_customStart, m_customEnd;
    CSetBit m_keepSignals, m_useLpc;
};
