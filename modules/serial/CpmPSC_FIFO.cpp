/*
 * Builds the form for five start-up register values: one set of command bits and, for each
 * direction, a control and an alarm value. The constructor hands the register table to the base
 * class and enters the controls in the summary. DeclareForm then ties each control to a bit or
 * field of one register, so the registers hold the settings and nothing is computed here.
 */
#include "modules/serial/CpmPSC_FIFO.h"

#include "forms/FormBuilder.h"

namespace {

// The rows follow the enum from INITCOMMANDS to TFALARM, whose values select a register in R().
// Changing the order in one place only would bind controls to the wrong register.
const REGDEF kRegs[] = {
    {"INITCOMMANDS", 0x00, 0x01},
    {"RFCNTL_INIT", 0x01, 0x11},
    {"RFALARM_INIT", 0x0000, 0x02},
    {"TFCNTL_INIT", 0x01, 0x11},
    {"TFALARM_INIT", 0x007F, 0x02},
};

// The position in kTasks serves as bit number, control offset and index into m_task. Captions
// double the ampersand because Windows control text reads a single one as an access-key mark.
struct Task {
    const char* caption;
    const char* setting;
};

// In the order the start-up code performs them: bit 0 first.
const Task kTasks[CpmPSC_FIFO::kTaskCount] = {
    {"Reset && Disable Receiver", "Startup: Reset & Disable Receiver"},
    {"Reset && Disable Transmitter", "Startup: Reset & Disable Transmitter"},
    {"Clear Error Status", "Startup: Clear Error Status"},
    {"Clear Break-detect Status", "Startup: Clear Break-detect Status"},
    {"Start Break Transmission", "Startup: Start Break Transmission"},
    {"Enable Receiver", "Startup: Enable Receiver"},
    {"Enable Transmitter", "Startup: Enable Transmitter"},
};

} // namespace

CpmPSC_FIFO::CpmPSC_FIFO(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    for (auto& t : m_task)
        AddSummaryItem(&t, Summary::LabelWhenSet);
    AddSummaryItems({{&m_txGran, 0}, {&m_rxGran, 0}, {&m_txAlarm, 0}, {&m_rxAlarm, 0}});
}

void CpmPSC_FIFO::DeclareForm(FormBuilder& f)
{
    f.Group("PSC Startup Initialization", [&] {
        f.Static("The following tasks will be performed during PSC initialization");
        // Bit 0 gets control 1001 and bit 6 gets 1007. The threshold fields start at 1010, so at
        // most nine tasks fit before the numbers collide.
        for (int b = 0; b < kTaskCount; ++b)
            f.Check(IDC_TASK + b, m_task[static_cast<size_t>(b)], kTasks[b].caption, R(INITCOMMANDS), b, false,
                    kTasks[b].setting);
        f.Static("Note: The order of initialization tasks is the same as the order of the checkboxes. ");
    });
    f.Group("PSC FIFO Control", [&] {
        f.Number(IDC_TX_ALARM, m_txAlarm, "TX FIFO Alarm Treshold (FIFO is 512 bytes):", R(TFALARM), 4, 15,
                 {.zeroAllowed = true, .spin = true, .bindLabel = "TX FIFO Alarm Level", .width = 5});
        // Without a code table the place in the list is the field value: code 3 means 12 bytes
        // below full here, but 3 bytes in the receive list.
        f.List(IDC_TX_GRAN, m_txGran, "TX FIFO Last Transfer Granularity:", R(TFCNTL), 5, 7,
               {"FIFO Full", "Full - 4 bytes", "Full - 8 bytes", "Full - 12 bytes", "Full - 16 bytes", "Full - 20 bytes",
                "Full - 24 bytes", "Full - 28 bytes"},
               {}, 0, "TX FIFO Granularity");
        f.Static("TX FIFO is \"Almost Empty\" when the number of bytes to send is at or bellow the \"Alarm\" level. In "
                 "this state, the FIFO starts requesting data from CPU/Corrix and it stops when the \"Granularity\" "
                 "level is reached.");
        f.Number(IDC_RX_ALARM, m_rxAlarm, "RX FIFO Alarm Treshold  (FIFO is 512 bytes):", R(RFALARM), 4, 15,
                 {.zeroAllowed = true, .spin = true, .bindLabel = "RX FIFO Alarm Level", .width = 5});
        f.List(IDC_RX_GRAN, m_rxGran, "RX FIFO Last Transfer Granularity:", R(RFCNTL), 5, 7,
               {"FIFO Empty", "1 byte", "2 bytes", "3 bytes", "4 bytes", "5 bytes", "6 bytes", "7 bytes"}, {}, 0,
               "RX FIFO Granularity");
        f.Static("RX FIFO is \"Almost Full\" when the free space left in FIFO is at or bellow the \"Alarm\" level. In "
                 "this state, the FIFO starts supplying data to CPU/Corrix and it stops when the number of bytes "
                 "received in FIFO is at or bellow the \"Granularity\" level.");
    });
    f.Stretch();
}
