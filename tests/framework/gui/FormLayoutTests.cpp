// Form layout at the default window size: every module form of the example fits its pane,
// focus scrolls the least amount, tables line up, tips stay inside the form; focus after a
// validation message; colours on dark palettes.
#include "app/ProjDoc.h"
#include "controls/Colors.h"
#include "controls/ControlTip.h"
#include "core/ClockSource.h"
#include "forms/FormBuilder.h"
#include "forms/InterruptRows.h"
#include "forms/ModuleSubDlg.h"
#include "GuiFixture.h"
#include "modules/system/CpmXLARB.h"
#include "QtApp.h"
#include "RecordingUi.h"
#include "shell/LeftTreeView.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The innermost widget that is too wide on its own, to name in a failure.
std::string WidestPart(QWidget* w, int limit)
{
    // A child's place is relative to its parent, so the limit shrinks by the child's x on the way
    // down. With a limit of 600, a child at x 20 that needs 590 px reaches 610 and is searched
    // again with 580. The first child that is too wide is followed; when none is, the widget
    // itself is the answer.
    for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!c->isHidden() && c->minimumSizeHint().width() + c->x() > limit)
            return WidestPart(c, limit - c->x());
    // Read as properties, so one lookup serves labels, buttons and group boxes; a class without
    // the property gives an empty text.
    QString text = w->property("text").toString();
    if (text.isEmpty())
        text = w->property("title").toString();
    return QString("%1 \"%2\" (%3 px)").arg(w->metaObject()->className(), text.left(40)).arg(w->minimumSizeHint().width()).toStdString();
}

} // namespace

// Runs over both variants of the example, because each is a window of its own with its own forms.
TEST(FormLayout, EveryModuleFormFitsTheDefaultPane)
{
    for (bool quorixB : {false, true}) {
        ExampleWindow w(quorixB);
        int forms = 0;
        w.ForEachForm([&](CModule* m) {
            QScrollArea* area = ExampleWindow::Area(m);
            ++forms;
            QWidget* inner = area->widget();
            // The scroll bar's maximum is 0 just when the contents are no wider than the viewport,
            // so one comparison covers the whole form.
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                << m->Name() << "/" << m->Kind() << (quorixB ? " (QuorixB)" : "") << ": needs "
                << inner->minimumSizeHint().width() << " px, the pane gives " << area->viewport()->width()
                << "; widest part: " << WidestPart(inner, area->viewport()->width());
        });
        // Without this count the test would pass if no form had been visited at all.
        EXPECT_GT(forms, 10);
    }
}

TEST(FormLayout, FocusShowsTheWholeControlAndScrollsOnlyWhenNeeded)
{
    ExampleWindow w;
    CModule* gpio = w.Show("GPIO", "GPIO");
    ASSERT_NE(gpio, nullptr);
    QScrollArea* area = ExampleWindow::Area(gpio);
    int checked = 0;
    for (CSetCtrl* c : gpio->Controls()) {
        QWidget* ctl = c->GetWnd();
        // Hidden and disabled controls cannot take the focus, so they say nothing about scrolling.
        if (!ctl || !ctl->isVisible() || !ctl->isEnabled())
            continue;
        // Position and visibility are both taken before the focus moves. Afterwards the pane may
        // have scrolled, and whether it needed to could no longer be told.
        const QPoint before(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
        const QRect old(ctl->mapTo(area->viewport(), QPoint(0, 0)), ctl->size());
        const bool wasShown = area->viewport()->rect().contains(old);
        ctl->setFocus(Qt::TabFocusReason);
        GuiProject::Idle();
        const QRect r(ctl->mapTo(area->viewport(), QPoint(0, 0)), ctl->size());
        EXPECT_TRUE(area->viewport()->rect().contains(r)) << c->Label();
        EXPECT_EQ(area->horizontalScrollBar()->value(), 0) << c->Label();
        // A control that was already wholly in view must leave the pane exactly where it was; one
        // that was cut off may scroll it, but only vertically.
        if (wasShown) {
            EXPECT_EQ(QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()), before)
                << c->Label();
        }
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST(FormLayout, TableColumnsLineUpAcrossRecordsAndUnderTheirHeadings)
{
    ExampleWindow w;
    CModule* ictl = w.Show("ICTL", "ICTL_MAIN");
    ASSERT_NE(ictl, nullptr);
    QWidget* inner = ExampleWindow::Area(ictl)->widget();
    // Positions are measured inside the scrolled contents, so the scroll position does not matter.
    // A missing control gives -1, which the check for a value above 0 turns into a failure.
    auto x = [&](QWidget* c) { return c ? c->mapTo(inner, QPoint(0, 0)).x() : -1; };
    // The heading of that text nearest above a record (both tables of a form have one).
    auto heading = [&](const char* text, QWidget* record) -> QWidget* {
        QWidget* best = nullptr;
        const int top = record->mapTo(inner, QPoint(0, 0)).y();
        for (QLabel* l : inner->findChildren<QLabel*>()) {
            const int y = l->mapTo(inner, QPoint(0, 0)).y();
            // Of the headings above the record the lowest one wins, that is the one with the
            // greatest y. This keeps a record of the second table from being compared with the
            // first table's heading.
            if (l->text() == text && l->isVisible() && y < top && (!best || y > best->mapTo(inner, QPoint(0, 0)).y()))
                best = l;
        }
        return best;
    };
    // The main sources are sub-dialogs 0x200 + n, each laid out on its own.
    for (int item : {CInterruptRow::IDC_CAPTION, CInterruptRow::IDC_MASK, CInterruptRow::IDC_PRIORITY,
                     CInterruptRow::IDC_HANDLER, CInterruptRow::IDC_FP}) {
        // A control in a sub-dialog is addressed by the sub-dialog's number in the upper 16 bits
        // and the item in the lower ones: source 3 is (0x203 << 16) | item. Source 0 gives the x
        // that the others are compared with.
        const int first = x(ictl->FindControl((0x200 << 16) | item));
        EXPECT_GT(first, 0) << item;
        for (int src = 1; src < CInterruptRow::SourceCount(IrqSourceKind::Main); ++src)
            EXPECT_EQ(x(ictl->FindControl(((0x200 + src) << 16) | item)), first) << "item " << item << " source " << src;
    }
    QWidget* row0 = ictl->FindControl((0x200 << 16) | CInterruptRow::IDC_PRIORITY);
    EXPECT_EQ(x(heading("Source Priority", row0)), x(row0));
    EXPECT_EQ(x(heading("Handler Function", row0)), x(ictl->FindControl((0x200 << 16) | CInterruptRow::IDC_HANDLER)));

    // Records declared in the form itself line up the same way.
    CModule* xlarb = w.Show("XLARB", "XLARB");
    ASSERT_NE(xlarb, nullptr);
    // Both lambdas capture this variable by reference, so from here on they measure in the XLARB
    // form. They must not be used for an ICTL control after this line.
    inner = ExampleWindow::Area(xlarb)->widget();
    // The ids of the eight masters follow one another, so base + m is the same column in record m,
    // and record 0 is the reference.
    for (int base : {CpmXLARB::IDC_MASTER_ENABLE, CpmXLARB::IDC_MASTER_PRIORITY})
        for (int m = 1; m < 8; ++m)
            EXPECT_EQ(x(xlarb->FindControl(base + m)), x(xlarb->FindControl(base))) << base << " " << m;
    QWidget* prio0 = xlarb->FindControl(CpmXLARB::IDC_MASTER_PRIORITY);
    EXPECT_EQ(x(heading("Priority", prio0)), x(prio0));
}

// A computed value that explains itself is a keyboard stop: with the focus it shows the
// platform's focus indication, as every other stop does.
TEST(FormFocus, AComputedValueWithTheFocusDrawsTheFocusFrame)
{
    // Notes each widget for which a focus frame is drawn and then lets the real style draw. The
    // list is mutable because drawPrimitive is const.
    struct Recorder : QProxyStyle {
        using QProxyStyle::QProxyStyle;
        void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
        {
            if (pe == PE_FrameFocusRect)
                framed.push_back(w);
            QProxyStyle::drawPrimitive(pe, opt, p, w);
        }
        mutable std::vector<const QWidget*> framed;
    };
    ExampleWindow w;
    CModule* cdm = w.Show("CDM", "CDM");
    ASSERT_NE(cdm, nullptr);
    // The module is asked for its clock interface, which knows the id of the control that displays
    // a given clock; the test needs no id of the form itself.
    auto* clocks = dynamic_cast<IClockSource*>(cdm);
    ASSERT_NE(clocks, nullptr);
    QWidget* value = cdm->FindControl(clocks->ClockDisplayId(IClockSource::PCI));
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->focusPolicy(), Qt::StrongFocus);
    // A fixed base style keeps the result independent of the desktop's own. The proxy takes
    // ownership of the style it is given.
    auto* style = new Recorder(QStyleFactory::create("Fusion"));
    // QWidget::setStyle does not take ownership, so the displayed value is made the parent and the
    // style is deleted along with it.
    style->setParent(value);
    value->setStyle(style);
    // update() only schedules a repaint, so the wait below has to let it happen before the list is
    // read.
    value->update();
    QTest::qWait(50);
    EXPECT_TRUE(std::find(style->framed.begin(), style->framed.end(), value) == style->framed.end()) << "no frame without the focus";
    value->setFocus(Qt::TabFocusReason);
    GuiProject::Idle();
    ASSERT_TRUE(value->hasFocus());
    // Cleared after the focus has settled, so that only the repaint asked for next can put the
    // widget in the list.
    style->framed.clear();
    value->update();
    QTest::qWait(50);
    EXPECT_TRUE(std::find(style->framed.begin(), style->framed.end(), value) != style->framed.end());
}

namespace {

// Where each record of a table puts its cells, against its headings: one text per cell that
// is not under its heading.
void CheckGrid(const FormNode& grid, const std::string& where, std::vector<std::string>& out)
{
    QWidget* table = grid.widget;
    // A hidden table may never have been laid out, so its positions would mean nothing.
    if (!table || !table->isVisible())
        return;
    // Everything is measured from the table's corner, so cells inside nested sub-dialogs can be
    // compared with headings outside them.
    auto x = [&](QWidget* w) { return w->mapTo(table, QPoint(0, 0)).x(); };
    // The headings: labels of the first row, by column.
    std::map<int, QWidget*> headings;
    QWidget* head = nullptr;
    // The first direct child whose grid layout holds a label with text counts as the heading row;
    // once it is found, the remaining children are not read.
    for (QWidget* c : table->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (auto* lay = qobject_cast<QGridLayout*>(c->layout()); lay && !head) {
            for (int i = 0; i < lay->count(); ++i) {
                int row = 0, col = 0, rs = 0, cs = 0;
                lay->getItemPosition(i, &row, &col, &rs, &cs);
                if (auto* l = qobject_cast<QLabel*>(lay->itemAt(i)->widget()); l && !l->text().isEmpty())
                    headings[col] = l;
            }
            if (!headings.empty())
                head = c;
        }
    std::vector<const FormNode*> records;
    // Records may sit directly in the table, inside rows and columns, or in sub-dialogs that have
    // a form model of their own, so the search descends into all three. It is a std::function
    // because a lambda cannot call itself by its own name.
    std::function<void(const FormNode&)> collect = [&](const FormNode& n) {
        for (const auto& c : n.children) {
            if (c->type == NodeType::GridRow)
                records.push_back(c.get());
            else if (c->type == NodeType::SubDialog && c->sub)
                collect(c->sub->Model().root);
            else if (c->type == NodeType::Column || c->type == NodeType::Row)
                collect(*c);
        }
    };
    collect(grid);
    for (const FormNode* r : records) {
        // Counts every cell, including hidden ones and those without a widget, so that the cells
        // after them keep their column number.
        int col = 0;
        for (const auto& cell : r->children) {
            // The widget that fills the cell is preferred over the control itself, since that is
            // what the layout places under the heading.
            QWidget* w = cell->cellWidget ? cell->cellWidget : cell->widget;
            // A column without a heading is left unchecked. The map holds only labels, so the cast
            // in the message below does not give null.
            auto h = headings.find(col);
            if (w && w->isVisible() && h != headings.end() && x(w) != x(h->second))
                out.push_back(where + ": \"" + qobject_cast<QLabel*>(h->second)->text().toStdString() + "\" at "
                              + std::to_string(x(h->second)) + ", cell at " + std::to_string(x(w)));
            ++col;
        }
    }
}

// Columns side by side in a row start at one height, so their lines pair up.
void CheckColumns(const FormNode& row, const std::string& where, std::vector<std::string>& out)
{
    // Hidden columns are left out, so the first visible one sets the height for the rest. y() is
    // relative to the parent, which the columns of one row are expected to share.
    std::vector<QWidget*> columns;
    for (const auto& c : row.children)
        if (c->type == NodeType::Column && c->widget && c->widget->isVisible())
            columns.push_back(c->widget);
    for (QWidget* c : columns)
        if (c->y() != columns.front()->y())
            out.push_back(where + ": columns of a row start at " + std::to_string(columns.front()->y()) + " and "
                          + std::to_string(c->y()));
}

// Collects the misplacements of one form model in out, which is only ever added to. A sub-dialog
// keeps a separate model, so the function calls itself for it.
void CheckGrids(FormModel& model, const std::string& where, std::vector<std::string>& out)
{
    model.ForEach([&](FormNode& n) {
        if (n.type == NodeType::Grid)
            CheckGrid(n, where, out);
        if (n.type == NodeType::Row)
            CheckColumns(n, where, out);
        if (n.type == NodeType::SubDialog && n.sub)
            CheckGrids(n.sub->Model(), where, out);
    });
}

} // namespace

// Every table of every form of the example: each cell stands under its column's heading, and
// columns side by side start level.
TEST(FormLayout, EveryTableLinesUpUnderItsHeadings)
{
    ExampleWindow w;
    std::vector<std::string> off;
    int tables = 0;
    w.ForEachForm([&](CModule* m) {
        // Adds one for each table node, shown or not; the count only has to prove that there were
        // tables to check.
        m->Model().ForEach([&](FormNode& n) { tables += n.type == NodeType::Grid; });
        // Tables settle their columns as their records lay out: a busy display may need a moment.
        std::vector<std::string> now;
        (void)QTest::qWaitFor([&] {
            // Each try starts from an empty list, so in the end it holds the findings of the last
            // try only. The result of the wait is not needed: a table that never settled leaves
            // its texts behind.
            now.clear();
            CheckGrids(m->Model(), m->DisplayName(), now);
            return now.empty();
        }, 2000);
        off.insert(off.end(), now.begin(), now.end());
    });
    EXPECT_GT(tables, 10);
    EXPECT_TRUE(off.empty()) << ::testing::PrintToString(off);
}

TEST(FormLayout, BackAndForwardReturnToWherePagesWereScrolled)
{
    ExampleWindow w;
    CModule* core = w.Show("CORE", "CORE");
    ASSERT_NE(core, nullptr);
    // The page has to be tall enough to scroll by 300, otherwise the bar would stop at a lower
    // value and the check after Back would fail.
    ExampleWindow::Area(core)->verticalScrollBar()->setValue(300);
    w.Show("GPIO", "GPIO");
    w.frame->Back();
    GuiProject::Idle();
    ASSERT_EQ(w.frame->ShownModule(), core);
    EXPECT_EQ(ExampleWindow::Area(core)->verticalScrollBar()->value(), 300);
    // Showing a page anew starts at its top.
    w.Show("GPIO", "GPIO");
    // Reached by showing it, not by Back or Forward, so the position of 300 must not be brought
    // back here.
    w.Show("CORE", "CORE");
    EXPECT_EQ(ExampleWindow::Area(core)->verticalScrollBar()->value(), 0);
}

TEST(ControlTip, PointsIntoTheFormAtAControlScrolledIntoViewAndIsNeverBlack)
{
    ExampleWindow w;
    CModule* core = w.Show("CORE", "CORE");
    ASSERT_NE(core, nullptr);
    QScrollArea* area = ExampleWindow::Area(core);
    // The last control is the likeliest to lie below the visible part, so showing its tip has to
    // scroll it into view first.
    QWidget* field = core->FindControl(core->Controls().back()->GetControlId());
    ASSERT_NE(field, nullptr);
    CControlTip::Show(field, "Some warning detail that is long enough to wrap onto a second line of the balloon",
                      "Warning detail");
    CControlTip* tip = CControlTip::Current();
    ASSERT_NE(tip, nullptr);
    const QRect shown(field->mapTo(area->viewport(), QPoint(0, 0)), field->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown));
    // The tip's geometry is in screen coordinates, so the pane is mapped to the screen before
    // their edges are compared.
    const QRect pane(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    EXPECT_GE(tip->geometry().left(), pane.left());
    EXPECT_LE(tip->geometry().right(), pane.right());
    // Opaque, filled with the tip colour: no compositor needed.
    EXPECT_FALSE(tip->testAttribute(Qt::WA_TranslucentBackground));
    // One pixel in the middle stands for the fill. A tip that relied on transparency would not
    // show the palette's tip colour there.
    const QImage img = tip->grab().toImage();
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2).rgb(), tip->palette().color(QPalette::ToolTipBase).rgb());
    CControlTip::CloseCurrent();
}

// Writes the pictures of docs/ when ORMIX_SCREENSHOT_DIR names a folder (scripts/screenshots.sh).
TEST(FormLayout, Screenshots)
{
    const char* out = std::getenv("ORMIX_SCREENSHOT_DIR");
    if (!out || !*out)
        GTEST_SKIP() << "ORMIX_SCREENSHOT_DIR not set";
    const QString dir = QString::fromLocal8Bit(out);
    {
        ExampleWindow w;
        const std::pair<const char*, const char*> pages[] = {{"GPIO", "GPIO"}, {"ICTL", "ICTL_MAIN"}, {"CORE", "CORE"}};
        // The file name comes from the kind in lower case, so ICTL_MAIN is written to
        // form-ictl_main.png.
        for (const auto& [name, kind] : pages) {
            ASSERT_NE(w.Show(name, kind), nullptr) << kind;
            EXPECT_TRUE(w.frame->grab().save(QString("%1/form-%2.png").arg(dir, QString(kind).toLower())));
        }
        // The README's picture: the clock module with both bars.
        ASSERT_NE(w.Show("CDM", "CDM"), nullptr);
        w.frame->Action(CMainFrame::Cmd::WarningsBar)->trigger();
        w.frame->Action(CMainFrame::Cmd::RegistersBar)->trigger();
        GuiProject::Idle();
        EXPECT_TRUE(w.frame->grab().save(dir + "/screenshot.png"));
    }

    // A dark desktop: the system overview page, and a warning with its tip.
    const QPalette saved = QApplication::palette();
    QPalette dark;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    for (auto [role, c] : {std::pair{QPalette::Window, window}, {QPalette::WindowText, text}, {QPalette::Base, base},
                           {QPalette::AlternateBase, window}, {QPalette::Text, text}, {QPalette::Button, window},
                           {QPalette::ButtonText, text}, {QPalette::ToolTipBase, QColor(70, 70, 70)},
                           {QPalette::ToolTipText, text}, {QPalette::Highlight, QColor(42, 130, 218)},
                           {QPalette::HighlightedText, QColor(Qt::black)}, {QPalette::PlaceholderText, QColor(150, 150, 150)}})
        dark.setColor(role, c);
    // setColor without a group, as used in the loop, sets the colour for all groups. The greys for
    // disabled text therefore have to come after it, or the loop would overwrite them.
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
    // Set before the window is made, so that its forms are built with the dark colours from the
    // start.
    QApplication::setPalette(dark);
    {
        ExampleWindow w;
        ASSERT_NE(w.Show("SIM", "SIM"), nullptr);
        EXPECT_TRUE(w.frame->grab().save(dir + "/dark-sim.png"));

        CModule* cdm = w.Show("CDM", "CDM");
        ASSERT_NE(cdm, nullptr);
        // IP bus at the XL bus clock, PCI at the IP bus clock: too fast for PCI.
        for (const char* reg : {"IPB_CLK_SEL_INIT", "PCI_CLK_SEL_INIT"})
            if (REGINFO* r = cdm->FindRegister(reg))
                r->value = 0;
        // The registers were written past the controls. The form is refreshed first and then
        // validated, which is what brings the warning up: with both selections at 0 the PCI clock
        // runs at 132 MHz, above its limit of 66 MHz.
        cdm->RefreshControls();
        w.doc.ValidateAll(true);
        w.frame->Action(CMainFrame::Cmd::WarningsBar)->trigger();
        GuiProject::Idle();
        // Takes the first warning of the clock module and gathers the texts of all of them for the
        // failure message. The pointer refers to an entry of the document's list, so nothing may
        // validate again while it is in use.
        const WarningEntry* shown = nullptr;
        std::string all;
        for (const auto& e : w.doc.Warnings()) {
            all += e->text + "; ";
            if (!shown && e->module == cdm)
                shown = e.get();
        }
        ASSERT_NE(shown, nullptr) << "no warning on the clock form: " << all;
        ASSERT_EQ(w.Show("CDM", "CDM"), cdm);
        // A warning's id is also the id of the control that shows it, so the tip can be attached
        // to that control.
        QWidget* at = cdm->FindControl(static_cast<int>(shown->id));
        ASSERT_NE(at, nullptr) << shown->text;
        CControlTip::Show(at, QString::fromStdString(shown->text), "Warning detail", CControlTip::Icon::Warning);
        GuiProject::Idle();
        // The tip is a window of its own and is missing from the picture of the frame. It is
        // painted on afterwards, at its screen position mapped into the frame.
        QPixmap shot = w.frame->grab();
        if (CControlTip* tip = CControlTip::Current()) {
            QPainter p(&shot);
            // Clipped to the shape of the balloon, so the corners outside it keep showing the
            // form.
            p.setClipRegion(tip->mask().translated(w.frame->mapFromGlobal(tip->pos())));
            p.drawPixmap(w.frame->mapFromGlobal(tip->pos()), tip->grab());
        }
        EXPECT_TRUE(shot.save(dir + "/dark-warning.png"));
        CControlTip::CloseCurrent();
    }
    QApplication::setPalette(saved);
}

TEST(FormFocus, TheFailingFieldHasTheFocusWithItsTextSelectedAfterTheRangeMessage)
{
    GuiProject p;
    auto* a = p.Num("A");
    ASSERT_TRUE(p.frame->ShowModule(a, false));
    auto* count = qobject_cast<QLineEdit*>(a->FindControl(CTestNumber::IDC_COUNT));
    ASSERT_NE(count, nullptr);
    count->setText("500");
    // Made before the focus moves, because leaving the field is what raises the range message, and
    // the recorder has to be there to take it.
    RecordingUi ui;
    p.frame->Tree()->Tree()->setFocus();
    QTest::keyClick(p.frame->Tree()->Tree(), Qt::Key_Down); // a keyboard user leaves the form
    // Exactly one message: handing the focus back to the field must not raise a second one.
    ASSERT_EQ(ui.asked.size(), 1u);
    // The focus is checked only after the idle step, so that a focus change still waiting in the
    // queue has been carried out.
    GuiProject::Idle();
    EXPECT_EQ(QApplication::focusWidget(), count);
    EXPECT_EQ(count->selectedText().toStdString(), "500");
}

TEST(Colors, FixedColoursStayOnLightPalettesAndReadOnDarkOnes)
{
    const int fixed[] = {OrmixRgb(0, 0, 128), kWarningTextColor, kChangedRegisterColor, OrmixRgb(128, 0, 128)};
    for (int c : fixed) {
        // On a light ground the colour must come back unchanged, not merely readable, so the
        // comparison is exact.
        for (const QColor& light : {QColor(Qt::white), QColor(240, 240, 240), QColor(255, 255, 220)})
            EXPECT_EQ(ReadableColor(c, light), ToQColor(c));
        // On a dark ground the colour may change as far as needed, so only the resulting contrast
        // is checked.
        for (const QColor& dark : {QColor(Qt::black), QColor(30, 30, 30), QColor(53, 53, 53), QColor(35, 38, 41)})
            EXPECT_GE(ContrastRatio(ReadableColor(c, dark), dark), kMinContrast) << std::hex << c;
    }
    // Fixes the scale of the ratio at its upper end: white has luminance 1 and black 0, so (1 +
    // 0.05) / (0 + 0.05) = 21.
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
}

TEST(Colors, AnActiveWarningOnADarkPaletteReadsAndCarriesItsSign)
{
    // Needed before the palette is read, so that the application's real palette is the one saved
    // and restored.
    TestApp();
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
    dark.setColor(QPalette::Base, QColor(25, 25, 25));
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    QApplication::setPalette(dark);
    {
        GuiProject p; // B counts 0x60, above the warning's limit
        auto* b = p.Num("B");
        ASSERT_TRUE(p.frame->ShowModule(b, false));
        p.doc.ValidateAll(true);
        GuiProject::Idle();
        QWidget* text = b->FindControl(CTestNumber::IDC_WARN);
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(text->isVisible());
        // Measured with the colours the warning text itself carries, so a colour set on the
        // control counts and not just the application's palette.
        EXPECT_GE(ContrastRatio(text->palette().color(QPalette::WindowText), text->palette().color(QPalette::Window)),
                  kMinContrast);
        // The sign has to be visible too, so that the warning does not depend on colour alone.
        auto* sign = b->Form()->findChild<QLabel*>("WarningIcon");
        ASSERT_NE(sign, nullptr);
        EXPECT_TRUE(sign->isVisible());
    }
    QApplication::setPalette(saved);
}




// A handler's name shows from its start, whole where the form has room for it.
TEST(FormLayout, NamesInTextFieldsShowFromTheirStart)
{
    ExampleWindow w;
    CModule* ictl = w.Show("ICTL", "ICTL");
    ASSERT_NE(ictl, nullptr);
    QLineEdit* field = nullptr;
    // The field is found by the handler name it holds, so the test depends on that name being in
    // the example project.
    for (QLineEdit* e : ExampleWindow::Area(ictl)->widget()->findChildren<QLineEdit*>())
        if (e->text() == "program_exception_handler")
            field = e;
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->cursorPosition(), 0);
    // The 10 px leave room for the field's frame and margins beside the text.
    EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), field->width() - 10);
    // In a table a long name is cut at its end, never at its start.
    CModule* main = w.Show("ICTL", "ICTL_MAIN");
    ASSERT_NE(main, nullptr);
    auto* handler = qobject_cast<QLineEdit*>(main->FindControl((0x200 << 16) | CInterruptRow::IDC_HANDLER));
    ASSERT_NE(handler, nullptr);
    // QLineEdit::setText puts the cursor at the end, which would scroll a long name to its last
    // letters. The field has to bring the cursor back to 0.
    handler->setText("a_handler_with_a_name_longer_than_its_field");
    EXPECT_EQ(handler->cursorPosition(), 0);
}

// With a larger desktop font the Ethernet form still fits the default pane: table headings
// wrap before the table grows wider than the form.
TEST(FormLayout, TheEthernetFormFitsWithALargerFont)
{
    TestApp();
    const QFont saved = QApplication::font();
    QFont big = saved;
    // A third larger than the desktop's font: 9 pt becomes 12 pt.
    big.setPointSizeF(saved.pointSizeF() * 4 / 3);
    QApplication::setFont(big);
    {
        ExampleWindow w;
        CModule* fec = w.Show("FEC", "ETH");
        ASSERT_NE(fec, nullptr);
        QScrollArea* area = ExampleWindow::Area(fec);
        // Gives the layout time to settle, since the table headings wrap only once the width of
        // the pane is known.
        QTest::qWait(20);
        GuiProject::Idle();
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
            << "needs " << area->widget()->minimumSizeHint().width() << " px of " << area->viewport()->width()
            << "; widest part: " << WidestPart(area->widget(), area->viewport()->width());
        // Wrapped headings can shift columns, so the alignment is checked again at this font size
        // and not only the width.
        std::vector<std::string> off;
        CheckGrids(fec->Model(), "FEC", off);
        EXPECT_TRUE(off.empty()) << ::testing::PrintToString(off);
    }
    QApplication::setFont(saved);
}
