// The first HTML page of a session: from showing the pin-out module in the main window of the
// opened example until its page is loaded, filled, and has answered a script call. The browser
// engine starts once per process, so one run is one process; bench/first-page.sh repeats it.
// Run it on a real X server (Xvfb): the OpenGL set-up of the engine is part of the figure.
#include "app/ProjDoc.h"
#include "core/ModuleBase.h"
#include "core/UserInteraction.h"
#include "html/HtmlModule.h"
#include "shell/MainFrame.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(ORMIX_SOURCE_DIR) / "data";
const fs::path kExample = fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick";

class Silent : public IUserInteraction {
public:
    MsgResult Ask(const std::string&, MsgButtons b, MsgIcon, MsgResult) override
    {
        return HeadlessInteraction::BatchAnswer(b);
    }
};

bool Until(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path home = fs::temp_directory_path() / ("ormix-bench-" + std::to_string(getpid()));
    fs::create_directories(home / "config");
    fs::copy(kExample, home / "fennick", fs::copy_options::recursive);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    int rc = 1;
    {
        QApplication app(argc, argv);
        Silent silent;
        SetUserInteraction(&silent);
        CProjDoc doc;
        doc.SetProgramFolder(kData.string() + "/");
        CMainFrame frame(doc);
        frame.resize(900, 700);
        frame.show();
        auto* page = doc.OpenProject((home / "fennick").string()) ? dynamic_cast<CHtmlModule*>(FindModule(&doc, "PINOUT")) : nullptr;
        Until([] { return false; }, 200); // the window settles
        if (page) {
            QElapsedTimer t;
            t.start();
            frame.ShowModule(page, false);
            // Filled: the pins the fill marks as selected are on the page.
            bool answered = false, pending = false;
            Until([&] {
                if (!pending && page->Page()) {
                    pending = true;
                    ScriptCaller js(page->Page());
                    js.CallScript("eval", {"document.querySelectorAll('li.sel').length"},
                                  [&](bool ok, const QVariant& v) {
                                      pending = false;
                                      answered = ok && v.toInt() > 0;
                                  });
                }
                return answered;
            }, 30000);
            if (answered) {
                std::printf("first page: %.1f ms\n", static_cast<double>(t.nsecsElapsed()) / 1e6);
                rc = 0;
            } else {
                std::fprintf(stderr, "first page: not filled within 30 s\n");
            }
        }
        doc.CloseProject();
        SetUserInteraction(nullptr);
    }
    std::error_code ec;
    fs::remove_all(home, ec);
    return rc;
}
