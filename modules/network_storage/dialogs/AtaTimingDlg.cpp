/*
 * Shows the timing tables of one ATA family and refills them whenever the clock text or the hold
 * states change. The constructor asks ata::Calculate for headings and row labels, builds the grids
 * with empty cells and connects the inputs. Recompute then calculates again from the inputs and
 * writes the texts into the cells, both at the start and after each change. The text getters read
 * the labels back through Cell, so they return just what is on screen.
 */
#include "modules/network_storage/dialogs/AtaTimingDlg.h"

#include "controls/Colors.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A table of labelled rows under mode headings; the cells come back for later texts.
QGroupBox* Table(const QString& title, const std::vector<std::string>& headings, const std::vector<std::string>& rows,
                 std::vector<std::vector<QLabel*>>& cells, QWidget* parent)
{
    // The box is the Qt parent of the labels and deletes them with itself; the cells vector only
    // borrows the pointers.
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    // Row 0 and column 0 of the grid hold the headings and labels, so cell [r][m] sits at grid
    // position r + 1, m + 1.
    for (size_t m = 0; m < headings.size(); ++m)
        grid->addWidget(new QLabel(Q(headings[m]), box), 0, static_cast<int>(m) + 1, Qt::AlignRight);
    cells.assign(rows.size(), {});
    for (size_t r = 0; r < rows.size(); ++r) {
        grid->addWidget(new QLabel(Q(rows[r]), box), static_cast<int>(r) + 1, 0);
        for (size_t m = 0; m < headings.size(); ++m) {
            auto* cell = new QLabel(box);
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Reserves room for this long error text, so that a column does not change width when
            // the clock changes.
            cell->setMinimumWidth(cell->fontMetrics().horizontalAdvance(QStringLiteral("ERR (>255)  ")));
            grid->addWidget(cell, static_cast<int>(r) + 1, static_cast<int>(m) + 1);
            cells[r].push_back(cell);
        }
    }
    return box;
}

} // namespace

const char* CAtaTimingDlg::Title(ata::Family family)
{
    switch (family) {
    case ata::Family::PIO:
        return "ATA PIO Mode Timing";
    case ata::Family::MDMA:
        return "ATA Multiword DMA (MDMA) Mode Timing";
    case ata::Family::UDMA:
        // UDMA leaves the switch and shares the final return, which also gives a title to a value
        // outside the enum.
        break;
    }
    return "ATA Ultra DMA (UDMA) Mode Timing";
}

CAtaTimingDlg::CAtaTimingDlg(ata::Family family, float ipbMHz, uint32_t holdStates, QWidget* parent)
    : QDialog(parent), m_family(family), m_mhz(ipbMHz)
{
    setWindowTitle(Title(family));
    setModal(true);
    auto* top = new QVBoxLayout(this);

    auto* clockRow = new QHBoxLayout;
    clockRow->addWidget(new QLabel(QStringLiteral("IPB Clock:"), this));
    m_clock = new QComboBox(this);
    m_clock->setEditable(true);
    m_clock->addItems({QStringLiteral("33 MHz"), QStringLiteral("66 MHz"), QStringLiteral("132 MHz")});
    // Replaces the preset that addItems selected with the caller's clock. The change signal is not
    // connected yet, so Recompute does not run on tables that do not exist.
    m_clock->setEditText(Q(ata::ClockText(ipbMHz)));
    clockRow->addWidget(m_clock);
    clockRow->addStretch();
    top->addLayout(clockRow);
    // For the other families m_hold stays null, which later code tests before using it.
    if (family == ata::Family::PIO) {
        auto* holdRow = new QHBoxLayout;
        holdRow->addWidget(new QLabel(QStringLiteral("Number hold states to be added to all times:"), this));
        m_hold = new QSpinBox(this);
        m_hold->setRange(0, 255);
        // Limited while still unsigned: 300 becomes 255, and a huge value cannot turn negative in
        // the cast.
        m_hold->setValue(static_cast<int>(holdStates > 255 ? 255 : holdStates));
        holdRow->addWidget(m_hold);
        holdRow->addStretch();
        top->addLayout(holdRow);
    }

    // Only the headings and labels of this result are used; Recompute supplies the values.
    const ata::CalcTable t = ata::Calculate(family, ipbMHz, holdStates);
    // m_standard is filled only here. For PIO and MDMA it stays empty, and Recompute and
    // StandardText rely on that.
    if (family == ata::Family::UDMA) {
        auto* row = new QHBoxLayout;
        row->addWidget(Table(QStringLiteral("ATA standard values"), t.modeHeadings, t.paramLabels, m_standard, this));
        row->addWidget(Table(QStringLiteral("Actual Quorix values"), t.modeHeadings, t.paramLabels, m_actual, this));
        top->addLayout(row);
    } else {
        top->addWidget(Table(QString(), t.modeHeadings, t.paramLabels, m_actual, this));
    }
    top->addWidget(Table(QString(), t.modeHeadings, t.regLabels, m_regs, this));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);

    // Connected after all tables are built, because Recompute writes to them. The direct call
    // below fills them for the first time.
    connect(m_clock, &QComboBox::currentTextChanged, this, [this] { Recompute(); });
    if (m_hold)
        connect(m_hold, qOverload<int>(&QSpinBox::valueChanged), this, [this] { Recompute(); });
    Recompute();
}

void CAtaTimingDlg::Recompute()
{
    float mhz = 0;
    m_valid = ata::ParseClock(m_clock->currentText().toStdString(), mhz);
    // An unreadable clock is calculated as 0 MHz, whatever ParseClock left in mhz.
    if (!m_valid)
        mhz = 0;
    if (QLineEdit* e = m_clock->lineEdit()) {
        QPalette p = e->palette();
        // The colour constant keeps red in its low byte: 0x00AABBCC would give red 0xCC, green
        // 0xBB and blue 0xAA. A valid clock takes the dialog's own base colour, as the field's
        // palette may still hold the invalid one.
        p.setColor(QPalette::Base, m_valid ? palette().color(QPalette::Base)
                                             : QColor(kInvalidInputBack & 0xFF, (kInvalidInputBack >> 8) & 0xFF,
                                                      (kInvalidInputBack >> 16) & 0xFF));
        e->setPalette(p);
    }
    m_mhz = mhz;
    const uint32_t hold = m_hold ? static_cast<uint32_t>(m_hold->value()) : 0;
    const ata::CalcTable t = ata::Calculate(m_family, mhz, hold);
    // The loops follow the cells built in the constructor and do not check the sizes of t.
    // Calculate must therefore return at least as many rows and modes for this family at any
    // clock, 0 included.
    for (size_t r = 0; r < m_actual.size(); ++r)
        for (size_t m = 0; m < m_actual[r].size(); ++m) {
            m_actual[r][m]->setText(Q(t.actual[r][m]));
            if (!m_standard.empty())
                m_standard[r][m]->setText(Q(t.standard[r][m]));
        }
    for (size_t r = 0; r < m_regs.size(); ++r)
        for (size_t m = 0; m < m_regs[r].size(); ++m)
            m_regs[r][m]->setText(Q(t.regs[r][m]));
}

QLabel* CAtaTimingDlg::Cell(const std::vector<std::vector<QLabel*>>& cells, int row, int mode) const
{
    // Negative numbers are refused before the casts, and the row is checked before it is used to
    // reach the column count. Outside the table the result is null, which the getters turn into an
    // empty string.
    if (row < 0 || static_cast<size_t>(row) >= cells.size() || mode < 0
        || static_cast<size_t>(mode) >= cells[static_cast<size_t>(row)].size())
        return nullptr;
    return cells[static_cast<size_t>(row)][static_cast<size_t>(mode)];
}

std::string CAtaTimingDlg::ActualText(int param, int mode) const
{
    QLabel* l = Cell(m_actual, param, mode);
    return l ? l->text().toStdString() : std::string();
}

std::string CAtaTimingDlg::StandardText(int param, int mode) const
{
    QLabel* l = Cell(m_standard, param, mode);
    return l ? l->text().toStdString() : std::string();
}

std::string CAtaTimingDlg::RegisterText(int reg, int mode) const
{
    QLabel* l = Cell(m_regs, reg, mode);
    return l ? l->text().toStdString() : std::string();
}
