#pragma once
// One CAN controller: operation bits, acceptance filters, interrupt sources and the bit timing,
// which it can search for a wanted baud rate within the controller's timing rules.
#include "forms/InterruptRows.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "forms/SetEditText.h"
#include "forms/SummaryText.h"
#include "modules/serial/CanBitTiming.h"
#include "modules/pins/PinMuxQuery.h"

#include <array>
#include <string>
#include <vector>

// The editable "Baud rate:" list: its text is the wanted rate the user types, or the rate the
// settings give. It belongs to no register.
class CSetBaudText : public CSetEditText {
public:
    void SetText(const std::string& text);

protected:
    std::string StoredText() const override { return m_text; }
    // A typed rate is only a wish until a button is pressed: nothing to write or announce.
    void StoreText(const std::string& text) override { m_text = text; }

private:
    std::string m_text;
};

class CpmOSCAN : public CModule {
public:
    enum : int {
        CANCTL0, CANCTL1, CANBTR0, CANBTR1, CANIDAC, CANRIER,
        CANIDAR0, CANIDMR0 = CANIDAR0 + 8, REG_COUNT = CANIDMR0 + 8
    };
    enum : int {
        IDC_ENABLE = 1001, IDC_WAIT_STOP, IDC_WAKEUP, IDC_WAKEUP_FILTER, IDC_TIMESTAMP,
        IDC_ONE_SAMPLE, IDC_THREE_SAMPLES, IDC_LOOPBACK, IDC_LISTEN_ONLY,
        IDC_FILTER_MODE = 1020, IDC_FILTER_NOTE1, IDC_FILTER_NOTE2,
        IDC_PAGE_32 = 1025, IDC_PAGE_16, IDC_PAGE_8,
        IDC_CLK_IPB = 1030, IDC_CLK_EXTAL, IDC_SERIAL_CLOCK, IDC_QUANTUM, IDC_PRESCALER, IDC_BAUD,
        IDC_CALC_PARAMS, IDC_CALC_BAUD, IDC_SYNC_SEG, IDC_TSEG1, IDC_TSEG2, IDC_SJW, IDC_TIMING_LIST,
        IDC_INT_WAKEUP = 1050, IDC_INT_OVERRUN, IDC_INT_RX_FULL, IDC_INT_STATUS, IDC_RX_CONDITION, IDC_TX_CONDITION,
        // Filter fields: acceptance k and mask k of each page.
        IDC_ACC32 = 1100, IDC_MASK32 = 1110, IDC_ACC16 = 1120, IDC_MASK16 = 1130, IDC_ACC8 = 1140, IDC_MASK8 = 1150,
        IDC_WARN_TIMING = 1345, // the bit-timing graph
        IDC_WARN_PINS = PIN_WARNING_ID,
        IDC_WARN_CLOCK_SOURCE = 1512,
    };

    using Timing = can::Timing;
    using Rule = can::Rule;
    using TimingRow = can::TimingRow;

    CpmOSCAN(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmOSCAN() override;

    // The field a failing timing rule names.
    static int RuleField(Rule r);

    // ---- this controller ----
    int Index() const { return m_index; }
    Timing CurrentTiming() const;
    bool UsesIpBusClock() const;
    // MHz of the chosen clock source, before the prescaler.
    float SourceClockMHz() const;
    double SerialClockMHz() const;
    double BaudRate() const;
    PinRequirement PinList() const;
    CpmOSCAN* OtherController() const;

    // Fills the timing list for the rate in the "Baud rate:" field and selects (and applies) the
    // row of the current prescaler and, unless byPrescaler, of all current settings.
    bool SearchForWantedRate(bool byPrescaler);
    // The two buttons.
    void CalculateParameters();
    void CalculateBaudRate();
    // A row chosen in the list: its settings are taken over.
    void ApplyTimingRow(int row);
    void SortTimingRows(int column);
    const std::vector<TimingRow>& TimingRows() const { return m_rows; }
    int SelectedTimingRow() const { return m_selected; }
    int SortColumn() const { return m_sortColumn; }
    // The words of the acceptance filter page: 0, 1 acceptance, 2, 3 masks.
    uint32_t FilterWord(int word) const;
    void SetFilterWord(int word, uint32_t value);
    int FilterMode() const;

    CSetBaudText& BaudControl() { return m_baud; }
    const std::string& BaudSummaryText() const { return m_baudSummary.Text(); }

    // ---- module operations ----
    void DeclareForm(FormBuilder& f) override;
    void OnFormCreated() override;
    void Recalculate() override;
    void UpdateControlStates() override;
    void Validate() override;
    void CheckConsistency() override;

private:
    Rule ShowBaudRate(bool report);
    void ShowClocks();
    // The chosen clock source as a term of the derivations.
    DerivationTerm SourceTerm() const;
    void SelectRow(int row);
    void FillTimingListWidget();
    void UpdateGraph(Rule rule);

    int m_index = 0;
    std::vector<TimingRow> m_rows;
    int m_selected = -1;
    int m_sortColumn = 0;
    std::string m_shownBaud; // the computed text last put into the "Baud rate:" field

    CSetBit m_enable, m_waitStop, m_wakeup, m_wakeupFilter, m_timestamp, m_oneSample, m_threeSamples, m_loopback,
        m_listenOnly;
    CSetMode m_filterMode;
    std::array<CSetValue, 2> m_acc32, m_mask32;
    std::array<CSetValue, 4> m_acc16, m_mask16;
    std::array<CSetValue, 8> m_acc8, m_mask8;
    CSetBit m_clkIpb, m_clkExtal;
    CSetValue m_prescaler, m_tseg1, m_tseg2, m_sjw;
    CSetBaudText m_baud;
    CSummaryText m_baudSummary{"Baudrate"};
    CSetBit m_intWakeup, m_intOverrun, m_intRxFull, m_intStatus;
    CSetMode m_rxCondition, m_txCondition;
    CPeripheralIrqRow m_irqRow;
};
