#pragma once
// Start-up values of the processor core: peripheral base, machine state, the two hardware
// implementation registers and the eight instruction and eight data BAT pairs.
#include "forms/Module.h"
#include "forms/SetCtrl.h"

#include <array>
#include <cstdint>

class CpmCORE : public CModule {
public:
    enum : int { MBAR, MSR, HID0, HID2, FIRST_BAT, REG_COUNT = FIRST_BAT + 32 };
    enum BatKind : int { IBAT = 0, DBAT = 1 };
    static constexpr int kBatRows = 8;
    // Register index of a pair's upper (U) and lower (L) register.
    static constexpr int BatU(int kind, int row) { return FIRST_BAT + kind * 16 + row * 2; }
    static constexpr int BatL(int kind, int row) { return BatU(kind, row) + 1; }

    // Bits of the registers.
    static constexpr uint32_t kMsrEE = 0x8000, kMsrFP = 0x2000, kMsrME = 0x1000, kMsrCE = 0x0080, kMsrIR = 0x0020,
                              kMsrDR = 0x0010;
    static constexpr uint32_t kHid0EMCP = 0x80000000, kHid0DPM = 0x00100000, kHid0ICE = 0x00008000,
                              kHid0DCE = 0x00004000, kHid0IFEM = 0x00000080;
    static constexpr uint32_t kHid2HBE = 0x00040000, kHid2SPF = 0x00010000;
    static constexpr uint32_t kMbarMask = 0xFFFF0000, kBatAddressMask = 0xFFFE0000, kBatBlockMask = 0x00001FFC,
                              kBatVs = 0x2, kBatVp = 0x1;

    // Control ids. A BAT row's items are kBatBase + 16 * (kind * 8 + row) + one of the item offsets.
    enum : int {
        IDC_MBAR = 1000,
        IDC_MSR_EE = 1001, IDC_MSR_FP, IDC_MSR_ME, IDC_MSR_CE, IDC_MSR_IR, IDC_MSR_DR,
        IDC_HID0_EMCP = 1010, IDC_HID0_DPM, IDC_HID0_ICE, IDC_HID0_DCE, IDC_HID0_IFEM,
        IDC_HID2_HBE = 1020, IDC_HID2_SPF,
        IDC_NOTE = 1030,
        kBatBase = 1100,
    };
    enum BatItem : int { BAT_CAPTION, BAT_VS, BAT_VP, BAT_EA, BAT_ARROW, BAT_PA, BAT_BL, BAT_PP, BAT_W, BAT_I, BAT_M, BAT_G,
                         BAT_ITEMS };
    static constexpr int BatId(int kind, int row, int item) { return kBatBase + 16 * (kind * kBatRows + row) + item; }

    CpmCORE(CModuleBase* parent, const ModuleDescriptor& desc);

    // The block length list's codes (2^position - 1) and texts.
    static const std::array<uint32_t, 12>& BlockLengthCodes();
    // A BAT register after entering an address: the address bits inside the block are
    // cleared, bits 31..17 are stored and the register's low 17 bits kept.
    static uint32_t EnterAddress(uint32_t reg, uint32_t address, uint32_t blockCode);
    static uint32_t BlockCode(uint32_t upper) { return (upper & kBatBlockMask) >> 2; }

    // What the interrupt controller asks: caches and address translation as set up at start.
    bool DCE() const { return (Reg(HID0).value & kHid0DCE) != 0; }
    bool ICE() const { return (Reg(HID0).value & kHid0ICE) != 0; }
    bool DR() const { return (Reg(MSR).value & kMsrDR) != 0; }
    bool IR() const { return (Reg(MSR).value & kMsrIR) != 0; }

    // A row is usable when it is one of rows 0..3 or BAT4...BAT7 are enabled.
    bool IsRowEnabled(int row) const;

    void DeclareForm(FormBuilder& f) override;
    // Runs after every change of a setting (the framework's default reaction).
    void UpdateControlStates() override;

private:
    struct BatRow {
        CSetBit vs, vp, w, i, m, g;
        CSetValue ea, pa;
        CSetMode bl, pp;
    };
    void DeclareBatGroup(FormBuilder& f, int kind);
    void SetEnabled(int id, bool on);

    CSetValue m_mbar;
    CSetBit m_ee, m_fp, m_me, m_ce, m_ir, m_dr;
    CSetBit m_emcp, m_dpm, m_ice, m_dce, m_ifem;
    CSetBit m_hbe, m_spf;
    std::array<std::array<BatRow, kBatRows>, 2> m_bat;
};
