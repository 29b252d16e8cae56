#pragma once
// The ATA calculator windows: the timing table of one family for any clock the user types.
// They only show; nothing in the project changes.
#include "modules/network_storage/AtaTiming.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QSpinBox;

class CAtaTimingDlg : public QDialog {
public:
    CAtaTimingDlg(ata::Family family, float ipbMHz, uint32_t holdStates, QWidget* parent = nullptr);

    static const char* Title(ata::Family family);

    QComboBox* ClockList() const { return m_clock; }
    QSpinBox* HoldStates() const { return m_hold; } // PIO only
    // The shown texts, for a parameter or register row and a mode column.
    std::string ActualText(int param, int mode) const;
    std::string StandardText(int param, int mode) const; // UDMA only
    std::string RegisterText(int reg, int mode) const;
    bool ClockValid() const { return m_valid; }

private:
    void Recompute();
    QLabel* Cell(const std::vector<std::vector<QLabel*>>& cells, int row, int mode) const;

    ata::Family m_family;
    float m_mhz = 0;
    bool m_valid = true;
    QComboBox* m_clock = nullptr;
    QSpinBox* m_hold = nullptr;
    std::vector<std::vector<QLabel*>> m_actual, m_standard, m_regs;
};
