#include "modules/network_storage/CpmETH.h"

#include "core/ClockSource.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"
#include "forms/FormBuilder.h"
#include "modules/system/CpmCDM.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

using namespace ormix;

namespace {

CpmETH::EntryDialog& EntryDialogs()
{
    static CpmETH::EntryDialog dialog;
    return dialog;
}

// Rows are found by their position, so they must follow the class's register enum. The
// PHY_CUSTOMCTL rows have to stay next to each other, because LoadEntries and StoreEntries reach
// them as PHY_CUSTOMCTL0 + i.
const REGDEF kRegs[] = {
    {"ECNTRL_INIT", 0, 0x14},
    {"X_CNTRL_INIT", 0, 0x14},
    {"R_CNTRL_INIT", 0x05EE0001, 0x14},
    {"IMASK_INIT", 0, 0x14},
    {"PADDR1_INIT", 0, 0x14},
    {"PADDR2_INIT", 0x00008808, 0x14},
    {"MII_PHY_ADDR", 0, 0x11},
    {"MII_SPEED_INIT", 0, 0x04},
    {"PHY_DO_SETUP", 0, 0x201},
    {"PHY_DIS_MII_AFTER", 0, 0x201},
    {"PHY_CONTROL_INIT", 0, 0x12},
    {"PHY_ANADV_INIT", 0x0001, 0x12},
    {"PHY_WAIT_AN_DONE", 0, 0x201},
    {"PHY_CUSTOMCTL0", 0, 0x8004},
    {"PHY_CUSTOMCTL1", 0, 0x8004},
    {"PHY_CUSTOMCTL2", 0, 0x8004},
    {"PHY_CUSTOMCTL3", 0, 0x8004},
    {"PHY_CUSTOMCTL4", 0, 0x8004},
    {"PHY_CUSTOMCTL5", 0, 0x8004},
    {"PHY_CUSTOMCTL6", 0, 0x8004},
    {"PHY_CUSTOMCTL7", 0, 0x8004},
    {"MIB_DO_CLEAR", 0, 0x201},
    {"MIB_CONTROL_INIT", 0xC0000000, 0x04},
    {"XMIT_FSM_INIT", 0, 0x04},
};
// Guards the number of rows only; two rows in the wrong order would still compile.
static_assert(sizeof kRegs / sizeof kRegs[0] == CpmETH::REG_COUNT);

// The two speed bits of PHY_CONTROL. The form counts bits from the most significant end of the
// 16-bit word, so these are bit 2 (0x8000 >> 2) and bit 9 (0x8000 >> 9).
constexpr uint32_t kSpeed100 = 0x2000;
constexpr uint32_t kSpeedHigh = 0x0040;

struct Interrupt {
    int bit;
    const char* caption;
};
// The position in this table, not the bit, gives the control id and the index in m_int. The bits
// have gaps, so the two differ from the sixth row on: MII is row 5 but bit 8.
const Interrupt kInterrupts[] = {
    {0, "Heartbeat Error Interrupt"},      {1, "Babbling Receiver Interrupt"},      {2, "Babbling Transmitter Interrupt"},
    {3, "Graceful Stop Interrupt"},        {4, "Transmit Frame Interrupt"},         {8, "MII Interrupt Enable"},
    {10, "Late Collision Enable"},         {11, "Collision Retry Limit Interrupt"}, {12, "TX FIFO Underrun Interrupt"},
    {13, "TX FIFO Error Interrupt"},       {14, "RX FIFO Error Interrupt"},
};

// Advertise boxes: PHY_ANADV_INIT bit, caption, warning id, text of its inconsistency.
struct Advert {
    int bit;
    const char* caption;
    int id;
};
const Advert kAdverts[] = {
    {5, "Advertise ability to Pause in Full Duplex mode", CpmETH::IDC_ADV_PAUSE},
    {7, "Advertise 100BASE-TX Full Duplex capability", CpmETH::IDC_ADV_100FD},
    {8, "Advertise 100BASE-TX capability", CpmETH::IDC_ADV_100},
    {9, "Advertise 10BASE-T Full Duplex capability", CpmETH::IDC_ADV_10FD},
    {10, "Advertise 10BASE-T capability", CpmETH::IDC_ADV_10},
};
// Indexes into kAdverts and m_adv, so the names must keep the order of that table.
enum { ADV_PAUSE, ADV_100FD, ADV_100, ADV_10FD, ADV_10 };

const char* const kIpbLine = "<A HREF=%s>IPB Clock</A> Rate must be at least %%d MHz for this duplex mode";
const char* const kMiiClockHigh = "Ethernet MII clock should be kept below 2.5 MHz";
const char* const kMiiClockInvalid = "Ethernet MII interface is to be used but the MII clock is invalid";
const char* const kDuplexMismatch = "There is an inconsistency in 'Duplex Mode' settings in Quorix and PHY";
const char* const kCrc = "Both CRC options should be enabled in order to transmit valid Ethernet frames";
const char* const kLoopback =
    "For any Ethernet Loopback mode, both the Transmitter and Receiver should be in Full Duplex mode";

std::string AdvertText(const char* what)
{
    return StrFormat("There is an inconsistency between actual and advertised settings of %s", what);
}

// The pin lists: 7-wire modes; 18-wire with either MII mode; 18-wire with MII.
const PinRequirement k7Wire = {0x50002, 0x50003, 0x50006, 0x50007, PIN_END};
// Each list ends with PIN_END. Pins picks the shorter list below when the PHY is set up over MII.
const PinRequirement k18Wire = {0x50005, 0x50004, PIN_END};
const PinRequirement k18WireMii = {0x50005, PIN_END};

// Exactly one C integer (decimal, 0x hexadecimal, leading-zero octal) and nothing else.
bool ReadWholeInteger(const std::string& textIn, long long& out)
{
    const std::string text = Trim(textIn);
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 0);
    // The whole text must be used up: "12ab" stops at the a and fails, while "010" passes and
    // gives 8.
    return end != text.c_str() && *end == '\0' && errno != ERANGE;
}

} // namespace

CpmETH::CpmETH(CModuleBase* parent, const ModuleDescriptor& desc) : CModule(parent, &desc, kRegs, REG_COUNT)
{
    AddSummaryItems({{&m_address, 0}, {&m_7wire, Summary::LabelWhenSet}, {&m_18wire, Summary::LabelWhenSet},
                     {&m_rxFull, Summary::LabelWhenSet}, {&m_rxHalf, Summary::LabelWhenSet},
                     {&m_txFull, Summary::YesNo},
                     {&m_flow, Summary::YesNo}, {&m_heartbeat, Summary::YesNo}, {&m_loopback, Summary::EnabledDisabled},
                     {&m_frameLength, 0}, {&m_miiText, 0},
                     {&m_promiscuous, Summary::YesNo}, {&m_rejectBc, Summary::YesNo}});
    for (auto& i : m_int)
        AddSummaryItem(&i, Summary::EnabledDisabled);
}

CpmETH::~CpmETH()
{
    // Done while the members bound to the form are still alive, as they are destroyed after this
    // body.
    DestroyForm();
}

void CpmETH::DeclareForm(FormBuilder& f)
{
    m_ipbFormat = StrFormat(kIpbLine, CpmCDM::LinkTo(CpmCDM::IDC_IPB).c_str());
    f.Group("FEC Module", [&] {
        f.Check(IDC_RESET, m_reset, "Perform FEC module Reset prior initialization", R(ECNTRL), 31);
        f.Check(IDC_ENABLE, m_enable, "Enable FEC module after initialization", R(ECNTRL), 30);
        f.Check(IDC_GRACEFUL, m_graceful, "Keep Transmitter in Stop (Graceful Stop)", R(X_CNTRL), 31);
        f.Row([&] {
            f.Static("Physical Address (hex):");
            for (int i = 0; i < 6; ++i) {
                const int reg = i < 4 ? PADDR1 : PADDR2;
                const int first = 8 * (i < 4 ? i : i - 4);
                CSetValue& byte = m_paddr[static_cast<size_t>(i)];
                f.Number(IDC_PADDR + i, byte, "", R(reg), first, first + 7,
                         {.hex = true, .zeroAllowed = true, .bindLabel = i == 0 ? "Physical Address" : "", .width = 3});
                byte.SetFormat("%02x");
            }
        });
        f.Warning(IDC_WARN_PINS);
    });
    f.Group("Ethernet Interface", [&] {
        f.RadioGroup([&] {
            f.Radio(IDC_7WIRE, m_7wire, "7-wire 10 Mb/s mode", R(R_CNTRL), 29, true,
                    "Ethernet Interface: 7-wire 10 Mb/s mode");
            f.Radio(IDC_18WIRE, m_18wire, "18-wire 10/100 Mb/s Mode", R(R_CNTRL), 29, false,
                    "Ethernet Interface: 18-wire 10/100 Mb/s mode");
        });
        f.RadioGroup([&] {
            f.Radio(IDC_RX_FULL, m_rxFull, "RX Full Duplex Mode (Receiver operates independently on Tx)", R(R_CNTRL), 30,
                    true, "RX Duplex Mode: Full Duplex (Receiver operates independently on Tx)");
            f.Radio(IDC_RX_HALF, m_rxHalf, "RX Half Duplex Mode (Receiver disabled when transmitting)", R(R_CNTRL), 30,
                    false, "RX Duplex Mode: Half Duplex (Receiver disabled when transmitting)");
        });
        f.Check(IDC_TX_FULL, m_txFull, "TX Full Duplex mode (ignore Carrier Sense and Collision inputs)", R(X_CNTRL), 29);
        f.Check(IDC_FLOW, m_flow, "Flow Control Enable (detect && process \"Pause\" frames)", R(R_CNTRL), 26, false,
                "Flow Control Enable (detect & process 'Pause' frames)");
        f.Check(IDC_HEARTBEAT, m_heartbeat, "Perform Heartbeat check after each transmission", R(X_CNTRL), 30);
        f.Check(IDC_LOOPBACK, m_loopback, "Set Internal Loopback mode", R(R_CNTRL), 31, false, "Internal Loopback Mode");
        f.Warning(IDC_WARN_LOOPBACK, "For any Loopback mode, both the Transmitter and Receiver should be in Full Duplex mode.");
        f.Markup(IDC_WARN_IPB, StrFormat(m_ipbFormat.c_str(), 25));
    });
    f.Group("Transmit && Receive Control", [&] {
        f.Number(IDC_FRAME_LENGTH, m_frameLength, "Maximum Frame Length (default 1518):", R(R_CNTRL), 5, 15,
                 {.min = 64, .max = 1518, .spin = true, .bindLabel = "Maximum Frame Length", .width = 6});
        f.Check(IDC_PROMISCUOUS, m_promiscuous, "Promiscuous mode (receive everything)", R(R_CNTRL), 28);
        f.Check(IDC_REJECT_BC, m_rejectBc, "Reject Broadcast frames", R(R_CNTRL), 27);
        f.Check(IDC_CRC_COMPUTE, m_crcCompute, "Compute CRC during transmitting", R(XMIT_FSM), 7);
        f.Check(IDC_CRC_APPEND, m_crcAppend, "Append CRC to frame", R(XMIT_FSM), 6);
        f.Warning(IDC_WARN_CRC, "Both CRC options should be enabled in order to transmit valid ethernet frames.");
    });
    f.Group("MII Interface Settings", [&] {
        f.Number(IDC_MII_ADDR, m_miiAddr, "MII Address <0-31>:", R(MII_PHY_ADDR), 3, 7,
                 {.zeroAllowed = true, .spin = true, .width = 4});
        f.Number(IDC_MII_DIV, m_miiDiv, "MII Clk Divider <0-63>:", R(MII_SPEED), 25, 30,
                 {.zeroAllowed = true, .unit = "*2 IPB Clocks", .spin = true, .width = 4});
        f.Row([&] {
            f.Computed(IDC_MII_SPEED, "MII Speed:");
            f.Warning(IDC_WARN_MII_CLOCK, "(should be < 2.5 MHz)");
        });
        f.Check(IDC_NO_PREAMBLE, m_noPreamble, "Do not use MII 0xFFFF preamble", R(MII_SPEED), 24);
    });
    f.Group("PHY Transciever Settings", [&] {
        f.Check(IDC_PHY_SETUP, m_phySetup, "Setup PHY transciever over MII during initialization", R(PHY_DO_SETUP), 7);
        f.Check(IDC_PHY_DIS_MII, m_phyDisMii, "Disable MII Clock after initialization (set speed to 0)",
                R(PHY_DIS_MII_AFTER), 7);
        f.Check(IDC_PHY_LOW_POWER, m_phyLowPower, "Keep PHY in Low-power mode", R(PHY_CONTROL), 4);
        f.Check(IDC_PHY_ISOLATE, m_phyIsolate, "Keep PHY isolated from MII interface", R(PHY_CONTROL), 5);
        f.Check(IDC_PHY_LOOPBACK, m_phyLoopback, "Set PHY Loopback mode", R(PHY_CONTROL), 1);
        f.List(IDC_SPEED, m_speed, "Speed:", nullptr, 2, 9, {"10 Mb/s", "100 Mb/s"});
        m_speed.Bind(Reg(PHY_CONTROL), 2, 9);
        m_speed.SetHandlers([this](int p) { SetSpeedPosition(p); }, [this] { return SpeedPosition(); });
        f.List(IDC_DUPLEX, m_duplex, "Duplex Mode:", R(PHY_CONTROL), 7, 7, {"Half Duplex", "Full Duplex"});
        f.Static("Selected values will be used as default when Auto-Negotioation is not used or available.", IDC_AN_NOTE);
        f.Check(IDC_AUTONEG, m_autoneg, "Auto-Negotiate Speed and Duplex mode", R(PHY_CONTROL), 3);
        for (size_t i = 0; i < m_adv.size(); ++i)
            f.Check(kAdverts[i].id, m_adv[i], kAdverts[i].caption, R(PHY_ANADV), kAdverts[i].bit);
        f.Check(IDC_WAIT_AN, m_waitAn, "Wait for Auto-Negotioation to complete during init.", R(PHY_WAIT_AN_DONE), 7);
        f.Static("Custom PHY Register Initialization:", IDC_CUSTOM_CAPTION);
        f.ListBox(IDC_CUSTOM_LIST, [this](int row) {
            m_selected = row;
            UpdateControlStates();
        });
        f.Row([&] {
            f.Button(IDC_CUSTOM_ADD, "Add...", [this] { AddEntry(); });
            f.Button(IDC_CUSTOM_EDIT, "Edit...", [this] { EditEntry(); });
            f.Button(IDC_CUSTOM_DEL, "Del", [this] { DeleteEntry(); });
            f.Stretch();
        });
    });
    f.Group("MIB Statistics", [&] {
        f.Check(IDC_MIB_CLEAR, m_mibClear, "Clear MIB counters during initialization", R(MIB_DO_CLEAR), 7);
        f.Check(IDC_MIB_DISABLE, m_mibDisable, "Keep MIB counters disabled", R(MIB_CONTROL), 0);
    });
    f.Group("Interrupt Settings", [&] {
        f.Row([&] {
            for (size_t half : {size_t{0}, size_t{6}}) {
                f.Column([&] {
                    for (size_t i = half; i < std::min(half + 6, m_int.size()); ++i)
                        f.Check(IDC_INT + static_cast<int>(i), m_int[i], kInterrupts[i].caption, R(IMASK),
                                kInterrupts[i].bit);
                });
            }
        });
    });
    f.Group("Interrupt Controller Settings", [&] { DeclareInterruptRows(f, *this, {&m_irqRow}); });
    f.Stretch();
    LoadEntries();
    ShowEntries();
}

void CpmETH::OnFormCreated()
{
    LoadEntries();
    ShowEntries();
}

void CpmETH::ReadMacros(MacroTable& table)
{
    // The base class goes first, because the lines are built from the register values and would
    // otherwise show the old ones.
    CModule::ReadMacros(table);
    LoadEntries();
    ShowEntries();
}

float CpmETH::IpbMHz() const
{
    return ProjectClockMHz(m_doc, IClockSource::IPB);
}

float CpmETH::MiiClockHz() const
{
    const uint32_t d = MiiDivider();
    // A zero divider counts as no clock and also must not reach the division below.
    if (d == 0)
        return 0.0f;
    // With a 132 MHz bus, divider 27 gives 132000000 / 54, about 2.44 MHz, while 26 gives about
    // 2.54 MHz and exceeds the 2.5 MHz named in the warning.
    return static_cast<float>(static_cast<double>(IpbMHz()) * 1000000.0 / (2.0 * d));
}

const PinRequirement& CpmETH::Pins() const
{
    // The PHY setup flag matters only with 18 wires; in 7-wire mode it is ignored even if its bit
    // is still set.
    if (!Is18Wire())
        return k7Wire;
    return PhySetup() ? k18WireMii : k18Wire;
}

int CpmETH::SpeedPosition() const
{
    const uint32_t v = Reg(PHY_CONTROL).value;
    // Gives 0 for 10 Mb/s and 1 for 100 Mb/s. With kSpeedHigh set the result is 2 or 3, which lies
    // past the two captions of the list.
    return ((v & kSpeed100) ? 1 : 0) + ((v & kSpeedHigh) ? 2 : 0);
}

void CpmETH::SetSpeedPosition(int p)
{
    // A negative position means that no line is chosen, so the register keeps its speed.
    if (p < 0)
        return;
    // Both bits are cleared first, so going from position 1 to 0 removes 0x2000 and the other
    // PHY_CONTROL bits survive.
    uint32_t v = Reg(PHY_CONTROL).value & ~(kSpeed100 | kSpeedHigh);
    if (p & 1)
        v |= kSpeed100;
    if (p & 2)
        v |= kSpeedHigh;
    Reg(PHY_CONTROL).value = v;
}

void CpmETH::Recalculate()
{
    const float mii = MiiClockHz();
    std::string text;
    ShowFrequency(IDC_MII_SPEED, mii, true, nullptr, nullptr, &text);
    SetControlText(IDC_MII_SPEED, text);
    m_miiText.SetText(text);
    m_miiText.SetActive(Is18Wire());
    const float ipb = IpbMHz();
    if (mii > 0 && ipb > 0)
        SetDerivation(IDC_MII_SPEED, {"{IP Bus Clock} / (2 * {MII Clock Divider})",
                                      {ClockTerm(m_doc, IClockSource::IPB),
                                       {"MII Clock Divider", static_cast<double>(MiiDivider()), "",
                                        MakeLinkAddress(IDC_MII_DIV)}},
                                      ""});
    else
        SetDerivation(IDC_MII_SPEED,
                      ReasonDerivation(0, "no MII clock while the MII Clock Divider is 0",
                                       {{"MII Clock Divider", 0, "", MakeLinkAddress(IDC_MII_DIV)}}, "Hz"));

    // Warnings are raised whether or not the module is included; the warnings list and the
    // batch modes decide what is shown.
    const bool s = Is18Wire() && PhySetup();
    ExplainWarningBy(IDC_WARN_MII_CLOCK, IDC_MII_SPEED);
    SetWarning(IDC_WARN_MII_CLOCK, mii > kMiiClockLimitHz, {}, kMiiClockHigh);
    SetWarning(IDC_MII_SPEED, s && (mii <= 0 || mii > kMiiClockLimitHz), {}, kMiiClockInvalid);
}

void CpmETH::UpdateControlStates()
{
    const bool wire18 = Is18Wire();
    // The conditions are nested: s needs 18 wires and PHY setup, and a needs s and
    // auto-negotiation. Turning off an outer choice thus disables everything below it without
    // clearing the boxes.
    const bool s = wire18 && PhySetup();
    const bool a = s && m_autoneg.IsChecked();
    EnableControls({IDC_MII_ADDR, IDC_MII_DIV, IDC_NO_PREAMBLE, IDC_PHY_SETUP}, wire18);
    EnableControls({IDC_PHY_DIS_MII, IDC_PHY_LOW_POWER, IDC_PHY_ISOLATE, IDC_AUTONEG, IDC_SPEED, IDC_DUPLEX,
                    IDC_PHY_LOOPBACK, IDC_CUSTOM_CAPTION, IDC_CUSTOM_LIST, IDC_CUSTOM_ADD},
                   s);
    // A disabled list keeps no selection. SelectEntry refills the list with m_filling set, so the
    // row change does not call this method again.
    if (!s && m_selected >= 0)
        SelectEntry(-1);
    EnableControls({IDC_CUSTOM_EDIT, IDC_CUSTOM_DEL}, s && m_selected >= 0);
    ShowControl(IDC_AN_NOTE, a);
    EnableControls({IDC_ADV_PAUSE, IDC_ADV_100FD, IDC_ADV_100, IDC_ADV_10FD, IDC_ADV_10, IDC_WAIT_AN}, a);
    m_irqRow.UpdateStates();
}

void CpmETH::CheckConsistency()
{
    CheckPinsWarning(*this, Pins(), IDC_WARN_PINS);
}

void CpmETH::Validate()
{
    CModule::Validate();
    const bool s = Is18Wire() && PhySetup();
    const bool a = s && m_autoneg.IsChecked();
    const bool txfd = TxFullDuplex();
    auto adv = [&](int i) { return m_adv[static_cast<size_t>(i)].IsChecked(); };

    const bool duplexFull = m_duplex.RegisterIndex() == 1;
    SetWarning(IDC_DUPLEX, s && duplexFull != txfd, {}, kDuplexMismatch);
    SetWarning(IDC_ADV_10, a && adv(ADV_10) && txfd, {}, AdvertText("'Half Duplex 10BASE-T' mode"));
    SetWarning(IDC_ADV_100, a && adv(ADV_100) && txfd, {}, AdvertText("'Half Duplex 100BASE-TX' mode"));
    SetWarning(IDC_ADV_10FD, a && adv(ADV_10FD) && !txfd, {}, AdvertText("'Full Duplex 10BASE-T' mode"));
    SetWarning(IDC_ADV_100FD, a && adv(ADV_100FD) && !txfd, {}, AdvertText("'Full Duplex 100BASE-TX' mode"));
    // Pausing needs a full-duplex transmitter that handles pause frames.
    SetWarning(IDC_ADV_PAUSE, a && adv(ADV_PAUSE) && !(txfd && m_flow.IsChecked()), {},
               AdvertText("'Ability to Pause' in Full Duplex mode"));
    SetWarning(IDC_WARN_CRC, !(m_crcCompute.IsChecked() && m_crcAppend.IsChecked()), {}, kCrc);
    const bool loop = m_loopback.IsChecked() || (s && m_phyLoopback.IsChecked());
    SetWarning(IDC_WARN_LOOPBACK, loop && !(m_rxFull.IsChecked() && txfd), {}, kLoopback);

    const int required = txfd ? 50 : 25;
    const std::string line = StrFormat(m_ipbFormat.c_str(), required);
    const bool clocked = FindModule(m_doc, "CDM") != nullptr;
    SetWarning(IDC_WARN_IPB, clocked && IpbMHz() < static_cast<float>(required), line);
}

// ---- custom PHY register writes ----

std::string CpmETH::EntryText(uint32_t reg, uint32_t value)
{
    // Fixed-width hexadecimal makes the text order match the number order for two-digit registers:
    // 0x09 sorts before 0x10. The sorted list relies on this, and ParseEntry on the exact wording.
    return StrFormat("PHYREG[0x%02x] = 0x%04x", reg, value);
}

bool CpmETH::ParseEntry(const std::string& text, uint32_t& reg, uint32_t& value)
{
    unsigned r = 0, v = 0;
    // Both numbers must be read before anything is handed back, so on failure reg and value stay
    // as the caller set them.
    if (std::sscanf(text.c_str(), "PHYREG[0x%x] = 0x%x", &r, &v) != 2)
        return false;
    reg = r;
    value = v;
    return true;
}

std::string CpmETH::CheckEntry(const std::string& indexText, const std::string& valueText, uint32_t& reg,
                               uint32_t& value)
{
    // "PHY register index <0..31>:" is a numeric field 0 to 31 with the standard messages.
    static REGINFO field = [] {
        REGINFO r;
        r.name = "PHY_INDEX";
        r.flags = 0x01;
        return r;
    }();
    static CSetValue check;
    static const bool bound = [] {
        check.Bind(field, 0, 7, 0, "PHY register index", false, 0, 31, true);
        return true;
    }();
    (void)bound;
    uint32_t index = 0;
    if (std::string problem = check.TextProblem(indexText, index, true); !problem.empty())
        return problem;
    if (index == 0)
        return "Can not write directly to the MII Control Register";
    if (index >= 4 && index <= 8)
        return "Can not write directly to the Auto-Negotiation Registers";
    long long v = 0;
    // Read as an unsigned number: a negative value is far above 0xffff.
    if (!ReadWholeInteger(valueText, v) || static_cast<uint32_t>(v) >= 0x10000u || v < -0xFFFFFFFFLL
        || v > 0xFFFFFFFFLL)
        return "Please enter a number between 0 and 0xffff";
    reg = static_cast<uint32_t>(index);
    value = static_cast<uint32_t>(v);
    return {};
}

void CpmETH::LoadEntries()
{
    m_entries.clear();
    for (int i = 0; i < kCustomRows; ++i) {
        // The register number is in the upper half and the value in the lower: 0x00101234 becomes
        // PHYREG[0x10] = 0x1234. A row of 0 is a free slot and gives no line.
        const uint32_t v = Reg(PHY_CUSTOMCTL0 + i).value;
        if (v != 0)
            m_entries.push_back(EntryText(v >> 16, v & 0xFFFF));
    }
    // InsertSorted searches by halving and needs this order. Sorting can also move lines, so
    // m_selected is a position and not tied to a certain entry.
    std::sort(m_entries.begin(), m_entries.end());
    if (m_selected >= static_cast<int>(m_entries.size()))
        m_selected = -1;
}

void CpmETH::StoreEntries()
{
    // Walks all rows, not just the used ones: after a deletion the last row must become 0, or
    // LoadEntries would bring the old entry back. The lines are stored without gaps, in list
    // order.
    for (int i = 0; i < kCustomRows; ++i) {
        uint32_t reg = 0, value = 0;
        uint32_t row = 0;
        if (static_cast<size_t>(i) < m_entries.size() && ParseEntry(m_entries[static_cast<size_t>(i)], reg, value))
            row = (reg << 16) | (value & 0xFFFF);
        Reg(PHY_CUSTOMCTL0 + i).value = row;
    }
}

void CpmETH::ShowEntries()
{
    SetListLines(IDC_CUSTOM_LIST, m_entries);
    SetListSelection(IDC_CUSTOM_LIST, m_selected);
}

void CpmETH::SelectEntry(int index)
{
    // An index outside the list turns into -1, meaning nothing selected.
    m_selected = index >= 0 && static_cast<size_t>(index) < m_entries.size() ? index : -1;
    ShowEntries();
    EnableControls({IDC_CUSTOM_EDIT, IDC_CUSTOM_DEL}, Is18Wire() && PhySetup() && m_selected >= 0);
}

void CpmETH::EntriesChanged()
{
    // The registers come first, since RefreshControls rebuilds m_entries from them and would
    // otherwise undo the edit.
    StoreEntries();
    ShowEntries();
    UpdateControlStates();
    if (m_doc)
        m_doc->UpdateAllViews(static_cast<CModuleBase*>(this), HINT_VALUE_WRITTEN, nullptr);
}

bool CpmETH::Edit(uint32_t& reg, uint32_t& value)
{
    if (m_editor)
        return m_editor(reg, value);
    const EntryDialog& dialog = EntryDialogs();
    return dialog && dialog(Form(), reg, value);
}

void CpmETH::SetEntryDialog(EntryDialog dialog)
{
    EntryDialogs() = std::move(dialog);
}

// The entry lands where the sorted list puts it, and is selected there.
static int InsertSorted(std::vector<std::string>& entries, const std::string& text)
{
    // upper_bound puts a line equal to an existing one behind it, so duplicates are kept. The
    // index is taken before the insert, which may make the iterator invalid.
    auto at = std::upper_bound(entries.begin(), entries.end(), text);
    const int index = static_cast<int>(at - entries.begin());
    entries.insert(at, text);
    return index;
}

void CpmETH::AddEntry()
{
    // One line needs one register row, and StoreEntries would drop anything beyond kCustomRows.
    if (m_entries.size() >= static_cast<size_t>(kCustomRows)) {
        ShowMessage(StrFormat("Can not add more than %d custom values", kCustomRows), MsgIcon::Warning);
        return;
    }
    // The editor starts from register 16 with value 0, a number that CheckEntry accepts.
    uint32_t reg = 16, value = 0;
    if (!Edit(reg, value))
        return;
    m_selected = InsertSorted(m_entries, EntryText(reg, value));
    EntriesChanged();
}

void CpmETH::EditEntry()
{
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_entries.size())
        return;
    uint32_t reg = 0, value = 0;
    ParseEntry(m_entries[static_cast<size_t>(m_selected)], reg, value);
    if (!Edit(reg, value))
        return;
    // Removed and inserted again rather than changed in place, because a new register number can
    // move the line. Going from 0x10 to 0x1f may put it last, and the selection follows it there.
    m_entries.erase(m_entries.begin() + m_selected);
    m_selected = InsertSorted(m_entries, EntryText(reg, value));
    EntriesChanged();
}

void CpmETH::DeleteEntry()
{
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_entries.size())
        return;
    m_entries.erase(m_entries.begin() + m_selected);
    // The selection stays at the same position and so lands on the next line. After the last line
    // is deleted it steps back by one, and an empty list gives 0 - 1 = -1.
    if (static_cast<size_t>(m_selected) >= m_entries.size())
        m_selected = static_cast<int>(m_entries.size()) - 1;
    EntriesChanged();
}

void CpmETH::RefreshControls()
{
    // The custom list has no register binding, so its lines are reloaded here by hand alongside
    // the bound controls.
    LoadEntries();
    ShowEntries();
    CModule::RefreshControls();
}

void CpmETH::ApplyControls()
{
    CModule::ApplyControls();
    // The counterpart of RefreshControls: the base class handles the bound controls, and the list
    // lines are packed into their rows here.
    StoreEntries();
}

void CpmETH::ComposeSummary()
{
    std::string address;
    for (size_t i = 0; i < m_paddr.size(); ++i)
        address += (i ? ":" : "") + StrFormat("%02x", m_paddr[i].GetRegisterValue());
    m_address.SetText(address);
}
