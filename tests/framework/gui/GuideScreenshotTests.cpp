// The pictures of docs/user-guide.md, made from the example project by scripts/screenshots.sh
// (ORMIX_SCREENSHOT_DIR names the folder; without it the test is skipped).
#include "GuiFixture.h"

#include "controls/WhyPopup.h"
#include "modules/serial/CpmPSC.h"
#include "modules/system/CpmCDM.h"
#include "shell/FindDlg.h"
#include "shell/ImportDlg.h"
#include "shell/OptionsDlg.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QString OutDir()
{
    const char* out = std::getenv("ORMIX_SCREENSHOT_DIR");
    return out ? QString::fromLocal8Bit(out) : QString();
}

// The window with a top-level child (a popup, a dialog) drawn over it where it stands.
QPixmap WithOverlay(QWidget* window, QWidget* overlay)
{
    QPixmap shot = window->grab();
    if (overlay && overlay->isVisible()) {
        QPainter p(&shot);
        p.drawPixmap(window->mapFromGlobal(overlay->mapToGlobal(QPoint(0, 0))), overlay->grab());
    }
    return shot;
}

QWidget* VisibleTopLevel(const char* objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(objectName))
            return w;
    return nullptr;
}

} // namespace

TEST(GuideScreenshots, Pictures)
{
    const QString dir = OutDir();
    if (dir.isEmpty())
        GTEST_SKIP() << "ORMIX_SCREENSHOT_DIR not set";
    auto save = [&](const QPixmap& p, const char* name) { EXPECT_TRUE(p.save(dir + "/" + name)) << name; };

    ExampleWindow w;
    // The window's parts: tree, clock summary, the clock form and both bars.
    ASSERT_NE(w.Show("CDM", "CDM"), nullptr);
    w.frame->Action(CMainFrame::Cmd::WarningsBar)->trigger();
    w.frame->Action(CMainFrame::Cmd::RegistersBar)->trigger();
    GuiProject::Idle();
    save(w.frame->grab(), "guide-window.png");

    // "Why?" on the PCI clock.
    auto* cdm = dynamic_cast<CpmCDM*>(w.Show("CDM", "CDM"));
    ASSERT_NE(cdm, nullptr);
    QWidget* pci = cdm->FindControl(CpmCDM::IDC_PCI);
    ASSERT_NE(pci, nullptr);
    ExampleWindow::Area(cdm)->ensureWidgetVisible(pci, 0, 120);
    GuiProject::Idle();
    ASSERT_TRUE(why::Show(cdm, CpmCDM::IDC_PCI));
    QCoreApplication::processEvents();
    QWidget* popup = VisibleTopLevel("whyPopup");
    EXPECT_NE(popup, nullptr);
    save(WithOverlay(w.frame.get(), popup), "guide-why.png");
    if (popup)
        popup->close();

    // A UART: its bit-rate counter and the baud rate computed from it.
    ASSERT_NE(w.Show("PSC1", "PSC"), nullptr);
    save(w.frame->grab(), "guide-edit.png");

    // A warning: the IP bus at the XL bus clock makes the PCI clock too fast.
    for (const char* reg : {"IPB_CLK_SEL_INIT", "PCI_CLK_SEL_INIT"})
        if (REGINFO* r = cdm->FindRegister(reg))
            r->value = 0;
    cdm->RefreshControls();
    w.doc.ValidateAll(true);
    ASSERT_EQ(w.Show("CDM", "CDM"), cdm);
    GuiProject::Idle();
    save(w.frame->grab(), "guide-warnings.png");

    // Show Changes after that edit.
    w.frame->Action(CMainFrame::Cmd::ShowChanges)->trigger();
    GuiProject::Idle();
    auto* changes = w.frame->findChild<QDialog*>("ShowChanges");
    ASSERT_NE(changes, nullptr);
    changes->resize(760, 520);
    GuiProject::Idle();
    save(changes->grab(), "guide-changes.png");
    changes->close();

    // Find with a word typed.
    w.frame->Action(CMainFrame::Cmd::Find)->trigger();
    GuiProject::Idle();
    auto* find = w.frame->findChild<CFindDlg*>("FindDialog");
    ASSERT_NE(find, nullptr);
    find->Field()->setText("baud");
    find->Search("baud");
    find->resize(560, 320);
    GuiProject::Idle();
    save(find->grab(), "guide-find.png");
    find->close();

    // Import, with the current project as the source.
    CImportDlg import(&w.doc, [] { return std::make_unique<CProjDoc>(); }, w.frame.get());
    import.Open(FindModule(&w.doc, "PSC3", "PSC"));
    import.show();
    GuiProject::Idle();
    save(import.grab(), "guide-import.png");
    import.close();

    // Options.
    COptionsDlg options(w.doc.Options(), w.frame.get());
    options.show();
    GuiProject::Idle();
    save(options.grab(), "guide-options.png");
    options.close();

    // The memory controller and its database.
    ASSERT_NE(w.Show("SDRAM", "SDRAM"), nullptr);
    save(w.frame->grab(), "guide-sdram.png");
}

TEST(GuideScreenshots, ReadOnlyProject)
{
    const QString dir = OutDir();
    if (dir.isEmpty())
        GTEST_SKIP() << "ORMIX_SCREENSHOT_DIR not set";
    ExampleWindow w;
    const std::filesystem::path folder = w.dir / "p" / "ApplicationConfig";
    if (!MakeFolderReadOnly(folder, true))
        GTEST_SKIP() << "this file system cannot refuse new entries to root";
    w.doc.CloseProject();
    const bool opened = w.doc.OpenProject((w.dir / "p").string());
    GuiProject::Idle();
    w.frame->UpdateTitle();
    w.frame->UpdateCommandStates();
    if (opened && w.doc.IsReadOnly() && w.Show("CDM", "CDM")) {
        EXPECT_TRUE(w.frame->grab().save(dir + "/guide-readonly.png"));
    }
    MakeFolderReadOnly(folder, false);
    EXPECT_TRUE(opened && w.doc.IsReadOnly());
}
