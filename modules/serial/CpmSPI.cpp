/*
 * Edits the SPI start-up registers and shows what follows from them: the resulting clock and the
 * role of each of the four pins. The static functions convert between divisor list items and SPIBR
 * values and work out pin roles from a plain PinState, so they need no module object. DeclareForm
 * binds the controls to the registers, and later steps read the registers back instead of the
 * controls. Recalculate refreshes the clock text, while Validate and OnControlChanged refresh the
 * pin texts and their direction warnings through RefreshPinFunctions.
 */
#include "modules/serial/CpmSPI.h"

#include "core/ClockSource.h"
#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

using namespace ormix;

namespace {

// The order must match the enum from SPICR1 to SPIDDR, because Reg() and R() are called with those
// values.
const REGDEF kRegs[] = {
    {"SPICR1_INIT", 0x04, 0x0011},
    {"SPICR2_INIT", 0x00, 0x0001},
    {"SPIBR_INIT", 0x00, 0x0001},
    {"SPIPORT_INIT", 0x00, 0x0001},
    {"SPIDDR_INIT", 0x00, 0x0001},
};

// Either of the GPIO_PSC3 modes with the SPI pins, or the alternative SPI on the timer pins.
const PinRequirement kPins = {0x20006, 0x20007, 0x20008, 0x20009, PIN_ALT_SPI, PIN_END};

const char* const kPinNames[CpmSPI::PIN_COUNT] = {"SPI_MISO", "SPI_MOSI", "SPI_SCK", "SPI_SS"};
const char* const kPinWarnings[CpmSPI::PIN_COUNT] = {"MISO", "MOSI", "SCK", "SS"};

constexpr uint32_t kDivisorMask = 0x77; // P in 0x70, R in 0x07; 0x88 is not ours

bool Has(const std::string& text, const char* what)
{
    return text.find(what) != std::string::npos;
}

double IpbHz(const CProjDocBase* doc)
{
    return ClockTerm(doc, IClockSource::IPB).value;
}

} // namespace

// Computes (P + 1) * 2^(R + 1). Item 20 has P = 4 and R = 2, which gives 5 * 8 = 40. The results
// run from 2 for item 0 to 2048 for item 63, so callers never divide by zero.
uint32_t CpmSPI::Divisor(int item)
{
    return static_cast<uint32_t>((item & 7) + 1) << (((item >> 3) & 7) + 1);
}

std::string CpmSPI::DivisorText(int item)
{
    return StrFormat("%d (%d*2^%d)", static_cast<int>(Divisor(item)), (item & 7) + 1, ((item >> 3) & 7) + 1);
}

// The register keeps P in the upper nibble and R in the lower, while a list item has P in its low
// three bits. SPIBR 0x42 therefore becomes 4 + 2 * 8 = item 20.
int CpmSPI::ItemOfRegister(uint32_t spibr)
{
    return static_cast<int>(((spibr >> 4) & 7) | ((spibr & 7) << 3));
}

// Reverses ItemOfRegister but keeps the two bits outside the mask. Storing item 20 into 0x88 gives
// 0xCA: the old 0x88 plus 0x40 for P and 0x02 for R.
uint32_t CpmSPI::StoreItem(uint32_t spibr, int item)
{
    const auto v = static_cast<uint32_t>(item);
    return (spibr & ~kDivisorMask) | ((v >> 3) & 7) | ((v & 7) << 4);
}

int CpmSPI::FindItem(double ipbHz, double maxHz)
{
    // Written as negated comparisons so that a NaN is turned down along with zero and negative
    // values.
    if (!(ipbHz > 0) || !(maxHz > 0))
        return -1;
    int best = -1;
    // All items are tried because the divisors do not rise with the item number. For 132 MHz and a
    // limit of 10 MHz the divisor must be at least 13.2, so item 6 with divisor 14 wins. Divisor 4
    // occurs as items 1 and 8, and the strict comparison keeps item 1.
    for (int v = 0; v < kDivisorItems; ++v) {
        if (ipbHz / Divisor(v) > maxHz)
            continue;
        if (best < 0 || Divisor(v) < Divisor(best))
            best = v;
    }
    return best;
}

const char* CpmSPI::PinName(int pin)
{
    return pin >= 0 && pin < PIN_COUNT ? kPinNames[pin] : "";
}

// The pin indexes the table without a range check, unlike in PinName, so pass a value from MISO to
// SS.
std::string CpmSPI::DirectionWarning(int pin)
{
    return StrFormat("The SPI %s pin should be configured as output", kPinWarnings[pin]);
}

std::array<std::string, CpmSPI::PIN_COUNT> CpmSPI::PinFunctions(const PinState& s)
{
    std::array<std::string, PIN_COUNT> fn;
    if (s.enabled) {
        std::string ss;
        // A slave always uses SS as input. For a master the role depends on both the output enable
        // and the pin direction; when these two disagree, ss stays empty and the loop below gives
        // the pin a GPIO text.
        if (!s.master)
            ss = "SPI SS Input";
        else if (!s.ssOutput && !s.output[SS])
            ss = "SPI SS Input with MODF Feature";
        else if (s.ssOutput && s.output[SS])
            ss = "SPI SS Output";
        // Bidirectional mode uses a single data pin, MOSI for a master and MISO for a slave. The
        // other one stays empty and so counts as GPIO.
        if (!s.bidirectional) {
            fn[MISO] = s.master ? "SPI Master Input" : "SPI Slave Output";
            fn[MOSI] = s.master ? "SPI Master Output" : "SPI Slave Input";
        } else if (s.master) {
            fn[MOSI] = "SPI Master I/O";
        } else {
            fn[MISO] = "SPI Slave I/O";
        }
        fn[SCK] = s.master ? "SPI SCK Output" : "SPI SCK Input";
        fn[SS] = ss;
    }
    for (int p = 0; p < PIN_COUNT; ++p) {
        std::string& t = fn[static_cast<size_t>(p)];
        const bool out = s.output[static_cast<size_t>(p)];
        // Empty entries, which include all pins while the SPI is disabled, are named after their
        // direction bit. The search for "Out" finds texts such as "SPI SCK Output" but not "SPI
        // Master I/O", so a bidirectional data pin set as input raises no error.
        if (t.empty())
            t = out ? "GPIO Output" : "GPIO Input";
        else if (!out && Has(t, "SPI") && Has(t, "Out"))
            t = "ERROR: Please set pin as Output";
    }
    return fn;
}

CpmSPI::CpmSPI(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    // Both buttons of a radio pair are entered, and LabelWhenSet leaves only the chosen one in the
    // summary.
    AddSummaryItems({{&m_enable, Summary::EnabledDisabled}, {&m_slave, Summary::LabelWhenSet},
                     {&m_master, Summary::LabelWhenSet}, {&m_bidir, Summary::EnabledDisabled},
                     {&m_ssOe, Summary::EnabledDisabled},
                     {&m_divisor, 0}, {&m_clockText, 0}, {&m_polHigh, Summary::LabelWhenSet},
                     {&m_polLow, Summary::LabelWhenSet}, {&m_phaseHalf, Summary::LabelWhenSet},
                     {&m_phaseBegin, Summary::LabelWhenSet}, {&m_msb, Summary::LabelWhenSet},
                     {&m_lsb, Summary::LabelWhenSet}, {&m_stopWait, Summary::EnabledDisabled},
                     {&m_intEnable, Summary::EnabledDisabled}});
    for (int p = 0; p < PIN_COUNT; ++p) {
        const auto i = static_cast<size_t>(p);
        AddSummaryItems({{&m_dir[i], Summary::YesNo}, {&m_low[i], Summary::LabelWhenSet},
                         {&m_high[i], Summary::LabelWhenSet}});
    }
}

CpmSPI::~CpmSPI()
{
    // The controls are members of this class and are destroyed right after this body, so the form
    // bound to them has to go first.
    DestroyForm();
}

void CpmSPI::DeclareForm(FormBuilder& f)
{
    REGINFO* cr1 = R(SPICR1);
    // Binds two buttons to one bit: the first, passed true, stands for the cleared bit and the
    // second for the set bit. The second takes id + 1, so the two enum constants must stay
    // adjacent.
    auto pair = [&](int id, CSetBit& a, CSetBit& b, const char* captionA, const char* captionB, int bit,
                    const std::string& nameA, const std::string& nameB) {
        f.RadioGroup([&] {
            f.Radio(id, a, captionA, cr1, bit, true, nameA);
            f.Radio(id + 1, b, captionB, cr1, bit, false, nameB);
        });
    };

    f.Group("SPI Operation", [&] {
        f.Row([&] {
            f.Column([&] {
                f.Check(IDC_ENABLE, m_enable, "SPI Operation Enable", cr1, 1, false, "SPI Module Enabled");
                pair(IDC_SLAVE, m_slave, m_master, "SPI Slave Mode", "SPI Master Mode", 3, "Slave Mode", "Master Mode");
                f.Check(IDC_BIDIR, m_bidir, "SPI in Bidirectional Mode", R(SPICR2), 7, false, "Bidirectional Mode");
                f.Check(IDC_SS_OE, m_ssOe, "Slave Select Output Enable", cr1, 6, false, "Slave Select OE   ");
            });
            f.Warning(IDC_WARN_GPIO);
        });
        // Two-line headings keep the table inside the module pane.
        f.Grid({"Pin Name", "Pin Direction", "Pin Function\nAssigned by SPI Module", "Initial Value\n(if GPIO-Output)"},
               [&] {
                   for (int p = 0; p < PIN_COUNT; ++p) {
                       const auto i = static_cast<size_t>(p);
                       const std::string name = kPinNames[p];
                       f.GridRow([&] {
                           f.Static(name);
                           f.Check(IDC_DIR_BASE + p, m_dir[i], "Output", R(SPIDDR), PinBit(p), false,
                                   name + " Data Direction as Output");
                           f.Static("GPIO Input", IDC_FUNC_BASE + p);
                           f.Row([&] {
                               f.RadioGroup([&] {
                                   f.Radio(IDC_LOW_BASE + p, m_low[i], "Low", R(SPIPORT), PinBit(p), true,
                                           name + " Initial Output Low");
                                   f.Radio(IDC_HIGH_BASE + p, m_high[i], "High", R(SPIPORT), PinBit(p), false,
                                           name + " Initial Output High");
                               });
                           });
                       });
                   }
               });
    });

    f.Group("SPI Settings:", [&] {
        f.Check(IDC_STOP_WAIT, m_stopWait, "Stop Clock Generation In Wait Mode", R(SPICR2), 6, false,
                "Stop in Wait Mode ");
        f.Check(IDC_INT_ENABLE, m_intEnable, "Interrupt Enable", cr1, 0, false, "Interrupt Enable");
        std::vector<std::string> items;
        for (int v = 0; v < kDivisorItems; ++v)
            items.push_back(DivisorText(v));
        f.Row([&] {
            f.List(IDC_DIVISOR, m_divisor, "SPI Clock Divisor:", R(SPIBR), 0, 7, items, {}, 0, "Clock Divider");
            // The handlers replace the plain field access of the list, because the item number and
            // the register hold P and R in opposite order.
            m_divisor.SetHandlers([this](int v) { Reg(SPIBR).value = StoreItem(Reg(SPIBR).value, v); },
                                  [this] { return ItemOfRegister(Reg(SPIBR).value); });
            f.Static("IPB clocks");
        });
        f.Computed(IDC_CLOCK, "SPI Module Clock:");
        f.Static("SPI Clock Polarity");
        pair(IDC_POL_HIGH, m_polHigh, m_polLow, "SCK Active High, SCK Idles Low", "SCK Active Low, SCK Idles High", 4,
             "Polarity: SCK Active High, SCK Idles Low", "Polarity: SCK Active Low, SCK Idles High");
        f.Static("SPI Clock Phase");
        pair(IDC_PHASE_HALF, m_phaseHalf, m_phaseBegin, "First SCK Edge One-Half Cycle into Data Bit",
             "First SCK Edge at Begening of the Data Bit", 5, "Phase   : First SCK Edge One-Half Cycle into Data Bit",
             "Phase   : First SCK Edge at Begening of the Data Bit");
        f.Static("Shift Direction");
        pair(IDC_MSB, m_msb, m_lsb, "MSB First", "LSB First", 7, "Shift   : MSB First", "Shift   : LSB First");
    });

    f.Group("Interrupt Controller Settings", [&] { DeclareInterruptRows(f, *this, {&m_modfRow, &m_spifRow}); },
            IDC_ICTL_GROUP);
    f.Stretch();
}

bool CpmSPI::Bit(int reg, int bit) const
{
    return (Reg(reg).value & BitMask(8, bit)) != 0;
}

// Takes the state from the registers, so PinFunctions sees the stored values whatever the controls
// show.
CpmSPI::PinState CpmSPI::CurrentPins() const
{
    PinState s;
    s.enabled = Bit(SPICR1, 1);
    s.master = Bit(SPICR1, 3);
    s.ssOutput = Bit(SPICR1, 6);
    s.bidirectional = Bit(SPICR2, 7);
    for (int p = 0; p < PIN_COUNT; ++p)
        s.output[static_cast<size_t>(p)] = Bit(SPIDDR, PinBit(p));
    return s;
}

double CpmSPI::SpiClockHz() const
{
    const uint32_t divisor = Divisor(ItemOfRegister(Reg(SPIBR).value));
    return divisor ? IpbHz(m_doc) / divisor : 0.0;
}

// The displayed frequency and its derivation use the same register value. SPIBR 0x42 with a 132
// MHz IP bus clock gives 132 / 40 = 3.3 MHz. The formatted text is also copied to m_clockText for
// the summary.
void CpmSPI::Recalculate()
{
    const int item = ItemOfRegister(Reg(SPIBR).value);
    std::string text;
    ShowFrequency(IDC_CLOCK, static_cast<float>(SpiClockHz()),
                  {"{IP Bus Clock} / {Clock Divider}",
                   {ClockTerm(m_doc, IClockSource::IPB),
                    {"Clock Divider", static_cast<double>(Divisor(item)), "", MakeLinkAddress(IDC_DIVISOR)}},
                   ""},
                  true, "n/a", nullptr, &text);
    m_clockText.SetText(text);
}

// Rebuilding the pin texts here also covers register values that did not arrive through a control
// change.
void CpmSPI::Validate()
{
    CModule::Validate();
    RefreshPinFunctions();
}

void CpmSPI::CheckConsistency()
{
    CheckPinsWarning(*this, kPins);
}

void CpmSPI::RefreshPinFunctions()
{
    m_functions = PinFunctions(CurrentPins());
    for (int p = 0; p < PIN_COUNT; ++p) {
        const std::string& t = m_functions[static_cast<size_t>(p)];
        // The text goes in as the detail so that the field keeps showing it without a warning.
        SetWarning(IDC_FUNC_BASE + p, Has(t, "ERROR"), t, DirectionWarning(p));
    }
}

void CpmSPI::OnControlChanged(CSetCtrl* control)
{
    RefreshPinFunctions();
    CModule::OnControlChanged(control);
}
