/*
 * Implements two pages of a PSC module, one for the codec and SPI modes and one for AC97. The
 * pages own the controls, but the registers belong to the module behind m_psc, and both pages bind
 * to its SICR. On the codec page, FitCodecMode and ApplyCodecModeBits first bring SICR into a
 * state that suits the PSC mode; UpdateStates then picks the visible groups and usable controls.
 * Recalculate turns dividers and source clocks into displayed values, each with a derivation that
 * explains it. A PSC fed from PSC1 gets its source by asking the PSC1 module for its bit clock.
 */
#include "modules/serial/PscCodecPages.h"

#include "core/ClockSource.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"
#include "forms/FormBuilder.h"
#include "modules/system/CpmCDM.h"

using namespace ormix;

namespace {

// Bits are counted from the most significant end of the 32-bit register, so bit n is 0x80000000 >>
// n and bit 8 is 0x00800000.
constexpr uint32_t kSicrInternal = 0x00800000;  // bit 8
constexpr uint32_t kSicrTrueI2s = 0x00400000;   // bit 9 (QuorixB); multi-word on Quorix
constexpr uint32_t kSicrMultiWordB = 0x00020000; // bit 14
constexpr uint32_t kSicrSpiEof = 0x00000800;     // bit 20
constexpr uint32_t kSicrI2sClear = 0x00420000;   // bits 9 and 14
// Selects the first bit one clock after the frame edge, internally generated clocks, and data in
// on the rising edge, matching the second button of each of those radio pairs.
constexpr uint32_t kSicrI2sSet = 0x20A00000;     // bits 2, 8 and 10

// The list is bound without a code table, so the position of an entry is the value written to the
// field. Keep the order.
const std::vector<std::string> kChannelModes = {"Normal", "Automatic echo", "Local loop-back", "Remote loop-back"};

const char* const kPsc6Warning = "In PSC6 slave mode, the CDM 48MHz clock MUST NOT be sourced from CDM fractional "
                                 "divider. You will have to change the CDM settings.";

// The button with id stands for the cleared bit and the one with id + 1 for the set bit, so each
// pair needs consecutive control numbers.
void Radios(FormBuilder& f, int id, CSetBit& a, CSetBit& b, const char* captionA, const char* captionB, REGINFO* reg,
            int bit, const std::string& nameA, const std::string& nameB)
{
    f.RadioGroup([&] {
        f.Radio(id, a, captionA, reg, bit, true, nameA);
        f.Radio(id + 1, b, captionB, reg, bit, false, nameB);
    });
}

} // namespace

// ---- codec page ----

int CPscCodecPage::DataWidth() const
{
    const int mode = m_psc.CurrentMode();
    // Each codec mode is 8 bits wider than the one before: mode number 6 gives 48 - 40 = 8 and 7
    // gives 16. Other modes return 0, which OnSetI2s takes as a reason to do nothing.
    return CpmPSC::IsCodecMode(mode) ? 8 * mode - 40 : 0;
}

uint32_t CPscCodecPage::CodecMode() const
{
    // The form binds this field as bits 16 and 17 counted from the top, which puts its lower end
    // 31 - 17 = 14 places above the bottom.
    return (m_psc.Reg(CpmPSC::SICR).value >> 14) & 0x3;
}

void CPscCodecPage::DeclareForm(FormBuilder& f)
{
    REGINFO* sicr = R(CpmPSC::SICR);
    // The largest divider and the positions of both divider fields come from the module, so
    // nothing on this page may assume a fixed layout.
    const uint32_t max = m_psc.BitClockMax();
    // With an offset of 1 the register holds one less than the number shown: a divider of 16 is
    // stored as 15. The codec and SPI groups share these options because they edit the same field.
    const NumberOpts bitDiv{.offset = 1, .spin = true, .bindLabel = "Bit Clock Divider", .width = 6};
    f.Group("CODEC Operation", [&] {
        f.Row([&] {
            f.List(IDC_CODEC_MODE, m_codecMode, "SPI/CODEC Mode:", sicr, 16, 17, {"Codec", "SPI Master", "SPI Slave"},
                   {MODE_CODEC, MODE_SPI_MASTER, MODE_SPI_SLAVE}, 0, "Codec Mode");
            f.Button(IDC_I2S, "Set for I2S", [this] { OnSetI2s(); });
        });
        f.List(IDC_CHANNEL, m_channel, "Channel Mode:", R(CpmPSC::MODEREG2), 0, 1, kChannelModes, {}, 0, "Channel Mode");
    });

    f.Group("CODEC Bit Rate", [&] {
        Radios(f, IDC_C_EXT, m_cExt, m_cInt, "Use Externally Generated BitClk and FrameSync Signals",
               "Generate BitClk and FrameSync Signals Internally", sicr, 8,
               "Clock: Use Externally Generated BitClk and FrameSync Signals",
               "Clock: Generate BitClk and FrameSync Signals Internally");
        std::vector<std::string> sources = {"CDM MCLK Clock"};
        std::vector<uint32_t> codes = {0};
        // Index 0 is PSC1 itself, which is not offered its own bit clock as a source. The codes
        // are 0, 2 and 3, so the list needs the explicit table to translate positions.
        if (m_psc.Index() != 0) {
            sources.insert(sources.end(), {"PSC1 Bit Clock", "2x PSC1 Bit Clock"});
            codes.insert(codes.end(), {2, 3});
        }
        f.List(IDC_C_SOURCE, m_source, "Source", sicr, 12, 13, sources, codes, 0, "Clock Source");
        f.Computed(IDC_C_SOURCE_FREQ, "Source Freq:");
        f.Number(IDC_C_BITDIV, m_cBitDiv, StrFormat("Bit Clock Divider <2..%u>:", max), m_psc.DividerReg(),
                 m_psc.BitClockFirst(), m_psc.BitClockLast(), bitDiv);
        f.Computed(IDC_C_BITCLK, "BitClk Freq.:");
        f.Number(IDC_C_FSDIV, m_cFsDiv, "Frame Sync. Divider <1..256>:", m_psc.DividerReg(), m_psc.FrameSyncFirst(),
                 m_psc.FrameSyncLast(), {.offset = 1, .spin = true, .bindLabel = "Frame Sync Divider", .width = 4});
        f.Computed(IDC_C_FRAME, "Frame Freq.:");
    }, IDC_CODEC_RATE);
    f.Group("CODEC Settings", [&] {
        f.Number(IDC_C_WIDTH, m_width, "Frame Active Width <1..256>:", R(CpmPSC::CTUR), 0, 7,
                 {.offset = 1, .spin = true, .bindLabel = "Frame Sync Length", .width = 4});
        // Only the B chip has this setting. On the other chip bit 9 selects multi-word mode, so
        // the check box is left without a register there and cannot disturb it.
        f.Check(IDC_C_TRUE_I2S, m_trueI2s, "Frame Toggles for Each Data Word (True I2S Mode)", IsB() ? sicr : nullptr, 9,
                false, "True I2S Mode");
        f.Static("Delay of the First Bit of Time Slot #1:");
        Radios(f, IDC_C_DELAY0, m_delay0, m_delay1, "First Bit Starts At Rising Edge Of Frame Sync.",
               "First Bit Starts One Bit Clock After Frame Rising Edge", sicr, 2,
               "Delay of the First Bit of Time Slot #1: First Bit Starts At Rising Edge Of Frame Sync.",
               "Delay of the First Bit of Time Slot #1: First Bit Starts One Bit Clock Cycle After Rising Edge");
        f.Static("Bit Clock Polarity:");
        Radios(f, IDC_C_POL0, m_pol0, m_pol1, "Data In On Falling Edge, Data Out On Rising Edge",
               "Data In On Rising Edge, Data Out On Falling Edge", sicr, 10,
               "Bit Clock Polarity: Data In On Falling Edge, Data Out On Rising Edge",
               "Bit Clock Polarity: Data In On Rising Edge, Data Out On Falling Edge");
        f.Static("Frame Sync Polarity:");
        Radios(f, IDC_C_FS0, m_fs0, m_fs1, "Frame Sync Is Active Low", "Frame Sync Is Active High", sicr, 11,
               "Frame Sync Polarity: Frame Sync Is Low True", "Frame Sync Polarity: Frame Sync Is High True");
        f.Static("Multi Word Mode:");
        // The multi-word flag sits at bit 14 on the B chip and at bit 9 on the other one. OnSetI2s
        // has to make the same distinction.
        Radios(f, IDC_C_ONE_WORD, m_oneWord, m_multiWord, "Only One Data Word Per Frame",
               "More Than One Data Word Per Frame", sicr, IsB() ? 14 : 9, "Multi Word Mode: Only One Data Word Per Frame",
               IsB() ? "Multi Word Mode: More Than One Data Word Per Frame (ESAI)"
                     : "Multi Word Mode: More Than One Data Word Per Frame");
        f.Static("Shift Direction:");
        Radios(f, IDC_C_MSB, m_cMsb, m_cLsb, "MSB First", "LSB First", sicr, 3, "Shift: MSB First", "Shift: LSB First");
    }, IDC_CODEC_SETTINGS);

    f.Group("SPI Bit Rate", [&] {
        // This pair edits the same bit 8 as the codec clock choice above. Only one of the two
        // groups is visible at a time.
        Radios(f, IDC_S_EXT, m_sExt, m_sInt, "Use Externally Generated SCK and SS Signals",
               "Generate SCK and SS Signals Internally", sicr, 8, "Clock: Use Externally Generated SCK and SS Signals",
               "Clock: Generate SCK and SS Signals Internally");
        f.Number(IDC_S_BITDIV, m_sBitDiv, StrFormat("SCK Clock Divider <2..%u>:", max), m_psc.DividerReg(),
                 m_psc.BitClockFirst(), m_psc.BitClockLast(), bitDiv);
        f.Computed(IDC_S_SCK, "SCK Freq.:");
        f.Computed(IDC_S_MCLK, "CDM MCLK is");
        // The SS to SCK delay occupies the frame sync field of the divider register, so a value
        // entered for SPI is also the codec's frame sync divider, and the reverse.
        f.Number(IDC_S_DELAY, m_sDelay, "SS to SCK Delay <1..256>", m_psc.DividerReg(), m_psc.FrameSyncFirst(),
                 m_psc.FrameSyncLast(), {.offset = 1, .spin = true, .bindLabel = "SS to SCK Delay", .width = 4});
        f.Computed(IDC_S_DSCKL, "DSCKL Delay");
        // The number field below is declared without a register. BindCounterTimer connects it to
        // the counter that Recalculate reads through CounterTimer().
        m_psc.BindCounterTimer(m_dtl, "DTL Counter");
        f.Number(IDC_S_DTL_COUNT, m_dtl, "SS Delay After Tx <0..65535>:", nullptr, 0, 15,
                 {.zeroAllowed = true, .spin = true, .bindLabel = "DTL Counter", .width = 6});
        f.Computed(IDC_S_DTL, "DTL Delay:");
        f.Computed(IDC_S_IPB, "CDM IPB is");
    }, IDC_SPI_RATE);
    f.Group("SPI Settings", [&] {
        f.Static("SPI Clock Polarity:");
        Radios(f, IDC_S_POL0, m_spiPol0, m_spiPol1, "SCK Active High, SCK Idles Low", "SCK Active Low, SCK Idles High",
               sicr, 18, "SPI Polarity: SCK Active High, SCK Idles Low", "SPI Polarity: SCK Active Low, SCK Idles High");
        f.Static("SPI Clock Phase:");
        Radios(f, IDC_S_PHASE0, m_phase0, m_phase1, "First SCK Edge One-Half Cycle into Data Bit",
               "First SCK Edge at Begening of the Data Bit", sicr, 19,
               "SPI Phase: First SCK Edge One-Half Cycle into Data Bit",
               "SPI Phase: First SCK Edge at Begening of the Data Bit");
        f.Static("SPI Uses End-Of-Frame flag:");
        Radios(f, IDC_S_EOF0, m_eof0, m_eof1, "SS Is Held Low As Determined By Codec", "SS Is Held Low Until EOF Flag",
               sicr, 20, "SPI EOF: SPI Does not use End-Of-Frame flag (SS Is Held Low As Determined By Codec)",
               "SPI EOF: SPI Uses End-Of-Frame flag (SS Is Held Low Until EOF)");
        f.Static("Shift Direction:");
        Radios(f, IDC_S_MSB, m_sMsb, m_sLsb, "MSB First", "LSB First", sicr, 3, "Shift: MSB First", "Shift: LSB First");
    }, IDC_SPI_SETTINGS);
    f.Warning(IDC_WARN_PSC6, kPsc6Warning);
}

void CPscCodecPage::FitCodecMode()
{
    // SPI Slave is offered in the 8-bit codec mode only; the wider modes get the first two
    // entries.
    const bool slave = m_psc.CurrentMode() == CpmPSC::CODEC8;
    const size_t count = slave ? 3 : 2;
    // The number of entries is enough to tell which list is loaded, because SPI Slave is the last
    // entry and the only one that comes and goes. Comparing it avoids rebuilding the list on each
    // refresh.
    if (m_codecMode.Items().size() != count) {
        std::vector<std::string> items = {"Codec", "SPI Master", "SPI Slave"};
        std::vector<uint32_t> table = {MODE_CODEC, MODE_SPI_MASTER, MODE_SPI_SLAVE};
        items.resize(count);
        table.resize(count);
        m_codecMode.SetItems(table, items);
    }
    // A code that has dropped out of the list, such as SPI Slave after a change from 8 to 16 bits,
    // is reset to 0. This happens only while the page is current, because the AC97 page uses the
    // same SICR.
    if (m_psc.CurrentPage() == this && m_codecMode.RegisterIndex() < 0) {
        m_psc.Reg(CpmPSC::SICR).value &= ~0x0000C000u;
        // The register was changed without going through a control, so the module has to show the
        // new value.
        m_psc.ShowWrittenRegisters();
    }
}

void CPscCodecPage::ApplyCodecModeBits()
{
    uint32_t& sicr = m_psc.Reg(CpmPSC::SICR).value;
    // An SPI master must generate its own clock and a slave must take it from outside, so bit 8 is
    // forced in both cases. In codec mode the user's choice stays untouched.
    if (CodecMode() == MODE_SPI_MASTER) {
        sicr |= kSicrInternal;
        // The end-of-frame flag is available to a master in the 8-bit mode only. UpdateStates
        // disables its button under the same condition.
        if (m_psc.CurrentMode() != CpmPSC::CODEC8)
            sicr &= ~kSicrSpiEof;
    } else if (CodecMode() == MODE_SPI_SLAVE) {
        sicr &= ~kSicrInternal;
    }
}

void CPscCodecPage::OnShow()
{
    // The codec mode change is also applied on every refresh of the page, so a header
    // in "SPI Master" with external clocks gets the internal clock it needs.
    FitCodecMode();
    // Must follow FitCodecMode, which may reset the codec mode this step depends on. UpdateStates
    // comes last because it reads the clock bit set here.
    ApplyCodecModeBits();
    UpdateStates();
}

void CPscCodecPage::OnRefresh()
{
    FitCodecMode();
    ApplyCodecModeBits();
}

void CPscCodecPage::OnControlChanged(CSetCtrl* control)
{
    // The mode selector belongs to the module, so its changes arrive here even when another page
    // is current; those are ignored. A new mode can change which codec modes are allowed.
    if (control == &m_psc.ModeCtrl() && m_psc.CurrentPage() == this)
        FitCodecMode();
    else if (control == &m_codecMode)
        ApplyCodecModeBits();
}

CPscCodecPage::Clocks CPscCodecPage::CodecClocks() const
{
    Clocks c;
    // Codes 2 and 3 select the PSC1 bit clock, 3 at twice the rate; the other codes use MCLK.
    const uint32_t src = (m_psc.Reg(CpmPSC::SICR).value >> 18) & 0x3;
    c.fromPsc1 = src == 2 || src == 3;
    float mhz = 0;
    if (!c.fromPsc1) {
        // The MCLK in MHz, taken to Hz once (a round trip through Hz is off by an ulp).
        mhz = m_psc.MclkMHz();
    } else if (m_psc.Index() != 0) {
        // If the project has no PSC1, or it is not a CpmPSC, mhz stays 0 and all the derived
        // clocks become 0.
        if (auto* psc1 = dynamic_cast<const CpmPSC*>(FindModule(m_psc.Document(), "PSC1", "PSC")))
            mhz = psc1->BitClockMHz() * (src == 3 ? 2.0f : 1.0f);
    }
    // For example, a PSC1 bit clock of 2 MHz with code 3 gives a 4 MHz source. A bit divider of 4
    // makes that 1 MHz, and a frame divider of 32 leads to 31.25 kHz.
    c.source = mhz * 1000000.0f;
    const uint32_t bitDiv = m_psc.BitClockDivider();
    // Dividers below 2 count as no clock, which also rules out a division by zero.
    c.bit = bitDiv >= 2 ? c.source / static_cast<float>(bitDiv) : 0.0f;
    const uint32_t fsDiv = m_psc.FrameSyncDivider();
    c.frame = fsDiv ? c.bit / static_cast<float>(fsDiv) : 0.0f;
    // With external clocks the bit and frame rates are unknown and reported as 0. The source value
    // is kept.
    if (!Internal())
        c.bit = c.frame = 0;
    return c;
}

float CPscCodecPage::BitClockMHz() const
{
    // PSC1 never takes a PSC1 source, so the question cannot go round in circles.
    return Internal() ? CodecClocks().bit * 1e-6f : 0.0f;
}

void CPscCodecPage::Recalculate()
{
    // Both the codec and the SPI fields are filled whichever group is visible, so a switch between
    // them finds current values.
    const Clocks c = CodecClocks();
    // External signals have no frequency to compute. The fields say so in words, and the
    // derivation gives 0 together with the reason.
    if (!Internal()) {
        ShowText(IDC_C_SOURCE_FREQ, "n/a");
        ShowText(IDC_C_BITCLK, "Ext. pin", &m_bitClkText);
        ShowText(IDC_C_FRAME, "Ext. pin", &m_frameText);
        const Derivation ext = ReasonDerivation(0, "bit clock and frame sync come from outside", {}, "Hz");
        for (int id : {IDC_C_SOURCE_FREQ, IDC_C_BITCLK, IDC_C_FRAME})
            m_psc.SetDerivation(FullId(id), ext);
    } else {
        ShowFrequency(IDC_C_SOURCE_FREQ, c.source, c.fromPsc1 ? "PSC1 BitClk" : "OFF");
        ShowFrequency(IDC_C_BITCLK, c.bit, c.fromPsc1 ? "PSC1-derived" : "OFF", &m_bitClkText);
        ShowFrequency(IDC_C_FRAME, c.frame, c.fromPsc1 ? "PSC1-derived" : "OFF", &m_frameText);
        const uint32_t src = (m_psc.Reg(CpmPSC::SICR).value >> 18) & 0x3;
        const DerivationTerm source{"Source Clock", c.source, "Hz", c.fromPsc1 ? "ormix:PSC1/PSC" : MclkTerm(m_psc.Document(), m_psc.Index()).link};
        const DerivationTerm bitDiv{"Bit Clock Divider", static_cast<double>(m_psc.BitClockDivider()), "",
                                    m_psc.MakeLinkAddress(FullId(IDC_C_BITDIV))};
        const DerivationTerm fsDiv{"Frame Sync Divider", static_cast<double>(m_psc.FrameSyncDivider()), "",
                                   m_psc.MakeLinkAddress(FullId(IDC_C_FSDIV))};
        // The source has three explanations: MCLK, a PSC1 that selects itself and gets 0, or the
        // PSC1 clock. For code 3 the term is half the source, so 4 MHz reads as 2 * 2 MHz.
        if (!c.fromPsc1)
            m_psc.SetDerivation(FullId(IDC_C_SOURCE_FREQ),
                                {"{MCLK}", {{"MCLK", c.source, "Hz", MclkTerm(m_psc.Document(), m_psc.Index()).link}}, ""});
        else if (m_psc.Index() == 0)
            m_psc.SetDerivation(FullId(IDC_C_SOURCE_FREQ),
                                ReasonDerivation(0, "PSC1 cannot take its own bit clock", {}, "Hz"));
        else
            m_psc.SetDerivation(FullId(IDC_C_SOURCE_FREQ),
                                {src == 3 ? "2 * {PSC1 Bit Clock}" : "{PSC1 Bit Clock}",
                                 {{"PSC1 Bit Clock", src == 3 ? c.source / 2 : c.source, "Hz", "ormix:PSC1/PSC"}},
                                 ""});
        // Uses the same limit of 2 as CodecClocks, so the explanation agrees with the value shown.
        if (m_psc.BitClockDivider() >= 2) {
            m_psc.SetDerivation(FullId(IDC_C_BITCLK), {"{Source Clock} / {Bit Clock Divider}", {source, bitDiv}, ""});
            m_psc.SetDerivation(FullId(IDC_C_FRAME),
                                {"{Source Clock} / {Bit Clock Divider} / {Frame Sync Divider}", {source, bitDiv, fsDiv}, ""});
        } else {
            const Derivation off = ReasonDerivation(0, "a Bit Clock Divider below 2 gives no clock", {bitDiv}, "Hz");
            m_psc.SetDerivation(FullId(IDC_C_BITCLK), off);
            m_psc.SetDerivation(FullId(IDC_C_FRAME), off);
        }
    }

    // The SPI figures start from MCLK whatever source SICR selects, which is why they do not reuse
    // the result of CodecClocks.
    const float mclk = m_psc.MclkHz();
    const float ipb = m_psc.IpbHz();
    if (!Internal()) {
        for (int id : {IDC_S_MCLK, IDC_S_IPB})
            ShowText(id, "n/a");
        ShowText(IDC_S_DSCKL, "n/a", &m_dsckText);
        ShowText(IDC_S_DTL, "n/a", &m_dtlText);
        ShowText(IDC_S_SCK, "Ext. pin", &m_sckText);
        const Derivation ext = ReasonDerivation(0, "SCK and SS come from outside", {}, "Hz");
        for (int id : {IDC_S_MCLK, IDC_S_IPB, IDC_S_SCK})
            m_psc.SetDerivation(FullId(id), ext);
        // The two delays are times, so they need a zero in seconds instead of the one in Hz.
        const Derivation extTime = ReasonDerivation(0, "SCK and SS come from outside", {}, "s");
        for (int id : {IDC_S_DSCKL, IDC_S_DTL})
            m_psc.SetDerivation(FullId(id), extTime);
        // From here on the clocks are known to be internal.
        return;
    }
    const uint32_t bitDiv = m_psc.BitClockDivider();
    // With an MCLK of 64 MHz and a divider of 16, SCK runs at 4 MHz. As in codec mode, a divider
    // below 2 yields 0.
    const float sck = bitDiv >= 2 ? mclk / static_cast<float>(bitDiv) : 0.0f;
    ShowFrequency(IDC_S_MCLK, mclk);
    ShowFrequency(IDC_S_IPB, ipb);
    ShowFrequency(IDC_S_SCK, sck, nullptr, &m_sckText);
    // The SS to SCK delay counts MCLK periods: 32 at 64 MHz last 0.5 microseconds. The delay after
    // a transfer counts IP bus periods instead, so 132 at 132 MHz last 1 microsecond. A missing
    // clock gives 0 instead of a division by zero.
    ShowTime(IDC_S_DSCKL, mclk > 0 ? static_cast<float>(m_psc.FrameSyncDivider()) / mclk : 0.0f, nullptr, &m_dsckText);
    ShowTime(IDC_S_DTL, ipb > 0 ? static_cast<float>(m_psc.CounterTimer()) / ipb : 0.0f, nullptr, &m_dtlText);
    const DerivationTerm mclkTerm{"MCLK", mclk, "Hz", MclkTerm(m_psc.Document(), m_psc.Index()).link};
    const DerivationTerm ipbTerm{"IP Bus Clock", ipb, "Hz", CpmCDM::LinkTo(CpmCDM::IDC_IPB)};
    const DerivationTerm sckDiv{"SCK Clock Divider", static_cast<double>(bitDiv), "",
                                m_psc.MakeLinkAddress(FullId(IDC_S_BITDIV))};
    const DerivationTerm delay{"SS to SCK Delay", static_cast<double>(m_psc.FrameSyncDivider()), "",
                               m_psc.MakeLinkAddress(FullId(IDC_S_DELAY))};
    const DerivationTerm dtl{"DTL Counter", static_cast<double>(m_psc.CounterTimer()), "",
                             m_psc.MakeLinkAddress(FullId(IDC_S_DTL_COUNT))};
    m_psc.SetDerivation(FullId(IDC_S_MCLK), {"{MCLK}", {mclkTerm}, ""});
    m_psc.SetDerivation(FullId(IDC_S_IPB), {"{IP Bus Clock}", {ipbTerm}, ""});
    // Each condition repeats the one used for the displayed value. Change both together, or the
    // field and its explanation will disagree.
    m_psc.SetDerivation(FullId(IDC_S_SCK), bitDiv >= 2 ? Derivation{"{MCLK} / {SCK Clock Divider}", {mclkTerm, sckDiv}, ""}
                                                       : ReasonDerivation(0, "an SCK Clock Divider below 2 gives no clock",
                                                                          {sckDiv}, "Hz"));
    m_psc.SetDerivation(FullId(IDC_S_DSCKL), mclk > 0 ? Derivation{"{SS to SCK Delay} / {MCLK}", {delay, mclkTerm}, "", "s"}
                                                      : ReasonDerivation(0, "no delay without an MCLK", {delay}, "s"));
    m_psc.SetDerivation(FullId(IDC_S_DTL), ipb > 0 ? Derivation{"{DTL Counter} / {IP Bus Clock}", {dtl, ipbTerm}, "", "s"}
                                                   : ReasonDerivation(0, "no delay without an IP bus clock", {dtl}, "s"));
}

void CPscCodecPage::UpdateStates()
{
    // Comes first because it may reset the codec mode on which the rest depends.
    FitCodecMode();
    const bool codec = CodecMode() == MODE_CODEC;
    const bool master = CodecMode() == MODE_SPI_MASTER;
    const bool internal = Internal();
    ShowControl(IDC_CODEC_RATE, codec);
    ShowControl(IDC_CODEC_SETTINGS, codec);
    ShowControl(IDC_SPI_RATE, !codec);
    ShowControl(IDC_SPI_SETTINGS, !codec);
    ShowControl(IDC_I2S, codec);
    // In the SPI modes ApplyCodecModeBits decides the clock direction, so the user may choose it
    // in codec mode only.
    for (int id : {IDC_C_EXT, IDC_C_INT, IDC_S_EXT, IDC_S_INT})
        EnableControl(id, codec);
    // These fields affect clocks generated inside the PSC and mean nothing when the clocks come
    // from outside.
    for (int id : {IDC_C_BITDIV, IDC_C_FSDIV, IDC_C_SOURCE, IDC_S_BITDIV, IDC_S_DELAY, IDC_S_DTL_COUNT})
        EnableControl(id, internal);
    if (IsB()) {
        EnableControl(IDC_C_TRUE_I2S, internal);
        // In true I2S mode the frame toggles with each data word and the active width is ignored,
        // so the field is locked while that box is checked.
        EnableControl(IDC_C_WIDTH, internal && !m_trueI2s.IsChecked());
    } else {
        EnableControl(IDC_C_TRUE_I2S, false);
        EnableControl(IDC_C_WIDTH, internal);
    }
    EnableControl(IDC_S_EOF0, master);
    EnableControl(IDC_S_EOF1, master && m_psc.CurrentMode() == CpmPSC::CODEC8);
}

void CPscCodecPage::Check(bool current)
{
    // A PSC6 clocked from outside shares the 48 MHz input with the fractional divider's output.
    const bool clash = current && m_psc.Index() == 5 && !Internal() && m_psc.IrdaFromFractionalDivider();
    // Index 5 is PSC6. The call is made without a clash too, so that a warning set earlier is
    // withdrawn.
    SetWarning(IDC_WARN_PSC6, clash, {}, kPsc6Warning);
}

bool CPscCodecPage::OnSetI2s()
{
    const int width = DataWidth();
    // Both I2S settings are calculated from the word width, so a mode without one ends here before
    // any question is asked.
    if (!width)
        return false;
    ChoiceRequest req;
    req.style = ChoiceRequest::Style::Dialog;
    req.title = "Set I2S Mode";
    req.texts = {"The \"First Bit Delay\" and \"Bit Clock Polarity\" will be set to I2S compatible mode. The \"Frame\" "
                 "output signal is used as LRCK audio channel select.",
                 "Select the way how the Codec will implement the I2S mode:"};
    req.items = {
        {"Multi-Word Codec Mode",
         StrFormat("Codec is to be configured for Multi Word mode with %d-bit Frame Sync Length. The Frame Active Width "
                   "is set to half of this value, which means the \"Frame\" signal toggles after each %d-bit data value. "
                   "Use other PSC Codec modes for different data value sizes.",
                   2 * width, width),
         true},
        {"True I2S Mode (QuorixB only)",
         "The I2S Mode will be used. In this mode, the Frame Active Width is ignored and the Frame output signal "
         "toggles after each data value is transmitted. You can fine tune the Frame Sync Length later on the "
         "configuration page.",
         IsB()},
    };
    req.defaultItem = 0;
    const int choice = AskChoice(req);
    // A negative answer means no choice was made. True I2S is turned down on the other chip even
    // if it is returned, because bit 9 has a different meaning there.
    if (choice < 0 || (choice == 1 && !IsB()))
        return false;
    uint32_t& sicr = m_psc.Reg(CpmPSC::SICR).value;
    // Clearing bits 9 and 14 first removes the frame mode chosen earlier; the branches below then
    // set at most one of them.
    sicr = (sicr & ~kSicrI2sClear) | kSicrI2sSet;
    REGINFO& div = *m_psc.DividerReg();
    // Only the frame sync field is replaced, because the bit clock divider shares this register
    // and must keep its value.
    const BitField frameSync = BitField::Make(RegisterBits(div), m_psc.FrameSyncFirst(), m_psc.FrameSyncLast());
    if (choice == 1) {
        sicr |= kSicrTrueI2s;
        div.value = frameSync.Write(div.value, static_cast<uint32_t>(width));
    } else {
        // Both values are stored as one less than their meaning. For 16-bit words the active width
        // register gets 15 for 16 clocks and the frame sync field gets 31 for 32, so the frame
        // signal is active for one word and inactive for the next.
        m_psc.Reg(CpmPSC::CTUR).value = static_cast<uint32_t>(width - 1);
        // Sets the multi-word flag on either chip: bit 14 on the B chip, and bit 9 on the other,
        // where the true I2S constant has that meaning.
        sicr |= IsB() ? kSicrMultiWordB : kSicrTrueI2s;
        div.value = frameSync.Write(div.value, static_cast<uint32_t>(2 * width - 1));
    }
    // The registers were written directly, so the change is reported by hand, with m_trueI2s
    // standing for the whole group. Without a document there are no views to tell.
    m_psc.ControlWritten(&m_trueI2s);
    if (CProjDocBase* d = m_psc.Document())
        d->UpdateAllViews(static_cast<CModuleBase*>(&m_psc), HINT_VALUE_WRITTEN, &m_trueI2s);
    return true;
}

void CPscCodecPage::AddSummary(std::vector<SummaryItem>& items)
{
    items.push_back({&m_codecMode, 0});
    items.push_back({&m_channel, 0});
    // The summary follows the visible group: codec items here with an early return, SPI items
    // otherwise. Both buttons of each pair are listed, and LabelWhenSet picks the chosen one.
    if (CodecMode() == MODE_CODEC) {
        items.insert(items.end(), {{&m_cExt, Summary::LabelWhenSet}, {&m_cInt, Summary::LabelWhenSet},
            {&m_source, Summary::ContinueComma}, {&m_bitClkText, Summary::ContinueComma},
                                   {&m_frameText, 0}, {&m_cBitDiv, Summary::ContinueComma},
                                   {&m_cFsDiv, Summary::ContinueComma}, {&m_width, 0}});
        if (IsB())
            items.push_back({&m_trueI2s, Summary::YesNo});
        for (CSetBit* b : {&m_delay0, &m_delay1, &m_pol0, &m_pol1, &m_fs0, &m_fs1, &m_oneWord, &m_multiWord, &m_cMsb, &m_cLsb})
            items.push_back({b, Summary::LabelWhenSet});
        return;
    }
    items.insert(items.end(), {{&m_sExt, Summary::LabelWhenSet}, {&m_sInt, Summary::LabelWhenSet},
        {&m_sckText, Summary::ContinueComma}, {&m_sBitDiv, Summary::ContinueComma}, {&m_sDelay, Summary::ContinueComma},
                               {&m_dsckText, 0}, {&m_dtl, Summary::ContinueComma}, {&m_dtlText, 0}});
    for (CSetBit* b : {&m_spiPol0, &m_spiPol1, &m_phase0, &m_phase1, &m_eof0, &m_eof1, &m_sMsb, &m_sLsb})
        items.push_back({b, Summary::LabelWhenSet});
}

// ---- AC97 page ----

void CPscAc97Page::DeclareForm(FormBuilder& f)
{
    REGINFO* sicr = R(CpmPSC::SICR);
    // Only the B chip has a slot register. On the other chip the slot boxes are created unbound
    // and then hidden, so their control numbers exist in both cases.
    REGINFO* slotReg = IsB() ? R(CpmPSC::AC97SLOTS) : nullptr;
    f.Group("AC97 Settings", [&] {
        f.Check(IDC_COLD, m_cold, "Set AC97 Transceiver to Cold Reset", sicr, 0, false, "Keep AC97 in Cold Reset");
        f.Check(IDC_WARM, m_warm, "Set AC97 Transceiver to Warm Reset (Force FrameSync High)", sicr, 1, false,
                "Keep AC97 in Warm Reset");
        f.Check(IDC_ENHANCED, m_enhanced, "Use Enhanced AC97 Controller Mode", IsB() ? sicr : nullptr, 15, false,
                "AC97 Operates in Enhanced Mode");
        f.Static("Shift Direction");
        f.Row([&] {
            f.RadioGroup([&] {
                f.Radio(IDC_MSB, m_msb, "MSB First", sicr, 3, true, "Shift: MSB First");
                f.Radio(IDC_LSB, m_lsb, "LSB First", sicr, 3, false, "Shift: LSB First");
            });
            f.Static("(must be \"MSB First\" for AC97)", IDC_NOTE);
        });
        std::vector<std::string> headings = {""};
        for (int s = 3; s <= 12; ++s)
            headings.push_back(StrFormat("%d", s));
        f.Grid(headings, [&] {
            // Receive slot s is bit s + 19, so slots 3 to 12 fill bits 22 to 31.
            f.GridRow([&] {
                f.Static("Expected Rx Slots:");
                for (int s = 3; s <= 12; ++s)
                    f.Check(IDC_RX + s, RxSlot(s), "", slotReg, s + 19, false, StrFormat("AC97 Rx Slot%d", s));
            });
            // Transmit slot s is bit s + 3, so slots 3 to 12 fill bits 6 to 15, sixteen places
            // above the receive bits.
            f.GridRow([&] {
                f.Static("Enabled Tx Slots:");
                for (int s = 3; s <= 12; ++s)
                    f.Check(IDC_TX + s, TxSlot(s), "", slotReg, s + 3, false, StrFormat("AC97 Tx Slot%d", s));
            });
        }, IDC_SLOTS);
    });
    if (!IsB()) {
        ShowControl(IDC_ENHANCED, false);
        ShowControl(IDC_SLOTS, false);
    }
}

void CPscAc97Page::UpdateStates()
{
    ShowControl(IDC_ENHANCED, IsB());
    ShowControl(IDC_SLOTS, IsB());
    // Slots can be chosen only in enhanced mode. Their stored bits are not cleared when that mode
    // is switched off.
    const bool enhanced = IsB() && m_enhanced.IsChecked();
    for (int s = 3; s <= 12; ++s) {
        EnableControl(IDC_RX + s, enhanced);
        EnableControl(IDC_TX + s, enhanced);
    }
}

// The warning depends on the page being current, because bit 3 of SICR is also the codec page's
// shift direction, where LSB first is a valid choice.
void CPscAc97Page::Check(bool current)
{
    // The note stays; the choice it is about turns red.
    SetWarning(IDC_MSB, current && !m_msb.IsChecked(), {}, "Shift direction must be 'MSB First' for AC97 mode");
}

void CPscAc97Page::OnShow()
{
    Check(m_psc.CurrentPage() == this);
}

void CPscAc97Page::OnControlChanged(CSetCtrl* control)
{
    // The AC97 interrupt enables of the interrupt page follow the enhanced mode.
    if (control == &m_enhanced)
        m_psc.PagesChanged();
}

void CPscAc97Page::AddSummary(std::vector<SummaryItem>& items)
{
    items.insert(items.end(), {{&m_cold, Summary::YesNo}, {&m_warm, Summary::YesNo}});
    if (IsB())
        items.push_back({&m_enhanced, Summary::YesNo});
    items.insert(items.end(), {{&m_msb, Summary::LabelWhenSet}, {&m_lsb, Summary::LabelWhenSet}});
    // Slot settings have no effect on the summary unless enhanced mode is on, the same condition
    // under which UpdateStates lets the user edit them.
    if (!IsB() || !m_enhanced.IsChecked())
        return;
    for (int s = 3; s <= 12; ++s)
        items.push_back({&RxSlot(s), Summary::EnabledDisabled | Summary::ContinueComma});
    for (int s = 3; s <= 12; ++s)
        items.push_back({&TxSlot(s), Summary::EnabledDisabled | Summary::ContinueComma});
}
