/*
 * Builds the program's modal dialogs and message boxes and turns the user's answers into plain
 * values. The dialog classes set up their widgets in the constructor; the caller runs exec() and
 * then reads the answer through Choice(), IgnoreChecked() or Take(). Messages and yes/no questions
 * are also written to stderr before they appear. Opening the download page goes through a
 * UrlOpener handed in from outside, with the address checked first.
 */
#include "Dialogs.h"

#include "Messages.h"
#include "ormix_version.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QMessageBox::Icon BoxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        break;
    }
    return QMessageBox::Critical;
}

void Echo(const QString& text)
{
    std::fprintf(stderr, "versentry: %s\n", text.toLocal8Bit().constData());
    // Flushed at once, because the box that follows blocks until the user answers.
    std::fflush(stderr);
}

} // namespace

void ShowVsMessage(QWidget* parent, MsgIcon icon, const QString& product, const QString& text)
{
    Echo(text);
    QMessageBox box(BoxIcon(icon), DialogTitle(product), text, QMessageBox::Ok, parent);
    box.exec();
}

bool AskVsYesNo(QWidget* parent, const QString& product, const QString& text)
{
    Echo(text);
    QMessageBox box(QMessageBox::Warning, DialogTitle(product), text, QMessageBox::Yes | QMessageBox::No, parent);
    // Enter therefore means No, and any result other than Yes counts as No.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

UrlOpener SystemUrlOpener()
{
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool OpenDownloadPage(const QString& address, const UrlOpener& open)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return false;
    // An empty opener counts as a failure to open, not as an error to throw.
    return open && open(url);
}

QString ProgramVersionText()
{
    // "+ 0" keeps an empty fourth part of the build version compiling as 0.
#if defined(ORMIX_VERSION_MAJOR) && defined(ORMIX_VERSION_MINOR) && defined(ORMIX_VERSION_BUILD) && defined(ORMIX_VERSION_REVISION)
    return QString::asprintf("%d.%d.%d.%d", ORMIX_VERSION_MAJOR, ORMIX_VERSION_MINOR, ORMIX_VERSION_BUILD,
                             ORMIX_VERSION_REVISION + 0);
#else
    // Used when any of the four version macros is undefined.
    return QStringLiteral("0.1");
#endif
}

void ShowAboutBox(QWidget* parent, const QString& product)
{
    QMessageBox box(QMessageBox::Information, DialogTitle(product), QStringLiteral("Version %1").arg(ProgramVersionText()),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.exec();
}

CConnectDlg::CConnectDlg(const CProfile& profile, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(DialogTitle(profile.product));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("The Automatic Version Checker will now contact the '%1' server to see whether "
                                           "a newer version of the %2 is available for download.")
                                .arg(profile.host, profile.product),
                            this);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("text"));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(this);
    const std::pair<const char*, ConnectChoice> choices[] = {{"&Connect", ConnectChoice::Connect},
                                                            {"Not No&w", ConnectChoice::NotNow},
                                                            {"Not &Today", ConnectChoice::NotToday},
                                                            {"&Options...", ConnectChoice::Options}};
    for (const auto& [caption, choice] : choices) {
        auto* b = buttons->addButton(QString::fromLatin1(caption), QDialogButtonBox::ActionRole);
        // Every button accepts the dialog, so the result of exec() does not tell them apart and
        // m_choice has to be set first. Buttons with ActionRole do not close a dialog by
        // themselves. The choice is copied into the lambda because the loop variable is gone by
        // the time of the click.
        connect(b, &QPushButton::clicked, this, [this, c = choice] {
            m_choice = c;
            accept();
        });
        if (choice == ConnectChoice::Connect)
            b->setDefault(true);
    }
    layout->addWidget(buttons);
}

QString NoticeText(const CProfile& profile)
{
    // The host fills %1 and the product %2, although %2 comes first in the sentence. Passing both
    // in one arg() call replaces them in a single pass, so a percent sign in the host name is not
    // taken for a place marker.
    return QStringLiteral("A new version of the %2 software is avaialble on the '%1'").arg(profile.host, profile.product);
}

CNoticeDlg::CNoticeDlg(const CProfile& profile, bool checkBoxEnabled, UrlOpener open, QWidget* parent)
    : QDialog(parent), m_profile(profile), m_open(std::move(open))
{
    setWindowTitle(DialogTitle(profile.product));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(NoticeText(profile), this);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("text"));
    layout->addWidget(text);
    m_ignore = new QCheckBox(QStringLiteral("Do not alert me until yet newer version appears"), this);
    m_ignore->setObjectName(QStringLiteral("ignore"));
    // A disabled box makes IgnoreChecked() return false whatever its check mark says.
    m_ignore->setEnabled(checkBoxEnabled);
    layout->addWidget(m_ignore);
    auto* buttons = new QDialogButtonBox(this);
    auto* visit = buttons->addButton(QStringLiteral("Visit Download Page..."), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    visit->setDefault(true);
    // Connected to Visit and not to accept(), so that the notice stays open when the page cannot
    // be opened.
    connect(visit, &QPushButton::clicked, this, &CNoticeDlg::Visit);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool CNoticeDlg::IgnoreChecked() const
{
    // Does not depend on how the notice was closed: a ticked box counts after Cancel as well as
    // after a visit.
    return m_ignore->isEnabled() && m_ignore->isChecked();
}

void CNoticeDlg::showEvent(QShowEvent* event)
{
    // The base class handles the event first; then the notice is brought to the front, since an
    // automatic check may raise it while the user works in another window.
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

void CNoticeDlg::Visit()
{
    // Closes the notice after a successful opening; otherwise a warning appears over it and the
    // user can try again or cancel.
    if (OpenDownloadPage(m_profile.downloadPage, m_open))
        accept();
    else
        ShowVsMessage(this, MsgIcon::Warning, m_profile.product, VsString(kNavigateFailed));
}

CAuthDlg::CAuthDlg(const QString& product, AuthTarget target, const QString& host, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(DialogTitle(product));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(target == AuthTarget::Proxy
                                ? QStringLiteral("The proxy server asks for a user name and password.")
                                : QStringLiteral("The '%1' server asks for a user name and password.").arg(host),
                            this);
    text->setObjectName(QStringLiteral("text"));
    text->setWordWrap(true);
    layout->addWidget(text);
    // Created without a parent; addLayout() below hands it to the dialog's layout, which then owns
    // it.
    auto* form = new QFormLayout;
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("user"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("&User name:"), m_user);
    form->addRow(QStringLiteral("&Password:"), m_password);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&Retry"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CAuthDlg::~CAuthDlg()
{
    // Covers the cancelled dialog, where Take() is not called. The field is a child widget,
    // destroyed after this body, so it is still valid here.
    m_password->clear();
}

// Copies the entries out before emptying the password field, so it is meant to be called once: a
// second call would return an empty password.
CCredentials CAuthDlg::Take()
{
    CCredentials c{m_user->text(), m_password->text()};
    m_password->clear();
    return c;
}

std::optional<CCredentials> AskCredentialsDialog(QWidget* parent, const QString& product, AuthTarget target,
                                                 const QString& host)
{
    CAuthDlg dlg(product, target, host, parent);
    // Cancelling or closing the dialog gives no credentials, which CServerChecker::Check takes as
    // the sign to stop retrying.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Take();
}
