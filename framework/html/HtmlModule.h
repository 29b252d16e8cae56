#pragma once
// Module forms that show an HTML page instead of settings: the page they write into, calls into the
// page's script, and the page-filled rule (the first idle time after loading fills the page;
// a page on screen is filled again at the first idle time after a change; a fill that failed
// is repeated only after the project changed, never at every idle time).
#include "forms/Module.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The control id a page gets: that of the form's first pane.
constexpr int kHtmlPageControlId = 0xE900;

// The page a CHtmlModule writes into, made by the widget side (html/HtmlPage.h) inside the
// module's form window. Program links ("ormix:", "ormixna:") never load: they become link
// notifications.
class IHtmlPage {
public:
    virtual ~IHtmlPage() = default;
    // Whether a browser view (the page's document) exists.
    virtual bool HasDocument() const = 0;
    virtual void Navigate(const std::string& address) = 0;
    // The address of the document shown.
    virtual std::string Address() const = 0;
    virtual bool IsOnScreen() const = 0;
    // Runs script code in the page; done receives its value, an invalid one when the page
    // could not run it.
    virtual void RunScript(const QString& code, std::function<void(const QVariant&)> done) = 0;
    // Deletes the page.
    virtual void Close() = 0;

    // The owning module's side of a link notification.
    void SetLinkHandler(std::function<int(const LinkNotify&)> handler) { m_linkHandler = std::move(handler); }
    // Posted each time a document of the page finished loading.
    void SetDocumentComplete(std::function<void()> handler) { m_documentComplete = std::move(handler); }
    // Expires when the page goes.
    std::weak_ptr<const int> Token() const { return m_token; }

protected:
    void EndToken() { m_token.reset(); }
    std::function<int(const LinkNotify&)> m_linkHandler;
    std::function<void()> m_documentComplete;

private:
    std::shared_ptr<const int> m_token = std::make_shared<int>(0);
};

class CHtmlModule;
// Makes the page of a module whose form window was just built; installed by the editor.
using HtmlPageMaker = std::function<IHtmlPage*(CHtmlModule& module)>;
void SetHtmlPageMaker(HtmlPageMaker maker);

// Calls functions of a page's script by name. The engine answers later, so every call ends
// in its callback; the last error text is kept for diagnosis.
class ScriptCaller {
public:
    explicit ScriptCaller(IHtmlPage* page);

    using Done = std::function<void(bool ok, const QVariant& result)>;
    // Calls the named function with text arguments (one or three in this program's pages).
    // done runs exactly once: later with the outcome, or at once when no call can be made
    // (then the result is false as well).
    bool CallScript(const std::string& function, const std::vector<std::string>& args, Done done);
    bool HasDocument() const;
    std::string LastError() const { return *m_error; }

private:
    IHtmlPage* Live() const { return m_alive.expired() ? nullptr : m_page; }
    IHtmlPage* m_page;
    std::weak_ptr<const int> m_alive;
    std::shared_ptr<std::string> m_error;
};

// Whether a script's return value reads as true (true, a non-zero number, "true", "1").
bool ScriptResultIsTrue(const QVariant& value);

class CHtmlModule : public CModule {
public:
    CHtmlModule(CModuleBase* parent, const ModuleDescriptor* desc, const REGDEF* table = nullptr, int count = 0);
    ~CHtmlModule() override;

    void SetPageAddress(const std::string& address) { m_address = address; }
    const std::string& PageAddress() const { return m_address; }
    // Loads an address into the page when the page exists.
    void Navigate(const std::string& address);
    IHtmlPage* Page() const { return m_pageAlive.expired() ? nullptr : m_page; }
    bool PageFilled() const { return m_filled; }
    // A fill failed: the next one waits for a change of the project.
    bool WaitingForChange() const { return !m_filled && m_failedAt == m_changes; }

    void OnFormCreated() override;
    void OnUpdate(void* sender, int hint, void* object) override;
    void RefreshControls() override;
    // A page has no setting controls; the self-test needs no page for it.
    void SelfTestControls() override {}

protected:
    // Writes the module's view of the project into the page through CallPage.
    virtual void FillPage(ScriptCaller& js) { (void)js; }
    // A document of the page finished loading: fill it once the project is loaded.
    virtual void OnDocumentComplete();
    // One call of a fill: a failure, or a result that does not read as true, clears the
    // page-filled flag; the page is filled again at the first idle time after the next change.
    void CallPage(ScriptCaller& js, const std::string& function, const std::vector<std::string>& args);
    // Sets the page-filled flag and fills the page.
    void Fill();

private:
    std::string m_address;
    IHtmlPage* m_page = nullptr;
    std::weak_ptr<const int> m_pageAlive;
    bool m_filled = false;
    // A page that lacks a function fails every fill: retrying at each idle time would keep
    // the editor busy for nothing.
    // The project changed, or the kept page was shown again, since the last fill.
    bool m_stale = false;
    // Changes of the project counted, and the count at which a fill last failed.
    long m_changes = 0;
    long m_failedAt = -1;
    // Script answers can arrive while the module goes away; they check this first.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
