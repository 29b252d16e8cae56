/*
 * Implements the UART, SIR, MIR, FIR and interrupt pages of a serial controller and the helpers
 * they share. DeclareForm binds controls to register fields; Recalculate then computes the rates
 * from the current settings, shows them and attaches derivations that explain the numbers.
 * UpdateStates hides or disables what the chip or the settings rule out, and Check raises warnings
 * only while its page is current. The Set buttons search for dividers, offer the hits in a pop-up
 * menu and put the choice into the controls. Some decisions read controls, not registers, so the
 * controls must be up to date first.
 */
#include "modules/serial/PscUartPages.h"

#include "core/ClockSource.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"
#include "forms/FormBuilder.h"
#include "modules/system/CpmCDM.h"

#include <cmath>

using namespace ormix;

// ---- the common page side ----

void CPscPage::ShowFrequency(int id, float hz, const char* zeroText, CSummaryText* item)
{
    std::string text;
    // The module's formatter is used for its text only, collected in the local string; ShowText
    // then puts it on this page's control, whose id belongs to the page and not to the module.
    m_psc.CModuleBase::ShowFrequency(0, hz, true, zeroText, nullptr, &text);
    ShowText(id, text, item);
}

void CPscPage::ShowTime(int id, float seconds, const char* zeroText, CSummaryText* item)
{
    std::string text;
    m_psc.CModuleBase::ShowTime(0, seconds, true, zeroText, nullptr, &text);
    ShowText(id, text, item);
}

void CPscPage::ShowText(int id, const std::string& text, CSummaryText* item)
{
    // The control and the summary item get the same string, so a summary can't disagree with the
    // page. Displays that appear in no summary pass no item.
    SetControlText(id, text);
    if (item)
        item->SetText(text);
}

int CPscPage::PopUp(int buttonId, const std::vector<std::string>& items)
{
    ChoiceRequest req;
    req.style = ChoiceRequest::Style::Menu;
    for (const std::string& t : items)
        req.items.push_back({t, {}, true});
    // The menu opens at the button when the form has one; otherwise the request goes out without
    // an anchor.
    if (FormNode* n = Model().Find(buttonId))
        req.anchor = n->widget;
    return AskChoice(req);
}

// ---- handshake radio pairs ----

void PscHandshake::Declare(FormBuilder& f, CpmPSC& psc, int firstId, const char* txAutoCaption)
{
    // Takes six consecutive control ids from firstId, so a page must keep that range free. The two
    // radios of a pair sit on one register bit with opposite polarity flags, so the bit alone
    // decides which is selected. The caption of the auto-clear radio is the only text that differs
    // between pages; its summary label is fixed.
    f.Group("RxRTS", [&] {
        f.RadioGroup([&] {
            f.Radio(firstId, rxNone, "Receiver Has No Effect On RTS", psc.R(CpmPSC::MODEREG1), 0, true,
                    "RxRTS: Receiver Has No Effect On RTS");
            f.Radio(firstId + 1, rxFifo, "Receiver Negates RTS If PSC FIFO Is Full", psc.R(CpmPSC::MODEREG1), 0, false,
                    "RxRTS: Receiver Negates RTS If PSC FIFO Is Full");
        });
    });
    f.Group("TxRTS", [&] {
        f.RadioGroup([&] {
            f.Radio(firstId + 2, txNone, "Transmitter Has No Effect On RTS", psc.R(CpmPSC::MODEREG2), 2, true,
                    "TxRTS: Transmitter Has No Effect On RTS");
            f.Radio(firstId + 3, txAuto, txAutoCaption, psc.R(CpmPSC::MODEREG2), 2, false,
                    "TxRTS: RTS Is Auto-Cleared One Bit After Sent Character");
        });
    });
    f.Group("TxCTS", [&] {
        f.RadioGroup([&] {
            f.Radio(firstId + 4, ctsNone, "CTS Has No Effect On The Transmitter", psc.R(CpmPSC::MODEREG2), 3, true,
                    "TxCTS: CTS Has No Effect On The Transmitter");
            f.Radio(firstId + 5, ctsCheck, "Transmitter Checks The State Of CTS", psc.R(CpmPSC::MODEREG2), 3, false,
                    "TxCTS: Transmitter Checks The State Of CTS");
        });
    });
}

void PscHandshake::AddSummary(std::vector<SummaryItem>& items)
{
    for (CSetBit* b : {&rxNone, &rxFifo, &txNone, &txAuto, &ctsNone, &ctsCheck})
        items.push_back({b, Summary::LabelWhenSet});
}

namespace {

// In register order: the list is declared without codes, so an entry's position is its field
// value.
const std::vector<std::string> kChannelModes = {"Normal", "Automatic echo", "Local loop-back", "Remote loop-back"};

std::vector<std::string> StopItems()
{
    // Sixteen entries match the four-bit field in bits 4..7 of MODEREG2. The position is also the
    // item number StopBitLength expects.
    std::vector<std::string> items;
    for (int i = 0; i < 16; ++i)
        items.push_back(StrFormat("%d", i));
    return items;
}

// The "CDM IPB is" display: the clock module's IP bus clock.
Derivation IpbDerivation(float ipb)
{
    return {"{IP Bus Clock}", {{"IP Bus Clock", ipb, "Hz", CpmCDM::LinkTo(CpmCDM::IDC_IPB)}}, ""};
}

// A stopped rate: no divisor (clock source "OFF" or counter timer 0) or no IP bus clock.
Derivation StoppedDerivation(float ipb, uint32_t factor, uint32_t counter, const std::string& counterLink)
{
    // The first cause that applies wins: an OFF clock source hides a zero counter timer, and the
    // missing bus clock is named only when both factors are non-zero. Callers come here only when
    // the divisor is 0 or there is no bus clock, so the last case needs no test of its own.
    const char* why = factor == 0 ? "stopped: the clock source is OFF"
        : counter == 0            ? "stopped: a counter timer of 0 divides by nothing"
                                  : "stopped: there is no IP bus clock";
    return ReasonDerivation(0, why,
                            {{"IP Bus Clock", ipb, "Hz", CpmCDM::LinkTo(CpmCDM::IDC_IPB)},
                             {"Clock Prescaler", static_cast<double>(factor), "", {}},
                             {"Counter Timer", static_cast<double>(counter), "", counterLink}},
                            "bps");
}

Derivation BaudDerivation(float ipb, uint32_t factor, uint32_t counter, const std::string& counterLink)
{
    // The names in braces must match the term names below them. For example, 132 MHz with
    // prescaler 32 and counter timer 429 is 132000000 / 13728 = 9615.4, shown as 9615 bps.
    return {"{IP Bus Clock} / ({Clock Prescaler} * {Counter Timer})",
            {{"IP Bus Clock", ipb, "Hz", CpmCDM::LinkTo(CpmCDM::IDC_IPB)},
             {"Clock Prescaler", static_cast<double>(factor), "", {}},
             {"Counter Timer", static_cast<double>(counter), "", counterLink}},
            "truncated", "bps"};
}

} // namespace

void CPscPage::DeclareBitRate(FormBuilder& f, const std::string& mode, const char* ipb4Item, CSetMode& clock,
                              CSetValue& counter)
{
    // The two vectors run in parallel, a caption and its CSR code at the same position, so an
    // entry must be added to both.
    std::vector<std::string> clocks = {"OFF", "IPB/32"};
    std::vector<uint32_t> codes = {psc::kClockOff, psc::kClockIpb32};
    if (IsB()) {
        clocks.push_back(ipb4Item);
        codes.push_back(psc::kClockIpb4);
    }
    f.Group(mode + " Bit Rate", [&] {
        f.List(kBitRateFirst, clock, mode + " Clock Source:", R(CpmPSC::CSR), 0, 7, clocks, codes, 0, mode + " Clock Source");
        // The controller supplies the counter timer's register binding here, which is why the
        // Number call below passes no register. The value is read back through CounterTimer() and
        // not from a single register field.
        m_psc.BindCounterTimer(counter, "Counter Timer");
        f.Number(kBitRateFirst + 1, counter, "Counter Timer <0..65535>:", nullptr, 0, 15,
                 {.zeroAllowed = true, .spin = true, .bindLabel = "Counter Timer", .width = 6});
        f.Computed(kBitRateFirst + 2, mode + " Baud Rate:");
        f.Computed(kBitRateFirst + 3, "CDM IPB is:");
    });
}

// ---- UART ----

void CPscUartPage::DeclareForm(FormBuilder& f)
{
    // The third clock source really divides by 4 on this page; Recalculate passes false for the
    // SIR flag to match.
    DeclareBitRate(f, "UART", "IPB/4", m_clock, m_counter);
    f.Group("UART Settings", [&] {
        f.List(IDC_CHANNEL, m_channel, "Channel Mode:", R(CpmPSC::MODEREG2), 0, 1, kChannelModes, {}, 0, "Channel Mode");
        // The register codes don't follow the list order: "No Parity" is code 4 and "Multidrop
        // Mode" is code 6, while code 5 is not offered. Captions and codes must be kept in step.
        f.List(IDC_PARITY, m_parity, "Parity Mode/Type:", R(CpmPSC::MODEREG1), 3, 5,
               {"No Parity", "Even Parity", "Odd Parity", "Low Parity", "High Parity", "Multidrop Mode"}, {4, 0, 1, 2, 3, 6},
               0, "Parity Mode");
        // No codes are given, so the field value is the position. Recalculate relies on this when
        // it takes value 0 as five bits.
        f.List(IDC_BITS, m_bits, "Bits Per Character:", R(CpmPSC::MODEREG1), 6, 7, {"5 bits", "6 bits", "7 bits", "8 bits"},
               {}, 0, "Bits per Character");
        f.Row([&] {
            f.List(IDC_STOP, m_stop, "Stop Bit Length", R(CpmPSC::MODEREG2), 4, 7, StopItems(), {}, 0, "Stop Bit Length");
            f.Computed(IDC_STOP_LEN, "").caption = "Stop Bit Length";
        });
    });
    f.Group("EOF Tag", [&] {
        f.RadioGroup([&] {
            f.Radio(IDC_EOF_ON, m_eofOn, "Generate EOF Tag when PSC Error is Detected", R(CpmPSC::SICR), 21, true);
            f.Radio(IDC_EOF_OFF, m_eofOff, "Do not Generate EOF Tag on Error", R(CpmPSC::SICR), 21, false,
                    "Do not Generate EOF Tag on PSC Error");
        });
    }, IDC_EOF_CAPTION);
    m_hs.Declare(f, m_psc, IDC_HANDSHAKE, "RTS Is Auto-Cleared One Bit After Sent Character ");
    // Hides the group from the start on chips other than the QuorixB; UpdateStates applies the
    // same rule later in both directions.
    if (!IsB())
        ShowControl(IDC_EOF_CAPTION, false);
}

void CPscUartPage::Recalculate()
{
    const float ipb = m_psc.IpbHz();
    // A counter timer of 1 makes UartDivisor return the bare prescaler (32, 4 or 0), which the
    // derivation shows as its own term. The clock select is taken from the CSR value and not from
    // the list control.
    const uint32_t sel = psc::UartDivisor(m_clock.Field().Read(m_psc.Reg(CpmPSC::CSR).value), 1, false);
    const uint32_t ct = m_psc.CounterTimer();
    // Can't overflow: the largest product is 32 * 65535 = 2097120.
    const uint32_t divisor = sel * ct;
    ShowText(IDC_BAUD, psc::BaudText(ipb, divisor), &m_baud);
    const std::string counterLink = m_psc.MakeLinkAddress(FullId(IDC_COUNTER));
    // The test mirrors the one in BaudText, so the formula appears exactly when a rate is shown
    // and a reason appears when the text says "stopped".
    m_psc.SetDerivation(FullId(IDC_BAUD), divisor && ipb > 0 ? BaudDerivation(ipb, sel, ct, counterLink)
                                                             : StoppedDerivation(ipb, sel, ct, counterLink));
    ShowFrequency(IDC_IPB, ipb, "n/a");
    m_psc.SetDerivation(FullId(IDC_IPB), IpbDerivation(ipb));
    const int stop = static_cast<int>(m_stop.Field().Read(R(CpmPSC::MODEREG2)->value));
    // The stop-bit table has two variants for items 0..7, one for five-bit characters and one for
    // longer ones. Item 7 gives 1.500 bits with five-bit characters and 1.000 bit otherwise; from
    // item 8 on the width makes no difference.
    const bool five = m_bits.Field().Read(R(CpmPSC::MODEREG1)->value) == 0;
    ShowText(IDC_STOP_LEN, psc::StopBitText(stop, five), &m_length);
    // A length from the stop-bit table, by the list item and the character width.
    m_psc.SetDerivation(FullId(IDC_STOP_LEN),
                        ReasonDerivation(psc::StopBitLength(stop, five),
                                         five ? "the stop-bit table's length for 5 bits per character"
                                              : "the stop-bit table's length for 6 to 8 bits per character",
                                         {{"Stop Bit Length", static_cast<double>(stop), "",
                                           m_psc.MakeLinkAddress(FullId(IDC_STOP))},
                                          {"Bits per Character", five ? 5.0 : 8.0, "",
                                           m_psc.MakeLinkAddress(FullId(IDC_BITS))}},
                                         "bits"));
}

void CPscUartPage::UpdateStates()
{
    ShowControl(IDC_EOF_CAPTION, IsB());
}

void CPscUartPage::AddSummary(std::vector<SummaryItem>& items)
{
    items.push_back({&m_clock, Summary::ContinueComma});
    items.push_back({&m_baud, Summary::ContinueComma});
    items.push_back({&m_parity, Summary::ContinueComma});
    items.push_back({&m_bits, Summary::ContinueComma});
    items.push_back({&m_length, 0});
    items.push_back({&m_channel, 0});
    // The setting exists on the form only for the QuorixB, so the summary leaves it out elsewhere.
    if (IsB())
        items.push_back({&m_eofOff, Summary::LabelWhenSet});
    m_hs.AddSummary(items);
}

// ---- SIR ----

void CPscSirPage::DeclareForm(FormBuilder& f)
{
    // On the QuorixB the list shows "IPB/32" twice, with different CSR codes. Both divide by 32
    // here, which is why Recalculate passes true for the SIR flag.
    DeclareBitRate(f, "SIR", "IPB/32", m_clock, m_counter);
    f.Group("SIR Pulse", [&] {
        f.Number(IDC_TIMER, m_timer, "SIR Timer Counter <0..255>:", R(CpmPSC::IRSDR), 0, 7,
                 {.zeroAllowed = true, .spin = true, .bindLabel = "1.6us Timer Counter Value", .width = 4});
        f.Computed(IDC_PULSE, "SIR Pulse Width:");
        f.Row([&] {
            // Both radios share bit 7 of IRCR1. The timer value determines the displayed pulse
            // width only while the 1.6 us choice is selected.
            f.RadioGroup([&] {
                f.Radio(IDC_PULSE_16US, m_pulse16, "should be 1.6 us", R(CpmPSC::IRCR1), 7, false, "SIR pulse is 1.6 us");
                f.Radio(IDC_PULSE_3_16, m_pulse316, "force to 3/16 bit", R(CpmPSC::IRCR1), 7, true,
                        "SIR pulse is 3/16 bit");
            });
            f.Button(IDC_SET, "Set", [this] { OnSetTimer(); });
        });
    });
    f.Group("Full duplex", [&] {
        f.RadioGroup([&] {
            f.Radio(IDC_DUPLEX_OFF, m_duplexOff, "IrDA Receiver Disabled While TX Busy", R(CpmPSC::IRCR1), 5, true,
                    "Duplex Mode: IrDA Receiver Disabled While TX Busy");
            f.Radio(IDC_DUPLEX_ON, m_duplexOn, "IrDA Receiver Is Not Disabled During TX Busy", R(CpmPSC::IRCR1), 5,
                    false, "Duplex Mode: IrDA Receiver Is Not Disabled During TX Busy");
        });
    });
    m_hs.Declare(f, m_psc, IDC_HANDSHAKE, "UOP[RTS] Is Cleared One Bit After Sent Character ");
    // This is the same SICR bit 21 that the UART page shows as a pair of radios; here a single
    // check box carries it.
    f.Check(IDC_EOF, m_eof, "Do not Generate EOF tag when Error is Detected", R(CpmPSC::SICR), 21, false,
            "Do not Generate EOF Tag on PSC Error");
    // Without a QuorixB the box gets no register, so it can't change IRCR1. UpdateStates also
    // disables it there, but leaves it visible.
    f.Check(IDC_INVERT, m_invert, "Invert the Incoming Receive Signal", IsB() ? R(CpmPSC::IRCR1) : nullptr, 2, true,
            "Invert incoming receive signal");
    if (!IsB())
        ShowControl(IDC_EOF, false);
}

float CPscSirPage::PulseSeconds() const
{
    const float ipb = m_psc.IpbHz();
    if (!(ipb > 0))
        return 0;
    return static_cast<float>(m_psc.Reg(CpmPSC::IRSDR).value & 0xFF) / ipb;
}

void CPscSirPage::Recalculate()
{
    const float ipb = m_psc.IpbHz();
    const uint32_t sel = psc::UartDivisor(m_clock.Field().Read(m_psc.Reg(CpmPSC::CSR).value), 1, true);
    const uint32_t ct = m_psc.CounterTimer();
    // The same product decides between the rate and "stopped" here and between the formula and the
    // reason below, so the text and its explanation agree.
    ShowText(IDC_BAUD, psc::BaudText(ipb, sel * ct), &m_baud);
    const std::string counterLink = m_psc.MakeLinkAddress(FullId(IDC_COUNTER));
    m_psc.SetDerivation(FullId(IDC_BAUD), sel * ct != 0 && ipb > 0 ? BaudDerivation(ipb, sel, ct, counterLink)
                                                                   : StoppedDerivation(ipb, sel, ct, counterLink));
    ShowFrequency(IDC_IPB, ipb, "n/a");
    m_psc.SetDerivation(FullId(IDC_IPB), IpbDerivation(ipb));
    const DerivationTerm timer{"SIR Timer Counter", static_cast<double>(m_psc.Reg(CpmPSC::IRSDR).value & 0xFF), "",
                               m_psc.MakeLinkAddress(FullId(IDC_TIMER))};
    // Reads the radio and not IRCR1, so the controls must already reflect the registers. In the
    // other mode the timer plays no part in the display.
    if (m_pulse16.IsChecked()) {
        // "n/a" stands for a missing bus clock. With a clock present no zero text is passed, so a
        // timer value of 0 isn't reported as "n/a".
        ShowTime(IDC_PULSE, PulseSeconds(), ipb > 0 ? nullptr : "n/a", &m_pulse);
        m_psc.SetDerivation(FullId(IDC_PULSE),
                            ipb > 0 ? Derivation{"{SIR Timer Counter} / {IP Bus Clock}",
                                                 {timer, {"IP Bus Clock", ipb, "Hz", CpmCDM::LinkTo(CpmCDM::IDC_IPB)}},
                                                 ""}
                                    : ReasonDerivation(0, "no pulse width without an IP bus clock", {timer}, "s"));
    } else {
        ShowText(IDC_PULSE, "3/16 bit", &m_pulse);
        m_psc.SetDerivation(FullId(IDC_PULSE),
                            ReasonDerivation(3.0 / 16.0, "the pulse is forced to 3/16 of a bit",
                                             {{"SIR pulse is 3/16 bit", 1, "", m_psc.MakeLinkAddress(FullId(IDC_PULSE_3_16))}},
                                             "bit"));
    }
}

void CPscSirPage::UpdateStates()
{
    // The search needs a bus clock to work from, and its result matters only for the 1.6 us pulse,
    // so both conditions must hold.
    EnableControl(IDC_SET, m_psc.IpbHz() > 0 && m_pulse16.IsChecked());
    ShowControl(IDC_EOF, IsB());
    EnableControl(IDC_INVERT, IsB());
}

void CPscSirPage::Check(bool current)
{
    // The tolerance is 0.1 us, so widths between about 1.5 and 1.7 us pass. Without a bus clock
    // the width counts as 0 and the warning appears too. The 3/16 bit choice is never checked.
    const bool off = m_pulse16.IsChecked() && std::fabs(PulseSeconds() - psc::kSirPulse) > psc::kSirTolerance;
    SetWarning(IDC_PULSE_16US, current && off, {}, "SIR Pulse width should be set to 1.6 us");
}

void CPscSirPage::OnSetTimer()
{
    const float ipb = m_psc.IpbHz();
    if (!(ipb > 0))
        return;
    const auto list = psc::SearchSirTimer(ipb);
    const int chosen = PopUp(IDC_SET, psc::SirMenu(list));
    // Rejects a cancelled menu, which gives -1, and also the "no suitable Timer value found" item:
    // its index 0 is not below the size of an empty list.
    if (chosen < 0 || static_cast<size_t>(chosen) >= list.size())
        return;
    // Puts the value into the control first and then reports the control to the module as written,
    // the order OnSet uses for the dividers as well.
    m_timer.ShowValue(static_cast<uint32_t>(list[static_cast<size_t>(chosen)].first));
    m_psc.ControlWritten(&m_timer);
}

void CPscSirPage::AddSummary(std::vector<SummaryItem>& items)
{
    items.push_back({&m_clock, Summary::ContinueComma});
    items.push_back({&m_baud, 0});
    items.push_back({&m_timer, Summary::ContinueComma});
    items.push_back({&m_pulse, 0});
    items.push_back({&m_duplexOff, Summary::LabelWhenSet});
    items.push_back({&m_duplexOn, Summary::LabelWhenSet});
    m_hs.AddSummary(items);
    if (IsB()) {
        items.push_back({&m_eof, Summary::LabelWhenSet});
        items.push_back({&m_invert, Summary::LabelWhenSet});
    }
}

// ---- IrDA base of MIR and FIR ----

void CPscIrdaPage::DeclareBase(FormBuilder& f, const char* sourceCaption)
{
    // Shared by the MIR and FIR pages, which call this first and then add their own divider group.
    // The caption argument names the source clock display.
    f.Group("IrDA Clock", [&] {
        // Bound with the inverted flag, since bit 8 of SICR set means an internal clock, as the
        // codec page reads it.
        f.Check(IDC_EXT, m_ext, "Use Externally Generated Clock:", R(CpmPSC::SICR), 8, true, "Use externally generated clock");
        f.Markup(IDC_ORIGIN,
                 "IR_USB_CLK (PSC6_3 pin) or Fractional Divider as selected in <A HREF=" + CpmCDM::LinkTo(CpmCDM::IDC_IRDA_FD)
                     + ">CDM</A>");
        // Width, position and register of the divider come from the controller, and the caption is
        // built from the same limit, so the text can't drift from the field.
        const uint32_t max = m_psc.BitClockMax();
        f.Number(IDC_DIVIDER, m_divider, StrFormat("IrDA Clock Divider <2..%u>:", max), m_psc.DividerReg(),
                 m_psc.BitClockFirst(), m_psc.BitClockLast(),
                 {.offset = 1, .spin = true, .bindLabel = "Bit Clock Divider", .width = 6});
        f.Computed(IDC_IRDA_CLK, "IrDA Clk Frequency:");
        f.Computed(IDC_SOURCE, sourceCaption);
    });
    f.Group("Full duplex", [&] {
        f.RadioGroup([&] {
            f.Radio(IDC_DUPLEX_OFF, m_duplexOff, "IrDA Receiver Disabled While TX Busy", R(CpmPSC::IRCR1), 5, true,
                    "Duplex Mode: IrDA Receiver Disabled While TX Busy");
            f.Radio(IDC_DUPLEX_ON, m_duplexOn, "IrDA Receiver Is Not Disabled During TX Busy", R(CpmPSC::IRCR1), 5,
                    false, "Duplex Mode: IrDA Receiver Is Not Disabled During TX Busy");
        });
    });
    f.Group("Send SIP", [&] {
        f.RadioGroup([&] {
            f.Radio(IDC_SIP_REQ, m_sipReq, "SIP Is Sent Only When SIPREQ Becomes High", R(CpmPSC::IRCR1), 6, true,
                    "SIP Pulse: SIP Is Sent Only When SIPREQ Becomes High");
            f.Radio(IDC_SIP_ALWAYS, m_sipAlways, "TX Allways Send SIP After STO Flag", R(CpmPSC::IRCR1), 6, false,
                    "SIP Pulse: TX Allways Send SIP After STO Flag");
        });
    });
    f.Check(IDC_INVERT, m_invert, "Invert the incoming receive signal", IsB() ? R(CpmPSC::IRCR1) : nullptr, 2, true,
            "Invert incoming receive signal");
    // On other chips the box is both unbound and hidden, unlike on the SIR page, where it is only
    // disabled.
    if (!IsB())
        ShowControl(IDC_INVERT, false);
}

// Kept apart from DeclareBase so that each derived page can place the button in the row of its own
// target frequency.
void CPscIrdaPage::DeclareSet(FormBuilder& f)
{
    f.Button(IDC_SET, "Set", [this] { OnSet(); });
}

// The IrDA clock has three origins: MCLK when the external option is off, the fractional divider
// when the clock module selects it, or the PSC6_3 pin. Only the pin returns false, with hz set to
// 0, meaning that the frequency is unknown and not that the clock is stopped. Callers use the
// result to tell those two apart.
bool CPscIrdaPage::Source(float& hz) const
{
    if (!m_ext.IsChecked()) {
        hz = m_psc.MclkHz();
        return true;
    }
    if (m_psc.IrdaFromFractionalDivider()) {
        hz = m_psc.FractionalHz();
        return true;
    }
    hz = 0;
    return false;
}

float CPscIrdaPage::IrdaClockHz() const
{
    float src = 0;
    // The result can be ignored because a pin clock leaves the source at 0, which makes the
    // returned frequency 0 as well.
    Source(src);
    const uint32_t d = m_divider.GetRegisterValue();
    // Dividers 0 and 1 give no clock, which also rules out a division by zero.
    return d >= 2 ? src / static_cast<float>(d) : 0.0f;
}

// Applies the page's own divider after the IrDA divider. For FIR, a 96 MHz source with dividers 2
// and 6 gives 48 MHz and then 8 MHz.
float CPscIrdaPage::ModeFrequencyHz() const
{
    const uint32_t d = ModeDivider();
    return d ? IrdaClockHz() / static_cast<float>(d) : 0.0f;
}

void CPscIrdaPage::Recalculate()
{
    float src = 0;
    const bool internal = Source(src);
    // An external clock with a known frequency can only be the fractional divider, so the option
    // alone is enough to choose the link and, further down, the term's name.
    const std::string srcLink = m_ext.IsChecked() ? ClockTerm(m_psc.Document(), IClockSource::FRACTIONAL).link
                                                  : MclkTerm(m_psc.Document(), m_psc.Index()).link;
    const DerivationTerm source{"Source Clock", src, "Hz", srcLink};
    const DerivationTerm divider{"IrDA Clock Divider", static_cast<double>(m_divider.GetRegisterValue()), "",
                                 m_psc.MakeLinkAddress(FullId(IDC_DIVIDER))};
    const DerivationTerm modeDivider{"Divider", static_cast<double>(ModeDivider()), "",
                                     m_psc.MakeLinkAddress(FullId(IDC_MODE_DIVIDER))};
    if (internal) {
        ShowFrequency(IDC_SOURCE, src);
        m_psc.SetDerivation(FullId(IDC_SOURCE),
                            {"{" + std::string(m_ext.IsChecked() ? "Fractional Divider Clock" : "MCLK") + "}",
                             {{m_ext.IsChecked() ? "Fractional Divider Clock" : "MCLK", src, "Hz", srcLink}},
                             ""});
    } else {
        ShowText(IDC_SOURCE, "Ext. pin");
        m_psc.SetDerivation(FullId(IDC_SOURCE),
                            ReasonDerivation(0, "the IrDA clock comes from the PSC6_3 pin, as the clock module selects",
                                             {}, "Hz"));
    }
    // Both frequencies are 0 for a pin clock as well as for a stopped one; this text is what tells
    // the user which case applies.
    const char* zero = internal ? "OFF" : "Ext-derived";
    const float irda = IrdaClockHz();
    ShowFrequency(IDC_IRDA_CLK, irda, zero, &m_irdaClk);
    ShowFrequency(IDC_MODE_FREQ, ModeFrequencyHz(), zero, &m_modeFreq);
    // The order of the tests matters. A pin clock has no usable number whatever the dividers are,
    // so it comes first; a divider below 2 stops both clocks; only then do the formulas hold.
    if (!internal) {
        const Derivation ext = ReasonDerivation(0, "derived from the external clock on the PSC6_3 pin", {}, "Hz");
        m_psc.SetDerivation(FullId(IDC_IRDA_CLK), ext);
        m_psc.SetDerivation(FullId(IDC_MODE_FREQ), ext);
    } else if (m_divider.GetRegisterValue() < 2) {
        const Derivation off = ReasonDerivation(0, "an IrDA Clock Divider below 2 gives no clock", {divider}, "Hz");
        m_psc.SetDerivation(FullId(IDC_IRDA_CLK), off);
        m_psc.SetDerivation(FullId(IDC_MODE_FREQ), off);
    } else {
        m_psc.SetDerivation(FullId(IDC_IRDA_CLK), {"{Source Clock} / {IrDA Clock Divider}", {source, divider}, ""});
        // The IrDA clock can run while the mode divider is 0, so this case is tested for the mode
        // frequency alone.
        m_psc.SetDerivation(FullId(IDC_MODE_FREQ),
                            ModeDivider() ? Derivation{"{Source Clock} / {IrDA Clock Divider} / {Divider}",
                                                       {source, divider, modeDivider}, ""}
                                          : ReasonDerivation(0, "a divider of 0 gives no clock", {modeDivider}, "Hz"));
    }
}

void CPscIrdaPage::UpdateStates()
{
    float src = 0;
    // Only the return value matters here: without a known source frequency there is nothing to
    // search from, and OnSet would return at once.
    EnableControl(IDC_SET, Source(src));
    ShowControl(IDC_INVERT, IsB());
}

void CPscIrdaPage::OnSet()
{
    float src = 0;
    if (!Source(src))
        return;
    // Search() supplies the target, tolerance and divider range, so one handler serves both modes.
    const auto list = psc::SearchIrdaDividers(src, Search());
    const int chosen = PopUp(IDC_SET, psc::IrdaMenu(list));
    // Catches a cancelled menu and the lone "no suitable dividers found" item, whose index 0 lies
    // outside the empty list.
    if (chosen < 0 || static_cast<size_t>(chosen) >= list.size())
        return;
    const psc::Candidate& c = list[static_cast<size_t>(chosen)];
    // The two dividers are valid only as a pair. Both controls are set before the single
    // ControlWritten call, so the module isn't notified with one new and one old divider.
    m_divider.ShowValue(static_cast<uint32_t>(c.first));
    m_modeDivider.ShowValue(static_cast<uint32_t>(c.second));
    m_psc.ControlWritten(&m_modeDivider);
}

// Holds the lines common to MIR and FIR, clock first and options last; the derived pages append
// their own after it.
void CPscIrdaPage::AddBaseSummary(std::vector<SummaryItem>& items)
{
    items.push_back({&m_ext, Summary::YesNo});
    items.push_back({&m_divider, Summary::ContinueComma});
    items.push_back({&m_irdaClk, 0});
    items.push_back({&m_modeDivider, Summary::ContinueComma});
    items.push_back({&m_modeFreq, 0});
    items.push_back({&m_duplexOff, Summary::LabelWhenSet});
    items.push_back({&m_duplexOn, Summary::LabelWhenSet});
    items.push_back({&m_sipReq, Summary::LabelWhenSet});
    items.push_back({&m_sipAlways, Summary::LabelWhenSet});
    if (IsB())
        items.push_back({&m_invert, Summary::LabelWhenSet});
}

// ---- MIR ----

void CPscMirPage::DeclareForm(FormBuilder& f)
{
    // The base group has to be declared first, because it creates the clock controls that the
    // frequency below depends on and fixes their place at the top.
    DeclareBase(f, "Master Clock is");
    f.Group("MIR Bit Rate", [&] {
        // The divider takes bits 1..7 of IRMDR and bit 0 holds the rate choice. The step of 4 and
        // the minimum of 8 guide the spin buttons only; Check tests the resulting value.
        f.Number(IDC_MODE_DIVIDER, m_modeDivider, "MIR Divider <8..128, fact.of 4>:", R(CpmPSC::IRMDR), 1, 7,
                 {.offset = 1, .spin = true, .spinStep = 4, .bindLabel = "MIR Divider", .width = 4})
            .spinMin = 8;
        f.Computed(IDC_MODE_FREQ, "MIR Frequency:");
        f.Row([&] {
            f.Static("should be");
            f.RadioGroup([&] {
                f.Radio(IDC_RATE_A, m_rateFull, "1.152 MHz", R(CpmPSC::IRMDR), 0, true, "MIR Baud Rate should be 1.152 MHz");
                f.Radio(IDC_RATE_B, m_rateHalf, "0.576 MHz", R(CpmPSC::IRMDR), 0, false,
                        "MIR Baud Rate should be 0.576 MHz");
            });
            DeclareSet(f);
        });
    });
}

void CPscMirPage::Check(bool current)
{
    const uint32_t d = ModeDivider();
    // Accepts 8, 12, 16 and so on up to 128. A value such as 10 lies in the range but fails
    // because it isn't a multiple of 4.
    SetWarning(IDC_MODE_DIVIDER, current && (d < 8 || d > 128 || d % 4 != 0), {},
               "MIR Divider should be set in range 8..128 and the value should be a factor of 4");
    const double f = ModeFrequencyHz();
    const bool half = m_rateHalf.IsChecked();
    // Ties the warnings of both rate radios to the frequency display, whose derivation shows how
    // the offending value came about.
    for (int id : {IDC_RATE_A, IDC_RATE_B})
        m_psc.ExplainWarningBy(FullId(id), FullId(IDC_MODE_FREQ));
    // Only the selected rate can be flagged, with 10 kHz allowed either way: 1.142 to 1.162 MHz
    // passes for the full rate. An unknown or stopped clock counts as 0 Hz and so raises the
    // warning.
    SetWarning(IDC_RATE_A, current && !half && std::fabs(f - 1152000.0) > psc::kMirTolerance, {},
               "MIR Clock frequency should be set to 1.152 MHz");
    SetWarning(IDC_RATE_B, current && half && std::fabs(f - 576000.0) > psc::kMirTolerance, {},
               "MIR Clock frequency should be set to 0,576 MHz");
}

void CPscMirPage::AddSummary(std::vector<SummaryItem>& items)
{
    AddBaseSummary(items);
    items.push_back({&m_rateFull, Summary::LabelWhenSet});
    items.push_back({&m_rateHalf, Summary::LabelWhenSet});
}

// ---- FIR ----

void CPscFirPage::DeclareForm(FormBuilder& f)
{
    DeclareBase(f, "CDM MCLK is:");
    f.Group("FIR Bit Rate", [&] {
        // The field has four bits, 4..7 of IRFDR. As with MIR, the spin minimum doesn't replace
        // the range test in Check.
        f.Number(IDC_MODE_DIVIDER, m_modeDivider, "FIR Divider <4..16>:", R(CpmPSC::IRFDR), 4, 7,
                 {.offset = 1, .spin = true, .bindLabel = "FIR Divider", .width = 4})
            .spinMin = 4;
        f.Row([&] {
            f.Computed(IDC_MODE_FREQ, "FIR Frequency:");
            f.Warning(IDC_WARN_FREQ, "should be 8 MHz");
            DeclareSet(f);
        });
    });
}

void CPscFirPage::Check(bool current)
{
    const uint32_t d = ModeDivider();
    SetWarning(IDC_MODE_DIVIDER, current && (d < 4 || d > 16), {}, "FIR Divider must be set in range 4..16");
    m_psc.ExplainWarningBy(FullId(IDC_WARN_FREQ), FullId(IDC_MODE_FREQ));
    // Allows 100 kHz around the target, so 7.9 to 8.1 MHz passes. A pin clock has a computed
    // frequency of 0 and is therefore flagged.
    SetWarning(IDC_WARN_FREQ, current && std::fabs(ModeFrequencyHz() - psc::kFirTarget) > psc::kFirTolerance, {},
               "FIR frequency should be set to 8MHz");
}

void CPscFirPage::AddSummary(std::vector<SummaryItem>& items)
{
    AddBaseSummary(items);
}

// ---- interrupts ----

bool CPscIrqPage::Ac97Capable() const
{
    // Limits the AC97 interrupts to the first two controllers, index 0 and 1, of a QuorixB.
    return IsB() && m_psc.Index() <= 1;
}

void CPscIrqPage::DeclareForm(FormBuilder& f)
{
    REGINFO* imr = R(CpmPSC::IMR);
    REGINFO* acr = R(CpmPSC::ACR);
    // The enables live in IMR, the CTS and DCD conditions in ACR, and the RxRDY or FFULL choice in
    // MODEREG1. The summary labels are padded with spaces to 32 characters; keep that width when
    // changing one.
    f.Group("PSC Interrupt Settings && Enable", [&] {
        f.Check(IDC_IPC, m_ipc, "IPC Interrupt Enable", imr, 0, false, "IPC Interrupt                   ");
        f.Check(IDC_CTS, m_cts, "D_CTS High Generates IPC Interrupt", acr, 7, false, "D_CTS High Generates IPC Intr.  ");
        f.Check(IDC_DCD, m_dcd, "D_DCD High Generates IPC Interrupt", acr, 6, false, "D_DCD High Generates IPC Intr.  ");
        f.Check(IDC_RXRDY, m_rxrdy, "RxRDY/FFULL Interrupt Enable", imr, 6, false, "RxRDY/FFULL Interrupt           ");
        f.RadioGroup([&] {
            f.Radio(IDC_RXRDY_SRC, m_rxrdySrc, "RxRDY Generates Interrupt", R(CpmPSC::MODEREG1), 1, true,
                    "RxRDY Generates RxRDY/FFULL Int.");
            f.Radio(IDC_FFULL_SRC, m_ffullSrc, "FFULL Generates Interrupt", R(CpmPSC::MODEREG1), 1, false,
                    "FFULL Generates RxRDY/FFULL Int.");
        });
        f.Check(IDC_TXRDY, m_txrdy, "TxRDY Interrupt", imr, 7, false, "TxRDY Interrupt                 ");
        f.Check(IDC_OVERRUN, m_overrun, "Overrun Error Interrupt", imr, 3, false, "Overrun Error Interrupt         ");
        f.Check(IDC_UNDERRUN, m_underrun, "Underrun Error Interrupt", imr, 4, false, "Underrun Error Interrupt        ");
        f.Check(IDC_BREAK, m_break, "Delta Break Interrupt (UART/SIR only)", imr, 5, false,
                "UART/SIR Delta Break Interrupt  ");
        f.Check(IDC_EOF, m_eof, "Detect End Of Frame Interrupt (MIR/FIR only)", imr, 8, false,
                "MIR/FIR End Of Frame Interrupt  ");
        f.Check(IDC_ERROR, m_error, "PSC Error Interrupt", imr, 9, false, "PSC Combined Interrupt          ");
        f.Static("(Any of: Break, Framing, Parity, Underrun, Overrun sources)", IDC_ERROR_NOTE);
        // The array follows the order on the form, not the bit order: the entries use IMR bits 14,
        // 13, 15 and 12.
        f.Check(IDC_AC97_STATUS, m_ac97[0], "AC97 Status Data Recieved", imr, 14, false, "AC97 Status Data Received Intr. ");
        f.Check(IDC_AC97_OVERRUN, m_ac97[1], "AC97 Status Data Overrun", imr, 13, false, "AC97 Status Data Overrun Intr.  ");
        f.Check(IDC_AC97_SLOT, m_ac97[2], "AC97 Unexpected RX Slot", imr, 15, false, "AC97 Unexpected Slot Rcvd Intr. ");
        f.Check(IDC_AC97_CMD, m_ac97[3], "AC97 Command Send Ready", imr, 12, false, "AC97 Command Send Ready Intr.   ");
    });
    // Applies the visibility and enable rules at once, so the form doesn't start with controls
    // this chip lacks.
    UpdateStates();
}

void CPscIrqPage::UpdateStates()
{
    ShowControl(IDC_ERROR, IsB());
    ShowControl(IDC_ERROR_NOTE, IsB());
    // Bit 15 of SICR counts only in AC97 mode, so both conditions are needed before the four AC97
    // boxes can be used.
    const bool enhanced = m_psc.CurrentMode() == CpmPSC::AC97 && m_psc.SicrBit(15);
    for (int id : {IDC_AC97_STATUS, IDC_AC97_OVERRUN, IDC_AC97_SLOT, IDC_AC97_CMD}) {
        // Visibility depends on the chip and controller index, enabling on the current mode. The
        // boxes can therefore be visible but greyed out.
        ShowControl(id, Ac97Capable());
        EnableControl(id, enhanced);
    }
}

void CPscIrqPage::AddSummary(std::vector<SummaryItem>& items)
{
    // The summary follows the form's order, so the loop stops after RxRDY to let the two source
    // radios follow the interrupt they belong to.
    for (CSetBit* b : {&m_ipc, &m_cts, &m_dcd, &m_rxrdy})
        items.push_back({b, Summary::EnabledDisabled});
    items.push_back({&m_rxrdySrc, Summary::LabelWhenSet});
    items.push_back({&m_ffullSrc, Summary::LabelWhenSet});
    for (CSetBit* b : {&m_txrdy, &m_overrun, &m_underrun, &m_break, &m_eof, &m_error})
        items.push_back({b, Summary::EnabledDisabled});
    for (CSetBit& b : m_ac97)
        items.push_back({&b, Summary::EnabledDisabled});
}
