/*
 * Builds a complete pin group from a PinGroupDef, so that groups differ in data and not in code.
 * The constructor allocates the switch bits, DeclareForm binds them to controls in the same order,
 * and UpdateFunctionCells rewrites the texts that depend on a port bit. The definition is held by
 * reference and must outlive the module.
 */
#include "modules/pins/CpmGPIO_Group.h"

#include "forms/FormBuilder.h"

CpmGPIO_Group::CpmGPIO_Group(CModuleBase* parent, const ModuleDescriptor& desc, const PinGroupDef& def)
    : CpmGPIO__pmBase(parent, desc, nullptr, 0), m_def(def)
{
    m_modes = def.modes;
    AddPins(def.pins);
    // A radio pair needs two bits and a check box one. Each is allocated separately, so its
    // address stays the same while the vector grows.
    for (const PinGroupSwitch& s : def.switches)
        for (int i = 0; i < (s.secondId ? 2 : 1); ++i)
            m_switches.push_back(std::make_unique<CSetBit>());
}

CpmGPIO_Group::~CpmGPIO_Group()
{
    DestroyForm();
}

void CpmGPIO_Group::DeclareForm(FormBuilder& f)
{
    REGINFO* port = GpioReg(GPIO_PORT_CONFIG);
    if (m_def.modes)
        DeclareModeList(f, m_def.modeLabel, *m_def.modes);
    // Must use up the bits in the constructor's order: a check box followed by a radio pair takes
    // index 0, then 1 and 2.
    size_t next = 0;
    for (const PinGroupSwitch& s : m_def.switches) {
        if (!s.secondId) {
            f.Check(s.id, *m_switches[next++], s.caption, port, s.bit);
            continue;
        }
        f.RadioGroup([&] {
            f.Radio(s.id, *m_switches[next++], s.caption, port, s.bit, true);
            f.Radio(s.secondId, *m_switches[next++], s.secondCaption, port, s.bit);
        });
    }
    DeclarePinRows(f);
    f.Stretch();
}

void CpmGPIO_Group::UpdateFunctionCells()
{
    for (const PinGroupCell& c : m_def.cells) {
        const bool on = PortBit(c.bit);
        const std::vector<const char*>& table = m_def.pins[static_cast<size_t>(c.pin)].functions;
        // Without everyMode only the mode 0 column is rewritten, and the others keep their text.
        const size_t modes = c.everyMode ? table.size() : 1;
        for (size_t mode = 0; mode < modes; ++mode)
            Cell(c.pin, static_cast<int>(mode)) = on ? c.text : (table[mode] ? table[mode] : "");
    }
}
