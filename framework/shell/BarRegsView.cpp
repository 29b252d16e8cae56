/*
 * Lists the registers of the current module in a side bar, one row each with a name and an
 * editable value. Document updates drive it: a selected module rebuilds the rows, a register write
 * shows the values again, and idle time takes new snapshots against which changes are coloured.
 * Return in a value field goes through TakeRow, which checks the text, writes the record and tells
 * the registerEdited listener. Rows keep plain pointers to the records, so they are dropped when
 * the document's content is discarded.
 */
#include "shell/BarRegsView.h"

#include <algorithm>

#include "controls/Colors.h"
#include "core/ModuleBase.h"
#include "core/Registers.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdio>

using namespace ormix;

namespace {
// Records the bar never lists: internal, string and hidden registers.
constexpr uint32_t kNotInBar = 0x0040 | 0x0080 | 0x0400 | 0x8000;
} // namespace

// ---- CRegRow ----

CRegRow::CRegRow(REGINFO* record, CModuleBase* owner, QWidget* parent)
    : QWidget(parent), m_record(record), m_owner(owner), m_name(new QLineEdit(this)), m_value(new QLineEdit(this))
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 1, 2, 1);
    lay->setSpacing(4);
    m_name->setReadOnly(true);
    m_name->setFrame(false);
    m_name->setFocusPolicy(Qt::NoFocus);
    m_name->setText(QString::fromStdString(NameText(owner, *record)));
    m_name->setCursorPosition(0);
    const QFontMetrics fm(font());
    m_value->setFixedWidth(fm.horizontalAdvance(QStringLiteral("0x00000000")) + 16);
    m_value->setObjectName(QString::fromStdString("reg_" + record->name));
    lay->addWidget(m_name, 0);
    lay->addWidget(m_value, 0);
    lay->addStretch(1);
    // The snapshot comes first because ShowValue compares with it; a new row thus starts without
    // the changed colour.
    TakeSnapshot();
    ShowValue();
}

std::string CRegRow::NameText(const CModuleBase* owner, const REGINFO& record)
{
    // The ending goes before the leading dash: "-ABC_INIT" becomes "ABC_INIT" without its last
    // five characters and then its dash, shown as "ABC:". A name of just "_INIT" ends up empty,
    // hence the test before name[0].
    std::string name = owner ? MacroName(*owner, record) : record.name;
    if (name.size() >= 5 && name.compare(name.size() - 5, 5, "_INIT") == 0)
        name.erase(name.size() - 5);
    if (!name.empty() && name[0] == '-')
        name.erase(0, 1);
    return name + ":";
}

void CRegRow::TakeSnapshot()
{
    m_snapshot = m_record->value;
}

void CRegRow::ShowValue()
{
    // Showing a value replaces the text in the field, including an entry not yet taken with
    // Return.
    m_changed = m_record->value != m_snapshot;
    m_value->setText(QString::fromStdString(FormatValue(*m_record, false)));
    // Only the changed colour is set; otherwise the field follows the desktop's palette.
    QPalette pal;
    if (m_changed)
        pal.setColor(QPalette::Text, ReadableColor(kChangedRegisterColor, pal.color(QPalette::Base)));
    m_value->setPalette(pal);
}

uint32_t CRegRow::Maximum() const
{
    // Widths other than 8 and 32 bits get the 16-bit limit.
    switch (RegisterBits(*m_record)) {
    case 8:
        return 0xFF;
    case 32:
        return 0xFFFFFFFF;
    default:
        return 0xFFFF;
    }
}

bool CRegRow::ReadValue(uint32_t& value, bool interactive) const
{
    // The scan must return exactly 1. "0x1F" gives 31 and "010" gives 8, while "12x" returns 2
    // because a character follows the number, and so does "09", where octal reading stops after
    // the 0. On failure the caller's value is left untouched.
    const std::string text = Trim(m_value->text().toStdString());
    long long v = 0;
    char extra = 0;
    // One number, C notation (decimal, 0x hexadecimal or leading-zero octal), nothing after.
    const bool one = std::sscanf(text.c_str(), "%lli%c", &v, &extra) == 1;
    const uint32_t max = Maximum();
    if (!one || v < 0 || static_cast<unsigned long long>(v) > max) {
        if (interactive) {
            ShowMessage(StrFormat("This register value must be a number between 0 and 0x%x", max), MsgIcon::Warning);
            m_value->setFocus();
        }
        return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

// ---- CBarRegsView ----

CBarRegsView::CBarRegsView(CProjDocBase& doc, QWidget* parent)
    : QScrollArea(parent), m_doc(doc), m_body(new QWidget), m_rowsLayout(nullptr), m_separator(new QFrame(m_body)),
      m_empty(new QLabel("No control registers for current module", m_body))
{
    setObjectName("RegistersView");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(4, 4, 4, 5);
    outer->setSpacing(0);
    m_empty->setWordWrap(true);
    outer->addWidget(m_empty);
    auto* rows = new QWidget(m_body);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    outer->addWidget(rows);
    outer->addStretch(1);
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
    m_separator->hide();
    setWidget(m_body);
    m_empty->hide();
    m_doc.AddView(this);
}

CBarRegsView::~CBarRegsView()
{
    m_doc.RemoveView(this);
}

bool CBarRegsView::ShownInBar(const REGINFO& record)
{
    return (record.flags & kNotInBar) == 0;
}

void CBarRegsView::Clear()
{
    // Deleting a row also takes it out of the layout. What the loop below then finds is spacers
    // and the separator's item; deleting a layout item does not delete its widget, so the
    // separator survives for the next rebuild.
    for (CRegRow* r : m_rows)
        delete r;
    m_rows.clear();
    // The layout keeps spacers around the separator; start from an empty one.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0))
        delete item;
    m_separator->hide();
    m_separatorBefore = -1;
    verticalScrollBar()->setValue(0);
}

void CBarRegsView::SetCurrent(CModuleBase* module)
{
    m_current = module;
    Rebuild();
}

void CBarRegsView::Rebuild()
{
    Clear();
    QWidget* rowsParent = m_rowsLayout->parentWidget();
    // The loop climbs from the selected module to the first one with rows to show and leaves
    // m_current there, or null when none has any. If a child has no rows and its parent has three,
    // m_current ends as the parent, and selecting the child again rebuilds the list.
    while (m_current) {
        CModuleBase* m = m_current;
        for (int i = 0; i < m->RegisterCount(); ++i) {
            REGINFO& r = m->Reg(i);
            // Own registers are asked about with their index; the extra ones below pass -1
            // instead.
            if (!ShownInBar(r) || !m->ShowRegisterInBar(i, &r))
                continue;
            auto* row = new CRegRow(&r, m, rowsParent);
            m_rowsLayout->addWidget(row);
            m_rows.push_back(row);
        }
        const bool ownRows = !m_rows.empty();
        bool separatorPlaced = false;
        for (REGINFO* r : m->BarExtraRegisters()) {
            if (!r || !ShownInBar(*r) || !m->ShowRegisterInBar(-1, r))
                continue;
            // The separator is placed at the first extra row that really shows, and only below own
            // rows. With three own rows m_separatorBefore becomes 3, the index of the first extra
            // row; without a separator it stays -1.
            if (ownRows && !separatorPlaced) {
                m_rowsLayout->addSpacing(4);
                m_separator->setParent(rowsParent);
                m_rowsLayout->addWidget(m_separator);
                m_separator->show();
                m_rowsLayout->addSpacing(8);
                m_separatorBefore = static_cast<int>(m_rows.size());
                separatorPlaced = true;
            }
            // The row's name is built from the module that owns the register, with the current one
            // standing in when no owner is found.
            CModuleBase* owner = m_doc.RegisterOwner(r);
            auto* row = new CRegRow(r, owner ? owner : m, rowsParent);
            m_rowsLayout->addWidget(row);
            m_rows.push_back(row);
        }
        if (!m_rows.empty())
            break;
        // Nothing of its own to show: the parent module's registers stand in.
        m_current = m->ParentModule();
    }
    // Every name shows whole, and the value fields line up beside the longest one.
    int nameWidth = 0;
    for (CRegRow* row : m_rows)
        nameWidth = std::max(nameWidth, row->NameField()->fontMetrics().horizontalAdvance(row->NameField()->text()) + 8);
    for (CRegRow* row : m_rows) {
        row->NameField()->setFixedWidth(nameWidth);
        // The row is the context object, so the connection ends when Clear deletes it.
        QObject::connect(row->ValueField(), &QLineEdit::returnPressed, row, [this, row] { TakeRow(row); });
        row->show();
    }
    m_empty->setVisible(m_rows.empty());
}

bool CBarRegsView::EmptyTextShown() const
{
    // Asks whether the label itself was hidden; isVisible would also be false whenever the bar is
    // off screen.
    return !m_empty->isHidden();
}

void CBarRegsView::ShowValues()
{
    for (CRegRow* r : m_rows)
        r->ShowValue();
}

void CBarRegsView::TakeSnapshots()
{
    for (CRegRow* r : m_rows)
        r->TakeSnapshot();
}

bool CBarRegsView::TakeRow(CRegRow* row)
{
    uint32_t v = 0;
    if (!row->ReadValue(v, true))
        return false;
    // The record is written and shown before the listener runs, so the listener finds the new
    // value.
    row->Record()->value = v;
    row->ShowValue();
    if (registerEdited)
        registerEdited();
    return true;
}

bool CBarRegsView::TakeData(bool interactive)
{
    // Only checks the fields, stopping at the first bad one; the records are written in TakeRow.
    for (CRegRow* r : m_rows) {
        uint32_t v = 0;
        if (!r->ReadValue(v, interactive))
            return false;
    }
    return true;
}

void CBarRegsView::OnUpdate(void*, int hint, void* object)
{
    switch (hint) {
    case HINT_IDLE:
        // Only the snapshots move here, not the colours. A value going from 5 to 7 is coloured
        // when the write is shown; idle time makes 7 the snapshot, and the colour goes at the next
        // ShowValue.
        TakeSnapshots();
        break;
    case HINT_MODULE_SELECTED: {
        auto* m = static_cast<CModuleBase*>(object);
        if (m != m_current)
            SetCurrent(m);
        break;
    }
    case HINT_DISCARDED:
        // With no current module Rebuild just clears the rows, and with them the pointers to
        // records, and shows the empty text.
        m_current = nullptr;
        Rebuild();
        break;
    default:
        if (IsRegisterWriteHint(hint))
            ShowValues();
        break;
    }
}
