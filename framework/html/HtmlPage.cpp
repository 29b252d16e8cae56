#include "html/HtmlPage.h"

#include "core/ProgramInfo.h"
#include "html/HtmlEngine.h"
#include "ormix_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLibrary>
#include <QOpenGLContext>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

QT_BEGIN_NAMESPACE
// Qt's own hook for the context every other one shares with (the engine sets it the same way).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

void DisableSandboxForRoot()
{
    // The engine's sandbox cannot run as root; the pages are the program's own files.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// The view draws in software (the plugin sets that up): it needs no OpenGL context, and nothing
// of OpenGL is loaded before the first page. The engine still looks for Qt's shared OpenGL
// context when its library loads, and does not start without one: it gets a context object
// that is never made.
void GiveTheEngineAShareContext()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    static QOpenGLContext* context = nullptr;
    context = new QOpenGLContext;
    qt_gl_set_global_share_context(context);
    // After the engine has gone (routines added later run first), before the platform does.
    qAddPostRoutine([] {
        qt_gl_set_global_share_context(nullptr);
        delete context;
        context = nullptr;
    });
}

HtmlEngineCreateFn LoadEngine()
{
    static const HtmlEngineCreateFn create = []() -> HtmlEngineCreateFn {
        DisableSandboxForRoot();
        GiveTheEngineAShareContext();
        QStringList folders;
        if (QCoreApplication::instance())
            folders << QCoreApplication::applicationDirPath();
        folders << QString::fromStdString(ProgramFolder());
        folders << QString::fromStdString(OrmixPluginFolder(ProgramFolder()));
        for (const QString& folder : folders) {
            QLibrary lib(QDir(folder).filePath(QStringLiteral(ORMIX_HTML_ENGINE_PLUGIN ".so")));
            if (!lib.load())
                continue;
            if (auto fn = reinterpret_cast<HtmlEngineCreateFn>(lib.resolve(ORMIX_HTML_ENGINE_ENTRY)))
                return fn;
        }
        std::fprintf(stderr, "ormix: the HTML view (" ORMIX_HTML_ENGINE_PLUGIN ".so) was not found beside the program or in " ORMIX_PLUGINS_FROM_PROGRAM "\n");
        return nullptr;
    }();
    return create;
}

} // namespace

bool HtmlEngineAvailable()
{
    return LoadEngine() != nullptr;
}

// ---- CHtmlPage ----

CHtmlPage::CHtmlPage(QWidget* parent)
    : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    if (HtmlEngineCreateFn makeEngine = LoadEngine()) {
        HtmlEngineEvents ev;
        ev.navigation = [this](const QUrl& url, bool mainFrame) { return OnNavigation(url, mainFrame); };
        ev.remoteContent = RemoteContentAllowed();
        ev.loadFinished = [this](bool ok) {
            // Like a posted message: the module refills after the engine's own handling.
            if (ok)
                QTimer::singleShot(0, this, [this] {
                    if (m_documentComplete)
                        m_documentComplete();
                });
        };
        m_engine = makeEngine(this, ev);
    }
    if (m_engine) {
        lay->addWidget(m_engine->Widget());
    } else {
        auto* note = new QLabel(QStringLiteral("The HTML view could not be started."), this);
        note->setAlignment(Qt::AlignCenter);
        lay->addWidget(note);
    }
}

CHtmlPage::~CHtmlPage()
{
    EndToken();
    // The view goes first, while the handlers it calls still have their page.
    if (m_engine) {
        QWidget* w = m_engine->Widget();
        m_engine = nullptr;
        delete w;
    }
}

QUrl CHtmlPage::AddressToUrl(const std::string& address)
{
    const QString a = QString::fromStdString(address);
    const QUrl url(a);
    // A scheme of one letter is a drive name, not a scheme.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QFileInfo(a).absoluteFilePath());
}

void CHtmlPage::Navigate(const std::string& address)
{
    if (m_engine)
        m_engine->Load(AddressToUrl(address));
}

std::string CHtmlPage::Address() const
{
    return m_engine ? m_engine->Url().toString().toStdString() : std::string();
}

void CHtmlPage::RunScript(const QString& code, std::function<void(const QVariant&)> done)
{
    if (m_engine)
        m_engine->RunScript(code, std::move(done));
    else if (done)
        done(QVariant());
}

bool CHtmlPage::RemoteContentAllowed()
{
    return qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")
        && !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("no-sandbox"));
}

bool CHtmlPage::OnNavigation(const QUrl& url, bool mainFrame)
{
    const QString scheme = url.scheme().toLower();
    const bool program = scheme == u"ormix" || scheme == u"ormixna";
    if (!program && (IsLocalScheme(scheme) || RemoteContentAllowed()))
        return true;
    // An outside address the unsandboxed view must not load goes to the desktop instead,
    // through the same link handling; frames of such addresses simply stay empty.
    if (!program && !mainFrame)
        return false;
    LinkNotify n;
    n.sender = this;
    n.controlId = m_id;
    n.code = -2001;
    n.address = program ? QUrl::fromPercentEncoding(url.toEncoded()).toStdString() : url.toString().toStdString();
    // Answered after the engine's callback: following it may hide or replace this form.
    QTimer::singleShot(0, this, [this, n] {
        if (m_linkHandler)
            m_linkHandler(n);
    });
    return false;
}

// ---- the pages of HTML module forms ----

namespace {

IHtmlPage* MakePage(CHtmlModule& module)
{
    auto* form = qobject_cast<QScrollArea*>(module.Form());
    QWidget* inner = form ? form->widget() : nullptr;
    if (!inner)
        return nullptr;
    // The page is the form: no scrolling, no margins, the page takes the whole client area.
    form->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    form->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lay = qobject_cast<QBoxLayout*>(inner->layout());
    if (!lay)
        return nullptr;
    // The heading and the (empty) settings give their room to it.
    for (QWidget* part : inner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        part->hide();
    inner->setContentsMargins(0, 0, 0, 0);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* page = new CHtmlPage(inner);
    page->setMinimumSize(100, 100);
    lay->addWidget(page, 1);
    return page;
}

} // namespace

void InstallHtmlPages()
{
    SetHtmlPageMaker(MakePage);
}
