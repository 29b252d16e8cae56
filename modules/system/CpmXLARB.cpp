/*
 * Describes the XL bus arbiter as a form whose controls are tied to bit ranges of eight register
 * words. The table of macro names goes to the base class, which loads the words; ReadMacros then
 * brings one stored code of the snoop window size to the code the size list knows. DeclareForm
 * binds the controls to those words and marks the ones that appear in the summary. Bit positions
 * in its bindings count from the most significant end: bit 0 is 0x80000000 and bit 31 is 1.
 */
#include "modules/system/CpmXLARB.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

using namespace ormix;

namespace {

// The rows stand in the order of the register enum in the header, because Reg and R pick a
// register by that index; a row added in one place alone shifts the bindings after it.
// PRIORITY_INIT 0x11111110 reads as priority 0 for master 0 and priority 1 for masters 1 to 7.
const REGDEF kRegs[] = {
    {"CONFIG_INIT", 0x80000006, 0x14},         {"INT_ENABLE_INIT", 0, 0x04},
    {"ADD_TIME_OUT_INIT", 0x0FFFFFFF, 0x04},   {"DATA_TIME_OUT_INIT", 0x0FFFFFFF, 0x04},
    {"BUS_TIME_OUT_INIT", 0xFFFFFFFF, 0x04},   {"PRIORITY_ENABLE_INIT", 0x000000FF, 0x04},
    {"PRIORITY_INIT", 0x11111110, 0x04},       {"SNOOP_WINDOW_INIT", 0, 0x04},
};

// The index is the master number. The unused places stay, since the 3-bit parked-master field and
// the eight priority rows need a text for each number.
const char* const kMasters[] = {"Halyon Core", "USB", "Corrix", "PCI", "Unused", "Unused", "Unused", "Unused"};

// Interrupt enables in the order the form and the summary list them (bits 23..31).
const char* const kInterrupts[] = {
    "Slave Error Acknowledge Interrupt Enabled (not recommended)",
    "Multiple Masters at priority 0 Interrupt Enabled",
    "TT Address Only Interrupt Enabled",
    "TT Reserved Interrupt Enabled",
    "External Control Word Read/Write Int. Enabled  (not recommended)",
    "TBST/TSIZ Mismatch Interrupt Enabled (not recommended)",
    "Bus Activity Tenure Time-out Interrupt Enabled",
    "Data Tenure Time-out Interrupt Enabled",
    "Address Tenure Time-out Interrupt Enabled (not recommended)",
};

// Stored headers give the 4 KByte window code 1; code 11 (the pattern of the larger sizes) is the
// same window.
constexpr uint32_t kSnoop4K = 1;
constexpr uint32_t kSnoop4KAlias = 11;
constexpr uint32_t kSnoopSizeMask = 0x1F;

} // namespace

const char* CpmXLARB::MasterName(int m)
{
    // The mask keeps the index inside the eight names: 8 gives master 0 and -1 gives master 7.
    return kMasters[m & 7];
}

CpmXLARB::CpmXLARB(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
}

// Code 11 has no row in the size list, which offers 0, 1 and 12 to 30, so it is rewritten as code
// 1, which has one.
void CpmXLARB::ReadMacros(MacroTable& table)
{
    // Must come first: the rewrite below works on the value that the base class loads.
    CModule::ReadMacros(table);
    REGINFO& r = Reg(SNOOP_WINDOW);
    if ((r.value & kSnoopSizeMask) == kSnoop4KAlias) {
        // 0x8000008B becomes 0x80000081: the base and the inside/outside bit pass through, and
        // only the five size bits change.
        r.value = (r.value & ~kSnoopSizeMask) | kSnoop4K;
        r.loadedValue = r.value; // the same size: not a change of the user's
    }
}

void CpmXLARB::DeclareForm(FormBuilder& f)
{
    f.Group("General Settings", [&] {
        f.Check(IDC_NO_PIPELINE, m_noPipeline, "Disable Transaction Pipelining", R(CONFIG), 0)
            .InSummary(Summary::YesNo);
        f.Check(IDC_WWF, m_wwf, "Force Write-with-Flush on Burst", R(CONFIG), 17).InSummary(Summary::YesNo);
        f.Check(IDC_TIMEBASE, m_timebase, "Halyon Core Timebase Counter Enable", R(CONFIG), 18)
            .InSummary(Summary::YesNo);
        f.List(IDC_AACK, m_aack, "Minimum Wait States to respond with AACK", R(CONFIG), 20, 20, {"0", "1"}).InSummary();
    });
    f.Group("Bus Parking (default bus grant)", [&] {
        // Code 1 is not offered, so the codes are listed apart from the texts: the second row, MRU
        // Master, is stored as 2 and not as its position.
        f.List(IDC_PARKING, m_parking, "Parking Mode:", R(CONFIG), 25, 26, {"No Parking", "MRU Master", "Selected Master"},
               {0, 2, 3}).InSummary();
        std::vector<std::string> masters;
        for (int m = 0; m < 8; ++m)
            masters.push_back(StrFormat("%d - %s", m, kMasters[m]));
        f.List(IDC_PARKED_MASTER, m_parkedMaster, "Selected Master:", R(CONFIG), 21, 23, masters).InSummary();
    });
    f.Group("Sofware-controlled Master Priorities", [&] {
        const std::vector<std::string> prio = {"0 (Highest)", "1", "2", "3", "4", "5", "6", "7 (Lowest)"};
        f.Grid({"XLB Master", "SW Priority", "Priority"}, [&] {
            for (int m = 0; m < 8; ++m) {
                const std::string cap = StrFormat("%d: %s", m, kMasters[m]);
                // Summary labels without ": " so that the two items of a master stay apart.
                const std::string who = StrFormat("Master %d (%s)", m, kMasters[m]);
                f.GridRow([&] {
                    f.Static(cap);
                    // Master 0 has the least significant bit, so 0x000000FF enables all eight.
                    FormNode& enable = f.Check(IDC_MASTER_ENABLE + m, m_masterEnable[static_cast<size_t>(m)], "Enabled",
                                               R(PRIORITY_ENABLE), 31 - m, false, who + " SW Priority");
                    // Each master has one hex digit, counted from the right, and uses its low
                    // three bits: master 2 has bits 21 to 23, which is the value shifted left by
                    // 8.
                    FormNode& priority = f.List(IDC_MASTER_PRIORITY + m, m_masterPriority[static_cast<size_t>(m)], "",
                                                R(PRIORITY), 29 - 4 * m, 31 - 4 * m, prio, {}, 0, who + " Priority");
                    // The summary lists the four masters in use.
                    if (m < 4) {
                        enable.InSummary(Summary::EnabledDisabled | Summary::ContinueComma);
                        priority.InSummary();
                    }
                });
            }
        });
    });
    f.Group("Bus Access Timeouts", [&] {
        f.Grid({"", ""}, [&] {
            f.GridRow([&] {
                f.Check(IDC_BUS_TO_ENABLE, m_busToEnable, "Bus Activity Timeout Enabled", R(CONFIG), 28);
                f.Number(IDC_BUS_TO, m_busTo, "", R(BUS_TIME_OUT), 0, 31,
                         {.zeroAllowed = true, .unit = "clocks", .width = 12});
            });
            f.GridRow([&] {
                f.Check(IDC_DATA_TO_ENABLE, m_dataToEnable, "Data Tenure Timeout Enabled", R(CONFIG), 29);
                // The count fills 28 bits and steps by 16 clocks, so 0x100 stands for 4096 clocks.
                // The bus activity count above uses all 32 bits and single clocks.
                f.Number(IDC_DATA_TO, m_dataTo, "", R(DATA_TIME_OUT), 4, 31,
                         {.zeroAllowed = true, .unit = "x 16 clocks", .width = 12});
            });
            f.GridRow([&] {
                f.Check(IDC_ADDR_TO_ENABLE, m_addrToEnable, "Address Tenure Timeout Enabled", R(CONFIG), 30);
                f.Number(IDC_ADDR_TO, m_addrTo, "", R(ADD_TIME_OUT), 4, 31,
                         {.zeroAllowed = true, .unit = "x 16 clocks", .width = 12});
            });
        });
    });
    f.Group("Address Snooping", [&] {
        f.Check(IDC_SNOOP_ENABLE, m_snoopEnable, "Snoop Enable", R(CONFIG), 16).InSummary(Summary::YesNo);
        // Declared without a register, because the form shows a full 32-bit address while only its
        // upper twenty bits belong to the base. The Bind and SetHandlers calls below attach it.
        f.Number(IDC_SNOOP_BASE, m_snoopBase, "Snoop Window Base Address:", nullptr, 0, 31,
                 {.hex = true, .zeroAllowed = true, .width = 12}).InSummary();
        // The base takes bits 31..12; the size code and the inside/outside bit stay.
        m_snoopBase.Bind(Reg(SNOOP_WINDOW), 0, 31, 0, "", true, 0, 0xFFFFFFFF, true);
        // A base of 0x12345678 is cut to the 4 KByte boundary 0x12345000; with 0x081 in the low
        // twelve bits the register becomes 0x12345081. Reading masks the same bits, so the size
        // code never shows up in the address.
        m_snoopBase.SetHandlers(
            [this](uint32_t v) { Reg(SNOOP_WINDOW).value = (v & 0xFFFFF000u) | (Reg(SNOOP_WINDOW).value & 0xFFFu); },
            [this] { return Reg(SNOOP_WINDOW).value & 0xFFFFF000u; });
        std::vector<std::string> sizes = {"0 (Miss Always)", "4 KByte"};
        std::vector<uint32_t> codes = {0, kSnoop4K};
        const char* const names[] = {"8 KByte",  "16 KByte", "32 KByte", "64 KByte",  "128 KByte", "256 KByte", "512 KByte",
                                     "1 MByte",  "2 MByte",  "4 MByte",  "8 MByte",   "16 MByte",  "32 MByte",  "64 MByte",
                                     "128 MByte", "256 MByte", "512 MByte", "1 GByte", "2 GByte"};
        for (int i = 0; i < 19; ++i) {
            sizes.push_back(names[i]);
            // From here on code c means 2 to the power c + 1 bytes: 12 is 8 KByte and 30 is 2
            // GByte. Texts and codes must grow together, as the list pairs them by position.
            codes.push_back(static_cast<uint32_t>(12 + i));
        }
        f.List(IDC_SNOOP_SIZE, m_snoopSize, "Snoop Window Size", R(SNOOP_WINDOW), 27, 31, sizes, codes).InSummary();
        f.RadioGroup([&] {
            // Both buttons are bound to the same bit, 0x80 in the word; the extra true on this one
            // sets them apart.
            f.Radio(IDC_SNOOP_INSIDE, m_snoopInside, "Addresses inside the window are snooped", R(SNOOP_WINDOW), 24, true)
                .InSummary(Summary::LabelWhenSet);
            f.Radio(IDC_SNOOP_OUTSIDE, m_snoopOutside, "Addresses outside the window are snooped", R(SNOOP_WINDOW), 24)
                .InSummary(Summary::LabelWhenSet);
        });
    });
    f.Group("Arbiter Interrupt Sources", [&] {
        // The nine checks need the same count in kInterrupts, in m_int and in the control ids.
        for (int i = 0; i < 9; ++i)
            f.Check(IDC_INT_ENABLE + i, m_int[static_cast<size_t>(i)], kInterrupts[i], R(INT_ENABLE), 23 + i)
                .InSummary(Summary::EnabledDisabled);
    });
    f.Group("Interrupt Controller Settings", [&] { DeclareInterruptRows(f, *this, {&m_irq}); });
    f.Stretch();
}
