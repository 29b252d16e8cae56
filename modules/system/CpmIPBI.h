#pragma once
// The chip's address map: LocalPlus and boot chip-select windows, the two SDRAM chip-select
// windows and the wait-state enable, with the checks for inverted and overlapping windows.
#include "forms/Module.h"
#include "forms/SummaryText.h"
#include "forms/SetCtrl.h"

#include <array>
#include <cstdint>
#include <string>

class CpmIPBI : public CModule {
public:
    enum : int {
        CS0_START = 0,      // CS0..CS7 start, then BOOT_START
        BOOT_START = 8,
        CS0_STOP = 9,       // CS0..CS7 stop, then BOOT_STOP
        BOOT_STOP = 17,
        SDRAM_CS0_CFG = 18,
        SDRAM_CS1_CFG = 19,
        CONTROL_REG = 20,
        WAIT_STATE_EN = 21,
        REG_COUNT
    };
    // Window numbers: the order of the overlap check.
    enum : int { WIN_SDRAM0 = 0, WIN_SDRAM1 = 1, WIN_CS0 = 2, WIN_BOOT = 10, kWindowCount = 11 };
    enum : int {
        IDC_ENABLE_BOOT = 1250, // CS0..CS7 follow
        IDC_START_BOOT = 1260,
        IDC_END_BOOT = 1270,
        IDC_WAIT_STATE = 1280,
        IDC_LPC_LINK = 1281,
        IDC_BOOT_NOTE = 1282,
        IDC_SDRAM0_START = 1290,
        IDC_SDRAM0_SIZE = 1291, // other modules link here
        IDC_SDRAM1_START = 1292,
        IDC_SDRAM1_SIZE = 1293,
        IDC_SDRAM_HINT = 1294,
        IDC_WARN_MEM_CS1 = 1295,
        IDC_SDRAM_LINK = 1296,
    };

    // Ends are 64-bit so that a 4 GB window reaches past the top of the space.
    struct Window {
        bool active = false;
        uint64_t start = 0;
        uint64_t end = 0;
    };
    using Windows = std::array<Window, kWindowCount>;

    CpmIPBI(CModuleBase* parent, const ModuleDescriptor& desc);

    void DeclareForm(FormBuilder& f) override;
    void UpdateControlStates() override;
    void CheckConsistency() override;

    // ---- what other modules ask ----
    Window GetWindow(int number) const;
    Windows AllWindows() const;
    static const char* WindowName(int number);
    // The window overlaps [start, end] unless it lies wholly below or wholly above it.
    static bool Overlaps(const Window& w, uint64_t start, uint64_t end);
    // SDRAM size code of chip select 0 or 1 (0 and 1..18: not mapped).
    uint32_t SdramSizeCode(int cs) const;
    bool IsSdramMapped(int cs) const { return SdramSizeCode(cs) >= 19; }
    // Enable bit of a window in CONTROL_REG_INIT (chip selects and boot CS only).
    static uint32_t EnableMask(int window);

    // ---- encodings ----
    static uint64_t ChipSelectStart(uint32_t reg) { return static_cast<uint64_t>(reg & 0xFFFFu) << 16; }
    static uint64_t ChipSelectEnd(uint32_t reg) { return ChipSelectStart(reg) | 0xFFFFu; }
    // Address bits 31..16 into the low half, the upper half kept.
    static uint32_t EnterChipSelectAddress(uint32_t reg, uint32_t address)
    {
        return (reg & 0xFFFF0000u) | (address >> 16);
    }
    static Window SdramWindow(uint32_t cfg);
    // Binds an address field to a chip-select register: it shows the start (or the end) of the
    // 64 KB block and stores address bits 31..16.
    static void BindAddressField(CSetValue& c, REGINFO& reg, bool end, const std::string& label);

    // The warning of each window in check order, empty where there is none.
    static std::array<std::string, kWindowCount> CheckWindows(const Windows& windows);
    // The form item that carries a window's warning.
    static int WarningItem(int window);

private:
    // The summary line the module composes (SummaryLineText).
    std::string SummaryLineText(bool withValue);

    std::array<CSetBit, 9> m_enable;   // boot CS, CS0..CS7
    std::array<CSetValue, 9> m_start, m_end;
    CSetBit m_waitState;
    std::array<CSetValue, 2> m_sdramStart;
    std::array<CSetMode, 2> m_sdramSize;
    CSummaryLine m_summaryText{[this](bool withValue) { return SummaryLineText(withValue); }};
};
