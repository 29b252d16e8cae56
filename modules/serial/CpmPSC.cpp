/*
 * Runs one serial controller's form and registers, with the mode field in SICR as the shared state
 * that steers everything. CurrentMode decodes that field, PageOfMode maps it to a page, and
 * ShowModePage swaps the visible page. The module passes calculation, checks, summary and control
 * changes on to the page objects, which reach registers and clock rates back through it.
 * Initialize flags the registers the chip variant lacks before the base sets up, and ReadMacros
 * and WriteMacros depend on those flags and on the derived SR_CSR_ENADIV16 value.
 */
#include "modules/serial/CpmPSC.h"

#include "core/ClockSource.h"
#include "forms/FormBuilder.h"
#include "modules/serial/PscCodecPages.h"
#include "modules/serial/PscUartPages.h"

namespace {

// Rows must stay in the order of the register enum in the class, because Reg(SICR) and the like
// index this table by position.
const REGDEF kRegs[] = {
    {"MODEREG1_INIT", 0x00, 0x11},
    {"MODEREG2_INIT", 0x00, 0x11},
    {"SR_CSR_ENADIV16", 0, 0x8211},
    {"CSR_INIT", 0xEE00, 0x02},
    {"ACR_INIT", 0x00, 0x01},
    {"IMR_INIT", 0x0000, 0x02},
    {"CTUR_INIT", 0x00, 0x01},
    {"CTLR_INIT", 0x00, 0x01},
    {"BCLK_FDIV_INIT", 0x0001, 0x02},
    {"CCR_INIT", 0x00010000, 0x04},
    {"SICR_INIT", 0x00100000, 0x14},
    {"IRCR1_INIT", 0x00, 0x01},
    {"IRCR2_INIT", 0x00, 0x01},
    {"IRSDR_INIT", 0x33, 0x01},
    {"IRMDR_INIT", 0x00, 0x01},
    {"IRFDR_INIT", 0x00, 0x01},
    {"AC97SLOTS_INIT", 0x00000000, 0x04},
};

struct ModeRow {
    const char* name;
    uint32_t sicr;
};

// Indexed by Mode; the second value is what the SICR mode field holds. The two differ, for example
// CODEC24 is mode 8 but field value 7.
const ModeRow kModes[CpmPSC::MODE_COUNT] = {
    {"UART, DCD Ignored", 0},     {"UART, DCD Effective", 8}, {"IrDA SIR, DCD Ignored", 4},
    {"IrDA SIR, DCD Effective", 12}, {"IrDA MIR", 5},          {"IrDA FIR", 6},
    {"CODEC 8-bit Data", 1},      {"CODEC 16-bit Data", 2},   {"CODEC 24-bit Data", 7},
    {"CODEC 32-bit Data", 15},    {"AC97", 3},
};

// Modes each instance offers, by zero-based index. The fourth and fifth offer only the two UART
// modes, and only the sixth has the IrDA ones.
const std::vector<int> kOffered[6] = {
    {0, 1, 6, 7, 8, 9, 10}, {0, 1, 6, 7, 8, 9, 10}, {0, 1, 6, 7, 8, 9}, {0, 1}, {0, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
};

const int kIrqSource[6] = {1, 2, 3, 11, 12, 4};

const char* const kGpioWarning =
    "Warning: The applicable GPIO pin-port multiplexer is not configured well for selected PSC operation mode.";

// Pin requirements by page and instance, DCD ignored / DCD effective.
struct PinRow {
    CpmPSC::Page page;
    int index;
    PinRequirement ignored, effective;
};

const std::vector<PinRow>& PinRows()
{
    static const std::vector<PinRow> rows = {
        {CpmPSC::PAGE_UART, 0, {0x00002, 0x00003, PIN_END}, {0x00003, 0x00002, PIN_END}},
        {CpmPSC::PAGE_UART, 1, {0x10003, 0x10004, PIN_END}, {0x10004, 0x10003, PIN_END}},
        {CpmPSC::PAGE_UART, 2, {0x20002, 0x20007, 0x20003, 0x20008, PIN_END},
         {0x20003, 0x20008, 0x20002, 0x20007, PIN_END}},
        {CpmPSC::PAGE_UART, 3, {0x30002, 0x50008, 0x50006, PIN_END}, {0x50008, 0x50006, 0x30002, PIN_END}},
        {CpmPSC::PAGE_UART, 4, {0x30002, 0x50008, 0x50009, PIN_END}, {0x50008, 0x50009, 0x30002, PIN_END}},
        {CpmPSC::PAGE_UART, 5, {0x40004, PIN_END}, {0x40004, PIN_END}},
        {CpmPSC::PAGE_SIR, 5, {0x40004, 0x40005, PIN_END}, {0x40004, 0x40005, PIN_END}},
        {CpmPSC::PAGE_MIR, 5, {0x40004, 0x40005, PIN_END}, {0x40004, 0x40005, PIN_END}},
        {CpmPSC::PAGE_FIR, 5, {0x40004, 0x40005, PIN_END}, {0x40004, 0x40005, PIN_END}},
        {CpmPSC::PAGE_AC97, 0, {0x00001, PIN_END}, {0x00001, PIN_END}},
        {CpmPSC::PAGE_AC97, 1, {0x10002, PIN_END}, {0x10002, PIN_END}},
        {CpmPSC::PAGE_CODEC, 0, {0x00004, 0x00005, PIN_END}, {0x00004, 0x00005, PIN_END}},
        {CpmPSC::PAGE_CODEC, 1, {0x10005, 0x10006, PIN_END}, {0x10005, 0x10006, PIN_END}},
        {CpmPSC::PAGE_CODEC, 2, {0x20004, 0x20005, 0x20009, PIN_END}, {0x20004, 0x20005, 0x20009, PIN_END}},
        {CpmPSC::PAGE_CODEC, 5, {0x40005, PIN_END}, {0x40005, PIN_END}},
    };
    return rows;
}

// Turns the last character into a zero-based index: "PSC3" gives '3' - '1' = 2. An empty name or
// another ending gives 0, so the result can index the six-entry tables unchecked.
int IndexOfName(const std::string& name)
{
    const int i = name.empty() ? 0 : name.back() - '1';
    return i >= 0 && i < 6 ? i : 0;
}

const IClockSource* Clocks(const CProjDocBase* doc)
{
    return FindClockSource(doc);
}

} // namespace

const char* CpmPSC::ModeName(int mode)
{
    return mode >= 0 && mode < MODE_COUNT ? kModes[mode].name : "";
}

uint32_t CpmPSC::ModeValue(int mode)
{
    return mode >= 0 && mode < MODE_COUNT ? kModes[mode].sicr : 0;
}

// The default also catches -1 and other unknown modes and answers the codec page, so callers must
// rule out a negative mode first, as CurrentPage and ShowModePage do.
CpmPSC::Page CpmPSC::PageOfMode(int mode)
{
    switch (mode) {
    case UART:
    case UART_DCD:
        return PAGE_UART;
    case SIR:
    case SIR_DCD:
        return PAGE_SIR;
    case MIR:
        return PAGE_MIR;
    case FIR:
        return PAGE_FIR;
    case AC97:
        return PAGE_AC97;
    default:
        return PAGE_CODEC;
    }
}

int CpmPSC::InterruptSource(int index)
{
    return index >= 0 && index < 6 ? kIrqSource[index] : 0;
}

// Returns a pointer into the static table, so it stays valid and is not the caller's to free. A
// pair without a row, such as SIR on index 0, gives null.
const PinRequirement* CpmPSC::PinList(Page page, int index, bool dcd)
{
    for (const PinRow& r : PinRows())
        if (r.page == page && r.index == index)
            return dcd ? &r.effective : &r.ignored;
    return nullptr;
}

CpmPSC::CpmPSC(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT), m_index(IndexOfName(desc.name))
{
    m_offered = kOffered[m_index];
    // Each page must sit in the slot of its own Page value, since PageAt and the casts on its
    // result rely on that.
    m_pages[PAGE_UART] = std::make_unique<CPscUartPage>(*this);
    m_pages[PAGE_CODEC] = std::make_unique<CPscCodecPage>(*this);
    m_pages[PAGE_AC97] = std::make_unique<CPscAc97Page>(*this);
    m_pages[PAGE_SIR] = std::make_unique<CPscSirPage>(*this);
    m_pages[PAGE_MIR] = std::make_unique<CPscMirPage>(*this);
    m_pages[PAGE_FIR] = std::make_unique<CPscFirPage>(*this);
    m_pages[PAGE_IRQ] = std::make_unique<CPscIrqPage>(*this);
    m_irqRow = std::make_unique<CPeripheralIrqRow>(InterruptSource(m_index), 0x100);
}

CpmPSC::~CpmPSC()
{
    // Done here while the pages and controls still exist; the members are gone by the time the
    // base destructor runs.
    DestroyForm();
}

void CpmPSC::Initialize(CProjDocBase* doc)
{
    // Each variant keeps its dividers in its own register; the other one is never written.
    const bool b = doc && doc->Globals().isQuorixB;
    // Clears the flag as well as setting it, so initializing again for the other variant leaves no
    // stale mark. Without a document the module counts as not QuorixB.
    auto mark = [&](int r, bool absent) {
        if (absent)
            Reg(r).flags |= REG_ABSENT;
        else
            Reg(r).flags &= ~static_cast<uint32_t>(REG_ABSENT);
    };
    mark(CCR, !b);
    mark(AC97SLOTS, !b);
    mark(BCLK_FDIV, b);
    if (b)
        Reg(SR_CSR_ENADIV16).flags |= REG_INTERNAL;
    else
        Reg(SR_CSR_ENADIV16).flags &= ~static_cast<uint32_t>(REG_INTERNAL);
    CModule::Initialize(doc);
}

void CpmPSC::DeclareForm(FormBuilder& f)
{
    std::vector<std::string> names;
    std::vector<uint32_t> values;
    // Names and values are filled in step, so entry n of one belongs to entry n of the other.
    for (int m : m_offered) {
        names.push_back(ModeName(m));
        values.push_back(ModeValue(m));
    }
    f.List(IDC_MODE, m_mode, "PSC Operation Mode:", R(SICR), 4, 7, names, values, 0, "PSC Mode");
    f.Warning(IDC_WARN_GPIO, kGpioWarning);
    for (auto& page : m_pages)
        f.Embed(*page);
    f.Group("Interrupt Controller Settings", [&] { DeclareInterruptRows(f, *this, {m_irqRow.get()}); }, IDC_ICTL_GROUP);
    f.Stretch();
    // All pages were embedded above, so this hides those that do not belong to the current mode.
    ShowModePage();
}

int CpmPSC::CurrentMode() const
{
    // Bits 4-7 count from the most significant end, hence the shift by 24. SICR 0x07000000 gives
    // 7, which is CODEC24 on the first instance but -1 on the fourth, where it is not offered.
    const uint32_t field = (Reg(SICR).value >> 24) & 0x0F;
    for (int m : m_offered)
        if (ModeValue(m) == field)
            return m;
    return -1;
}

CPscPage* CpmPSC::CurrentPage() const
{
    const int mode = CurrentMode();
    return mode < 0 ? nullptr : m_pages[PageOfMode(mode)].get();
}

float CpmPSC::BitClockMHz() const
{
    if (!IsCodecMode(CurrentMode()))
        return 0.0f;
    return static_cast<const CPscCodecPage&>(PageAt(PAGE_CODEC)).BitClockMHz();
}

float CpmPSC::IpbHz() const
{
    const IClockSource* c = Clocks(m_doc);
    return c ? c->ClockQuery(IClockSource::IPB) * 1000000.0f : 0.0f;
}

float CpmPSC::MclkHz() const
{
    return MclkMHz() * 1000000.0f;
}

float CpmPSC::MclkMHz() const
{
    const IClockSource* c = Clocks(m_doc);
    return c ? c->GetPscMclk(m_index) : 0.0f;
}

float CpmPSC::FractionalHz() const
{
    const IClockSource* c = Clocks(m_doc);
    return c ? c->ClockQuery(IClockSource::FRACTIONAL) * 1000000.0f : 0.0f;
}

bool CpmPSC::IrdaFromFractionalDivider() const
{
    const IClockSource* c = Clocks(m_doc);
    return c && c->IrdaClockFromFractionalDivider();
}

uint32_t CpmPSC::CounterTimer() const
{
    // CTUR is the high byte and CTLR the low one: 0x12 and 0x34 read as 0x1234, or 4660.
    return ((Reg(CTUR).value & 0xFF) << 8) | (Reg(CTLR).value & 0xFF);
}

void CpmPSC::SetCounterTimer(uint32_t v)
{
    Reg(CTUR).value = (v >> 8) & 0xFF;
    Reg(CTLR).value = v & 0xFF;
}

void CpmPSC::BindCounterTimer(CSetValue& c, const std::string& label)
{
    // The binding names CTUR alone, so the handlers set next carry the full 0 to 65535 value
    // across both registers.
    c.Bind(Reg(CTUR), 0, 7, 0, label, false, 0, 65535, true);
    c.SetHandlers([this](uint32_t v) { SetCounterTimer(v); }, [this] { return CounterTimer(); }, label);
}

uint32_t CpmPSC::BitClockDivider() const
{
    const REGINFO& r = Reg(IsQuorixB() ? CCR : BCLK_FDIV);
    // The field stores the divider less one: a stored 0 means divide by 1, a stored 255 divide by
    // 256.
    return BitField::Make(RegisterBits(r), BitClockFirst(), BitClockLast()).Read(r.value) + 1;
}

uint32_t CpmPSC::FrameSyncDivider() const
{
    const REGINFO& r = Reg(IsQuorixB() ? CCR : BCLK_FDIV);
    return BitField::Make(RegisterBits(r), FrameSyncFirst(), FrameSyncLast()).Read(r.value) + 1;
}

void CpmPSC::ShowModePage()
{
    const int mode = CurrentMode();
    const int page = mode < 0 ? -1 : PageOfMode(mode);
    // Stops before PAGE_IRQ, which stays visible in every mode; that page must therefore remain
    // last in the enum.
    for (int p = 0; p < PAGE_IRQ; ++p)
        m_pages[static_cast<size_t>(p)]->Show(p == page);
    if (page != m_shownPage) {
        // Recorded before the page is called, so a page that answers with PagesChanged does not
        // enter this branch again. With no valid mode it becomes -1, and the next valid mode
        // recalculates its page afresh.
        m_shownPage = page;
        if (page >= 0) {
            if (m_doc && m_doc->ModulesLoaded())
                m_pages[static_cast<size_t>(page)]->Recalculate();
            m_pages[static_cast<size_t>(page)]->OnShow();
        }
    }
}

void CpmPSC::ReadMacros(MacroTable& table)
{
    CModuleBase::ReadMacros(table);
    // A header that has only the flag gets CSR rebuilt from it: nonzero gives 0x0000, zero gives
    // 0xEE00. ApplyLegacyClockSelect is the reverse mapping.
    if (table.Find(GetMacroName("SR_CSR_ENADIV16")) && !table.Find(GetMacroName("CSR_INIT")))
        Reg(CSR).value = Reg(SR_CSR_ENADIV16).value ? 0x0000 : 0xEE00;
    // The other variant's divider and slot registers stay in the header as user definitions.
    int found = 0;
    for (int i = 0; i < RegisterCount(); ++i) {
        REGINFO& r = Reg(i);
        MacroEntry* e = table.Find(MacroName(*this, r));
        if (!e)
            continue;
        // Compares against the whole mask, so having just some of its bits does not count as
        // absent. Such a register is reset and its entry released without being counted, so a
        // header holding nothing else leaves the module not included.
        if (i != SR_CSR_ENADIV16 && (r.flags & REG_ABSENT) == REG_ABSENT) {
            e->claimed = false;
            r.value = r.loadedValue = r.resetValue;
            r.SetText({});
            r.loadedText.clear();
            r.SetComment({});
            continue;
        }
        ++found;
    }
    m_foundInHeader = found > 0;
    SetIncluded(found > 0);
    m_loadedIncluded = IsIncluded();
}

void CpmPSC::ApplyLegacyClockSelect()
{
    // The flag is derived from CSR and never edited by itself: CSR 0 gives 1, any other value 0.
    // QuorixB leaves it untouched.
    if (!IsQuorixB())
        Reg(SR_CSR_ENADIV16).value = Reg(CSR).value == 0 ? 1 : 0;
}

bool CpmPSC::WriteMacros(std::string& out)
{
    ApplyLegacyClockSelect();
    return CModule::WriteMacros(out);
}

void CpmPSC::ApplyControls()
{
    CModule::ApplyControls();
    // Comes after the base step so that the flag follows the CSR value as it stands once the
    // controls are applied.
    ApplyLegacyClockSelect();
}

void CpmPSC::Recalculate()
{
    // The pages of the other modes are out of view: nobody sees their values, so they are
    // computed when their page is shown (ShowModePage), not at every validation.
    const CPscPage* current = CurrentPage();
    for (size_t p = 0; p < m_pages.size(); ++p)
        if (p == PAGE_IRQ || m_pages[p].get() == current)
            m_pages[p]->Recalculate();
}

void CpmPSC::UpdateControlStates()
{
    ShowModePage();
    for (auto& page : m_pages)
        page->UpdateStates();
    m_irqRow->UpdateStates();
}

void CpmPSC::Validate()
{
    CModule::Validate();
    const CPscPage* current = CurrentPage();
    // Hidden pages are checked too and told they are not current. CurrentPage never yields the
    // interrupt page, so that one always receives false.
    for (auto& page : m_pages)
        page->Check(page.get() == current);
}

void CpmPSC::CheckConsistency()
{
    const CPscPage* page = CurrentPage();
    // Without a valid mode there are no pins to compare, so an earlier warning is taken down.
    if (!page) {
        SetWarning(IDC_WARN_GPIO, false);
        return;
    }
    CheckPinsWarning(*this, page->Pins(), IDC_WARN_GPIO, kGpioWarning);
}

void CpmPSC::RefreshControls()
{
    ShowModePage();
    if (CPscPage* page = CurrentPage())
        page->OnRefresh();
    CModule::RefreshControls();
}

void CpmPSC::ComposeSummary()
{
    m_summary.clear();
    // The order here is the summary order: mode, then the visible page's items, then the interrupt
    // items.
    std::vector<SummaryItem> items{{&m_mode, 0}};
    if (CPscPage* page = CurrentPage())
        page->AddSummary(items);
    PageAt(PAGE_IRQ).AddSummary(items);
    m_summary = items;
}

void CpmPSC::OnControlChanged(CSetCtrl* control)
{
    // The page is switched first, so the pages hear of the change with the new mode's page already
    // in view.
    if (control == &m_mode)
        ShowModePage();
    for (auto& page : m_pages)
        page->OnControlChanged(control);
    CModule::OnControlChanged(control);
}

void CpmPSC::PagesChanged()
{
    UpdateControlStates();
}
