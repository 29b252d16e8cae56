#pragma once
// "Custom PHY Register Value": one register write the start-up code performs over MII.
#include <QDialog>

#include <cstdint>

class QLineEdit;
class QToolButton;

class CPhyRegDlg : public QDialog {
public:
    CPhyRegDlg(uint32_t reg, uint32_t value, QWidget* parent = nullptr);

    uint32_t Register() const { return m_reg; }
    uint32_t Value() const { return m_value; }
    QLineEdit* IndexEdit() const { return m_index; }
    QLineEdit* ValueEdit() const { return m_valueEdit; }
    // The index field's spin buttons (1 to 31).
    QToolButton* IndexUp() const { return m_up; }
    QToolButton* IndexDown() const { return m_down; }

    // OK: the entry is checked first; a refused entry keeps the dialog open.
    void accept() override;

private:
    uint32_t m_reg;
    uint32_t m_value;
    QLineEdit* m_index = nullptr;
    QLineEdit* m_valueEdit = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};
