#include "html/HtmlModule.h"

#include "core/ProgramInfo.h"
#include "html/HtmlEngine.h"
#include "ormix_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLibrary>
#include <QOpenGLContext>
#include <QScrollArea>
#include <QTimer>
#include <QBoxLayout>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

QT_BEGIN_NAMESPACE
// Qt's own hook for the context every other one shares with (the engine sets it the same way).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

QOpenGLContext* g_shareContext = nullptr;

// The engine draws with OpenGL contexts shared with the view's, and looks for the shared one
// when its library loads. Made here, on the first page, rather than asked for before the
// application object: that would load the GL stack at every start, for a page most sessions
// never show. Like Qt's own, the context is set even when it cannot be created (no GL on the
// platform): the engine then draws without it.
void ShareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    g_shareContext = new QOpenGLContext;
    g_shareContext->create();
    qt_gl_set_global_share_context(g_shareContext);
    // Before the platform goes, after the engine (routines added later run first).
    qAddPostRoutine([] {
        qt_gl_set_global_share_context(nullptr);
        delete g_shareContext;
        g_shareContext = nullptr;
    });
}

void DisableSandboxForRoot()
{
    // The engine's sandbox cannot run as root; the pages are the program's own files.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

HtmlEngineCreateFn LoadEngine()
{
    static const HtmlEngineCreateFn create = []() -> HtmlEngineCreateFn {
        DisableSandboxForRoot();
        ShareOpenGLContexts();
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

const char* const kJsError = "JSCall Error:\n";

// The call goes through a wrapper so that a missing function and an exception can be told
// from a result; names and arguments travel as JSON data, never as script text.
QString BuildCall(const std::string& function, const std::vector<std::string>& args)
{
    QJsonArray list;
    for (const std::string& a : args)
        list.append(QString::fromStdString(a));
    const QJsonArray call{QString::fromStdString(function), list};
    const QString data = QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
    return QStringLiteral("(function(call){var f=window[call[0]];"
                          "if(typeof f!=='function')return{state:'name'};"
                          "try{return{state:'ok',value:f.apply(window,call[1])};}"
                          "catch(e){return{state:'exception',message:String(e)};}})(%1)")
        .arg(data);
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

// ---- ScriptCaller ----

ScriptCaller::ScriptCaller(CHtmlPage* page)
    : m_page(page)
    , m_error(std::make_shared<std::string>())
{
}

bool ScriptCaller::HasDocument() const
{
    return m_page && m_page->HasDocument();
}

bool ScriptCaller::CallScript(const std::string& function, const std::vector<std::string>& args, Done done)
{
    auto fail = [&](const char* reason) {
        *m_error = std::string(kJsError) + reason;
        if (done)
            done(false, QVariant());
        return false;
    };
    if (!m_page)
        return fail("NULL pointer");
    if (!m_page->HasDocument())
        return fail("Failed to get HTML document COM object");
    std::shared_ptr<std::string> error = m_error;
    m_page->Engine()->RunScript(BuildCall(function, args), [error, done](const QVariant& v) {
        bool ok = false;
        QVariant result;
        const QVariantMap m = v.toMap();
        const QString state = m.value(QStringLiteral("state")).toString();
        if (!v.isValid() || state.isEmpty()) {
            *error = std::string(kJsError) + "Cannot GetScript";
        } else if (state == u"name") {
            *error = std::string(kJsError) + "Unknown name.";
        } else if (state == u"exception") {
            *error = std::string(kJsError) + "Exception occurred.\n"
                + m.value(QStringLiteral("message")).toString().toStdString();
        } else {
            ok = true;
            result = m.value(QStringLiteral("value"));
        }
        if (done)
            done(ok, result);
    });
    return true;
}

bool ScriptResultIsTrue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString s = value.toString().trimmed().toLower();
        if (s == u"true")
            return true;
        bool number = false;
        const double d = s.toDouble(&number);
        return number && d != 0.0;
    }
    default:
        return false;
    }
}

// ---- CHtmlModule ----

CHtmlModule::CHtmlModule(CModuleBase* parent, const ModuleDescriptor* desc, const REGDEF* table, int count)
    : CModule(parent, desc, table, count)
{
    // The page stays alive while another module is shown, so it is not loaded again.
    SetDiscardsHiddenForm(false);
}

CHtmlModule::~CHtmlModule()
{
    m_alive.reset();
    delete m_page.data();
    DestroyForm();
}

void CHtmlModule::OnFormCreated()
{
    CModule::OnFormCreated();
    m_filled = false;
    m_failedAt = -1;
    if (!m_form)
        return;
    // The page is the form: no scrolling, no margins, the page takes the whole client area.
    m_form->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_form->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* inner = m_form->widget();
    auto* lay = inner ? qobject_cast<QBoxLayout*>(inner->layout()) : nullptr;
    if (!m_page && lay) {
        // The page is the form: the heading and the (empty) settings give their room to it.
        for (QWidget* part : inner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            part->hide();
        inner->setContentsMargins(0, 0, 0, 0);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        auto* page = new CHtmlPage(inner);
        page->setMinimumSize(100, 100);
        page->SetLinkHandler([this](const LinkNotify& n) { return FollowLink(n); });
        page->SetDocumentComplete([this] { OnDocumentComplete(); });
        lay->addWidget(page, 1);
        m_page = page;
    }
    if (!m_address.empty())
        Navigate(m_address);
}

void CHtmlModule::Navigate(const std::string& address)
{
    if (m_page)
        m_page->Navigate(address);
}

void CHtmlModule::OnUpdate(void* sender, int hint, void* object)
{
    CModule::OnUpdate(sender, hint, object);
    if (IsRegisterWriteHint(hint) || hint == HINT_INCLUDED_CHANGED) {
        ++m_changes;
        m_stale = true;
    }
    switch (hint) {
    case HINT_SHOW_ALL:
        m_stale = true; // a kept page shown again
        break;
    case HINT_IDLE:
        // A page on screen follows the project; a hidden one catches up when it is shown.
        if (m_page && !WaitingForChange() && (!m_filled || (m_stale && m_page->isVisible())))
            Fill();
        break;
    default:
        break;
    }
}

void CHtmlModule::RefreshControls()
{
    CModule::RefreshControls();
    if (m_page && m_doc && m_doc->ModulesLoaded())
        Fill();
}

void CHtmlModule::OnDocumentComplete()
{
    if (m_doc && m_doc->ModulesLoaded())
        Fill();
}

void CHtmlModule::Fill()
{
    m_filled = true;
    m_stale = false;
    ScriptCaller js(m_page);
    FillPage(js);
}

void CHtmlModule::CallPage(ScriptCaller& js, const std::string& function, const std::vector<std::string>& args)
{
    std::weak_ptr<int> alive = m_alive;
    const long changes = m_changes;
    js.CallScript(function, args, [this, alive, changes](bool ok, const QVariant& result) {
        if (alive.expired())
            return;
        if (!ok || !ScriptResultIsTrue(result)) {
            m_filled = false;
            m_failedAt = changes;
        }
    });
}
