#pragma once
// ATA disk interface: the modes the start-up code uses or detects, drive detection, the PCI
// arbiter share and the timing registers of every mode, computed from the IP bus clock.
#include "forms/InterruptRows.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "modules/network_storage/AtaTiming.h"

#include <functional>

class CpmATA : public CModule {
public:
    enum : int {
        CONFIG, SHARE_COUNT, PIO_MODE, MDMA_MODE, UDMA_MODE, DETECT_SKIP0, DETECT_SKIP1, DETECT_TIMEOUT,
        PIO_ADDEDCOUNT, PIO_TIMING, // PIO1/PIO2 of modes 0..4
        MDMA_TIMING = PIO_TIMING + 10, // MDMA1/MDMA2 of modes 0..2
        UDMA_TIMING = MDMA_TIMING + 6, // UDMA1..UDMA5 of modes 0..2
        REG_COUNT = UDMA_TIMING + 15
    };
    enum : int {
        IDC_SHARE_COUNT = 1001,
        IDC_DRIVE_IRQ,
        IDC_PIO_MODE,
        IDC_PIO_ADDED,
        IDC_MDMA_MODE,
        IDC_UDMA_MODE,
        IDC_PIO_CALC,
        IDC_MDMA_CALC,
        IDC_UDMA_CALC,
        IDC_WHEN_DETECTING,
        IDC_SKIP0,
        IDC_SKIP1,
        IDC_TIMEOUT,
        IDC_CLAMP_PIO = 1020, // + family: a timing that does not fit its register
        IDC_GPIO_LINE = 1511,
    };
    static constexpr uint32_t kDetect = 0xFF;

    CpmATA(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmATA() override;

    void DeclareForm(FormBuilder& f) override;
    void Recalculate() override;
    void UpdateControlStates() override;
    void CheckConsistency() override;

    // The first timing register of a mode.
    static int TimingRegister(ata::Family f, int mode);
    // 0xFF (detect) or the chosen mode.
    uint32_t ChosenMode(ata::Family f) const;
    bool Detecting() const;
    uint32_t AddedHoldStates() const { return Reg(PIO_ADDEDCOUNT).value; }
    // IP bus clock in MHz from the clock module, 0 without one.
    float IpbMHz() const;
    // The clamp warning's text of a family, empty when every used count fits.
    std::string ClampText(ata::Family f) const;

    // Opens a calculator window over the form (modal).
    void OpenCalculator(ata::Family f);
    // The calculator window the editor installs (the timing table of one family for any clock
    // the user types); none in batch runs.
    using Calculator = std::function<void(QWidget* parent, ata::Family family, float ipbMHz, uint32_t holdStates)>;
    static void SetCalculator(Calculator calculator);

private:
    CSetValue m_shareCount, m_added, m_timeout;
    CSetBit m_driveIrq, m_skip0, m_skip1;
    CSetMode m_pioMode, m_mdmaMode, m_udmaMode;
    CPeripheralIrqRow m_irqRow{7, 0x100};
};
