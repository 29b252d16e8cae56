/*
 * Shows as a coloured diff what a save would change. Refresh does the work: it runs a save preview
 * on the document, picks the comparison from the checked radio button, and fills the status line
 * and the text. It runs at construction, when the other view is chosen and on the Refresh button,
 * so edits made to the project meanwhile appear only after one of these. The highlighter colours
 * the lines by itself whenever the text is replaced.
 */
#include "shell/ShowChangesDlg.h"

#include "core/SavePreview.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSyntaxHighlighter>
#include <QVBoxLayout>

namespace {

// Lightness runs from 0 to 255, so 128 is the middle; Base is the background of text fields, not
// of the window.
bool DarkPalette(const QPalette& p)
{
    return p.color(QPalette::Base).lightness() < 128;
}

// Added lines green, removed lines red, hunk heads blue; lighter shades on a dark base.
class DiffHighlighter : public QSyntaxHighlighter {
public:
    DiffHighlighter(QTextDocument* doc, bool dark) : QSyntaxHighlighter(doc), m_dark(dark) {}

protected:
    void highlightBlock(const QString& line) override
    {
        QColor c;
        // The file header lines begin with + or - as well, so they are tested before the added and
        // removed lines.
        if (line.startsWith("+++") || line.startsWith("---"))
            c = m_dark ? QColor(200, 200, 200) : QColor(80, 80, 80);
        else if (line.startsWith('+'))
            c = m_dark ? QColor(120, 220, 120) : QColor(0, 110, 0);
        else if (line.startsWith('-'))
            c = m_dark ? QColor(255, 140, 140) : QColor(170, 0, 0);
        else if (line.startsWith("@@"))
            c = m_dark ? QColor(130, 180, 255) : QColor(0, 0, 160);
        else
            return;
        QTextCharFormat f;
        f.setForeground(c);
        setFormat(0, static_cast<int>(line.size()), f);
    }

private:
    bool m_dark;
};

} // namespace

CShowChangesDlg::CShowChangesDlg(CProjDocBase& doc, const std::string& opened, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_opened(opened)
{
    setWindowTitle("Show Changes");
    setObjectName("ShowChanges");
    auto* lay = new QVBoxLayout(this);
    m_sinceOpened = new QRadioButton("Changes &since the project was opened", this);
    m_sinceOpened->setObjectName("SinceOpened");
    m_againstFile = new QRadioButton("&Everything the next save writes, against the file on disk", this);
    m_againstFile->setObjectName("AgainstFile");
    // Checked before the signal is connected: the handler calls Refresh, which needs m_status and
    // m_text, created further down.
    m_sinceOpened->setChecked(true);
    lay->addWidget(m_sinceOpened);
    lay->addWidget(m_againstFile);
    for (QRadioButton* b : {m_sinceOpened, m_againstFile})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Switching views toggles both buttons, one off and one on; only the one going on
            // refreshes, so the preview runs once.
            if (on)
                Refresh();
        });
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    lay->addWidget(m_status);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The text document passed as parent owns the highlighter, so no pointer is kept.
    new DiffHighlighter(m_text->document(), DarkPalette(m_text->palette()));
    lay->addWidget(m_text, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* again = buttons->addButton("&Refresh", QDialogButtonBox::ActionRole);
    connect(again, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(buttons);
    resize(760, 520);
    Refresh();
}

// Checking the button emits toggled, which refreshes; asking for the view already shown changes
// nothing and does not refresh.
void CShowChangesDlg::SetView(View view)
{
    (view == View::SinceOpened ? m_sinceOpened : m_againstFile)->setChecked(true);
}

CShowChangesDlg::View CShowChangesDlg::CurrentView() const
{
    return m_sinceOpened->isChecked() ? View::SinceOpened : View::AgainstFile;
}

void CShowChangesDlg::Refresh()
{
    const SavePreview p = PreviewSave(m_doc);
    if (!p.ok) {
        m_status->setText(QString::fromStdString("The project cannot be saved now: " + p.error));
        m_text->clear();
        return;
    }
    // Only this view needs the opened text; the comparison with the file works without it.
    if (CurrentView() == View::SinceOpened && m_opened.empty()) {
        m_status->setText("What the project was like when it was opened is not known.");
        m_text->clear();
        return;
    }
    const bool since = CurrentView() == View::SinceOpened;
    const std::string diff = since ? DiffSince(m_opened, p) : p.diff;
    if (since)
        m_status->setText(diff.empty() ? QString("No changes since the project was opened")
                                       : QString("What you changed since the project was opened:"));
    else
        m_status->setText(diff.empty() ? QString("No changes")
                                       : QString("What the next save changes in the header (the banner date aside):"));
    m_text->setPlainText(QString::fromStdString(diff));
}

QString CShowChangesDlg::DiffText() const
{
    return m_text->toPlainText();
}

QString CShowChangesDlg::StatusText() const
{
    return m_status->text();
}
