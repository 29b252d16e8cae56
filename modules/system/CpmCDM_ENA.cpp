/*
 * Builds the page of peripheral clock enables and checks the clocks against the modules that
 * depend on them. The kClocks table supplies captions, user lists and, through the captions, the
 * warning texts; ClockCaption and ClockUsers pick the QuorixB entry where one is given.
 * DeclareForm ties the boxes to bits of CLK_ENABLES, and CheckConsistency later compares those
 * bits with the modules included in the project. The user lists are resolved to module pointers
 * once and then reused, so a change to the table's format must be matched by the splitting code
 * there.
 */
#include "modules/system/CpmCDM_ENA.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

using namespace ormix;

namespace {

const REGDEF kRegs[] = {
    {"CLK_ENABLES_INIT", 0x00FFFFFF, 0x14},
    {"CCS_SLEEP_ENABLE_INIT", 0, 0x01},
    {"OSC_SLEEP_ENABLE_INIT", 0, 0x01},
    {"NO_CKSTP_INIT", 0, 0x01},
};

// A null captionB or usersB means that QuorixB shares the plain entry. Users are separated by
// commas, each a module name with an optional kind after a colon.
struct ClockRow {
    int bit;
    const char* caption;  // plain Quorix
    const char* captionB; // QuorixB, when it differs
    const char* users;
    const char* usersB;
};

// Rows must run from bit 12 upwards without a gap, because Row finds them by position and does not
// look at the bit field.
const ClockRow kClocks[] = {
    {12, "SDRAM Memory Clock Enable", nullptr, "SDRAM", nullptr},
    {13, "PCI BUS Clock Enable", nullptr, "PCI", nullptr},
    {14, "Local Plus Bus Clock Enable", nullptr, "LPC,LPC:LPC_CS,LPC:LPC_CSOPT", nullptr},
    {15, "Slice Timer Clock Enable", nullptr, "SLT0,SLT1", nullptr},
    {16, "Corrix Clock Enable", nullptr, "SDMA,SDMA:SDMA_PRI", nullptr},
    {17, "ATA Clock Enable", nullptr, "ATA", nullptr},
    {18, "Ethernet Clock Enable", nullptr, "FEC,FEC:ETH_FIFO", nullptr},
    {19, "Universal Serial Bus Clock Enable", nullptr, "", nullptr},
    {20, "SPI Clock Enable", nullptr, "SPI", nullptr},
    {21, "BDLC Clock Enable", nullptr, "BDLC", nullptr},
    {22, "Infrared Receive Clock Enable", "PSC5 Clock Enable", "", "PSC5,PSC5:PSC_FIFO"},
    {23, "Infra Red Transmit Clock Enable", "PSC4 Clock Enable", "", "PSC4,PSC4:PSC_FIFO"},
    {24, "PSC3,4,5 Clock Enable", "PSC3 Clock Enable", "PSC3,PSC3:PSC_FIFO,PSC4,PSC4:PSC_FIFO,PSC5,PSC5:PSC_FIFO",
     "PSC3,PSC3:PSC_FIFO"},
    {25, "PSC2 Clock Enable", nullptr, "PSC2,PSC2:PSC_FIFO", nullptr},
    {26, "PSC1 Clock Enable", nullptr, "PSC1,PSC1:PSC_FIFO", nullptr},
    {27, "PSC6 Clock Enable", nullptr, "PSC6,PSC6:PSC_FIFO", nullptr},
    {28, "OSCAN Clock Enable", nullptr, "OSCAN1,OSCAN2", nullptr},
    {29, "I2C Clock Enable", nullptr, "I2C1,I2C2", nullptr},
    {30, "Timer Clock Enable", nullptr, "GPT0,GPT1,GPT2,GPT3,GPT4,GPT5,GPT6,GPT7", nullptr},
    {31, "WakeUp GPIO Clock Enable", nullptr, "", nullptr},
};

// Bit 24, for example, is at index 24 - 12 = 12. The index is not checked, so callers must pass a
// bit from 12 to 31.
const ClockRow& Row(int bit)
{
    return kClocks[bit - CpmCDM_ENA::kFirstClockBit];
}

} // namespace

CpmCDM_ENA::CpmCDM_ENA(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    for (auto& c : m_clock)
        AddSummaryItem(&c, Summary::EnabledDisabled);
    AddSummaryItems({{&m_ccsSleep, Summary::EnabledDisabled}, {&m_oscSleep, Summary::EnabledDisabled},
                     {&m_noCheckstop, Summary::EnabledDisabled}});
}

std::string CpmCDM_ENA::ClockCaption(int bit) const
{
    const ClockRow& r = Row(bit);
    return IsQuorixB() && r.captionB ? r.captionB : r.caption;
}

std::string CpmCDM_ENA::ClockUsers(int bit) const
{
    const ClockRow& r = Row(bit);
    return IsQuorixB() && r.usersB ? r.usersB : r.users;
}

std::string CpmCDM_ENA::WarningText(const std::string& caption)
{
    // "PCI BUS Clock Enable" loses the word "Enable" and then the blank left at its end, so the
    // sentence starts "PCI BUS Clock should be enabled".
    return TrimRight(ReplaceAll(caption, "Enable", "")) + " should be enabled in CDM as there is at least one module using it";
}

void CpmCDM_ENA::DeclareForm(FormBuilder& f)
{
    // On QuorixB the three PSC clocks stand together, PSC3 first.
    std::vector<int> order;
    for (int b = kFirstClockBit; b < kFirstClockBit + kClockCount; ++b)
        order.push_back(b);
    if (IsQuorixB()) {
        order = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 24, 23, 22, 25, 26, 27, 28, 29, 30, 31};
    }
    f.Group("Peripheral Clocks Enable", [&] {
        // The order affects only the display. Member, control id and register bit all derive from
        // b, so bit 24 is m_clock[12] with id 1124 wherever its box stands.
        for (int b : order)
            f.Check(kClockBoxBase + b, m_clock[static_cast<size_t>(b - kFirstClockBit)], ClockCaption(b), R(CLK_ENABLES), b);
    });
    f.Group("Clock Control Sequencer", [&] {
        f.Check(IDC_CCS_SLEEP, m_ccsSleep, "CCS Enabled (core QREQ signal triggers \"Deep Sleep Mode\")", R(CCS_SLEEP_ENABLE), 7);
        f.Check(IDC_OSC_SLEEP, m_oscSleep, "Disable System Oscillator in \"Deep Sleep Mode\"", R(OSC_SLEEP_ENABLE), 7);
    });
    f.Group("Miscellanous", [&] {
        f.Check(IDC_NO_CKSTP, m_noCheckstop, "Disable HRESET on \"Checkstop\" Condition", R(NO_CKSTP), 7);
    });
    f.Stretch();
}

void CpmCDM_ENA::CheckConsistency()
{
    if (!m_usesFound) {
        // The modules of the project and its chip variant stay as long as this module does.
        for (int b = kFirstClockBit; b < kFirstClockBit + kClockCount; ++b) {
            ClockUse& use = m_uses[static_cast<size_t>(b - kFirstClockBit)];
            const std::string users = ClockUsers(b);
            // A clock whose user list is empty is passed over by the check below and never gets a
            // warning.
            use.listed = !users.empty();
            use.users.clear();
            for (const std::string& entry : Split(users, ',')) {
                // "LPC:LPC_CS" gives the name LPC and the kind LPC_CS; an entry without a colon is
                // looked up with an empty kind. Modules that are not found are left out.
                auto nk = Split(entry, ':');
                if (CModuleBase* m = FindModule(m_doc, nk[0], nk.size() > 1 ? nk[1] : std::string()))
                    use.users.push_back(m);
            }
            use.warning = WarningText(ClockCaption(b));
        }
        // Stays false while there is no document, so the search is repeated until one is present.
        m_usesFound = m_doc != nullptr;
    }
    for (int b = kFirstClockBit; b < kFirstClockBit + kClockCount; ++b) {
        const ClockUse& use = m_uses[static_cast<size_t>(b - kFirstClockBit)];
        if (!use.listed)
            continue;
        bool inUse = false;
        for (const CModuleBase* m : use.users)
            if (m->IsIncluded()) {
                inUse = true;
                break;
            }
        const bool on = (Reg(CLK_ENABLES).value & BitMask(32, b)) != 0;
        // Called with false too, so the warning goes away when the clock is switched on or its
        // last included user is excluded.
        SetWarning(kClockBoxBase + b, inUse && !on, {}, use.warning);
    }
}
