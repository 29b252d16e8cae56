#pragma once
// The seam between the page widget and the browser engine. The engine lives in a plugin
// (ormix_htmlview) that is loaded when the first page is made, so runs that never show a
// page never load it.
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

struct HtmlEngineEvents {
    // A navigation of the page or of one of its frames is about to start; false keeps it
    // from loading.
    std::function<bool(const QUrl& url, bool mainFrame)> navigation;
    // A document finished loading (ok false when it failed or was stopped).
    std::function<void(bool ok)> loadFinished;
    // Off: nothing from the network loads at all (the engine runs without its sandbox).
    bool remoteContent = true;
};

// Schemes whose content comes from this machine (or from the page itself).
inline bool IsLocalScheme(const QString& scheme)
{
    for (const char* s : {"file", "qrc", "data", "blob", "about", "ormix", "ormixna"})
        if (scheme.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

class IHtmlEngineView {
public:
    virtual ~IHtmlEngineView() = default;
    // The view widget; deleting it deletes this object.
    virtual QWidget* Widget() = 0;
    virtual void Load(const QUrl& url) = 0;
    virtual QUrl Url() const = 0;
    // Runs script code in the page; done receives its value, an invalid one when the page
    // could not run it.
    virtual void RunScript(const QString& code, std::function<void(const QVariant&)> done) = 0;
};

using HtmlEngineCreateFn = IHtmlEngineView* (*)(QWidget* parent, const HtmlEngineEvents& events);
#define ORMIX_HTML_ENGINE_ENTRY "ormix_html_engine_create"
#define ORMIX_HTML_ENGINE_PLUGIN "ormix_htmlview"
