#include "modules/memory_bus/CpmSDRAM.h"

#include "core/ClockSource.h"
#include "core/ProgramInfo.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"
#include "forms/FormBuilder.h"
#include "modules/system/CpmCDM.h"
#include "modules/system/CpmIPBI.h"


#include <algorithm>
#include <cstdio>
#include <functional>

using namespace ormix;

namespace {

// The rows follow the register enum in the header, since registers are addressed by that index.
// SDELAY has to stay last because Initialize drops it by shortening the count.
const REGDEF kRegs[] = {
    {"MEMCFG", 1, 0x190},       {"CONFIG1_INIT", 0, 0x14}, {"CONFIG2_INIT", 0, 0x14}, {"CONTROL_INIT", 0, 0x14},
    {"MODE_INIT", 0, 0x12},     {"MODEX_INIT", 0, 0x12},   {"SDELAY", 4, 0x04},
};

// Bits count from the most significant end, so bit 2 of 32 is 1 << (31 - 2) = 0x20000000.
constexpr uint32_t kDdrMask = 0x20000000u; // CONTROL_INIT bit 2

const char* const kMappingTexts[] = {
    "Warning: SDRAM is currently not mapped to the address space. Please <A HREF=ormix:IPBI/IPBI/%d>configure</A> at "
    "least one of SDRAM Chip Selects.",
    "For the rest of SDRAM memory configuration, see also SDRAM <A HREF=ormix:IPBI/IPBI/%d>Chip Selects settings</A>.",
};

// Index 0 is the warning and 1 the neutral hint. Both texts need exactly one %d, which receives
// the control id the link leads to.
std::string MappingText(int which)
{
    return StrFormat(kMappingTexts[which], CpmIPBI::IDC_SDRAM0_SIZE);
}

// The number at the start of a speed text ("133 MHz"), as "%i %c" reads it.
bool SpeedNumber(const std::string& speed, int& mhz)
{
    // One converted item is enough, so "133" without a unit also reads as 133. With "%i" a leading
    // 0 means octal and 0x means hexadecimal.
    char unit = 0;
    return std::sscanf(speed.c_str(), "%i %c", &mhz, &unit) >= 1;
}

} // namespace

CpmSDRAM::CpmSDRAM(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    AddSummaryItem(&m_summaryText, 0);
}

void CpmSDRAM::Initialize(CProjDocBase* doc)
{
    // Quorix has no special delay: its table ends before SDELAY, so a stray macro stays the user's.
    const bool quorixB = doc && doc->Globals().isQuorixB;
    // SDELAY used as a count is 6, which keeps the registers before it. Without a document the
    // short table is used.
    SetRegisterCount(quorixB ? REG_COUNT : SDELAY);
    CModule::Initialize(doc);
}

void CpmSDRAM::DeclareForm(FormBuilder& f)
{
    const bool b = IsQuorixB();
    auto spin = [](uint32_t max) { return NumberOpts{.max = max, .zeroAllowed = true, .spin = true, .width = 5}; };
    f.Group("General Memory Controller Settings", [&] {
        f.Check(IDC_CLOCK_ENABLE, m_clockEnable, "Enable memory clock signal", R(CONTROL), 1)
            .InSummary(Summary::EnabledDisabled);
        f.Check(IDC_AUTO_REFRESH, m_autoRefresh, "Enable automatic refresh", R(CONTROL), 3)
            .InSummary(Summary::EnabledDisabled);
        f.Static("(both options above should be set for normal SDRAM controller operation)", IDC_BOTH_NOTE);
        if (b) {
            f.Check(IDC_BUS16, m_bus16, "16-bit Data Bus Mode", R(CONTROL), 18);
            f.Number(IDC_SDELAY, m_sdelay, "Special Delay (see manual):", R(SDELAY), 28, 31, spin(15));
        }
    });
    f.Group("Predefined SDRAM Controller Configuration", [&] {
        f.Row([&] {
            f.List(IDC_CONFIG, m_configList, "&Configuration:", nullptr, 0, 0, {});
            f.Button(IDC_NEW, "&New...", [this] { OpenCreateDialog(); });
        });
        m_configList.SetHandlers([this](int i) { ChooseConfiguration(i); }, [this] { return m_sel; }, "Configuration:");
        f.List(IDC_PART, m_partList, "&Part Name:", nullptr, 0, 0, {});
        m_partList.SetHandlers(
            [this](int i) {
                if (i >= 0 && static_cast<size_t>(i) < m_partConfig.size())
                    ChooseConfiguration(m_partConfig[static_cast<size_t>(i)]);
            },
            [this] {
                for (size_t i = 0; i < m_partConfig.size(); ++i)
                    if (m_partConfig[i] == m_sel)
                        return static_cast<int>(i);
                return -1;
            },
            "Part Name:");
        f.List(IDC_SPEED, m_speedList, "Memory &Speed:", nullptr, 0, 0, {});
        m_speedList.SetHandlers([this](int i) { ChooseSpeed(i); }, [this] { return m_speedSel; }, "Memory Speed:");
        f.Warning(IDC_WARN_BUS_CLOCK,
                  "Warning: Memory <A HREF=" + CpmCDM::LinkTo(CpmCDM::IDC_XLB)
                      + ">bus clock</A> is too fast for selected SDRAM mode");
    });
    f.Row([&] {
        f.Flag(IDC_CHANGE_DEF, m_changeDef, "Change memory definition", m_changeDefinition);
        f.Button(IDC_UPDATE, "Update \"sdram.ini\" file", [this] { UpdateDatabaseFile(); });
    });
    f.Warning(IDC_WARN_MODIFIED, "A new configuration was created, .ini file was not yet saved");
    f.Group(
        "SDRAM Controller Settings",
        [&] {
            f.List(IDC_MEM_TYPE, m_memType, "SDR/DDR Memory Type:", R(CONTROL), 2, 2,
                   {"SDR (Single Data Rate)", "DDR (Double Data Rate)"});
            f.List(IDC_ADDRESSING, m_addressing, "Internal Memory Addressing:", R(CONTROL), 7, 7,
                   {"Up to 12 bit row / 12 bit col", "Up to 13 bit row / 11 bit col"});
            f.List(IDC_MDQ, m_mdq, "MDQ and MDQS Lines:", R(CONTROL), 9, 9,
                   {"Tri-Stated (Except To Write)", "Driven (Except To Read)"});
            f.Row([&] {
                for (int i = 0; i < 4; ++i)
                    f.Check(IDC_MDQS0 + i, m_mdqs[static_cast<size_t>(i)], StrFormat("MDQS%d Driven", i), R(CONTROL),
                            23 - i);
            });
            f.Number(IDC_REFRESH, m_refresh, "Periodic Interval Of Refresh Command:", R(CONTROL), 10, 15, spin(63));
            f.Number(IDC_SRD2RWP, m_srd2rwp, "Single Read To Rd/Wr/Prechrg Delay:", R(CONFIG1), 0, 3, spin(15));
            if (b)
                f.Number(IDC_SWT2RWP, m_swt2rwp, "Single Write To Rd/Wr/Prechrg Delay:", R(CONFIG1), 4, 7, spin(15));
            else
                f.Number(IDC_SWT2RWP, m_swt2rwp, "Single Write To Rd/Wr/Prechrg Delay:", R(CONFIG1), 5, 7, spin(7));
            f.List(IDC_READ_CAS, m_readCas, "Read CAS Latency:", R(CONFIG1), 8, 11,
                   {"Latency 0 (Invalid)", "DDR - Latency = 2", "DDR - Latency = 2.5", "SDR - Latency = 2",
                    "SDR - Latency = 3"},
                   {0, 6, 7, 2, 3});
            f.Number(IDC_ACT2RW, m_act2rw, "Active To Read/Write Delay:", R(CONFIG1), 13, 15, spin(7));
            f.Number(IDC_PRE2ACT, m_pre2act, "Precharge To Active Delay:", R(CONFIG1), 17, 19, spin(7));
            f.Number(IDC_REF2ACT, m_ref2act, "Refresh To Active Delay:", R(CONFIG1), 20, 23, spin(15));
            f.List(IDC_WRITE_LATENCY, m_writeLatency, "Write Latency:", R(CONFIG1), 25, 27,
                   {"DDR - Latency = 3", "SDR - Latency = 0"}, {3, 0});
            f.List(IDC_BRD2RP, m_brd2rp, "Burst Read To Rd/Prchrg Dly:", R(CONFIG2), 0, 3,
                   {"Latency 0 (Invalid)", "DDR - Latency = 4", "SDR - Latency = 8"}, {0, 4, 8});
            f.Number(IDC_BWT2RWP, m_bwt2rwp, "Burst Write To Rd/Wr/Prechrg Delay:", R(CONFIG2), 4, 7, spin(15));
            f.Number(IDC_BRD2RWP, m_brd2rwp, "Burst Read To Rd/Wr/Prechrg Delay:", R(CONFIG2), 8, 11, spin(15));
            f.Number(IDC_MODE, m_mode, "Mode Register Value (12 bits):", R(MODE), 2, 13,
                     {.hex = true, .zeroAllowed = true, .width = 8});
            f.Number(IDC_MODEX, m_modex, "DDR Extended Mode Register (12bits):", R(MODEX), 2, 13,
                     {.hex = true, .zeroAllowed = true, .width = 8});
        },
        IDC_PAGE);
    f.Markup(IDC_MAPPING, MappingText(1));
    f.Stretch();
}

// ---- database ----

std::string CpmSDRAM::ShippedDatabasePath() const
{
    // Without a document the result is the bare file name, relative to the working directory.
    return (m_doc ? m_doc->ProgramFolder() : std::string()) + "sdram.ini";
}

// Returns an empty path, not a bare file name, when there is no user data folder.
std::string CpmSDRAM::UserDatabasePath()
{
    const std::string dir = UserDataFolder();
    return dir.empty() ? std::string() : dir + "sdram.ini";
}

// The order matters: MEMCFG can be matched once the configurations are filled, and the list
// controls are refreshed last so that they receive the final speeds. Loading again replaces the
// selection with what MEMCFG names.
void CpmSDRAM::LoadDatabase()
{
    m_db.Load(ShippedDatabasePath(), UserDatabasePath());
    m_dbLoaded = true;
    FillConfigurations();
    SelectFromMemcfg();
    RefreshLists();
}

void CpmSDRAM::EnsureDatabase()
{
    if (!m_dbLoaded)
        LoadDatabase();
}

SdramDatabase& CpmSDRAM::Database()
{
    EnsureDatabase();
    return m_db;
}

// The custom entry must be appended last, as CustomSelected recognises it by position and the
// loops here stop one entry short of it. The part list is sorted while m_partConfig keeps the way
// back: parts "Z" and "M" of configurations 0 and 1 become items "M", "Z" with indices 1, 0. The
// stable sort leaves configurations with the same part in database order.
void CpmSDRAM::FillConfigurations()
{
    m_configs = m_db.Configurations();
    m_configs.push_back(kCustomName);
    std::vector<std::pair<std::string, int>> parts;
    for (size_t i = 0; i + 1 < m_configs.size(); ++i)
        parts.emplace_back(m_db.PartName(m_configs[i]), static_cast<int>(i));
    std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_partItems.clear();
    m_partConfig.clear();
    for (const auto& [part, config] : parts) {
        m_partItems.push_back(part);
        m_partConfig.push_back(config);
    }
}

// The custom configuration has no speeds, so its list stays empty and callers must then use -1 for
// m_speedSel.
void CpmSDRAM::FillSpeeds()
{
    m_speeds.clear();
    if (m_sel >= 0 && !CustomSelected())
        m_speeds = m_db.Speeds(SelectedConfiguration());
}

void CpmSDRAM::RefreshLists()
{
    m_configList.SetItems({}, m_configs);
    m_partList.SetItems({}, m_partItems);
    m_speedList.SetItems({}, m_speeds);
}

// Splits at the last '@', so a configuration name may itself contain one; with no '@' the whole
// text is the name and the speed is empty. A value of 0 means custom whatever the text says. A
// known configuration without any speeds stays selected with m_speedSel at -1.
void CpmSDRAM::SelectFromMemcfg()
{
    const REGINFO& r = Reg(MEMCFG);
    const size_t at = r.text.rfind('@');
    const std::string config = r.text.substr(0, at);
    const std::string speed = at == std::string::npos ? std::string() : r.text.substr(at + 1);
    m_sel = static_cast<int>(m_configs.size()) - 1; // the custom configuration unless the name is known
    if (r.value != 0)
        for (size_t i = 0; i + 1 < m_configs.size(); ++i)
            if (m_configs[i] == config)
                m_sel = static_cast<int>(i);
    FillSpeeds();
    m_speedSel = -1;
    for (size_t i = 0; i < m_speeds.size(); ++i)
        if (m_speeds[i] == speed)
            m_speedSel = static_cast<int>(i);
    // A speed the database does not know: the registers stand as a custom configuration.
    if (m_speedSel < 0 && !m_speeds.empty()) {
        m_sel = static_cast<int>(m_configs.size()) - 1;
        m_speeds.clear();
    }
}

// The value tells custom (0) from database (1) and is what the other methods test. For the custom
// entry the text becomes "custom configuration@", since it has no speed.
void CpmSDRAM::StoreMemcfg()
{
    REGINFO& r = Reg(MEMCFG);
    r.SetText(SelectedConfiguration() + "@" + SelectedSpeed());
    r.value = CustomSelected() ? 0 : 1;
}

std::string CpmSDRAM::SelectedConfiguration() const
{
    return m_sel >= 0 && static_cast<size_t>(m_sel) < m_configs.size() ? m_configs[static_cast<size_t>(m_sel)]
                                                                       : std::string();
}

std::string CpmSDRAM::SelectedSpeed() const
{
    return m_speedSel >= 0 && static_cast<size_t>(m_speedSel) < m_speeds.size() ? m_speeds[static_cast<size_t>(m_speedSel)]
                                                                                : std::string();
}

bool CpmSDRAM::CustomSelected() const
{
    return m_sel >= 0 && static_cast<size_t>(m_sel) + 1 == m_configs.size();
}

// The values are positional and must follow the member order of SdramRegisters. MEMCFG and SDELAY
// are not part of the set, so choosing a configuration leaves the special delay alone.
SdramRegisters CpmSDRAM::CurrentRegisters() const
{
    return {Reg(CONFIG1).value, Reg(CONFIG2).value, Reg(CONTROL).value, Reg(MODE).value, Reg(MODEX).value};
}

void CpmSDRAM::SetRegisters(const SdramRegisters& r)
{
    Reg(CONFIG1).value = r.config1;
    Reg(CONFIG2).value = r.config2;
    Reg(CONTROL).value = r.control;
    Reg(MODE).value = r.mode;
    Reg(MODEX).value = r.modex;
}

// Selects the configuration with its first speed, or with -1 if it has none, and then loads the
// registers. An index outside the list changes nothing. The copy into m_custom must come before
// ApplySpeed, which would otherwise load older custom values over the ones on the form; it is
// skipped when custom is already selected.
void CpmSDRAM::ChooseConfiguration(int index)
{
    EnsureDatabase();
    if (index < 0 || static_cast<size_t>(index) >= m_configs.size())
        return;
    // Choosing the custom configuration keeps what the form holds now.
    if (static_cast<size_t>(index) + 1 == m_configs.size() && !CustomSelected())
        SdramDatabase::WriteRegisters(m_custom, CurrentRegisters());
    m_sel = index;
    FillSpeeds();
    m_speedSel = m_speeds.empty() ? -1 : 0;
    m_speedList.SetItems({}, m_speeds);
    ApplySpeed();
}

// Takes the first exact match in the sorted list; an unknown part leaves the selection as it is.
void CpmSDRAM::ChoosePart(const std::string& part)
{
    EnsureDatabase();
    for (size_t i = 0; i < m_partItems.size(); ++i)
        if (m_partItems[i] == part) {
            ChooseConfiguration(m_partConfig[i]);
            return;
        }
}

void CpmSDRAM::ChooseSpeed(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_speeds.size())
        return;
    m_speedSel = index;
    ApplySpeed();
}

// Picks the section to read from: m_custom, the section of the selected speed, or the
// configuration's own section if it has no speeds. If that section does not exist, all five
// registers return to their reset values. Manual changes are discarded, so the change flag is
// cleared too; UpdateControlStates sets it again for the custom configuration.
void CpmSDRAM::ApplySpeed()
{
    const SettingsSection* s = nullptr;
    if (CustomSelected())
        s = &m_custom;
    else if (m_speedSel >= 0)
        s = m_db.RegisterSection(SelectedConfiguration(), SelectedSpeed());
    else
        s = m_db.File().FindSection(SelectedConfiguration());
    const SdramRegisters reset{Reg(CONFIG1).resetValue, Reg(CONFIG2).resetValue, Reg(CONTROL).resetValue,
                               Reg(MODE).resetValue, Reg(MODEX).resetValue};
    SetRegisters(s ? SdramDatabase::ReadRegisters(*s, reset) : reset);
    StoreMemcfg();
    SetChangeDefinition(false);
    RefreshControls();
}

void CpmSDRAM::SetChangeDefinition(bool on)
{
    m_changeDefinition = on;
    m_changeDef.SetChecked(on); // the box, when there is one
}

// ---- lifecycle ----

void CpmSDRAM::AfterLoad()
{
    CModule::AfterLoad();
    // The loaded values are saved before the database is matched, so if MEMCFG turns out to name
    // something unknown, the custom configuration already holds them.
    SdramDatabase::WriteRegisters(m_custom, CurrentRegisters());
    // The lists must hold what the header names, with or without a form.
    LoadDatabase();
}

// Reloading would drop a configuration that exists just in m_db, so while m_modified is set the
// lists are merely passed to the new controls.
void CpmSDRAM::OnFormCreated()
{
    // A created but unsaved configuration survives closing and reopening the form.
    if (!m_modified)
        LoadDatabase();
    else
        RefreshLists();
    RefreshControls();
}

// Runs after the base class has applied the controls, so MEMCFG and m_custom match the new
// register values. Before the database is loaded there is no selection, and StoreMemcfg would
// overwrite the loaded name with "@".
void CpmSDRAM::ApplyControls()
{
    CModule::ApplyControls();
    if (m_dbLoaded)
        StoreMemcfg();
    SdramDatabase::WriteRegisters(m_custom, CurrentRegisters());
}

// Returns 0 when there is no clock module, so a positive rated speed then never counts as too
// slow.
float CpmSDRAM::BusClockMHz() const
{
    auto* cdm = dynamic_cast<const IClockSource*>(FindModule(m_doc, "CDM", "CDM"));
    return cdm ? cdm->ClockQuery(IClockSource::XLB) : 0.0f;
}

// Until the database is loaded, the MEMCFG value stands in for the selection. Custom values can be
// edited at all times, so the change flag is forced on and its check box locked.
void CpmSDRAM::UpdateControlStates()
{
    const bool custom = m_dbLoaded ? CustomSelected() : Reg(MEMCFG).value == 0;
    if (custom && !ChangeDefinition())
        SetChangeDefinition(true);
    EnableControl(IDC_CHANGE_DEF, !custom);
    const bool change = ChangeDefinition();
    // Walks the whole group, since controls sit inside nested rows; nodes with id 0 are not
    // switched themselves but are still descended into.
    std::function<void(FormNode&)> enable = [&](FormNode& n) {
        for (auto& child : n.children) {
            if (child->id)
                EnableControl(child->id, change);
            enable(*child);
        }
    };
    if (FormNode* page = FindNode(IDC_PAGE))
        enable(*page);
    // Saving is offered for a new configuration not yet on disk, or for a database configuration
    // opened for changes.
    EnableControl(IDC_UPDATE, m_modified || (change && !custom));
    EnableControl(IDC_SPEED, !m_speeds.empty());
    EnableControl(IDC_PART, !custom);
    const bool ddr = (Reg(CONTROL).value & kDdrMask) != 0;
    // Has to follow the walk over the page, which enables these controls regardless of memory
    // type. They stay disabled for SDR.
    for (int i = 0; i < 4; ++i)
        EnableControl(IDC_MDQS0 + i, change && ddr);
    EnableControl(IDC_MODEX, change && ddr);
}

void CpmSDRAM::CheckConsistency()
{
    // The memory's rated speed against the bus clock; the speed text is the part after the '@'.
    bool tooFast = false;
    const REGINFO& cfg = Reg(MEMCFG);
    const size_t at = cfg.text.rfind('@');
    int mhz = 0;
    // Works from the MEMCFG text, so the database need not be loaded. A memory rated "100 MHz" on
    // a 132 MHz bus gives 100 < 132 and a warning; equal speeds give none.
    if (cfg.value != 0 && at != std::string::npos && SpeedNumber(cfg.text.substr(at + 1), mhz))
        tooFast = static_cast<float>(mhz) < BusClockMHz();
    SetWarning(IDC_WARN_BUS_CLOCK, tooFast, {}, "Memory bus clock is too fast for selected SDRAM mode");

    SetWarning(IDC_WARN_MODIFIED, m_modified, {}, "SDRAM configuration file was modified and not saved");

    bool unmapped = false;
    // The warning needs both chip selects to be unmapped; if the module is not found, it stays
    // off.
    if (auto* ipbi = dynamic_cast<const CpmIPBI*>(FindModule(m_doc, "IPBI", "IPBI")))
        unmapped = !ipbi->IsSdramMapped(0) && !ipbi->IsSdramMapped(1);
    SetWarning(IDC_MAPPING, unmapped, MappingText(unmapped ? 0 : 1), MappingText(0));
}

// ---- creating and saving ----

bool CpmSDRAM::CreateConfiguration(const std::string& name, const std::string& part, bool ddr, int rows,
                                   const std::vector<SdramSpeedRecord>& records, std::string& error)
{
    EnsureDatabase();
    // An empty name means failure: the error text is passed on, and selection and registers stay
    // as they were.
    const std::string added = m_db.AddConfiguration(name, part, ddr, rows, records, IsQuorixB(), error);
    if (added.empty())
        return false;
    // The new entry may shift the indices, so the lists are rebuilt and the entry is looked up by
    // the name the database returned.
    FillConfigurations();
    RefreshLists();
    const auto it = std::find(m_configs.begin(), m_configs.end(), added);
    ChooseConfiguration(static_cast<int>(it - m_configs.begin()));
    m_modified = true;
    // Must come after ChooseConfiguration, which clears the flag through ApplySpeed. It leaves the
    // derived values open for fine-tuning.
    SetChangeDefinition(true);
    UpdateControlStates();
    if (m_doc)
        m_doc->ValidateAll(false);
    return true;
}

namespace {

CpmSDRAM::CreateDialog& CreateDialogs()
{
    static CpmSDRAM::CreateDialog dialog;
    return dialog;
}

} // namespace

void CpmSDRAM::SetCreateDialog(CreateDialog dialog)
{
    CreateDialogs() = std::move(dialog);
}

void CpmSDRAM::OpenCreateDialog()
{
    SdramCreateRequest request;
    const CreateDialog& dialog = CreateDialogs();
    if (!dialog || !dialog(Form(), IsQuorixB(), request))
        return;
    std::string error;
    if (!CreateConfiguration(request.name, request.part, request.ddr, request.rows, request.records, error)) {
        ShowMessage(error, MsgIcon::Warning);
        return;
    }
    if (IModuleHost* host = ModuleHost())
        if (QWidget* button = FindControl(IDC_UPDATE))
            host->ShowControlTip(button,
                                 "After you accept the SDRAM Controller values, press this button to save the "
                                 "configuration to sdram.ini file",
                                 "Configuration Added");
}

// Validates, applies the controls, stores the registers in the section and then writes the file;
// storing earlier would miss what the user has just typed. The custom configuration is refused
// because it has no database section. If writing fails, m_modified and the change flag keep their
// state, so the user can try again.
bool CpmSDRAM::UpdateDatabaseFile()
{
    EnsureDatabase();
    if (CustomSelected()) {
        ShowMessage("Custom configuration can not be saved", MsgIcon::Information);
        return false;
    }
    if (AskUser("Are you sure to write update the 'sdram.ini' file ?", MsgButtons::YesNo, MsgIcon::Question,
                MsgResult::No) != MsgResult::Yes)
        return false;
    if (!ValidateControls(true))
        return false;
    ApplyControls();
    // The same choice as in ApplySpeed: values go back to the speed's section, or to the
    // configuration's own section if it has no speeds.
    if (m_speedSel >= 0) {
        m_db.StoreRegisters(SelectedConfiguration(), SelectedSpeed(), CurrentRegisters());
    } else if (SettingsSection* own = m_db.File().FindSection(SelectedConfiguration())) {
        SdramDatabase::WriteRegisters(*own, CurrentRegisters());
    }
    if (!m_db.Save()) {
        ShowMessage("The memory database could not be written to " + m_db.UserPath(), MsgIcon::Error);
        return false;
    }
    SetChangeDefinition(false);
    m_modified = false;
    UpdateControlStates();
    if (m_doc)
        m_doc->ValidateAll(false);
    return true;
}

std::string CpmSDRAM::SummaryLineText(bool withValue)
{
    if (!withValue)
        return "Configuration";
    const REGINFO& r = Reg(MEMCFG);
    if (r.value == 0 || r.text.empty())
        return "Configuration: custom configuration";
    const size_t at = r.text.rfind('@');
    const std::string config = r.text.substr(0, at);
    std::string s = "Configuration: " + config;
    if (at != std::string::npos && at + 1 < r.text.size())
        s += ", Memory Speed: " + r.text.substr(at + 1);
    const std::string part = Database().PartName(config);
    if (!part.empty())
        s += "\n    Part Name: " + part;
    s += (Reg(CONTROL).value & kDdrMask) ? ", DDR memory" : ", SDR memory";
    return s;
}
