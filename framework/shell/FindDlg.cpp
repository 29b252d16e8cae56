/*
 * Runs a search on every change of the text and lets the user pick a hit by keyboard or mouse.
 * Search keeps m_hits and the list rows in the same order, so a row number is also an index into
 * m_hits, and Choose relies on that. The callback go does the actual jump; until it is set,
 * choosing does nothing.
 */
#include "shell/FindDlg.h"

#include "core/ModuleBase.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

CFindDlg::CFindDlg(const CSearchIndex& index, QWidget* parent) : QDialog(parent), m_index(index)
{
    setWindowTitle("Find");
    setObjectName("FindDialog");
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel("Find a setting, register or warning:", this));
    m_field = new QLineEdit(this);
    m_field->setObjectName("findText");
    m_field->setClearButtonEnabled(true);
    lay->addWidget(m_field);
    m_list = new QListWidget(this);
    m_list->setObjectName("findResults");
    lay->addWidget(m_list, 1);
    resize(480, 420);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& t) { Search(t); });
    // Enter without a current row means the first one; with no hits, Choose rejects row 0.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { Choose(m_list->currentRow() < 0 ? 0 : m_list->currentRow()); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { Choose(m_list->row(item)); });
    m_field->installEventFilter(this);
}

void CFindDlg::Search(const QString& text)
{
    m_hits = m_index.Find(text.toStdString());
    m_list->clear();
    static const char* const kKinds[] = {"setting", "register", "warning"};
    for (const SearchHit& h : m_hits)
        m_list->addItem(QString::fromStdString(h.text + "   \xE2\x80\x94 " + h.module->DisplayName() + ", "
                                               + kKinds[h.kind]));
    if (!m_hits.empty())
        m_list->setCurrentRow(0);
}

void CFindDlg::Choose(int row)
{
    if (row < 0 || row >= static_cast<int>(m_hits.size()) || !go)
        return;
    // A copy, since go may lead to another Search, which replaces m_hits.
    const SearchHit hit = m_hits[static_cast<size_t>(row)];
    // The result opens where the user works next: the dialog gets out of its way (Ctrl+F
    // brings it back with the same search).
    hide();
    go(hit);
}

bool CFindDlg::eventFilter(QObject* obj, QEvent* ev)
{
    // Up and Down move through the results while the typing stays in the field.
    if (obj == m_field && ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && m_list->count() > 0) {
            // The row stops at both ends: with five results, Down on row 4 stays on row 4.
            const int row = std::clamp(m_list->currentRow() + (key == Qt::Key_Down ? 1 : -1), 0, m_list->count() - 1);
            m_list->setCurrentRow(row);
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}
