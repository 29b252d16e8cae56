#pragma once
// The codec and AC97 pages of a serial controller. The codec page runs the serial interface
// as a codec (bit clock and frame sync) or as an SPI master or slave, one sub-page each.
#include "modules/serial/PscPage.h"

#include <array>

class CPscCodecPage : public CPscPage {
public:
    enum : int {
        IDC_CODEC_MODE = 10, IDC_I2S, IDC_CHANNEL, IDC_WARN_PSC6,
        // codec sub-page
        IDC_CODEC_RATE = 20, IDC_CODEC_SETTINGS, IDC_C_EXT, IDC_C_INT, IDC_C_SOURCE, IDC_C_SOURCE_FREQ, IDC_C_BITCLK,
        IDC_C_FRAME, IDC_C_BITDIV, IDC_C_FSDIV, IDC_C_WIDTH, IDC_C_TRUE_I2S, IDC_C_DELAY0, IDC_C_DELAY1, IDC_C_POL0,
        IDC_C_POL1, IDC_C_FS0, IDC_C_FS1, IDC_C_ONE_WORD, IDC_C_MULTI_WORD, IDC_C_MSB, IDC_C_LSB,
        // SPI sub-page
        IDC_SPI_RATE = 50, IDC_SPI_SETTINGS, IDC_S_EXT, IDC_S_INT, IDC_S_SCK, IDC_S_MCLK, IDC_S_DSCKL, IDC_S_DTL_COUNT,
        IDC_S_DTL, IDC_S_IPB, IDC_S_BITDIV, IDC_S_DELAY, IDC_S_POL0, IDC_S_POL1, IDC_S_PHASE0, IDC_S_PHASE1,
        IDC_S_EOF0, IDC_S_EOF1, IDC_S_MSB, IDC_S_LSB,
    };
    // SICR bits 16-17.
    enum : uint32_t { MODE_CODEC = 0, MODE_SPI_MASTER = 3, MODE_SPI_SLAVE = 2 };

    explicit CPscCodecPage(CpmPSC& psc) : CPscPage(psc, CpmPSC::PAGE_CODEC) {}
    void DeclareForm(FormBuilder& f) override;
    void Recalculate() override;
    void UpdateStates() override;
    void Check(bool current) override;
    void OnShow() override;
    void OnRefresh() override;
    void OnControlChanged(CSetCtrl* control) override;
    void AddSummary(std::vector<SummaryItem>& items) override;

    // Data width of the current codec mode: 8, 16, 24 or 32 bits (0 outside codec modes).
    int DataWidth() const;
    uint32_t CodecMode() const;
    bool Internal() const { return m_psc.SicrBit(8); }
    // Codec sub-page clocks, Hz: source, bit clock, frame; the bit clock is 0 on external clocks.
    struct Clocks {
        float source = 0, bit = 0, frame = 0;
        bool fromPsc1 = false;
    };
    Clocks CodecClocks() const;
    // The bit clock in MHz while clocks are generated internally, else 0.
    float BitClockMHz() const;
    // "Set for I2S": asks how, then sets the codec up for I2S audio. False on Cancel.
    bool OnSetI2s();

    CSetMode& CodecModeCtrl() { return m_codecMode; }
    CSetMode& SourceCtrl() { return m_source; }

private:
    // The codec-mode list offers "SPI Slave" in the 8-bit mode only; other values become "Codec".
    void FitCodecMode();
    // The clock bits the codec mode asks for: "SPI Master" sets bit 8 (and clears bit 20 outside
    // the 8-bit mode), "SPI Slave" clears bit 8, "Codec" changes nothing.
    void ApplyCodecModeBits();

    CSetMode m_codecMode, m_channel, m_source;
    // codec sub-page
    CSetBit m_cExt, m_cInt, m_trueI2s, m_delay0, m_delay1, m_pol0, m_pol1, m_fs0, m_fs1, m_oneWord, m_multiWord, m_cMsb,
        m_cLsb;
    CSetValue m_cBitDiv, m_cFsDiv, m_width;
    CSummaryText m_bitClkText{"BitClk Freq."}, m_frameText{"Frame Frequency"};
    // SPI sub-page
    CSetBit m_sExt, m_sInt, m_spiPol0, m_spiPol1, m_phase0, m_phase1, m_eof0, m_eof1, m_sMsb, m_sLsb;
    CSetValue m_sBitDiv, m_sDelay, m_dtl;
    CSummaryText m_sckText{"SCK Freq."}, m_dsckText{"DSCKL Delay"}, m_dtlText{"DTL Delay"};
};

class CPscAc97Page : public CPscPage {
public:
    enum : int { IDC_COLD = 10, IDC_WARM, IDC_ENHANCED, IDC_MSB, IDC_LSB, IDC_NOTE, IDC_SLOTS, IDC_RX = 20, IDC_TX = 40 };
    static constexpr int kSlots = 10; // slots 3 ... 12

    explicit CPscAc97Page(CpmPSC& psc) : CPscPage(psc, CpmPSC::PAGE_AC97) {}
    void DeclareForm(FormBuilder& f) override;
    void UpdateStates() override;
    void Check(bool current) override;
    void OnShow() override;
    void OnControlChanged(CSetCtrl* control) override;
    void AddSummary(std::vector<SummaryItem>& items) override;

    CSetBit& RxSlot(int slot) { return m_rx[static_cast<size_t>(slot - 3)]; }
    CSetBit& TxSlot(int slot) { return m_tx[static_cast<size_t>(slot - 3)]; }

private:
    CSetBit m_cold, m_warm, m_enhanced, m_msb, m_lsb;
    std::array<CSetBit, kSlots> m_rx, m_tx;
};
