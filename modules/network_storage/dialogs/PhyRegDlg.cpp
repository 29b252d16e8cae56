/*
 * Edits one PHY register number and its value as text. Typing and the spin buttons change only the
 * two fields; accept has CpmETH::CheckEntry parse them and copies the results to the members when
 * the entry is good. Register and Value thus keep the constructor's arguments until then, also
 * after Cancel.
 */
#include "modules/network_storage/dialogs/PhyRegDlg.h"

#include "core/TextUtil.h"
#include "core/UserInteraction.h"
#include "forms/SetCtrl.h"
#include "modules/network_storage/CpmETH.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ormix;

CPhyRegDlg::CPhyRegDlg(uint32_t reg, uint32_t value, QWidget* parent) : QDialog(parent), m_reg(reg), m_value(value)
{
    setWindowTitle(QStringLiteral("Custom PHY Register Value"));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The index is shown in decimal and the value as at least four hex digits, so 26 appears as
    // 0x001a.
    m_index = new QLineEdit(QString::number(reg), this);
    m_valueEdit = new QLineEdit(QString::fromStdString(StrFormat("0x%04x", value)), this);
    // The index with spin buttons from 1 to 31; typed values 0 to 31 are read.
    auto* indexRow = new QWidget(this);
    auto* hl = new QHBoxLayout(indexRow);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(0);
    hl->addWidget(m_index);
    auto* spin = new QWidget(indexRow);
    auto* vl = new QVBoxLayout(spin);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    m_up = new QToolButton(spin);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(spin);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        // Without focus of their own, the buttons leave the keyboard focus in the field while they
        // are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMaximumHeight(12);
        vl->addWidget(b);
    }
    hl->addWidget(spin);
    auto step = [this](int direction) {
        m_index->setText(QString::fromStdString(SpinText(m_index->text().toStdString(), 1, 31, direction)));
    };
    // The step lambda is copied into each connection, because the local one ends with the
    // constructor.
    connect(m_up, &QToolButton::clicked, this, [step] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [step] { step(-1); });
    form->addRow(QStringLiteral("PHY register index <0..31>:"), indexRow);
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
        // The field to correct is chosen by the wording of the message: "number between" means the
        // value, anything else the index. A change to CheckEntry's texts must keep this phrase
        // apart.
        QLineEdit* field = message.find("number between") != std::string::npos ? m_valueEdit : m_index;
        field->setFocus();
        field->selectAll();
        return;
    }
    // Stored before the dialog closes, so that whoever reacts to the acceptance already reads the
    // new values.
    m_reg = reg;
    m_value = value;
    QDialog::accept();
}
