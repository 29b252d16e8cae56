/*
 * Builds the About box from static text functions, which can also be used without a dialog. The
 * constructor lays out icon, version, build time and feedback link, and passes a clicked link to
 * the caller's openLink.
 */
#include "shell/AboutDlg.h"

#include "core/ProgramInfo.h"
#include "ormix_version.h"
#include "shell/Icons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

std::string Version()
{
    // An empty program version falls back to 0.1, in the version line and the feedback subject
    // alike.
    std::string v = ProgramVersionText();
    return v.empty() ? std::string("0.1") : v;
}

} // namespace

std::string CAboutDlg::VersionLine()
{
    return "Version " + Version();
}

std::string CAboutDlg::BuildLine()
{
    // The compiler fills in both texts when it compiles this source file, so the line changes only
    // when the file is compiled again.
    return std::string(__DATE__) + " " + __TIME__;
}

std::string CAboutDlg::FeedbackLink()
{
    // The leading colons pick the global function; without them the name would mean this member.
    return ::FeedbackLink("Fennick Feedback (Ormix Quorix " + Version() + ")");
}

CAboutDlg::CAboutDlg(std::function<bool(const std::string&)> openLink, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Ormix");
    auto* lay = new QHBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(MakeOrmixIcon(OrmixIcon::Application).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);
    lay->addWidget(picture);
    auto* text = new QVBoxLayout;
    lay->addLayout(text);
    text->addWidget(new QLabel(QString::fromStdString(VersionLine()), this));
    text->addWidget(new QLabel(QString::fromStdString(BuildLine()), this));
    const QString addr = QString::fromStdString(::FeedbackAddress()).toHtmlEscaped();
    m_feedback = new QLabel(QString("Send your feedback to <a href=\"%1\">%2</a>")
                                .arg(QString::fromStdString(FeedbackLink()).toHtmlEscaped(), addr),
                            this);
    m_feedback->setObjectName("FeedbackLink");
    m_feedback->setTextFormat(Qt::RichText);
    m_feedback->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external links on, QLabel would open the address itself and linkActivated would not be
    // emitted.
    m_feedback->setOpenExternalLinks(false);
    QObject::connect(m_feedback, &QLabel::linkActivated, this, [openLink](const QString& link) {
        if (openLink)
            openLink(link.toStdString());
    });
    text->addWidget(m_feedback);
    text->addStretch(1);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    text->addWidget(ok);
    QObject::connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
}
