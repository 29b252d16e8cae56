#pragma once
// A general-purpose timer: input capture, output compare, PWM, CPU timer, watchdog (GPT0
// only) or a plain GPIO pin, with its times computed from the IP bus clock.
#include "forms/InterruptRows.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "forms/SummaryText.h"
#include "modules/pins/PinInfoQuery.h"
#include "modules/pins/PinMuxQuery.h"

#include <cstdint>
#include <string>

class CpmGPT : public CModule, public ITimerPinInfo {
public:
    enum : int { OCPW, CAPTYP, CNTRL, MODSEL, PRESCL, CNT, WIDTH, PWMOP, REG_COUNT };
    enum : int {
        IDC_MODE = 1001,
        IDC_PRESCALER,
        IDC_INC_FREQ,
        IDC_COUNT,
        IDC_PERIOD,
        IDC_FREQ,
        IDC_COUNTER_ENABLE,
        IDC_INT_ENABLE,
        IDC_STOP,
        IDC_CONTINUOUS,
        IDC_GPIO_MODE,
        IDC_OPEN_DRAIN,
        IDC_IC_TYPE,
        IDC_OC_TYPE,
        IDC_PULSE_SETTING,
        IDC_PULSE_WIDTH,
        IDC_ON_TIME,
        IDC_OFF_TIME,
        IDC_ON_OFF_TIMES,
        IDC_POLARITY_ON,
        IDC_POLARITY_OFF,
        IDC_IRQ_GROUP = 1030,
        IDC_WARN_PINS = PIN_WARNING_ID,
        IDC_WARN_WATCHDOG = 1512,
        kIrqRowId = 0x100,
    };
    // Timer mode positions of the "Timer Mode" list.
    enum Mode : int { MODE_DISABLED, MODE_INPUT_CAPTURE, MODE_OUTPUT_COMPARE, MODE_PWM, MODE_CPU, MODE_WATCHDOG };
    // The main interrupt source of timer n is kFirstIrqSource + n.
    static constexpr int kFirstIrqSource = 9;

    // What the displays are computed from: the IP bus clock and the field values as shown.
    struct Inputs {
        float ipbMHz = 0;
        int mode = MODE_DISABLED;
        uint32_t prescaler = 1; // 1..65536
        uint32_t count = 1;     // 1..65536
        uint32_t pulse = 1;     // 1..256
        uint32_t onTime = 0;    // 0..65535
    };
    struct Result {
        float increment = 0, frequency = 0, period = 0, pulseWidth = 0; // Hz and seconds
        float timer = 0;       // F / count, whatever the mode
        int offTime = 0;       // PWM "OFF" time in prescaled clocks
        std::string offText;   // "750", "0 (never)"
        std::string onOffText; // "250 us / 750 us", "Always "ON"", "n/a"
    };
    static Result Compute(const Inputs& in);

    // Mode position from the two registers (field 5..7 counts as 4, watchdog bit on 4 is 5),
    // and the register fields that store a position.
    static int ModePosition(uint32_t modsel, uint32_t cntrl);
    static void StoreModePosition(int position, uint32_t& modsel, uint32_t& cntrl);
    // "GPIO Mode Type" position from MODSEL_INIT.
    static int GpioModePosition(uint32_t modsel);
    static const char* ModeText(int position);
    // The pins a timer needs of the multiplexer.
    static PinRequirement Requirement(int timer);

    CpmGPT(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmGPT() override;

    int Timer() const { return m_timer; }
    int Mode() const;
    Inputs CurrentInputs() const;
    const Result& LastComputed() const { return m_result; }

    // ---- what the multiplexer asks ----
    std::string DescribeTimerPin() override;

    // ---- module operations ----
    void DeclareForm(FormBuilder& f) override;
    void UpdateControlStates() override;
    void Recalculate() override;
    void CheckConsistency() override;
    void AfterLoad() override;
    void ComposeSummary() override;

    CSetMode& ModeControl() { return m_mode; }
    CInterruptRow& IrqRow() { return m_irq; }

private:
    void SetDerivations(const Inputs& in, const Result& r);

    int m_timer = 0;
    Result m_result;
    CSetMode m_mode, m_gpioMode, m_icType, m_ocType;
    CSetValue m_prescaler, m_count, m_pulse, m_onTime;
    CSetBit m_counterEnable, m_intEnable, m_stop, m_continuous, m_openDrain, m_polarityOn, m_polarityOff;
    CSummaryText m_incText{"Increment Frequency"}, m_periodText{"Expiration Time"}, m_pulseText{"Pulse Width"},
        m_onOffText{"PWM ON/OFF Times"};
    CMainIrqRow m_irq;
};
