/*
 * Compares the open project with its saved header, its backup or another project, and lists the
 * differences in groups. Compare reads the chosen source into a second document from the factory,
 * validates both sides, stores the differences in m_result and has Fill turn them into rows. Each
 * row keeps only an index into m_result, so the table must be refilled whenever m_result is
 * replaced. ChangeOf turns a row back into its change, and OpenRow hands that to the open
 * callback, which InstallCompareCommand points at GoToChange and so at the main window.
 */
#include "shell/CompareDlg.h"

#include "controls/Colors.h"
#include "core/HeaderWriter.h"
#include "core/ModuleBase.h"
#include "core/ProjDocBase.h"
#include "forms/Module.h"
#include "shell/MainFrame.h"
#include "shell/SearchIndex.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Indexed by the numeric value of SettingChange::Kind, so the order here must follow that enum.
const char* const kSections[] = {"Settings", "Computed values", "Warnings", "Registers changed outside any setting"};

// Opens a change where the editor shows it: a setting or value at its control, a warning at its
// text, a register in the registers bar.
void GoToChange(CMainFrame& frame, const SettingChange& c)
{
    // The change carries names, not a module pointer, so the module is looked up in the open
    // document; when it has no such module, nothing is opened.
    CModuleBase* m = FindModule(&frame.Document(), c.name, c.kindName);
    if (!m)
        return;
    if (!dynamic_cast<CModule*>(m)) {
        frame.ShowModule(m, false);
        return;
    }
    SearchHit hit;
    hit.module = m;
    hit.text = c.caption;
    if (c.kind == SettingChange::Kind::Register) {
        hit.kind = SearchHit::Register;
        // For a register, controlId holds the register's index rather than a control id.
        hit.registerIndex = c.controlId;
    } else {
        hit.kind = c.kind == SettingChange::Kind::Warning ? SearchHit::Warning : SearchHit::Setting;
        hit.controlId = c.controlId;
    }
    frame.GoTo(hit);
}

} // namespace

CCompareDlg::CCompareDlg(CProjDocBase& doc, DocumentFactory makeDocument, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_makeDocument(std::move(makeDocument))
{
    setWindowTitle("Compare With");
    setObjectName("CompareWith");
    auto* lay = new QVBoxLayout(this);

    auto* sourceRow = new QHBoxLayout;
    auto* label = new QLabel("Compare the project &with:", this);
    m_source = new QComboBox(this);
    // The order matches the Source enum, since the combo box index is compared with its values: 0
    // saved header, 1 backup, 2 another project.
    m_source->addItems({"The saved header", "The backup", "Another project or header"});
    label->setBuddy(m_source);
    m_path = new QLineEdit(this);
    m_path->setPlaceholderText("Project folder or header file");
    m_path->setClearButtonEnabled(true);
    m_header = new QPushButton("&Header...", this);
    m_folder = new QPushButton("&Folder...", this);
    m_compare = new QPushButton("Co&mpare", this);
    sourceRow->addWidget(label);
    sourceRow->addWidget(m_source);
    sourceRow->addWidget(m_path, 1);
    sourceRow->addWidget(m_header);
    sourceRow->addWidget(m_folder);
    sourceRow->addWidget(m_compare);
    lay->addLayout(sourceRow);

    m_table = new QTreeWidget(this);
    m_table->setObjectName("compareTable");
    m_table->setColumnCount(4);
    m_table->setHeaderLabels({"Module", "Setting", "Old", "New"});
    m_table->setAlternatingRowColors(true);
    m_table->setUniformRowHeights(true);
    m_table->setAllColumnsShowFocus(true);
    m_table->header()->setStretchLastSection(true);
    lay->addWidget(m_table, 1);

    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    lay->addWidget(m_status);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_openRow = buttons->addButton("&Open Setting", QDialogButtonBox::ActionRole);
    lay->addWidget(buttons);
    // Enter belongs to the table (it opens the row) and to the path field (it compares); no
    // button takes it from them.
    for (QPushButton* b : buttons->findChildren<QPushButton*>())
        b->setAutoDefault(false);
    for (QPushButton* b : {m_header, m_folder, m_compare})
        b->setAutoDefault(false);

    // Connected after the items are added, so filling the box does not start a comparison.
    // Choosing another project with no path yet only moves the focus to the path field; the
    // previous result stays in the table.
    connect(m_source, &QComboBox::currentIndexChanged, this, [this] {
        UpdateEnabling();
        if (m_source->currentIndex() == OtherProject) {
            if (m_path->text().isEmpty())
                m_path->setFocus();
            else
                Compare();
        } else {
            Compare();
        }
    });
    connect(m_path, &QLineEdit::returnPressed, this, [this] { Compare(); });
    connect(m_path, &QLineEdit::textChanged, this, [this] { UpdateEnabling(); });
    connect(m_header, &QPushButton::clicked, this, [this] { Browse(false); });
    connect(m_folder, &QPushButton::clicked, this, [this] { Browse(true); });
    connect(m_compare, &QPushButton::clicked, this, [this] { Compare(); });
    connect(m_table, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { OpenRow(item); });
    connect(m_table, &QTreeWidget::currentItemChanged, this, [this] { UpdateEnabling(); });
    connect(m_openRow, &QPushButton::clicked, this, [this] { OpenRow(m_table->currentItem()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    resize(900, 520);
    UpdateEnabling();
    Compare();
}

// An empty string means there is nothing to compare with: UpdateEnabling then disables the Compare
// button, and Compare() reports failure. A typed path loses its outer blanks, so a field of spaces
// counts as empty.
std::string CCompareDlg::SourcePath() const
{
    switch (m_source->currentIndex()) {
    case SavedHeader:
        return m_doc.GetPathName();
    case Backup:
        return ReplaceExtension(m_doc.GetPathName(), ".bak");
    default:
        return m_path->text().trimmed().toStdString();
    }
}

void CCompareDlg::UpdateEnabling()
{
    const bool other = m_source->currentIndex() == OtherProject;
    m_path->setEnabled(other);
    m_header->setEnabled(other);
    m_folder->setEnabled(other);
    m_compare->setEnabled(!SourcePath().empty());
    m_openRow->setEnabled(ChangeOf(m_table->currentItem()) != nullptr);
}

void CCompareDlg::Browse(bool folder)
{
    std::string path;
    if (askPath) {
        path = askPath(folder);
    } else {
        const QString start = Q(m_doc.GetProjectFolder());
        path = (folder ? QFileDialog::getExistingDirectory(this, "Project Folder to Compare With", start)
                       : QFileDialog::getOpenFileName(this, "Header to Compare With", start,
                                                      "Header Files (*.h);;All Files (*)"))
                   .toStdString();
    }
    if (path.empty())
        return;
    m_path->setText(Q(path));
    Compare();
}

bool CCompareDlg::CompareWith(Source source, const std::string& path)
{
    // The path goes in before the source is switched, because the switch itself compares, and with
    // an empty path it would only move the focus.
    if (source == OtherProject)
        m_path->setText(Q(path));
    // Setting the index the box already has sends no signal, so the comparison has to be started
    // here.
    if (m_source->currentIndex() == source)
        return Compare();
    m_source->setCurrentIndex(source); // compares
    return m_ok;
}

bool CCompareDlg::Compare()
{
    // Cleared first, so a source that fails to open leaves an empty table rather than old
    // differences.
    m_result = {};
    const std::string path = SourcePath();
    std::unique_ptr<CProjDocBase> other = m_makeDocument ? m_makeDocument() : nullptr;
    std::error_code ec;
    // The error_code overload makes exists() return false instead of throwing. A missing factory,
    // an empty path and a missing file all end in the same failure branch.
    bool ok = other && !path.empty() && std::filesystem::exists(path, ec);
    if (ok) {
        // Read only: no lock, so the open project's own header can be read beside it.
        other->SetSecondary(true);
        // Set before OpenProject, so that the second document reads with the open project's
        // program folder unless the factory gave it one.
        if (other->ProgramFolder().empty())
            other->SetProgramFolder(m_doc.ProgramFolder());
        ok = other->OpenProject(path);
    }
    if (ok) {
        other->ValidateAll(true);
        m_doc.ValidateAll(true);
        m_result = CompareSettings(CollectSettings(*other), CollectSettings(m_doc));
    }
    Fill();
    if (!ok)
        m_status->setText(path.empty() ? QString("Choose a project folder or a header to compare with.")
                                       : Q("'" + path + "' could not be opened."));
    else if (m_result.Empty())
        m_status->setText("No differences.");
    else
        m_status->setText(QString("%1 differences; Enter on a row opens its setting.").arg(m_result.changes.size()));
    UpdateEnabling();
    m_ok = ok;
    return ok;
}

void CCompareDlg::Fill()
{
    m_table->clear();
    const QPalette pal = m_table->palette();
    const QColor base = pal.color(QPalette::Base);
    const QColor link = pal.color(QPalette::Link);
    // The palette's link colour, lightened where it would not read on a dark base.
    const QColor linkColor = ReadableColor(OrmixRgb(link.red(), link.green(), link.blue()), base);
    QTreeWidgetItem* section = nullptr;
    int kind = -1;
    int count = 0;
    // A heading's count is known only when its group ends, so its text is written then. Changes of
    // kinds 0, 0 and 2 give "Settings (2)" and "Warnings (1)", and no heading for kind 1.
    auto closeSection = [&] {
        if (section)
            section->setText(0, QString("%1 (%2)").arg(kSections[kind]).arg(count));
    };
    for (size_t i = 0; i < m_result.changes.size(); ++i) {
        const SettingChange& c = m_result.changes[i];
        // A new group starts wherever the kind changes, so the changes must come grouped by kind
        // or a heading would appear twice. The initial -1 makes the first change open a group.
        if (static_cast<int>(c.kind) != kind) {
            closeSection();
            kind = static_cast<int>(c.kind);
            count = 0;
            section = new QTreeWidgetItem(m_table);
            section->setFirstColumnSpanned(true);
            section->setData(0, Qt::UserRole, -1);
            QFont bold = section->font(0);
            bold.setBold(true);
            section->setFont(0, bold);
            // Headings cannot be selected, but stay enabled because a disabled item would disable
            // its rows too.
            section->setFlags(Qt::ItemIsEnabled);
        }
        ++count;
        auto* row = new QTreeWidgetItem(section);
        row->setData(0, Qt::UserRole, static_cast<int>(i));
        const bool warning = c.kind == SettingChange::Kind::Warning;
        const QString setting = Q(warning ? std::string("Warning") : c.Setting());
        QString old = Q(c.oldValue), now = Q(c.newValue);
        // An added entry has no old value and a removed one no new value; warnings show this as an
        // empty cell, others as (none).
        if (c.what == SettingChange::What::Added)
            old = warning ? QString() : QString("(none)");
        if (c.what == SettingChange::What::Removed)
            now = warning ? QString() : QString("(none)");
        row->setText(0, Q(c.module));
        row->setText(1, setting);
        row->setText(2, old);
        row->setText(3, now);
        for (int col = 0; col < 4; ++col)
            row->setToolTip(col, row->text(col));
        // The same lookup GoToChange makes, so a row looks like a link only when the open document
        // has its module.
        if (FindModule(&m_doc, c.name, c.kindName)) {
            row->setForeground(1, linkColor);
            QFont f = row->font(1);
            f.setUnderline(true);
            row->setFont(1, f);
            row->setToolTip(1, setting + "\nEnter or a double click opens it");
        }
    }
    closeSection();
    m_table->expandAll();
    m_table->resizeColumnToContents(0);
    m_table->setColumnWidth(1, std::max(m_table->columnWidth(1), 380));
    m_table->setColumnWidth(2, 170);
    // A heading is made only along with its first row, so child(0) exists; making it current lets
    // Enter open it at once.
    if (QTreeWidgetItem* first = m_table->topLevelItemCount() ? m_table->topLevelItem(0)->child(0) : nullptr)
        m_table->setCurrentItem(first);
}

const SettingChange* CCompareDlg::ChangeOf(QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    const int i = item->data(0, Qt::UserRole).toInt();
    // Headings carry -1 and fall out here, as does an index past the end of m_result. The pointer
    // is good only until the next Compare replaces the result.
    return i >= 0 && static_cast<size_t>(i) < m_result.changes.size() ? &m_result.changes[static_cast<size_t>(i)] : nullptr;
}

void CCompareDlg::OpenRow(QTreeWidgetItem* item)
{
    if (const SettingChange* c = ChangeOf(item); c && open)
        open(*c);
}

QString CCompareDlg::StatusText() const
{
    return m_status->text();
}

QAction* InstallCompareCommand(CMainFrame& frame, CCompareDlg::DocumentFactory makeDocument)
{
    auto* a = new QAction("Compare &With...", &frame);
    a->setObjectName("CompareWithAction");
    a->setStatusTip("Compare the project setting by setting with another project, the saved header or the backup");
    QObject::connect(a, &QAction::triggered, &frame, [&frame, makeDocument] {
        // One dialog, brought up to date each time it is asked for.
        auto* dlg = static_cast<CCompareDlg*>(frame.findChild<QDialog*>("CompareWith"));
        if (!dlg) {
            // The constructor compares already, so only a dialog that was there before needs the
            // Compare() below. The frame is its parent and deletes it.
            dlg = new CCompareDlg(frame.Document(), makeDocument, &frame);
            dlg->open = [&frame](const SettingChange& c) { GoToChange(frame, c); };
        } else {
            dlg->Compare();
        }
        dlg->show();
        dlg->raise();
        dlg->activateWindow();
        dlg->Table()->setFocus();
    });
    QAction* after = frame.Action(CMainFrame::Cmd::ShowChanges);
    for (QObject* o : after->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            const QList<QAction*> actions = menu->actions();
            const qsizetype at = actions.indexOf(after);
            // With no action after Show Changes the position is null, which makes insertAction
            // append: at index 4 of 5 actions, 5 < 5 fails and the entry goes to the end.
            menu->insertAction(at + 1 < actions.size() ? actions[at + 1] : nullptr, a);
        }
    return a;
}
