#pragma once
// The dedicated SPI controller: operation, clock divisor and the four SPI pins, with a table of
// the function the controller gives each pin under the current settings.
#include "forms/InterruptRows.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "forms/SummaryText.h"
#include "modules/pins/PinMuxQuery.h"

#include <array>
#include <string>

class CpmSPI : public CModule {
public:
    enum : int { SPICR1, SPICR2, SPIBR, SPIPORT, SPIDDR, REG_COUNT };
    // Pins in the order of the form's table.
    enum Pin : int { MISO, MOSI, SCK, SS, PIN_COUNT };
    enum : int {
        IDC_ENABLE = 1001, IDC_SLAVE, IDC_MASTER, IDC_BIDIR, IDC_SS_OE, IDC_STOP_WAIT, IDC_INT_ENABLE, IDC_DIVISOR,
        IDC_CLOCK, IDC_POL_HIGH, IDC_POL_LOW, IDC_PHASE_HALF, IDC_PHASE_BEGIN, IDC_MSB, IDC_LSB,
        IDC_DIR_BASE = 1020,  // + pin
        IDC_LOW_BASE = 1030,  // + pin
        IDC_HIGH_BASE = 1040, // + pin
        IDC_ICTL_GROUP = 1050,
        IDC_FUNC_BASE = 1504, // + pin: the function texts, also the pins' direction warnings
        IDC_WARN_GPIO = PIN_WARNING_ID,
    };
    static constexpr int kDivisorItems = 64;

    // The divisor list: item v holds P = v & 7 and R = v >> 3.
    static uint32_t Divisor(int item);
    static std::string DivisorText(int item);
    static int ItemOfRegister(uint32_t spibr);
    static uint32_t StoreItem(uint32_t spibr, int item);
    // The list item of the smallest divisor whose SPI clock does not exceed maxHz, the first of
    // equal divisors; -1 when even the largest divisor is too fast or the clock is 0.
    static int FindItem(double ipbHz, double maxHz);

    struct PinState {
        bool enabled = false, master = false, bidirectional = false, ssOutput = false;
        std::array<bool, PIN_COUNT> output{};
    };
    // What the controller makes of each pin; "ERROR: ..." marks a driven pin set as input.
    static std::array<std::string, PIN_COUNT> PinFunctions(const PinState& s);
    static const char* PinName(int pin);
    static std::string DirectionWarning(int pin);

    CpmSPI(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmSPI() override;

    void DeclareForm(FormBuilder& f) override;
    void Recalculate() override;
    void Validate() override;
    void CheckConsistency() override;
    void OnControlChanged(CSetCtrl* control) override;

    PinState CurrentPins() const;
    const std::array<std::string, PIN_COUNT>& Functions() const { return m_functions; }
    // The SPI clock in Hz (0 without an IP bus clock).
    double SpiClockHz() const;

private:
    void RefreshPinFunctions();
    bool Bit(int reg, int bit) const;
    static int PinBit(int pin) { return 7 - pin; }

    CSetBit m_enable, m_slave, m_master, m_bidir, m_ssOe, m_stopWait, m_intEnable;
    CSetMode m_divisor;
    CSetBit m_polHigh, m_polLow, m_phaseHalf, m_phaseBegin, m_msb, m_lsb;
    std::array<CSetBit, PIN_COUNT> m_dir, m_low, m_high;
    CSummaryText m_clockText{"SPI Clock"};
    std::array<std::string, PIN_COUNT> m_functions;
    CPeripheralIrqRow m_modfRow{13, 0x100};
    CPeripheralIrqRow m_spifRow{14, 0x200};
};
