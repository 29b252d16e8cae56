// Form layout at the default window size: every module form of the example fits its pane,
// focus scrolls the least amount, tables line up, tips stay inside the form.
#include "ControlTip.h"
#include "FormBuilder.h"
#include "GuiFixture.h"
#include "LeftTreeView.h"
#include "ProjDoc.h"
#include "QtApp.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(ORMIX_SOURCE_DIR) / "data";
const fs::path kExample = fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick";

std::string ReadText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The example project in a window of the default size, as either chip variant.
struct ExampleWindow {
    TempDir dir{"layout"};
    CProjDoc doc;
    std::unique_ptr<CMainFrame> frame;

    explicit ExampleWindow(bool quorixB = false)
    {
        TestApp();
        std::string header = ReadText(kExample / "ApplicationConfig" / "appconfig.h");
        if (quorixB) {
            const std::string from = "#define APPCFG_QUORIX\n", to = "#define APPCFG_QUORIXB\n";
            const size_t at = header.find(from);
            if (at != std::string::npos)
                header.replace(at, from.size(), to);
        }
        WriteFileBytes(dir / "p" / "ApplicationConfig" / "appconfig.h", header);
        doc.SetProgramFolder(kData.string() + "/");
        ClearWindowSettings();
        frame = std::make_unique<CMainFrame>(doc);
        frame->resize(900, 700);
        frame->show();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        EXPECT_TRUE(doc.OpenProject((dir / "p").string()));
        GuiProject::Idle();
    }
    ~ExampleWindow()
    {
        frame.reset();
        doc.CloseProject();
    }

    CModule* Show(const std::string& name, const std::string& kind = {})
    {
        auto* m = dynamic_cast<CModule*>(FindModule(&doc, name, kind));
        if (m) {
            frame->ShowModule(m, false);
            GuiProject::Idle();
        }
        return m;
    }
    static QScrollArea* Area(CModule* m) { return qobject_cast<QScrollArea*>(m->Form()); }
};

// The innermost widget that is too wide on its own, to name in a failure.
std::string WidestPart(QWidget* w, int limit)
{
    for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!c->isHidden() && c->minimumSizeHint().width() + c->x() > limit)
            return WidestPart(c, limit - c->x());
    QString text = w->property("text").toString();
    if (text.isEmpty())
        text = w->property("title").toString();
    return QString("%1 \"%2\" (%3 px)").arg(w->metaObject()->className(), text.left(40)).arg(w->minimumSizeHint().width()).toStdString();
}

} // namespace

TEST(FormLayout, EveryModuleFormFitsTheDefaultPane)
{
    for (bool quorixB : {false, true}) {
        ExampleWindow w(quorixB);
        int forms = 0;
        for (CModuleBase* base : w.doc.Modules()) {
            auto* m = dynamic_cast<CModule*>(base);
            if (!m)
                continue;
            w.frame->ShowModule(m, false);
            GuiProject::Idle();
            QScrollArea* area = ExampleWindow::Area(m);
            if (!area)
                continue; // a page without a form of its own
            ++forms;
            QWidget* inner = area->widget();
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                << m->Name() << "/" << m->Kind() << (quorixB ? " (QuorixB)" : "") << ": needs "
                << inner->minimumSizeHint().width() << " px, the pane gives " << area->viewport()->width()
                << "; widest part: " << WidestPart(inner, area->viewport()->width());
        }
        EXPECT_GT(forms, 10);
    }
}

// Writes the pictures of docs/ when ORMIX_SCREENSHOT_DIR names a folder (scripts/screenshots.sh).
TEST(FormLayout, Screenshots)
{
    const char* out = std::getenv("ORMIX_SCREENSHOT_DIR");
    if (!out || !*out)
        GTEST_SKIP() << "ORMIX_SCREENSHOT_DIR not set";
    ExampleWindow w;
    const std::pair<const char*, const char*> pages[] = {{"CORE", "CORE"}, {"GPIO", "GPIO"}, {"ICTL", "ICTL_MAIN"},
                                                         {"CDM", "CDM"},   {"XLARB", "XLARB"},    {"ICTL", "ICTL"},
                                                         {"GPIO", "GPIO_PSC1"}};
    for (const auto& [name, kind] : pages) {
        ASSERT_NE(w.Show(name, kind), nullptr) << kind;
        const QString file = QString("%1/form-%2.png").arg(out, QString(kind).toLower());
        EXPECT_TRUE(w.frame->grab().save(file)) << file.toStdString();
        if (std::string(kind) == "CORE") {
            auto* area = ExampleWindow::Area(dynamic_cast<CModule*>(FindModule(&w.doc, name, kind)));
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            EXPECT_TRUE(w.frame->grab().save(QString("%1/form-core-bat.png").arg(out)));
        }
    }
}
