/*
 * Shows an HTML page in a module's form and keeps it in step with the project. When the form is
 * built, the installed maker supplies the page, its handlers are set and the stored address is
 * loaded. Updates mark the page stale; idle time, a finished load or a control refresh then leads
 * to Fill, which hands a ScriptCaller to FillPage. Calls reach the page's script as JSON, and the
 * answer comes back in a callback that can mark the fill as failed. Tokens cover the time in
 * between, when page or module may go.
 */
#include "html/HtmlModule.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Built on first use and empty until SetHtmlPageMaker runs; OnFormCreated tests for that and then
// leaves the module without a page.
HtmlPageMaker& PageMaker()
{
    static HtmlPageMaker maker;
    return maker;
}

const char* const kJsError = "JSCall Error:\n";

// The call goes through a wrapper so that a missing function and an exception can be told
// from a result; names and arguments travel as JSON data, never as script text.
QString BuildCall(const std::string& function, const std::vector<std::string>& args)
{
    QJsonArray list;
    for (const std::string& a : args)
        list.append(QString::fromStdString(a));
    // For function "f" and the one argument "a" the data is ["f",["a"]], so the wrapper finds the
    // name in call[0] and the argument list in call[1].
    const QJsonArray call{QString::fromStdString(function), list};
    const QString data = QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
    return QStringLiteral("(function(call){var f=window[call[0]];"
                          "if(typeof f!=='function')return{state:'name'};"
                          "try{return{state:'ok',value:f.apply(window,call[1])};}"
                          "catch(e){return{state:'exception',message:String(e)};}})(%1)")
        .arg(data);
}

} // namespace

void SetHtmlPageMaker(HtmlPageMaker maker)
{
    PageMaker() = std::move(maker);
}

// ---- ScriptCaller ----

ScriptCaller::ScriptCaller(IHtmlPage* page)
    : m_page(page)
    , m_alive(page ? page->Token() : std::weak_ptr<const int>())
    , m_error(std::make_shared<std::string>())
{
}

bool ScriptCaller::HasDocument() const
{
    IHtmlPage* page = Live();
    return page && page->HasDocument();
}

bool ScriptCaller::CallScript(const std::string& function, const std::vector<std::string>& args, Done done)
{
    // The error text is set before done runs, so done can already read it through LastError.
    auto fail = [&](const char* reason) {
        *m_error = std::string(kJsError) + reason;
        if (done)
            done(false, QVariant());
        return false;
    };
    IHtmlPage* page = Live();
    if (!page)
        return fail("NULL pointer");
    if (!page->HasDocument())
        return fail("Failed to get HTML document COM object");
    // The callback shares the error text instead of using this object: in Fill the caller is a
    // local that is gone when a later answer arrives.
    std::shared_ptr<std::string> error = m_error;
    page->RunScript(BuildCall(function, args), [error, done](const QVariant& v) {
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
    // Text is trimmed and lower-cased first: " TRUE " and "1.0" read as true, "0" and "abc" as
    // false.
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
    // Reset first, so that an answer arriving while the page closes finds the token expired and
    // leaves the module alone.
    m_alive.reset();
    if (IHtmlPage* page = Page())
        page->Close();
    DestroyForm();
}

void CHtmlModule::OnFormCreated()
{
    CModule::OnFormCreated();
    m_filled = false;
    // The change count starts at 0 and only grows, so -1 matches no count and a new form does not
    // wait for a change.
    m_failedAt = -1;
    if (!HasForm())
        return;
    if (!Page() && PageMaker()) {
        if (IHtmlPage* page = PageMaker()(*this)) {
            page->SetLinkHandler([this](const LinkNotify& n) { return FollowLink(n); });
            page->SetDocumentComplete([this] { OnDocumentComplete(); });
            m_page = page;
            m_pageAlive = page->Token();
        }
    }
    if (!m_address.empty())
        Navigate(m_address);
}

void CHtmlModule::Navigate(const std::string& address)
{
    if (IHtmlPage* page = Page())
        page->Navigate(address);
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
        // The change count stays as it is, so showing the page again does not end the wait after a
        // failed fill.
        m_stale = true; // a kept page shown again
        break;
    case HINT_IDLE:
        // A page on screen follows the project; a hidden one catches up when it is shown.
        if (Page() && !WaitingForChange() && (!m_filled || (m_stale && Page()->IsOnScreen())))
            Fill();
        break;
    default:
        break;
    }
}

void CHtmlModule::RefreshControls()
{
    CModule::RefreshControls();
    if (Page() && m_doc && m_doc->ModulesLoaded())
        Fill();
}

void CHtmlModule::OnDocumentComplete()
{
    if (m_doc && m_doc->ModulesLoaded())
        Fill();
}

void CHtmlModule::Fill()
{
    // Set before FillPage, because a call that cannot be made fails at once and clears the flag;
    // setting it afterwards would hide that failure.
    m_filled = true;
    m_stale = false;
    ScriptCaller js(Page());
    FillPage(js);
}

void CHtmlModule::CallPage(ScriptCaller& js, const std::string& function, const std::vector<std::string>& args)
{
    std::weak_ptr<int> alive = m_alive;
    // The count is taken at the call, not at the answer. If it is 5 here and 6 when the failure
    // arrives, m_failedAt becomes 5, nothing waits, and the next idle time fills again.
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
