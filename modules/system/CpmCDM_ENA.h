#pragma once
// Clock enables of the clock distribution block and three power-management switches.
#include "forms/Module.h"
#include "forms/SetCtrl.h"

#include <array>
#include <string>
#include <vector>

class CpmCDM_ENA : public CModule {
public:
    enum : int { CLK_ENABLES, CCS_SLEEP_ENABLE, OSC_SLEEP_ENABLE, NO_CKSTP, REG_COUNT };
    // Control ids: the clock box of bit b is kClockBoxBase + b (also its warning id).
    enum : int { kClockBoxBase = 1100, IDC_CCS_SLEEP = 1140, IDC_OSC_SLEEP, IDC_NO_CKSTP };
    static constexpr int kFirstClockBit = 12;
    static constexpr int kClockCount = 20;

    CpmCDM_ENA(CModuleBase* parent, const ModuleDescriptor& desc);

    void DeclareForm(FormBuilder& f) override;
    void CheckConsistency() override;

    // Caption of a clock's check box on this project's chip variant.
    std::string ClockCaption(int bit) const;
    // Modules that need the clock of that bit, "NAME" or "NAME:KIND", comma separated.
    std::string ClockUsers(int bit) const;
    // The warning text of a clock box.
    static std::string WarningText(const std::string& caption);

private:
    std::array<CSetBit, kClockCount> m_clock;
    CSetBit m_ccsSleep, m_oscSleep, m_noCheckstop;
    // What each clock's check needs, found at the first check rather than at every one.
    struct ClockUse {
        bool listed = false;
        std::vector<CModuleBase*> users; // those of the project
        std::string warning;
    };
    std::array<ClockUse, kClockCount> m_uses;
    bool m_usesFound = false;
};
