/*
 * Copies register values from one module to another of the same kind, taken from the open project
 * or from a second one loaded for the purpose. The choices cascade: a new destination refills the
 * sources, and a new source refills the registers, with m_filling holding back the list signals
 * while code changes the lists. List items keep plain module pointers, so lists are cleared before
 * the document behind them goes. Import reads the current choices, asks for consent and then has
 * the destination do the copying.
 */
#include "shell/ImportDlg.h"

#include "core/ModuleBase.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"
#include "forms/Module.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace ormix;

namespace {

constexpr int kModuleRole = Qt::UserRole;
constexpr int kRegisterRole = Qt::UserRole + 1;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

CModuleBase* ModuleOf(const QListWidgetItem* item)
{
    // Null comes back both for a missing item and for the "n/a" placeholder, so callers need a
    // single test for either case.
    return item ? reinterpret_cast<CModuleBase*>(item->data(kModuleRole).value<quintptr>()) : nullptr;
}

QListWidgetItem* AddModuleItem(QListWidget* list, const std::string& text, CModuleBase* module)
{
    // Passing the list to the constructor appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(Q(text), list);
    item->setData(kModuleRole, QVariant::fromValue(reinterpret_cast<quintptr>(module)));
    return item;
}

std::string AskProjectFile(QWidget* parent, const std::string& folder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Import Module Settings"), Q(folder),
                                        QStringLiteral("Header Files (*.h)"))
        .toStdString();
}

} // namespace

CImportDlg::CImportDlg(CProjDocBase* doc, DocumentFactory makeDocument, QWidget* parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_makeDocument(std::move(makeDocument))
{
    setWindowTitle(QStringLiteral("Import Module Settings"));
    // The user can keep working in the main window, where the destination's form is shown, while
    // this dialog is open.
    setModal(false);

    auto* destLabel = new QLabel(QStringLiteral("&Module to be modified:"), this);
    m_destList = new QListWidget(this);
    destLabel->setBuddy(m_destList);
    auto* srcLabel = new QLabel(QStringLiteral("M&odule to be imported from:"), this);
    m_srcList = new QListWidget(this);
    srcLabel->setBuddy(m_srcList);
    m_srcLine = new QLabel(this);
    m_srcLine->setFrameShape(QFrame::StyledPanel);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->hide();

    m_goTo = new QPushButton(QStringLiteral("&Go To Item"), this);
    m_otherProject = new QPushButton(QStringLiteral("Other &Project..."), this);
    m_current = new QPushButton(QStringLiteral("&Current Project"), this);
    for (QPushButton* b : {m_goTo, m_otherProject, m_current})
        b->setAutoDefault(false);

    m_all = new QRadioButton(QStringLiteral("Import &all register values"), this);
    m_selected = new QRadioButton(QStringLiteral("Import &selected registers only"), this);
    m_all->setChecked(true);
    m_regList = new QListWidget(this);
    m_mass = new QCheckBox(QStringLiteral("M&ass-import mode (do not close this window after pressing the OK button)"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(destLabel);
    left->addWidget(m_destList, 1);
    left->addWidget(srcLabel);
    left->addWidget(m_srcList, 1);
    left->addWidget(m_srcLine);
    left->addWidget(m_progress);
    auto* projectButtons = new QHBoxLayout;
    projectButtons->addWidget(m_goTo);
    projectButtons->addStretch(1);
    projectButtons->addWidget(m_otherProject);
    projectButtons->addWidget(m_current);
    left->addLayout(projectButtons);

    auto* right = new QVBoxLayout;
    right->addWidget(m_all);
    right->addWidget(m_selected);
    right->addWidget(m_regList, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_mass, 1);
    bottom->addWidget(m_ok);
    bottom->addWidget(close);

    auto* top = new QVBoxLayout(this);
    top->addLayout(columns, 1);
    top->addLayout(bottom);
    resize(720, 460);

    connect(m_destList, &QListWidget::currentRowChanged, this, [this] {
        // The fill methods change the current row themselves and then call the next step once;
        // without the flag, each such change would start the chain as well.
        if (!m_filling)
            FillSources();
    });
    connect(m_srcList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            FillRegisters();
    });
    // The two radio buttons exclude each other, so the toggle of one reports a change in either
    // direction.
    connect(m_all, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    connect(m_goTo, &QPushButton::clicked, this, [this] { GoToDestination(); });
    connect(m_otherProject, &QPushButton::clicked, this, [this] { ChooseOtherProject(); });
    connect(m_current, &QPushButton::clicked, this, [this] { UseCurrentProject(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { Import(); });
    // Close hides the dialog and keeps its state, including a second project that is loaded; Open
    // shows it again.
    connect(close, &QPushButton::clicked, this, [this] { hide(); });

    if (m_doc)
        m_doc->AddView(this);
    FillSourceLine();
    UpdateEnabling();
}

CImportDlg::~CImportDlg()
{
    if (m_doc)
        m_doc->RemoveView(this);
}

// A name with a leading minus is shown without it and without the module: "-Status" gives
// "Status". Otherwise module "TIM1" and register "CR1" give " TIM1_CR1", with a space in front.
std::string CImportDlg::RegisterItemText(const CModuleBase& module, const REGINFO& reg)
{
    if (!reg.name.empty() && reg.name[0] == '-')
        return reg.name.substr(1);
    return " " + module.Name() + "_" + reg.name;
}

CModuleBase* CImportDlg::Destination() const
{
    return ModuleOf(m_destList->currentItem());
}

CModuleBase* CImportDlg::Source() const
{
    return ModuleOf(m_srcList->currentItem());
}

CProjDocBase* CImportDlg::SourceDocument() const
{
    return m_other ? m_other.get() : m_doc;
}

// The result holds register indices of the destination, not list rows, as the list leaves some
// registers out. If register 1 of 0 to 2 is read-only, rows 0 and 1 stand for registers 0 and 2.
std::vector<int> CImportDlg::CheckedRegisters() const
{
    std::vector<int> out;
    for (int i = 0; i < m_regList->count(); ++i) {
        const QListWidgetItem* item = m_regList->item(i);
        if (item->checkState() == Qt::Checked)
            out.push_back(item->data(kRegisterRole).toInt());
    }
    return out;
}

void CImportDlg::Open(CModuleBase* selected)
{
    // A hidden dialog is filled afresh, since the project may have changed meanwhile. A visible
    // one keeps its lists and just moves to the given module; null leaves the current choice
    // alone.
    if (isHidden() || m_destList->count() == 0) {
        FillDestinations(selected);
    } else {
        for (int i = 0; i < m_destList->count(); ++i)
            if (selected && ModuleOf(m_destList->item(i)) == selected)
                m_destList->setCurrentRow(i);
    }
    FillSourceLine();
    show();
    raise();
    activateWindow();
}

void CImportDlg::FillDestinations(CModuleBase* preselect)
{
    m_filling = true;
    m_destList->clear();
    int row = 0;
    std::vector<std::string> shown;
    if (m_doc) {
        for (CModuleBase* m : m_doc->Modules()) {
            if (m->RegisterCount() <= 0)
                continue;
            const std::string name = m->DisplayName();
            std::string text = name;
            // A repeated display name gets the kind added: two modules named "Timer" of kind "TIM"
            // appear as "Timer" and "Timer (TIM)". The list of shown names keeps the plain name,
            // so a third one is recognised too.
            if (std::find(shown.begin(), shown.end(), name) != shown.end())
                text += " (" + m->Kind() + ")";
            shown.push_back(name);
            if (m == preselect)
                row = m_destList->count();
            AddModuleItem(m_destList, text, m);
        }
    }
    if (m_destList->count() > 0)
        m_destList->setCurrentRow(row);
    m_filling = false;
    // The signals were held back above, so the next step has to be called by hand.
    FillSources();
}

void CImportDlg::FillSources()
{
    m_filling = true;
    m_srcList->clear();
    CModuleBase* dest = Destination();
    CProjDocBase* from = SourceDocument();
    if (dest && from) {
        for (CModuleBase* m : from->Modules()) {
            uint32_t reserved = 0;
            // The destination cannot be its own source, and IsSameKind decides which other modules
            // fit. It fills in reserved, which is not used here.
            if (m == dest || !dest->IsSameKind(m, &reserved))
                continue;
            std::string text = m->DisplayName();
            // Modules of the other project that are not included there stay available but are
            // marked.
            if (m_other && !m->IsIncluded())
                text += " (empty)";
            AddModuleItem(m_srcList, text, m);
        }
    }
    if (m_srcList->count() == 0)
        AddModuleItem(m_srcList, "n/a", nullptr);
    m_srcList->setCurrentRow(0);
    m_filling = false;
    FillRegisters();
}

// Lists the registers of the destination, leaving out read-only and internal ones. Every entry
// starts checked, so choosing another source also resets the user's ticks.
void CImportDlg::FillRegisters()
{
    m_regList->clear();
    if (CModuleBase* dest = Destination()) {
        for (int i = 0; i < dest->RegisterCount(); ++i) {
            const REGINFO& r = dest->Reg(i);
            if (r.flags & (REG_READONLY | REG_INTERNAL))
                continue;
            auto* item = new QListWidgetItem(Q(RegisterItemText(*dest, r)), m_regList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            item->setData(kRegisterRole, i);
        }
    }
    UpdateEnabling();
}

void CImportDlg::FillSourceLine()
{
    if (m_other)
        m_srcLine->setText(Q(StrFormat("%s (%s)", m_other->GetTitle().c_str(), m_other->GetPathName().c_str())));
    else
        m_srcLine->setText(QStringLiteral(" Importing from the current project..."));
}

void CImportDlg::UpdateEnabling()
{
    // While all values are imported the ticks have no effect, so the list is greyed out.
    m_regList->setEnabled(m_selected->isChecked());
    m_ok->setEnabled(Destination() != nullptr);
    m_current->setEnabled(m_other != nullptr);
}

void CImportDlg::GoToDestination()
{
    if (CModuleBase* dest = Destination())
        if (IModuleHost* host = ModuleHost())
            host->ShowModule(dest, false);
    // Showing the module may bring the main window forward, so the dialog puts itself back on top.
    raise();
    activateWindow();
}

bool CImportDlg::ChooseOtherProject()
{
    const std::string folder = m_doc ? m_doc->GetProjectFolder() : std::string();
    // When m_askFile is set, it replaces the file dialog. An empty path means nothing was chosen
    // and leaves the current source as it is.
    const std::string path = m_askFile ? m_askFile(this) : AskProjectFile(this, folder);
    bool loaded = false;
    if (!path.empty())
        loaded = LoadOtherProject(path);
    raise();
    activateWindow();
    return loaded;
}

// Loads into a new document and replaces m_other just when opening succeeds. After a failure the
// new document is dropped, and the earlier source and its list stay usable.
bool CImportDlg::LoadOtherProject(const std::string& path)
{
    std::unique_ptr<CProjDocBase> doc = m_makeDocument ? m_makeDocument() : nullptr;
    if (!doc)
        return false;
    doc->SetSecondary(true);
    if (doc->ProgramFolder().empty() && m_doc)
        doc->SetProgramFolder(m_doc->ProgramFolder());
    m_srcLine->hide();
    m_progress->setValue(0);
    m_progress->show();
    doc->SetProgress([this](int percent) {
        m_progress->setValue(percent);
        // repaint draws at once, whereas a queued update would wait for the event loop while the
        // project is loading.
        m_progress->repaint();
    });
    const bool ok = doc->OpenProject(path);
    // The document lives on as the import source, so it must not keep a callback that moves the
    // hidden bar.
    doc->SetProgress(nullptr);
    m_progress->hide();
    m_srcLine->show();
    if (ok) {
        m_filling = true;
        m_srcList->clear(); // its items point into the project that goes now
        m_filling = false;
        m_other = std::move(doc);
        FillSourceLine();
        FillSources();
    }
    UpdateEnabling();
    return ok;
}

void CImportDlg::UseCurrentProject()
{
    m_filling = true;
    // The items may point into the other project, so they go before reset destroys it.
    m_srcList->clear();
    m_filling = false;
    m_other.reset();
    FillSourceLine();
    FillSources();
}

// Returns true just when the destination reports a successful import. A missing module, an empty
// selection, a No to the question and a refused import all return false and leave the dialog open.
bool CImportDlg::Import()
{
    CModuleBase* dest = Destination();
    if (!dest) {
        ShowMessage("Please select a valid destination module!", MsgIcon::Warning);
        return false;
    }
    CModuleBase* source = Source();
    if (!source) {
        ShowMessage("Please select a valid source module!", MsgIcon::Warning);
        return false;
    }
    const bool selectedOnly = m_selected->isChecked();
    std::vector<int> selection;
    if (selectedOnly) {
        selection = CheckedRegisters();
        if (selection.empty()) {
            ShowMessage("No registers selected for importing!", MsgIcon::Error);
            return false;
        }
    }
    const std::string name = dest->DisplayName();
    if (AskUser(StrFormat("Are you sure to modify the %s module settings?", name.c_str()), MsgButtons::YesNo,
                MsgIcon::Question, MsgResult::Yes)
        != MsgResult::Yes)
        return false;
    // The destination's form is on screen while its values change.
    if (IModuleHost* host = ModuleHost())
        host->ShowModule(dest, false);
    // A null selection stands for all registers; otherwise the destination gets the indices that
    // were ticked.
    if (!dest->ImportRegisters(source, selectedOnly ? &selection : nullptr, true)) {
        ShowMessage("The destination module was NOT changed!", MsgIcon::Warning);
        return false;
    }
    if (m_doc)
        m_doc->ValidateAll(false);
    if (m_mass->isChecked())
        ShowMessage(StrFormat("Module %s was successfully updated", name.c_str()), MsgIcon::Information);
    else
        hide();
    return true;
}

void CImportDlg::OnUpdate(void*, int hint, void*)
{
    if (hint != HINT_DISCARDED)
        return;
    // The lists point at modules that are going away.
    m_filling = true;
    // Emptying this list also makes the next Open fill everything again, even if the dialog were
    // still visible. With no destination left, UpdateEnabling turns OK off.
    m_destList->clear();
    m_srcList->clear();
    m_regList->clear();
    m_filling = false;
    UpdateEnabling();
    hide();
}
