/*
 * Builds the form page and summary items for the five start-up values that set the Ethernet FIFOs.
 * The constructor passes the register table to the base class and lists the controls for the
 * summary; DeclareForm then ties each control to a bit range of one register. The enum in the
 * header links the two, because its positions pick the table rows.
 */
#include "modules/network_storage/CpmETH_FIFO.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

using namespace ormix;

namespace {

// Rows must stay in the order of the header's enum, from X_WMRK to TFIFO_ALARM, and REG_COUNT must
// stay equal to their number; a swapped row would tie a control to the wrong register.
const REGDEF kRegs[] = {
    {"X_WMRK_INIT", 0, 0x04},
    {"RFIFO_CNTRL_INIT", 0, 0x14},
    {"RFIF0_ALARM_INIT", 0, 0x04}, // spelled with a zero, as the start-up code reads it
    {"TFIFO_CNTRL_INIT", 0, 0x14},
    {"TFIFO_ALARM_INIT", 0, 0x04},
};

} // namespace

CpmETH_FIFO::CpmETH_FIFO(CModuleBase* parent, const ModuleDescriptor& desc) : CModule(parent, &desc, kRegs, REG_COUNT)
{
    AddSummaryItems({{&m_watermark, 0}, {&m_txGran, 0}, {&m_txAlarm, 0}, {&m_rxGran, 0}, {&m_rxAlarm, 0}});
}

void CpmETH_FIFO::DeclareForm(FormBuilder& f)
{
    // The list position is the field value itself: 0 shows 64 bytes, 7 shows 512 and 15 shows
    // 1024. WatermarkBytes uses the same formula, so both must change together.
    std::vector<std::string> levels;
    for (int v = 0; v < 16; ++v)
        levels.push_back(StrFormat("%d bytes", 64 * (v + 1)));
    f.Group("FEC FIFO Control", [&] {
        // Bits are numbered from the top, so 28 to 31 are the low four bits that WatermarkBytes
        // masks with 0x0F.
        f.List(IDC_WATERMARK, m_watermark, "Transmit FIFO Watermark Level:", R(X_WMRK), 28, 31, levels, {}, 0,
               "TX FIFO Watermark Level");
        f.Static("Watermark value controls the amount of data required in transmit FIFO before FEC module initiates a "
                 "frame transmission. Lower values minimize transmit latency, higher values minimize a risk of FIFO "
                 "underrun.");
        f.Separator();
        // Bits 22 to 31 hold ten bits, so the field can store 0 to 1023.
        f.Number(IDC_TX_ALARM, m_txAlarm, "TX FIFO Alarm Treshold (FIFO is 1024 bytes):", R(TFIFO_ALARM), 22, 31,
                 {.zeroAllowed = true, .spin = true, .bindLabel = "TX FIFO Alarm Level    ", .width = 5});
        // Three bits give eight positions, one for each text, in steps of 4 bytes.
        f.List(IDC_TX_GRAN, m_txGran, "TX FIFO Last Transfer Granularity:", R(TFIFO_CNTRL), 5, 7,
               {"FIFO Full", "Full - 4 bytes", "Full - 8 bytes", "Full - 12 bytes", "Full - 16 bytes", "Full - 20 bytes",
                "Full - 24 bytes", "Full - 28 bytes"},
               {}, 0, "TX FIFO Granularity    ");
        f.Static("TX FIFO is \"Almost Empty\" when the number of bytes to send is at or bellow the \"Alarm\" level. In "
                 "this state, the FIFO starts requesting data from Corrix and it stops when the \"Granularity\" level is "
                 "reached.");
        f.Separator();
        f.Number(IDC_RX_ALARM, m_rxAlarm, "RX FIFO Alarm Treshold  (FIFO is 1024 bytes):", R(RFIF0_ALARM), 22, 31,
                 {.zeroAllowed = true, .spin = true, .bindLabel = "RX FIFO Alarm Level    ", .width = 5});
        f.List(IDC_RX_GRAN, m_rxGran, "RX FIFO Last Transfer Granularity:", R(RFIFO_CNTRL), 5, 7,
               {"FIFO Empty", "1 byte", "2 bytes", "3 bytes", "4 bytes", "5 bytes", "6 bytes", "7 bytes"}, {}, 0,
               "RX FIFO Granularity    ");
        f.Static("RX FIFO is \"Almost Full\" when the free space left in FIFO is at or bellow the \"Alarm\" level. In "
                 "this state, the FIFO starts supplying data to Corrix and it stops when the number of bytes received in "
                 "FIFO is at or bellow the \"Granularity\" level.");
    });
    f.Stretch();
}
