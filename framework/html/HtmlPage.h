#pragma once
// The page widget of HTML module forms, on the browser engine that a plugin brings (loaded
// when the first page is made, so runs that never show a page never load it).
#include "html/HtmlModule.h"

#include <QUrl>
#include <QWidget>

class IHtmlEngineView;

// Loads the browser engine on first use, with what it needs (no sandbox when the program runs
// as root); false when it is not there or cannot start. Nothing of it runs before.
bool HtmlEngineAvailable();
// HTML modules get their pages from here from then on.
void InstallHtmlPages();

// The page view. Everything but program links loads as in a browser, except that a view whose
// engine runs without its sandbox (as root) loads nothing from the network: such a link is
// handed on as an outside link, which the desktop opens.
class CHtmlPage : public QWidget, public IHtmlPage {
public:
    explicit CHtmlPage(QWidget* parent = nullptr);
    ~CHtmlPage() override;

    bool HasDocument() const override { return m_engine != nullptr; }
    IHtmlEngineView* Engine() const { return m_engine; }
    void Navigate(const std::string& address) override;
    std::string Address() const override;
    bool IsOnScreen() const override { return isVisible(); }
    void RunScript(const QString& code, std::function<void(const QVariant&)> done) override;
    void Close() override { delete this; }

    void SetControlId(int id) { m_id = id; }
    int ControlId() const { return m_id; }

    // A local file name becomes a file address; addresses with a scheme stay as they are.
    static QUrl AddressToUrl(const std::string& address);
    // Whether pages may load from the network: only while the engine has its sandbox.
    static bool RemoteContentAllowed();

private:
    bool OnNavigation(const QUrl& url, bool mainFrame);

    IHtmlEngineView* m_engine = nullptr;
    int m_id = kHtmlPageControlId;
};
