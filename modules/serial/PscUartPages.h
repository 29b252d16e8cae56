/*
 * Declares the settings pages of one serial controller, each a CPscPage tied to a CpmPSC and a
 * page number. A page holds its controls as members and plugs into the base class by overriding
 * the calls that declare the form, recalculate, update states and add summary items. The UART and
 * SIR pages embed the same handshake block. The MIR and FIR pages inherit their clock, divider and
 * "Set" handling from CPscIrdaPage, which reaches back into them through Search for the divider
 * search that fits the mode. The interrupt page holds only check bits and overrides no
 * recalculation.
 */
#pragma once
// The UART, IrDA (SIR, MIR, FIR) and interrupt pages of a serial controller.
#include "modules/serial/PscPage.h"
#include "modules/serial/PscRates.h"

#include <array>

// RxRTS, TxRTS and TxCTS: the handshake radio pairs the UART and SIR pages share.
struct PscHandshake {
    CSetBit rxNone, rxFifo, txNone, txAuto, ctsNone, ctsCheck;
    // The caller supplies the first control id and the caption of the automatic TxRTS choice, so
    // one block can serve two pages with different wording.
    void Declare(FormBuilder& f, CpmPSC& psc, int firstId, const char* txAutoCaption);
    void AddSummary(std::vector<SummaryItem>& items);
};

class CPscUartPage : public CPscPage {
public:
    enum : int {
        // IDC_HANDSHAKE is fixed at 30 while the ids before it count up from kBitRateFirst. A new
        // id must keep that run below 30, because an enum accepts duplicate values silently.
        IDC_CLOCK = kBitRateFirst, IDC_COUNTER, IDC_BAUD, IDC_IPB, IDC_CHANNEL, IDC_PARITY, IDC_BITS, IDC_STOP, IDC_STOP_LEN,
        IDC_EOF_CAPTION, IDC_EOF_ON, IDC_EOF_OFF, IDC_HANDSHAKE = 30
    };
    explicit CPscUartPage(CpmPSC& psc) : CPscPage(psc, CpmPSC::PAGE_UART) {}
    void DeclareForm(FormBuilder& f) override;
    void Recalculate() override;
    void UpdateStates() override;
    void AddSummary(std::vector<SummaryItem>& items) override;

    CSetMode& ClockCtrl() { return m_clock; }
    CSetValue& CounterCtrl() { return m_counter; }

private:
    CSetMode m_clock, m_channel, m_parity, m_bits, m_stop;
    CSetValue m_counter;
    CSetBit m_eofOn, m_eofOff;
    PscHandshake m_hs;
    CSummaryText m_baud{"UART Baud Rate"}, m_length{"Length"};
};

class CPscSirPage : public CPscPage {
public:
    enum : int {
        IDC_CLOCK = kBitRateFirst, IDC_COUNTER, IDC_BAUD, IDC_IPB, IDC_TIMER, IDC_PULSE, IDC_PULSE_16US, IDC_PULSE_3_16,
        IDC_SET, IDC_DUPLEX_OFF, IDC_DUPLEX_ON, IDC_EOF, IDC_INVERT, IDC_HANDSHAKE = 30
    };
    explicit CPscSirPage(CpmPSC& psc) : CPscPage(psc, CpmPSC::PAGE_SIR) {}
    void DeclareForm(FormBuilder& f) override;
    void Recalculate() override;
    void UpdateStates() override;
    void Check(bool current) override;
    void AddSummary(std::vector<SummaryItem>& items) override;

    // "Set": offers the timer values nearest 1.6 us and writes the chosen one.
    void OnSetTimer();
    float PulseSeconds() const;
    // Reads the radio button directly, so the answer follows the current form choice and not a
    // stored copy.
    bool PulseIs16us() const { return m_pulse16.IsChecked(); }

private:
    CSetMode m_clock;
    CSetValue m_counter, m_timer;
    CSetBit m_pulse16, m_pulse316, m_duplexOff, m_duplexOn, m_eof, m_invert;
    PscHandshake m_hs;
    CSummaryText m_baud{"SIR Baud Rate"}, m_pulse{"SIR Pulse Width"};
};

// What the MIR and FIR pages share: the IrDA clock, its divider, duplex, SIP and inversion.
class CPscIrdaPage : public CPscPage {
public:
    enum : int {
        // The shared controls run from 10 to 19 and the mode divider block restarts at 30. Forms
        // and links address controls by these numbers, so add new ids without shifting the
        // existing ones.
        IDC_EXT = 10, IDC_ORIGIN, IDC_DIVIDER, IDC_IRDA_CLK, IDC_SOURCE, IDC_DUPLEX_OFF, IDC_DUPLEX_ON, IDC_SIP_REQ,
        IDC_SIP_ALWAYS, IDC_INVERT,
        IDC_MODE_DIVIDER = 30, IDC_MODE_FREQ, IDC_RATE_A, IDC_RATE_B, IDC_SET, IDC_WARN_FREQ
    };
    using CPscPage::CPscPage;
    // Neither MIR nor FIR overrides this or UpdateStates, so a change here acts on both pages.
    void Recalculate() override;
    void UpdateStates() override;

    // The clock the IrDA divider divides (Hz); false in the external pin state.
    bool Source(float& hz) const;
    float IrdaClockHz() const;
    float ModeFrequencyHz() const;
    // Hands out the register value as it stands, with no offset added to turn it into a ratio.
    uint32_t ModeDivider() const { return m_modeDivider.GetRegisterValue(); }
    // "Set": offers divider pairs for the page's rate and writes the chosen one.
    void OnSet();
    // Being pure virtual, this keeps CPscIrdaPage abstract and lets the shared code stay free of
    // mode-specific rates.
    virtual psc::IrdaSearch Search() const = 0;
    CSetValue& DividerCtrl() { return m_divider; }
    CSetValue& ModeDividerCtrl() { return m_modeDivider; }

protected:
    // The base class does not override DeclareForm, so the derived pages' DeclareForm is where the
    // shared controls have to be brought in.
    void DeclareBase(FormBuilder& f, const char* sourceCaption);
    void DeclareSet(FormBuilder& f);
    void AddBaseSummary(std::vector<SummaryItem>& items);
    CSetBit m_ext, m_duplexOff, m_duplexOn, m_sipReq, m_sipAlways, m_invert;
    CSetValue m_divider, m_modeDivider;
    CSummaryText m_irdaClk{"IrDA Clk Frequency"}, m_modeFreq{"Frequency"};
};

class CPscMirPage : public CPscIrdaPage {
public:
    // The base initialises m_modeFreq with the neutral caption "Frequency"; it is replaced here,
    // after the base is built, so that MIR and FIR entries can be told apart.
    explicit CPscMirPage(CpmPSC& psc) : CPscIrdaPage(psc, CpmPSC::PAGE_MIR) { m_modeFreq = CSummaryText("MIR Frequency"); }
    void DeclareForm(FormBuilder& f) override;
    void Check(bool current) override;
    void AddSummary(std::vector<SummaryItem>& items) override;
    // The rate button is read at each call, so a search follows a rate changed since the last one.
    // The argument is true for the half rate.
    psc::IrdaSearch Search() const override { return psc::MirSearch(m_rateHalf.IsChecked()); }

private:
    CSetBit m_rateFull, m_rateHalf;
};

class CPscFirPage : public CPscIrdaPage {
public:
    explicit CPscFirPage(CpmPSC& psc) : CPscIrdaPage(psc, CpmPSC::PAGE_FIR) { m_modeFreq = CSummaryText("FIR Frequency"); }
    void DeclareForm(FormBuilder& f) override;
    void Check(bool current) override;
    void AddSummary(std::vector<SummaryItem>& items) override;
    psc::IrdaSearch Search() const override { return psc::FirSearch(); }
};

class CPscIrqPage : public CPscPage {
public:
    enum : int {
        IDC_IPC = 10, IDC_CTS, IDC_DCD, IDC_RXRDY, IDC_RXRDY_SRC, IDC_FFULL_SRC, IDC_TXRDY, IDC_OVERRUN, IDC_UNDERRUN,
        IDC_BREAK, IDC_EOF, IDC_ERROR, IDC_ERROR_NOTE, IDC_AC97_STATUS, IDC_AC97_OVERRUN, IDC_AC97_SLOT, IDC_AC97_CMD
    };
    explicit CPscIrqPage(CpmPSC& psc) : CPscPage(psc, CpmPSC::PAGE_IRQ) {}
    void DeclareForm(FormBuilder& f) override;
    void UpdateStates() override;
    void AddSummary(std::vector<SummaryItem>& items) override;
    // Null means that this page states no pin requirement of its own.
    const PinRequirement* Pins() const override { return nullptr; }
    // PSC1 and PSC2 on QuorixB have the AC97 status interrupts.
    bool Ac97Capable() const;

private:
    CSetBit m_ipc, m_cts, m_dcd, m_rxrdy, m_rxrdySrc, m_ffullSrc, m_txrdy, m_overrun, m_underrun, m_break, m_eof, m_error;
    // Four bits, matching the four ids from IDC_AC97_STATUS to IDC_AC97_CMD.
    std::array<CSetBit, 4> m_ac97;
};
