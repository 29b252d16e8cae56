#include "modules/network_storage/dialogs/PhyRegDlg.h"

#include "core/TextUtil.h"
#include "core/UserInteraction.h"
#include "modules/network_storage/CpmETH.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace ormix;

CPhyRegDlg::CPhyRegDlg(uint32_t reg, uint32_t value, QWidget* parent) : QDialog(parent), m_reg(reg), m_value(value)
{
    setWindowTitle(QStringLiteral("Custom PHY Register Value"));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_index = new QLineEdit(QString::number(reg), this);
    m_valueEdit = new QLineEdit(QString::fromStdString(StrFormat("0x%04x", value)), this);
    form->addRow(QStringLiteral("PHY register index <0..31>:"), m_index);
    form->addRow(QStringLiteral("PHY register value (16bit):"), m_valueEdit);
    top->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPhyRegDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);
}

void CPhyRegDlg::accept()
{
    uint32_t reg = 0, value = 0;
    const std::string message =
        CpmETH::CheckEntry(m_index->text().toStdString(), m_valueEdit->text().toStdString(), reg, value);
    if (!message.empty()) {
        ShowMessage(message, MsgIcon::Warning);
        (message.find("number between") != std::string::npos ? m_valueEdit : m_index)->setFocus();
        return;
    }
    m_reg = reg;
    m_value = value;
    QDialog::accept();
}
