/*
 * Builds the options window and runs checks from it. The constructor fills the controls from the
 * context's settings, and StoreOptions reads them back when the window is left by Exit or reject.
 * DetectNow hands the checker the dialog itself, so that during the check OnHttpEvent shows
 * progress and AskCredentials asks for a login, all on the same thread. The result then updates
 * the last-run label and the status text, and opens a notice or a message box.
 */
#include "MainDlg.h"

#include "Messages.h"
#include "Schedule.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CMainDlg::CMainDlg(CMainContext& context, QWidget* parent) : QDialog(parent), m_ctx(context)
{
    setWindowTitle(DialogTitle(m_ctx.profile.product));
    auto* layout = new QVBoxLayout(this);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optLayout = new QVBoxLayout(options);
    m_autoCheck = new QCheckBox(QStringLiteral("&Check the Web for a new version automatically"), options);
    m_autoCheck->setObjectName(QStringLiteral("autoCheck"));
    optLayout->addWidget(m_autoCheck);
    m_period = new QComboBox(options);
    m_period->setObjectName(QStringLiteral("period"));
    m_period->addItems({QStringLiteral("Once a Day"), QStringLiteral("Once a Week"), QStringLiteral("Once a Month")});
    optLayout->addWidget(m_period);
    m_modes = new QButtonGroup(this);
    const char* modeCaptions[] = {"&Always ask before connecting to Internet",
                                  "&Connect if an Internet connection is available (do not initiate dial-up)",
                                  "&Just try to connect (use Windows auto-dial settings)"};
    // The button ids 0 to 2 are the stored connectMode values, so the order of the captions must
    // not change.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(modeCaptions[i]), options);
        b->setObjectName(QStringLiteral("mode%1").arg(i));
        m_modes->addButton(b, i);
        m_modeButtons << b;
        optLayout->addWidget(b);
    }
    layout->addWidget(options);

    auto* status = new QGroupBox(QStringLiteral("Version Status"), this);
    auto* statusLayout = new QVBoxLayout(status);
    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(new QLabel(QStringLiteral("Last time the Web was checked:"), status));
    m_lastRun = new QLabel(status);
    m_lastRun->setObjectName(QStringLiteral("lastRun"));
    lastRow->addWidget(m_lastRun, 1);
    statusLayout->addLayout(lastRow);
    m_status = new QLabel(VsString(kPressDetectNow), status);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    statusLayout->addWidget(m_status);
    layout->addWidget(status);

    auto* buttons = new QHBoxLayout;
    auto* detect = new QPushButton(QStringLiteral("&Detect Now"), this);
    detect->setObjectName(QStringLiteral("detectNow"));
    detect->setDefault(true);
    auto* visit = new QPushButton(QStringLiteral("&Visit Download Page..."), this);
    visit->setObjectName(QStringLiteral("visitPage"));
    auto* exitButton = new QPushButton(QStringLiteral("E&xit"), this);
    exitButton->setObjectName(QStringLiteral("exit"));
    buttons->addWidget(detect);
    buttons->addWidget(visit);
    buttons->addStretch(1);
    buttons->addWidget(exitButton);
    layout->addLayout(buttons);

    // There is no window menu to extend here; the window's own context menu carries the item.
    auto* about = new QAction(QStringLiteral("&About Versentry..."), this);
    about->setObjectName(QStringLiteral("about"));
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(m_autoCheck, &QCheckBox::toggled, this, &CMainDlg::UpdateEnabled);
    connect(detect, &QPushButton::clicked, this, &CMainDlg::DetectNow);
    connect(visit, &QPushButton::clicked, this, &CMainDlg::VisitDownloadPage);
    connect(exitButton, &QPushButton::clicked, this, &CMainDlg::Exit);
    connect(about, &QAction::triggered, this, &CMainDlg::ShowAbout);

    const CUserSettings& s = m_ctx.settings;
    m_autoCheck->setChecked(s.autoCheck != 0);
    m_period->setCurrentIndex(PeriodIndex(s.period));
    // A stored mode above 2 selects the last button: 7 becomes 2. The cap also keeps the list
    // index in range.
    m_modeButtons[int(std::min<quint32>(s.connectMode, 2))]->setChecked(true);
    // toggled fires only on a change, so a stored value of off would leave the dependent controls
    // enabled without this call.
    UpdateEnabled();
    ShowLastRun();
}

// Disabling keeps the selections, and StoreOptions saves them even while automatic checks are off.
void CMainDlg::UpdateEnabled()
{
    const bool on = m_autoCheck->isChecked();
    m_period->setEnabled(on);
    for (auto* b : m_modeButtons)
        b->setEnabled(on);
}

void CMainDlg::ShowLastRun()
{
    const CDate& d = m_ctx.settings.lastRun;
    if (d.IsEmpty()) {
        m_lastRun->setText(VsString(kFirstTime));
        return;
    }
    // The stored fields are shown as local time, without conversion.
    const QDateTime when(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute, d.second));
    m_lastRun->setText(QLocale().toString(when, QLocale::ShortFormat));
}

void CMainDlg::OnHttpEvent(HttpEvent event)
{
    // The texts are found by position: Connected is 3 and takes the id kResolving + 3, so the enum
    // and the message ids must keep the same order. Waiting has no text and leaves the last one
    // standing.
    if (event != HttpEvent::Waiting)
        m_status->setText(VsString(kResolving + int(event)));
    // The request runs on this thread: let the window paint, but take no input meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::optional<CCredentials> CMainDlg::AskCredentials(AuthTarget target, const QString& host)
{
    // DetectNow has already pushed a wait cursor. It is popped for the prompt and pushed again
    // afterwards, so that the final restore in DetectNow still finds one to remove.
    QApplication::restoreOverrideCursor();
    auto credentials = AskCredentialsDialog(this, m_ctx.profile.product, target, host);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return credentials;
}

void CMainDlg::DetectNow()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CCheckResult result = m_ctx.checker.Check(false, m_ctx.settings, this, this);
    QApplication::restoreOverrideCursor();
    // The checker returns the time it recorded; the context's copy must follow, or the label would
    // keep the old one.
    if (result.lastRunRecorded) {
        m_ctx.settings.lastRun = *result.lastRunRecorded;
        ShowLastRun();
    }
    const QString& product = m_ctx.profile.product;
    if (result.newer) {
        CNoticeDlg notice(m_ctx.profile, false, m_ctx.openUrl, this);
        notice.exec();
        m_status->setText(VsString(kNewVersionAvailable).arg(product));
        return;
    }
    // An empty error here means that no newer version was found. The two-argument arg fills both
    // places in one pass, so a "%2" within the product name is not replaced.
    const QString text = result.error.isEmpty() ? VsString(kNoNewerVersion).arg(product)
                                                : VsString(kRetrieveFailed).arg(product, result.error);
    m_status->setText(text);
    ShowVsMessage(this, MsgIcon::Warning, product, text);
}

void CMainDlg::VisitDownloadPage()
{
    if (!OpenDownloadPage(m_ctx.profile.downloadPage, m_ctx.openUrl))
        ShowVsMessage(this, MsgIcon::Warning, m_ctx.profile.product, VsString(kNavigateFailed));
}

void CMainDlg::ShowAbout()
{
    ShowAboutBox(this, m_ctx.profile.product);
}

bool CMainDlg::StoreOptions()
{
    const quint32 autoCheck = m_autoCheck->isChecked() ? 1 : 0;
    // checkedId is -1 with no button checked, which max turns into mode 0.
    const quint32 mode = quint32(std::max(0, m_modes->checkedId()));
    const QString period = PeriodLetter(m_period->currentIndex());
    // The settings in memory change only after a successful write, so a failed one leaves them as
    // they were.
    if (m_ctx.store.WriteOptions(autoCheck, mode, period)) {
        m_ctx.settings.autoCheck = autoCheck;
        m_ctx.settings.connectMode = mode;
        m_ctx.settings.period = period;
        return true;
    }
    // Yes lets the window close without saving; No gives false and keeps it open.
    return AskVsYesNo(this, m_ctx.profile.product, VsString(kSettingsNotSaved));
}

void CMainDlg::Exit()
{
    if (StoreOptions())
        QDialog::accept();
}

// Qt calls this for Escape and for the window's close button. Without the call to the base method
// the dialog stays open. Exit goes to accept and does not pass here, which keeps the options from
// being stored twice.
void CMainDlg::reject()
{
    // Closing the window is leaving it: the options are kept the same way.
    if (StoreOptions())
        QDialog::reject();
}
