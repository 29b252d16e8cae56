// The browser engine behind CHtmlPage: a Qt WebEngine view, built as a plugin that the page
// widget loads on first use.
#include "html/HtmlEngine.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QQuickWindow>
#include <QWebEngineView>

namespace {

const char* const kProgramSchemes[] = {"ormix", "ormixna"};

// Program links never load. The engine only asks the page about a navigation to a scheme
// it knows a handler for; this handler refuses whatever still reaches it.
class RefuseProgramLinks : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

// Schemes must be known before the engine starts, that is before the first view exists.
void PrepareEngine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The view draws in software: through OpenGL it would load the GL stack and make the window
    // that holds it a new native window, for pages of text and tables that draw as fast without.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    for (const char* name : kProgramSchemes) {
        if (!QWebEngineUrlScheme::schemeByName(name).name().isEmpty())
            continue;
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        // Local: pages from the network cannot drive the editor through them.
        scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    auto* handler = new RefuseProgramLinks(profile);
    for (const char* name : kProgramSchemes)
        if (!profile->urlSchemeHandler(name))
            profile->installUrlSchemeHandler(name, handler);
}

// Without its sandbox the engine must not run anything from the network: every request
// that does not stay on this machine is refused.
class LocalOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!IsLocalScheme(info.requestUrl().scheme()))
            info.block(true);
    }
};

class EnginePage : public QWebEnginePage {
public:
    EnginePage(QObject* parent, const HtmlEngineEvents& events)
        : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent)
        , m_navigation(events.navigation)
    {
        if (!events.remoteContent)
            setUrlRequestInterceptor(new LocalOnly(this));
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (m_navigation && !m_navigation(url, isMainFrame))
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    std::function<bool(const QUrl&, bool)> m_navigation;
};

class EngineView final : public QWebEngineView, public IHtmlEngineView {
public:
    EngineView(QWidget* parent, const HtmlEngineEvents& events)
        : QWebEngineView(parent)
        , m_loadFinished(events.loadFinished)
    {
        setPage(new EnginePage(this, events));
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (m_loadFinished)
                m_loadFinished(ok);
        });
    }

    QWidget* Widget() override { return this; }
    void Load(const QUrl& url) override { load(url); }
    QUrl Url() const override { return url(); }
    void RunScript(const QString& code, std::function<void(const QVariant&)> done) override
    {
        page()->runJavaScript(code, [done = std::move(done)](const QVariant& v) {
            if (done)
                done(v);
        });
    }

private:
    std::function<void(bool)> m_loadFinished;
};

} // namespace

extern "C" Q_DECL_EXPORT IHtmlEngineView* ormix_html_engine_create(QWidget* parent, const HtmlEngineEvents& events)
{
    PrepareEngine();
    return new EngineView(parent, events);
}
