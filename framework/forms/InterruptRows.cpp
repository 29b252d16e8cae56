/*
 * Shows interrupt sources as table rows with mask, priority, handler and floating-point columns
 * that other modules' forms can embed. FieldsOf turns a kind and source number into register names
 * and bit positions. DeclareForm looks these registers up in the controller module of the same
 * document and ties the controls to them, and it keeps that module in m_ctl for Records.
 * DeclareInterruptRows puts a block of rows under shared headings, then adds the controller's
 * registers to the owning module's list.
 */
#include "forms/InterruptRows.h"

#include "core/ModuleBase.h"
#include "core/TextUtil.h"
#include "forms/FormBuilder.h"
#include "forms/Module.h"

using namespace ormix;

namespace {

// Indexed by source number in Caption, so the order matters and the length must match SourceCount:
// 4 here, 17 and 24 for the next two tables.
const char* const kCritical[] = {"0: IRQ0 Input Pin Source:", "1: Slice Timer 0 Source:", "2: HI_int Peripheral Source:",
                                 "3: CCS WakeUp Source:"};
const char* const kMain[] = {"&0: Slice Timer 1:", "&1: IRQ1 Input Pin:", "&2: IRQ2 Input Pin:", "&3: IRQ3 Input Pin:",
                             "&4: LO_int Periphs:", "&5: RTC periodic:",   "&6: RTC alarm:",      "&7: GPIO Standard:",
                             "&8: GPIO WakeUp:",    "&9: GPT0 Timer:",     "10: GPT1 Timer:",     "11: GPT2 Timer:",
                             "12: GPT3 Timer:",     "13: GPT4 Timer:",     "14: GPT5 Timer:",     "15: GPT6 Timer:",
                             "16: GPT7 Timer:"};
const char* const kPeripheral[] = {"&0: Corrix:",        "&1: PSC1:",      "&2: PSC2:",       "&3: PSC3:",
                                   "&4: PSC6:",          "&5: FEC:",       "&6: USB:",        "&7: ATA:",
                                   "&8: PCI:",           "&9: PCI Initiator RX:", "10: PCI Initiator TX:", "11: PSC4:",
                                   "12: PSC5:",          "13: SPI modf:",  "14: SPI spif:",   "15: I2C1:",
                                   "16: I2C2:",          "17: CAN1:",      "18: CAN2:",       "19: IR_RX:",
                                   "20: IR_TX:",         "21: XLB Arbiter:", "22: BDLC A1850", "23: BC LocalPlus:"};

// Critical and main sources use the same module because they share a register: CPRIMMSK_INIT holds
// the critical priorities and the main masks. A null result leaves the row unbound.
CModuleBase* Controller(const CModuleBase* any, IrqSourceKind kind)
{
    if (!any || !any->Document())
        return nullptr;
    const char* k = kind == IrqSourceKind::Peripheral ? "ICTL_PER" : "ICTL_MAIN";
    return FindModule(any->Document(), "ICTL", k);
}

// The dispatcher options sit in the module of kind ICTL, not in ICTL_MAIN or ICTL_PER, which hold
// the sources. A missing document, module or register counts as option off.
bool DispatcherBit(const CModuleBase* any, const char* reg)
{
    if (!any || !any->Document())
        return false;
    CModuleBase* ictl = FindModule(any->Document(), "ICTL", "ICTL");
    if (!ictl)
        return false;
    REGINFO* r = ictl->FindRegister(reg);
    return r && (r->value & 1u);
}

} // namespace

CInterruptRow::CInterruptRow(IrqSourceKind kind, int source, int subId)
    : CModuleSubDlg(subId), m_kind(kind), m_source(source)
{
}

int CInterruptRow::SourceCount(IrqSourceKind kind)
{
    switch (kind) {
    case IrqSourceKind::Critical:
        return 4;
    case IrqSourceKind::Main:
        return 17;
    case IrqSourceKind::Peripheral:
        return 24;
    }
    return 0;
}

std::string CInterruptRow::Caption(IrqSourceKind kind, int source)
{
    // Guards the table lookups below. FieldsOf makes no such check, so its callers must pass a
    // source from 0 to SourceCount - 1.
    if (source < 0 || source >= SourceCount(kind))
        return {};
    switch (kind) {
    case IrqSourceKind::Critical:
        return kCritical[source];
    case IrqSourceKind::Main:
        return kMain[source];
    case IrqSourceKind::Peripheral:
        return kPeripheral[source];
    }
    return {};
}

CInterruptRow::Fields CInterruptRow::FieldsOf(IrqSourceKind kind, int s)
{
    Fields f;
    switch (kind) {
    case IrqSourceKind::Critical:
        f.priorityReg = "CPRIMMSK_INIT";
        f.priorityFirst = 2 * s;
        f.handlerReg = StrFormat("CRIT_HANDLER_%d", s);
        f.fpReg = "CRIT_FPENABLE";
        f.fpBit = s;
        break;
    case IrqSourceKind::Main:
        f.maskReg = "CPRIMMSK_INIT";
        // The 17 main masks take bits 15 to 31; the critical priorities, two bits each, take bits
        // 0 to 7 of the same register.
        f.maskBit = s + 15;
        // Source 0 keeps an empty priorityReg. The other 16 take four bits each, eight to a
        // register: source 8 starts at bit 28 of MPRI1_INIT, source 9 at bit 0 of MPRI2_INIT.
        if (s >= 1) {
            f.priorityReg = s <= 8 ? "MPRI1_INIT" : "MPRI2_INIT";
            f.priorityFirst = 4 * ((s - 1) % 8);
        }
        f.handlerReg = StrFormat("MAIN_HANDLER_%d", s);
        f.fpReg = "MAIN_FPENABLE";
        f.fpBit = s;
        break;
    case IrqSourceKind::Peripheral:
        f.maskReg = "PIMSK_INIT";
        f.maskBit = s;
        // Eight sources to a register, four bits each: source 13 gives PRISEL2_INIT with first bit
        // 4 * 5 = 20.
        f.priorityReg = s < 8 ? "PRISEL1_INIT" : (s < 16 ? "PRISEL2_INIT" : "PRISEL3_INIT");
        f.priorityFirst = 4 * (s % 8);
        f.handlerReg = StrFormat("PERI_HANDLER_%d", s);
        f.fpReg = "PERI_FPENABLE";
        f.fpBit = s;
        break;
    }
    return f;
}

std::vector<std::string> CInterruptRow::PriorityItems(IrqSourceKind kind)
{
    if (kind == IrqSourceKind::Critical)
        return {"0 (lo)", "1", "2", "3 (hi)"};
    // Made once: every interrupt row of every module asks for them.
    auto make = [](const char* lo, const char* hi) {
        std::vector<std::string> items;
        for (int i = 0; i < 16; ++i)
            items.push_back(StrFormat("%2d (%s)", i, i < 8 ? lo : hi));
        return items;
    };
    static const std::vector<std::string> mainItems = make("EXT", "SMI"), otherItems = make("LO_int", "HI_int");
    return kind == IrqSourceKind::Main ? mainItems : otherItems;
}

bool CInterruptRow::DispatcherUsed(const CModuleBase* any)
{
    return DispatcherBit(any, "DISPATCHER_USED");
}

bool CInterruptRow::DispatcherFloats(const CModuleBase* any)
{
    // The floating-point option counts only while the dispatcher itself is used, so
    // DISPATCHER_ENABLEFP alone has no effect.
    return DispatcherBit(any, "DISPATCHER_USED") && DispatcherBit(any, "DISPATCHER_ENABLEFP");
}

void CInterruptRow::DeclareForm(FormBuilder& f)
{
    m_ctl = Controller(Module(), m_kind);
    const Fields fl = FieldsOf(m_kind, m_source);
    // A register that the source does not use stays null here. m_bound depends on the controller
    // alone, not on these four lookups.
    REGINFO* mask = m_ctl && !fl.maskReg.empty() ? m_ctl->FindRegister(fl.maskReg) : nullptr;
    REGINFO* prio = m_ctl && !fl.priorityReg.empty() ? m_ctl->FindRegister(fl.priorityReg) : nullptr;
    REGINFO* handler = m_ctl ? m_ctl->FindRegister(fl.handlerReg) : nullptr;
    REGINFO* fp = m_ctl ? m_ctl->FindRegister(fl.fpReg) : nullptr;
    m_bound = m_ctl != nullptr;
    const std::string caption = Caption(m_kind, m_source);
    const std::string plain = ReplaceAll(caption, "&", "");

    f.GridRow([&] {
        f.Static(caption, IDC_CAPTION);
        if (m_kind != IrqSourceKind::Critical)
            f.Check(IDC_MASK, m_mask, "mask", mask, fl.maskBit, false, plain + " mask");
        else
            f.Stretch(); // critical sources cannot be masked: the column stays empty
        std::vector<std::string> items = PriorityItems(m_kind);
        if (m_kind == IrqSourceKind::Main && m_source == 0) {
            // Source 0 has a fixed priority: shown, never written.
            f.List(IDC_PRIORITY, m_priority, "", nullptr, 0, 0, {"15 (SMI)"}, {}, 0, plain + " priority");
            // Reading gives 0, the index of the single item, and a write is dropped, so no
            // register is involved.
            m_priority.SetHandlers([](int) {}, [] { return 0; }, plain + " priority");
        } else {
            // The list takes an inclusive bit range: critical source 2 starts at bit 4 with width
            // 2, so it covers bits 4 to 5.
            int width = m_kind == IrqSourceKind::Critical ? 2 : 4;
            f.List(IDC_PRIORITY, m_priority, "", prio, fl.priorityFirst, fl.priorityFirst + width - 1, items, {}, 0,
                   plain + " priority");
        }
        f.Text(IDC_HANDLER, m_handler, "", handler, plain + " handler").minWidth = 20;
        f.Check(IDC_FP, m_fp, "Using FP", fp, fl.fpBit, false, plain + " using FP");
    });
    // UpdateStates returns early for an unbound row, so it does not enable these controls again.
    if (!m_bound)
        for (int id : {IDC_MASK, IDC_PRIORITY, IDC_HANDLER, IDC_FP})
            EnableControl(id, false);
}

void CInterruptRow::UpdateStates()
{
    if (!m_bound)
        return;
    const bool disp = DispatcherUsed(Module());
    EnableControl(IDC_HANDLER, disp);
    EnableControl(IDC_FP, disp && DispatcherFloats(Module()));
    if (m_kind == IrqSourceKind::Main && m_source == 0)
        EnableControl(IDC_PRIORITY, false);
}

std::vector<REGINFO*> CInterruptRow::Records() const
{
    std::vector<REGINFO*> out;
    if (!m_ctl)
        return out;
    const Fields fl = FieldsOf(m_kind, m_source);
    // Empty names occur for the priority of main source 0 and the mask of critical sources.
    for (const std::string& n : {fl.maskReg, fl.priorityReg, fl.handlerReg, fl.fpReg})
        if (!n.empty())
            if (REGINFO* r = m_ctl->FindRegister(n))
                if (std::find(out.begin(), out.end(), r) == out.end())
                    out.push_back(r);
    return out;
}

void DeclareInterruptRows(FormBuilder& f, CModule& owner, const std::vector<CInterruptRow*>& rows,
                          const std::string& heading)
{
    if (rows.empty())
        return;
    // The first row's kind picks the default heading for the whole block, so the rows of a block
    // should share one kind.
    const IrqSourceKind kind = rows.front()->SourceKind();
    const char* first = kind == IrqSourceKind::Critical ? "Critical Source"
                      : kind == IrqSourceKind::Main     ? "Main Interrupt Source"
                                                        : "Peripheral Source && mask";
    f.Grid({heading.empty() ? std::string(first) : heading, "", "Source Priority", "Handler Function", "Using Floats"}, [&] {
        for (CInterruptRow* r : rows)
            f.Embed(*r);
    });
    // This has to follow the embedding, because Records() is empty until a row's DeclareForm has
    // set m_ctl.
    for (CInterruptRow* r : rows) {
        // Only records of another module go to the bar's extra list.
        for (REGINFO* rec : r->Records()) {
            bool own = false;
            // Records are compared by address, so a register shared by several rows, such as
            // CPRIMMSK_INIT, is listed once.
            for (int i = 0; i < owner.RegisterCount(); ++i)
                if (&owner.Reg(i) == rec)
                    own = true;
            auto& extra = owner.BarExtraRegisters();
            if (!own && std::find(extra.begin(), extra.end(), rec) == extra.end())
                extra.push_back(rec);
        }
    }
}
