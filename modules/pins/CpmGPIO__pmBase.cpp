/*
 * Works out what each pin currently does and shows it in the pin rows, while edits go straight
 * into the multiplexer's register records. Initialize finds the multiplexer first, because the
 * form, the mode position and the switch bits are all read through m_gpio. A pin's text comes from
 * GetPinInfo: it updates the switch-driven cells, asks the derived class for a descriptor, and
 * falls back to the GPIO kind name when the cell is empty. m_pins and m_rows are parallel arrays,
 * so one pin index serves both.
 */
#include "modules/pins/CpmGPIO__pmBase.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"
#include "modules/pins/PinRow.h"

#include <algorithm>

using namespace ormix;

const char* PinKindName(int kind)
{
    switch (kind) {
    case PIN_OUTPUT_ONLY:
        return "Output Only GPIO";
    case PIN_SIMPLE:
        return "Simple GPIO";
    case PIN_INTERRUPT:
        return "Interrupt GPIO";
    case PIN_WAKEUP:
        return "Int/WakeUp GPIO";
    default:
        return "";
    }
}

// ---- mode tables ----

int ModeTable::PositionOf(uint32_t field) const
{
    // A field value past the table gives -1, which Cell later treats as mode 0.
    return field < positions.size() ? positions[field] : -1;
}

bool ModeTable::LowestField(int position, uint32_t& field) const
{
    // Scanning upward makes the choice unique when values share a position: with positions {0, 1,
    // 2, 2}, position 2 gives field 2, not 3.
    for (size_t v = 0; v < positions.size(); ++v)
        if (positions[v] == position) {
            field = static_cast<uint32_t>(v);
            return true;
        }
    return false;
}

uint32_t ModeTable::Read(uint32_t portConfig) const
{
    // Bits count from the most significant end, so a field at 18 to 19 sits 12 places above the
    // low end: 0x1000 reads as 1.
    return BitField::Make(32, first, last).Read(portConfig);
}

uint32_t ModeTable::Write(uint32_t portConfig, uint32_t field) const
{
    return BitField::Make(32, first, last).Write(portConfig, field);
}

// ---- the base ----

CpmGPIO__pmBase::CpmGPIO__pmBase(CModuleBase* parent, const ModuleDescriptor& desc, const REGDEF* table, int count)
    : CModule(parent, &desc, table, count)
{
}

CpmGPIO__pmBase::~CpmGPIO__pmBase()
{
    // The rows' widgets live in the form: take the form down while the rows still exist.
    DestroyForm();
}

void CpmGPIO__pmBase::AddPin(int kind, int bit, const char* fixedName, std::vector<std::string> cells)
{
    // Cell subtracts 1 from the cell count, so a pin must have at least one cell, even an empty
    // one.
    if (cells.empty())
        cells.emplace_back();
    const int index = static_cast<int>(m_pins.size());
    m_pins.push_back({kind, bit, fixedName, std::move(cells)});
    // A row entry is added for every pin, PIN_NEVER included, to keep row and pin indexes equal.
    m_rows.push_back(CPinRow::Make(*this, index, kind, bit));
}

void CpmGPIO__pmBase::AddPins(const std::vector<PinDef>& pins)
{
    for (const PinDef& p : pins) {
        std::vector<std::string> cells;
        // A nullptr function becomes an empty string, the mark of a general-purpose pin that
        // GetPinInfo tests.
        for (const char* f : p.functions)
            cells.emplace_back(f ? f : "");
        AddPin(p.kind, p.bit, nullptr, std::move(cells));
    }
}

CModuleBase* CpmGPIO__pmBase::LocateGpioModule(CProjDocBase* doc)
{
    // The register count check makes every GpioRegister index valid on the accepted module.
    auto isMux = [](CModuleBase* m) { return m && m->Kind() == "GPIO" && m->RegisterCount() >= GPIO_REG_COUNT; };
    if (isMux(m_parent))
        return m_parent;
    CModuleBase* m = FindModule(doc, "GPIO", "GPIO");
    return isMux(m) ? m : nullptr;
}

REGINFO* CpmGPIO__pmBase::GpioReg(int index) const
{
    // Null covers both a project without a multiplexer and a bad index; callers here test for it.
    if (!m_gpio || index < 0 || index >= m_gpio->RegisterCount())
        return nullptr;
    return &m_gpio->Reg(index);
}

CPinRow* CpmGPIO__pmBase::PinRow(int pin) const
{
    if (pin < 0 || static_cast<size_t>(pin) >= m_rows.size())
        return nullptr;
    return m_rows[static_cast<size_t>(pin)].get();
}

bool CpmGPIO__pmBase::PortBit(int bit) const
{
    const REGINFO* r = GpioReg(GPIO_PORT_CONFIG);
    return r && (r->value & BitMask(32, bit)) != 0;
}

std::string& CpmGPIO__pmBase::Cell(int pin, int mode)
{
    auto& cells = m_pins[static_cast<size_t>(pin)].cells;
    // A mode outside the list is clamped: -1 uses cell 0, and mode 4 with three cells uses cell 2.
    // The pin index is not checked, so callers must pass a valid one.
    const size_t i = mode < 0 ? 0 : std::min(static_cast<size_t>(mode), cells.size() - 1);
    return cells[i];
}

void CpmGPIO__pmBase::Initialize(CProjDocBase* doc)
{
    // The rows bind while the form is declared, so the multiplexer must be known first.
    m_gpio = LocateGpioModule(doc);
    CModule::Initialize(doc);
    if (m_gpio && m_gpio != this) {
        // The registers bar of a group shows the multiplexer's records the group edits.
        auto& extra = BarExtraRegisters();
        // Several pins share a register, so each record is added once, and null records are
        // skipped.
        auto add = [&extra](REGINFO* r) {
            if (r && std::find(extra.begin(), extra.end(), r) == extra.end())
                extra.push_back(r);
        };
        if (m_modes)
            add(GpioReg(GPIO_PORT_CONFIG));
        for (const auto& row : m_rows)
            for (REGINFO* r : row->Records())
                add(r);
        // Without a mode list the port configuration comes after the pins' own registers instead
        // of leading them.
        if (!m_modes)
            add(GpioReg(GPIO_PORT_CONFIG));
    }
    RefreshPinRows();
}

void CpmGPIO__pmBase::DeclarePinRows(FormBuilder& f)
{
    f.Placeholder(IDC_PINS);
    for (auto& row : m_rows)
        f.Embed(*row, IDC_PINS);
}

void CpmGPIO__pmBase::DeclareModeList(FormBuilder& f, const std::string& label, const ModeTable& modes)
{
    m_modes = &modes;
    f.List(IDC_MODE, m_modeList, label, GpioReg(GPIO_PORT_CONFIG), modes.first, modes.last, modes.items);
    // Several field values share a list position: map them here instead of a value table.
    m_modeList.SetHandlers([this](int position) { WriteModePosition(position); },
                           [this]() { return ModePosition(); });
}

int CpmGPIO__pmBase::ModePosition() const
{
    const REGINFO* r = GpioReg(GPIO_PORT_CONFIG);
    if (!m_modes || !r)
        return 0;
    // The result can be -1 when the table has no entry for the field value, unlike the 0 returned
    // when there is nothing to read.
    return m_modes->PositionOf(m_modes->Read(r->value));
}

void CpmGPIO__pmBase::WriteModePosition(int position)
{
    REGINFO* r = GpioReg(GPIO_PORT_CONFIG);
    uint32_t field = 0;
    // A position that no field value maps to leaves the register untouched.
    if (!m_modes || !r || !m_modes->LowestField(position, field))
        return;
    r->value = m_modes->Write(r->value, field);
}

bool CpmGPIO__pmBase::TablePinDescriptor(int pin, PinDescriptor& out)
{
    if (pin < 0 || static_cast<size_t>(pin) >= m_pins.size())
        return false;
    const Pin& p = m_pins[static_cast<size_t>(pin)];
    out.kind = p.kind;
    out.bit = p.bit;
    out.name = p.name;
    // This points at the stored cell rather than a copy, so later changes to the cell show through
    // the descriptor. The mode comes from the virtual GetCurrentMode, so a derived class decides
    // which cell applies.
    out.function = &Cell(pin, GetCurrentMode());
    return true;
}

std::string CpmGPIO__pmBase::TableModeName(int position) const
{
    if (!m_modes || position < 0 || static_cast<size_t>(position) >= m_modes->items.size())
        return {};
    return m_modes->items[static_cast<size_t>(position)];
}

bool CpmGPIO__pmBase::GetPinInfo(int pin, std::string& name, std::string& function, std::string* link, bool& isGpio)
{
    // This must run before the descriptor is fetched, or a pin that follows a switch would report
    // its previous function.
    UpdateFunctionCells();
    PinDescriptor d;
    if (!GetPinDescriptor(pin, d))
        return false;
    if (d.name) {
        name = d.name;
    } else {
        // Joined by hand: every validation names every pin of every group.
        name = Kind().rfind("GPIO_", 0) == 0 ? Kind().substr(5) : std::string("PIN");
        name += '_';
        name += std::to_string(pin);
    }
    // The base knows no link of its own; clearing it keeps a caller's old text from passing as
    // one.
    if (link)
        link->clear();
    if (d.function && !d.function->empty()) {
        function = *d.function;
        isGpio = false;
    } else {
        function = PinKindName(d.kind);
        // A PIN_NEVER pin with an empty cell gets an empty function text and still does not count
        // as GPIO.
        isGpio = d.kind != PIN_NEVER;
    }
    return true;
}

void CpmGPIO__pmBase::RefreshPinRows()
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        std::string name, function;
        bool isGpio = false;
        if (GetPinInfo(static_cast<int>(i), name, function, nullptr, isGpio))
            m_rows[i]->ShowFunction(name + ": " + function, !isGpio);
    }
}

std::string CpmGPIO__pmBase::GetPinStateText(int pin)
{
    CPinRow* row = PinRow(pin);
    return row ? row->StateText() : std::string();
}

bool CpmGPIO__pmBase::IsPinGpioEnabled(int pin)
{
    CPinRow* row = PinRow(pin);
    return row && row->IsGpioEnabled();
}

void CpmGPIO__pmBase::Recalculate()
{
    RefreshPinRows();
}

void CpmGPIO__pmBase::OnUpdate(void* sender, int hint, void* object)
{
    CModule::OnUpdate(sender, hint, object);
    // Any written setting may be a switch of a pin's function (a group edits the multiplexer's
    // register, the multiplexer moves wake-up pins): redraw the rows at once.
    if (hint == HINT_VALUE_WRITTEN || hint == HINT_LIST_WRITTEN || hint == HINT_BIT_WRITTEN
        || hint == HINT_FORM_REFRESHED)
        RefreshPinRows();
}
