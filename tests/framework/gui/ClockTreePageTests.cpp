// The clock tree page on the example project: made when first shown and kept, following the
// project, opening the setting behind a box or edge label by mouse and keyboard, saving the
// drawing, readable colours on a dark palette; and its picture for the documentation. File >
// Export Report writes the configuration report.
#include "app/EditorApp.h"
#include "controls/ClockTreeCanvas.h"
#include "controls/Colors.h"
#include "GuiFixture.h"
#include "modules/system/CpmCDM.h"
#include "modules/system/CpmCLOCKTREE.h"
#include "QtApp.h"
#include "RecordingUi.h"
#include "XmlText.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Page {
    ExampleWindow w;
    CpmCLOCKTREE* page = nullptr;
    CClockTreeCanvas* canvas = nullptr;

    Page()
    {
        page = dynamic_cast<CpmCLOCKTREE*>(w.Show("CLOCKTREE", "CLOCKTREE"));
        if (page && page->Form())
            // The canvas has no meta-object of its own: found by name.
            canvas = dynamic_cast<CClockTreeCanvas*>(page->Form()->findChild<QWidget*>("ClockTreeCanvas"));
    }
    int Node(const std::string& title, const std::string& caption = {}) const
    {
        return canvas ? canvas->Graph().Find(title, caption) : -1;
    }
    // A click in the middle of a box, or of its edge label.
    void Click(int node, bool label = false)
    {
        const QRectF r = label ? canvas->LabelRect(node) : canvas->NodeRect(node);
        QScrollArea* area = qobject_cast<QScrollArea*>(canvas->parentWidget()->parentWidget());
        if (area)
            area->ensureVisible(static_cast<int>(r.center().x()), static_cast<int>(r.center().y()));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, r.center().toPoint());
        GuiProject::Idle();
    }
};

} // namespace

TEST(ClockTreePage, IsMadeWhenFirstShownAndKept)
{
    ExampleWindow w;
    auto* page = dynamic_cast<CpmCLOCKTREE*>(FindModule(&w.doc, "CLOCKTREE", "CLOCKTREE"));
    ASSERT_NE(page, nullptr) << "the page is a module line of the architecture file";
    EXPECT_FALSE(page->HasForm()) << "nothing of the page is built at start";
    EXPECT_FALSE(page->IsSelectable()) << "a page without registers, as the overview pages";
    ASSERT_EQ(w.Show("CLOCKTREE", "CLOCKTREE"), page);
    QWidget* form = page->Form();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(w.Show("CDM", "CDM"), nullptr);
    ASSERT_EQ(w.Show("CLOCKTREE", "CLOCKTREE"), page);
    EXPECT_EQ(page->Form(), form) << "shown again, the page is the one made the first time";
}

TEST(ClockTreePage, FollowsTheProject)
{
    Page p;
    ASSERT_NE(p.canvas, nullptr);
    const int ipb = p.Node("IP Bus Clock");
    ASSERT_GE(ipb, 0);
    EXPECT_EQ(p.canvas->Graph().nodes[static_cast<size_t>(ipb)].value, "66 MHz");

    // The IP bus at the XL bus clock, changed on the clock module's form while the page is hidden.
    auto* cdm = dynamic_cast<CpmCDM*>(p.w.Show("CDM", "CDM"));
    ASSERT_NE(cdm, nullptr);
    auto* list = cdm->FindControl(CpmCDM::IDC_IPB_SEL);
    ASSERT_NE(list, nullptr);
    auto* box = qobject_cast<QComboBox*>(list);
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(0);
    emit box->activated(0);
    GuiProject::Idle();
    p.w.Show("CLOCKTREE", "CLOCKTREE");
    const ClockGraph& g = p.canvas->Graph();
    EXPECT_EQ(g.nodes[static_cast<size_t>(g.Find("IP Bus Clock"))].value, "132 MHz");
    EXPECT_EQ(g.nodes[static_cast<size_t>(g.Find("IP Bus Clock"))].edgeLabel, "\xC3\xB7 1");
    // The PCI clock is now above its limit: its box says so on screen, without polling.
    const ClockNode& pci = g.nodes[static_cast<size_t>(g.Find("PCI Bus Clock"))];
    EXPECT_EQ(pci.value, "66 MHz");

    // While the page is on screen, a change elsewhere reaches it at the next idle step.
    if (REGINFO* r = cdm->FindRegister("PCI_CLK_SEL_INIT"))
        r->value = 0;
    cdm->RefreshControls();
    GuiProject::Idle();
    const ClockGraph& h = p.canvas->Graph();
    const ClockNode& fast = h.nodes[static_cast<size_t>(h.Find("PCI Bus Clock"))];
    EXPECT_EQ(fast.value, "132 MHz");
    EXPECT_EQ(fast.warning, "PCI Clock frequency should be kept below 66 MHz");
}

TEST(ClockTreePage, ClickOrEnterOpensTheSettingBehindABox)
{
    Page p;
    ASSERT_NE(p.canvas, nullptr);
    CModuleBase* cdm = FindModule(&p.w.doc, "CDM", "CDM");
    CModuleBase* psc1 = FindModule(&p.w.doc, "PSC1", "PSC");

    // A box opens the form that shows its value; an edge label the setting of its factor.
    p.Click(p.Node("XL Bus Clock"));
    EXPECT_EQ(p.w.frame->ShownModule(), cdm);
    p.w.Show("CLOCKTREE", "CLOCKTREE");
    p.Click(p.Node("PSC1", "UART Baud Rate"), true);
    EXPECT_EQ(p.w.frame->ShownModule(), psc1);

    // Back on the page, Tab from the button enters the drawing at its first box, steps from box to
    // box, and Enter opens the one with the focus.
    p.w.Show("CLOCKTREE", "CLOCKTREE");
    auto* save = p.page->Form()->findChild<QPushButton*>("SaveSvg");
    ASSERT_NE(save, nullptr);
    save->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(save, Qt::Key_Tab);
    EXPECT_TRUE(p.canvas->hasFocus());
    EXPECT_EQ(p.canvas->FocusedNode(), 0);
    QTest::keyClick(p.canvas, Qt::Key_Tab);
    QTest::keyClick(p.canvas, Qt::Key_Tab);
    EXPECT_EQ(p.canvas->FocusedNode(), 2);
    EXPECT_TRUE(p.canvas->hasFocus()) << "Tab stays in the drawing while boxes follow";
    EXPECT_EQ(p.canvas->Graph().nodes[2].title, "F_SYSTEM");
    QTest::keyClick(p.canvas, Qt::Key_Return);
    GuiProject::Idle();
    EXPECT_EQ(p.w.frame->ShownModule(), cdm);

    // Past the last box Tab leaves the drawing.
    p.w.Show("CLOCKTREE", "CLOCKTREE");
    p.canvas->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(p.canvas->FocusedNode(), p.canvas->Order().back()) << "Shift+Tab comes in at the bottom";
    QTest::keyClick(p.canvas, Qt::Key_Tab);
    EXPECT_FALSE(p.canvas->hasFocus());
}

TEST(ClockTreePage, SavesTheDrawingAsSvg)
{
    Page p;
    ASSERT_NE(p.canvas, nullptr);
    RecordingUi ui;
    std::string suggested;
    std::string answer = (p.w.dir / "board" / "clocks.svg").string();
    std::filesystem::create_directories(p.w.dir / "board");
    SetSvgFileChooser([&](QWidget*, const std::string& s) {
        suggested = s;
        return answer;
    });
    auto* save = p.page->Form()->findChild<QPushButton*>("SaveSvg");
    ASSERT_NE(save, nullptr);
    save->click();
    EXPECT_EQ(std::filesystem::path(suggested).filename(), "clocks.svg");
    EXPECT_EQ(ReadXml(ReadFileBytes(answer)).error, "");
    EXPECT_TRUE(ui.asked.empty());

    // A folder where the file should go: a message, and nothing else happens.
    answer = (p.w.dir / "board").string();
    save->click();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_NE(ui.asked[0].text.find("Is a directory"), std::string::npos) << ui.asked[0].text;
    SetSvgFileChooser({});
}

TEST(ClockTreePage, ColoursReadOnADarkPalette)
{
    TestApp();
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    const CClockTreeCanvas::Colors c = CClockTreeCanvas::ColorsFor(dark);
    EXPECT_GE(ContrastRatio(c.text, c.box), kMinContrast);
    EXPECT_GE(ContrastRatio(c.warnInk, c.warnFill), kMinContrast);
    EXPECT_GE(ContrastRatio(c.line, c.back), 3.0) << "lines and borders stand out from the ground";
    EXPECT_GE(ContrastRatio(c.border, c.box), 3.0);
}

TEST(ExportReport, WritesThePageChosenInTheFileDialog)
{
    ExampleWindow w;
    RecordingUi ui;
    std::vector<CMainFrame::FileRequest> asked;
    std::string answer = (w.dir / "board.html").string();
    w.frame->askFileName = [&](const CMainFrame::FileRequest& r) {
        asked.push_back(r);
        return answer;
    };
    QAction* item = w.frame->Action(CMainFrame::Cmd::ExportReport);
    EXPECT_FALSE(item->isEnabled()) << "nothing to do until the program provides the report";
    w.frame->exportReport = [&] { ExportReport(*w.frame, w.doc); };
    w.frame->UpdateCommandStates();
    ASSERT_TRUE(item->isEnabled());
    QMenu* file = w.frame->menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->actions().contains(item)) << "File > Export Report...";

    item->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].suffix, "html");
    EXPECT_EQ(std::filesystem::path(asked[0].initialPath).filename(), "p-report.html");
    const XmlText page = ReadXml(ReadFileBytes(answer));
    EXPECT_EQ(page.error, "");
    EXPECT_EQ(page.elements.count("svg"), 1u);

    // A folder where the page should go: a message, and the folder stays.
    answer = w.dir.str();
    item->trigger();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_NE(ui.asked[0].text.find("Is a directory"), std::string::npos) << ui.asked[0].text;
    // Cancelled: nothing.
    answer.clear();
    item->trigger();
    EXPECT_EQ(ui.asked.size(), 1u);
}

TEST(ClockTreePage, Screenshot)
{
    const char* out = std::getenv("ORMIX_SCREENSHOT_DIR");
    if (!out || !*out)
        GTEST_SKIP() << "ORMIX_SCREENSHOT_DIR not set";
    Page p;
    ASSERT_NE(p.canvas, nullptr);
    EXPECT_TRUE(p.w.frame->grab().save(QString::fromLocal8Bit(out) + "/clocktree.png"));
}
