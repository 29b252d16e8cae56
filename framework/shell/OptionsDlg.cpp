/*
 * Shows the output options of a project as check boxes and turns the boxes back into a
 * ProjectOptions value. Run does the whole round: it fills the dialog from the document, waits for
 * the user, and on OK hands the state of the boxes to Apply, which writes the document and, when
 * asked, the stored defaults. Until then the document keeps its old options, so Cancel has nothing
 * to undo.
 */
#include "shell/OptionsDlg.h"

#include "core/SettingsStore.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

COptionsDlg::COptionsDlg(const ProjectOptions& options, QWidget* parent)
    : QDialog(parent), m_comments(new QCheckBox("Generate detailed comments")),
      m_userComments(new QCheckBox("Preserve user comments")),
      m_defaults(new QCheckBox("Generate all register values (even if same as reset value)")),
      m_setDefault(new QCheckBox("Set as default"))
{
    setWindowTitle("Options");
    auto* lay = new QVBoxLayout(this);
    auto* ormix = new QGroupBox("Ormix Options");
    auto* ol = new QVBoxLayout(ormix);
    // The boxes are created without a parent in the initializer list; adding them to an installed
    // layout gives them one, so they are deleted with the dialog.
    ol->addWidget(m_comments);
    ol->addWidget(m_userComments);
    auto* project = new QGroupBox("Current Project Options");
    auto* pl = new QVBoxLayout(project);
    pl->addWidget(m_defaults);
    lay->addWidget(ormix);
    lay->addWidget(project);
    lay->addWidget(m_setDefault);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    lay->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_comments->setChecked(options.generateComments);
    m_userComments->setChecked(options.keepUserComments);
    m_defaults->setChecked(options.generateDefaults);
    // Not taken from the options: the box starts checked each time, so a plain OK also stores the
    // defaults.
    m_setDefault->setChecked(true);
}

ProjectOptions COptionsDlg::Options() const
{
    ProjectOptions o;
    o.generateComments = m_comments->isChecked();
    o.keepUserComments = m_userComments->isChecked();
    o.generateDefaults = m_defaults->isChecked();
    return o;
}

bool COptionsDlg::SetAsDefault() const
{
    return m_setDefault->isChecked();
}

void COptionsDlg::Apply(CProjDocBase& doc, const ProjectOptions& options, bool setAsDefault)
{
    doc.Options() = options;
    // The store is read at every open; with the box set, these become what the next one reads.
    if (setAsDefault)
        StoreDefaultOptions(options);
}

bool COptionsDlg::Run(CProjDocBase& doc, QWidget* parent)
{
    COptionsDlg dlg(doc.Options(), parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    Apply(doc, dlg.Options(), dlg.SetAsDefault());
    return true;
}
