/*
 * Edits the burst and dead-cycle options of eight chip selects, held in two registers with four
 * bits per chip select. The form counts bits from the most significant end while the summary
 * shifts from the least significant, so the two must be changed together.
 */
#include "modules/memory_bus/CpmLPC_CSOPT.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

using namespace ormix;

namespace {

const REGDEF kRegs[] = {
    {"BURSTCTL_INIT", 0x00000000, 0x04},
    {"DEADCYCLE_INIT", 0x33333333, 0x04},
};

} // namespace

CpmLPC_CSOPT::CpmLPC_CSOPT(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    AddSummaryItem(&m_summaryText, 0);
}

// Options at reset are left out: no burst flag and 3 dead cycles. With a burst register of 0x30
// and the other at reset, the text is "CS1: Burst Read, Burst Write, Deadcycles Inserted: 3".
std::string CpmLPC_CSOPT::SummaryLineText(bool withValue)
{
    if (!withValue)
        return "Burst and Deadcycles";
    // Only the chip selects whose options differ from the reset state.
    static const char* const kFlags[] = {"Burst Read", "Burst Write", "Long Burst", "Cache Wrap"};
    std::string out;
    for (int n = 0; n < 8; ++n) {
        const uint32_t burst = (Reg(BURSTCTL).value >> (4 * n)) & 0xF;
        const uint32_t dead = (Reg(DEADCYCLE).value >> (4 * n)) & 0x3;
        if (!burst && dead == 3)
            continue;
        std::string line = StrFormat("CS%d:", n);
        // Flag b is bit b of the group, so kFlags must run from the lowest bit up. A line still
        // ending in a colon has no entry yet and takes no comma.
        for (int b = 0; b < 4; ++b)
            if (burst & (1u << b))
                line += std::string(line.back() == ':' ? " " : ", ") + kFlags[b];
        line += StrFormat("%s Deadcycles Inserted: %u", line.back() == ':' ? "" : ",", dead);
        out += (out.empty() ? "" : "\n    ") + line;
    }
    return out.empty() ? "All chip selects at their reset options" : out;
}

void CpmLPC_CSOPT::DeclareForm(FormBuilder& f)
{
    f.Static("Note: Burst Control only applies in Large Flash or Most Graphics Mode", IDC_NOTE);
    // CS0 owns the lowest four bits and each next chip select the four above. For CS1, Burst Read
    // is position 31 - 4 = 27, which is mask 0x10.
    for (int n = 0; n < 8; ++n) {
        Page& p = m_pages[static_cast<size_t>(n)];
        const int id = kPageBase + 10 * n;
        const std::string cs = StrFormat("CS%d ", n);
        f.Row([&] {
            f.Group(StrFormat("Burst Control CS%d", n), [&] {
                f.Check(id + IDC_CACHE_WRAP, p.cacheWrap, "Cache Wrap Capable", R(BURSTCTL), 28 - 4 * n, false,
                        cs + "Cache Wrap");
                f.Check(id + IDC_LONG_BURST, p.longBurst, "Long Burst Capable", R(BURSTCTL), 29 - 4 * n, false,
                        cs + "Long Burst Capable");
                f.Check(id + IDC_BURST_WRITE, p.burstWrite, "Burst Write Enable", R(BURSTCTL), 30 - 4 * n, false,
                        cs + "Burst Write Enable");
                f.Check(id + IDC_BURST_READ, p.burstRead, "Burst Read Enable", R(BURSTCTL), 31 - 4 * n, false,
                        cs + "Burst Read Enable");
            });
            f.Group(StrFormat("Deadcycle Control CS%d", n), [&] {
                // The count fills the lower two bits of the group, matching the 0x3 mask in the
                // summary.
                f.List(id + IDC_DEADCYCLES, p.deadcycles, "Number of deadcycles (to insert after read)", R(DEADCYCLE),
                       30 - 4 * n, 31 - 4 * n, {"0", "1", "2", "3"}, {}, 0, cs + "Deadcycles Inserted:");
            });
        });
    }
    f.Stretch();
}
