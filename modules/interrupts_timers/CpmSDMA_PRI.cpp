#include "modules/interrupts_timers/CpmSDMA_PRI.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

using namespace ormix;

namespace {

const REGDEF kRegs[] = {
    {"IPR0_INIT", 0, 0x01},  {"IPR1_INIT", 0, 0x01},  {"IPR2_INIT", 0, 0x01},  {"IPR3_INIT", 0, 0x01},
    {"IPR4_INIT", 0, 0x01},  {"IPR5_INIT", 0, 0x01},  {"IPR6_INIT", 0, 0x01},  {"IPR7_INIT", 0, 0x01},
    {"IPR8_INIT", 0, 0x01},  {"IPR9_INIT", 0, 0x01},  {"IPR10_INIT", 0, 0x01}, {"IPR11_INIT", 0, 0x01},
    {"IPR12_INIT", 0, 0x01}, {"IPR13_INIT", 0, 0x01}, {"IPR14_INIT", 0, 0x01}, {"IPR15_INIT", 0, 0x01},
    {"IPR16_INIT", 0, 0x01}, {"IPR17_INIT", 0, 0x01}, {"IPR18_INIT", 0, 0x01}, {"IPR19_INIT", 0, 0x01},
    {"IPR20_INIT", 0, 0x01}, {"IPR21_INIT", 0, 0x01}, {"IPR22_INIT", 0, 0x01}, {"IPR23_INIT", 0, 0x01},
    {"IPR24_INIT", 0, 0x01}, {"IPR25_INIT", 0, 0x01}, {"IPR26_INIT", 0, 0x01}, {"IPR27_INIT", 0, 0x01},
    {"IPR28_INIT", 0, 0x01}, {"IPR29_INIT", 0, 0x01}, {"IPR30_INIT", 0, 0x01}, {"IPR31_INIT", 0, 0x01},
};

// Indexed by row number. Each text ends in a colon, which the summary cuts off again.
const char* const kRequestors[] = {
    "Req0: Always:",     "Req1: SCTimer0:",   "Req2: SCTimer1:",   "Req3: FEC_RX:",     "Req4: FEC_TX:",
    "Req5: ATA_RX:",     "Req6: ATA_TX:",     "Req7: SCPCI_RX:",   "Req8: SCPCI_TX:",   "Req9: PSC3_RX:",
    "Req10: PSC3_TX:",   "Req11: PSC2_RX:",   "Req12: PSC2_TX:",   "Req13: PSC1_RX:",   "Req14: PSC1_TX:",
    "Req15: SCTimer2:",  "Req16: LocalPlus:", "Req17: PSC5_RX:",   "Req18: PSC5_TX:",   "Req19: PSC4_RX:",
    "Req20: PSC4_TX:",   "Req21: I2C2_RX:",   "Req22: I2C2_TX:",   "Req23: I2C1_RX:",   "Req24: I2C1_TX:",
    "Req25: IrDA RX:",   "Req26: IrDA TX:",   "Req27: SCTimer3:",  "Req28: SCTimer4:",  "Req29: SCTimer5:",
    "Req30: SCTimer6:",  "Req31: SCTimer7:",
};

const std::vector<std::string> kPriorities = {"0 (lowest)", "1", "2", "3", "4", "5", "6", "7 (highest)"};

// The top bit of a 16-bit word. The mode radios address the same bit by its number, 0.
constexpr uint32_t kTaskDriven = 0x8000; // PTDCNTRL_INIT bit 0

} // namespace

CpmSDMA_PRI::CpmSDMA_PRI(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    m_noEngine.name = "PTDCNTRL_INIT";
    m_noEngine.flags = 0x02 | REG_INTERNAL;
    AddSummaryItems({{&m_initiatorDriven, Summary::LabelWhenSet}, {&m_taskDriven, Summary::LabelWhenSet},
                     {&m_preempt, Summary::YesNo}, {&m_summaryText, 0}});
}

std::string CpmSDMA_PRI::SummaryLineText(bool withValue)
{
    if (!withValue)
        return "Priorities";
    // The rows that were given a priority, in row order.
    std::vector<std::string> items;
    for (int row = 0; row < 32; ++row) {
        const uint32_t p = Reg(IPR0 + row).value & 0x07;
        if (p)
            items.push_back(StrFormat("%s %u", TrimRight(RowCaption(row).substr(0, RowCaption(row).size() - 1)).c_str(), p));
    }
    if (items.empty())
        return "Priorities: all 0 (lowest)";
    std::string out = "Priorities:";
    std::string line;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string piece = items[i] + (i + 1 < items.size() ? "," : "");
        if (!line.empty() && line.size() + 1 + piece.size() > 68) {
            out += "\n        " + line;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + piece;
    }
    return out + "\n        " + line;
}

void CpmSDMA_PRI::Initialize(CProjDocBase* doc)
{
    m_doc = doc;
    // Set first, so the pointer is usable even if the engine module or its register is not found.
    m_ptdcntrl = &m_noEngine;
    if (CModuleBase* engine = FindModule(doc, "SDMA", "SDMA"))
        if (REGINFO* r = engine->FindRegister("PTDCNTRL_INIT")) {
            // The register still belongs to the other module; only its address is kept, so both
            // pages edit one value.
            m_ptdcntrl = r;
            BarExtraRegisters().push_back(r);
        }
    // Called last, so the base class starts its work with the mode register already chosen.
    CModule::Initialize(doc);
}

bool CpmSDMA_PRI::TaskNumberDriven() const
{
    // The null test covers calls made before Initialize.
    return m_ptdcntrl && (m_ptdcntrl->value & kTaskDriven) != 0;
}

std::string CpmSDMA_PRI::RowCaption(int row) const
{
    // Only the first 16 rows become task numbers; the upper 16 keep their requestor names in both
    // modes.
    if (row < 16 && TaskNumberDriven())
        return StrFormat("Task Number %d:", row);
    return kRequestors[row];
}

void CpmSDMA_PRI::DeclareForm(FormBuilder& f)
{
    f.Group("Corrix Task Priorities", [&] {
        f.RadioGroup([&] {
            f.Radio(IDC_INITIATOR_DRIVEN, m_initiatorDriven, "Initiator-driven Priorities", m_ptdcntrl, 0, true);
            f.Radio(IDC_TASK_DRIVEN, m_taskDriven, "Task number-driven Priorities", m_ptdcntrl, 0);
        });
        f.Check(IDC_PREEMPT, m_preempt, "Higher-number same-priority task can block && allow arbitration", m_ptdcntrl, 2);
        f.Grid({"", "Priority", "", "Priority"}, [&] {
            for (int row = 0; row < 16; ++row) {
                f.GridRow([&] {
                    // Each grid line pairs a row with the one 16 further on, so the first line
                    // shows rows 0 and 16.
                    for (int r : {row, row + 16}) {
                        f.Static(RowCaption(r), IDC_CAPTION0 + r);
                        f.List(IDC_PRIORITY0 + r, m_priority[static_cast<size_t>(r)], RowCaption(r), R(IPR0 + r), 5, 7,
                               kPriorities, {}, 0, StrFormat("IPR%d:", r));
                    }
                });
            }
        });
    });
    f.Stretch();
}

void CpmSDMA_PRI::UpdateControlStates()
{
    const bool task = TaskNumberDriven();
    // Captions are rewritten on each update because a mode change renames the first 16 rows. The
    // upper rows have no task number, so their lists are disabled in that mode.
    for (int row = 0; row < 32; ++row) {
        SetControlText(IDC_CAPTION0 + row, RowCaption(row));
        if (row >= 16)
            EnableControl(IDC_PRIORITY0 + row, !task);
    }
}
