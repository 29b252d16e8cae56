// Interrupt controller modules and the interrupt rows other modules embed.
#include "forms/InterruptRows.h"
#include "forms/SetCtrl.h"
#include "modules/interrupts_timers/CpmICTL.h"
#include "modules/interrupts_timers/CpmICTL_MAIN.h"
#include "modules/interrupts_timers/CpmICTL_PER.h"
#include "modules/system/CpmXLARB.h"
#include "ProjectFixture.h"
#include "QtApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The braces nest ICTL_MAIN and ICTL_PER under ICTL, so the tests look them up by two names and
// XLARB by one. There is no CORE entry, which the dispatcher test relies on.
const char* kCfg = "ICTL ICTL NONE -\n{\nICTL ICTL_MAIN NONE -\nICTL ICTL_PER NONE -\n}\nXLARB XLARB NONE -\n";

// BitField keeps its mask unshifted, so the shift is needed before comparing with a whole-register
// mask from the table.
uint32_t MaskOf(int width, int first, int last)
{
    BitField f = BitField::Make(width, first, last);
    return f.mask << f.shift;
}

} // namespace

// Pins down, per source kind, which register and bits hold the mask, priority, handler and FP
// setting. The rows sit where the layout changes, such as main sources 8 and 9: four-bit fields
// fill MPRI1 with sources 1 to 8, and source 9 starts MPRI2.
TEST(InterruptRows, FieldPositionsOfEverySourceKind)
{
    // An empty register name with a zero mask means the source has no such field: critical sources
    // have no mask bit, and main source 0 has no priority field.
    struct Case {
        IrqSourceKind kind;
        int source;
        const char* maskReg;
        uint32_t mask;
        const char* prioReg;
        uint32_t prio;
        const char* handler;
        uint32_t fp;
    } cases[] = {
        {IrqSourceKind::Critical, 0, "", 0, "CPRIMMSK_INIT", 0xC0000000, "CRIT_HANDLER_0", 0x80000000},
        {IrqSourceKind::Critical, 3, "", 0, "CPRIMMSK_INIT", 0x03000000, "CRIT_HANDLER_3", 0x10000000},
        {IrqSourceKind::Main, 0, "CPRIMMSK_INIT", 0x00010000, "", 0, "MAIN_HANDLER_0", 0x80000000},
        {IrqSourceKind::Main, 1, "CPRIMMSK_INIT", 0x00008000, "MPRI1_INIT", 0xF0000000, "MAIN_HANDLER_1", 0x40000000},
        {IrqSourceKind::Main, 8, "CPRIMMSK_INIT", 0x00000100, "MPRI1_INIT", 0x0000000F, "MAIN_HANDLER_8", 0x00800000},
        {IrqSourceKind::Main, 9, "CPRIMMSK_INIT", 0x00000080, "MPRI2_INIT", 0xF0000000, "MAIN_HANDLER_9", 0x00400000},
        {IrqSourceKind::Main, 16, "CPRIMMSK_INIT", 0x00000001, "MPRI2_INIT", 0x0000000F, "MAIN_HANDLER_16", 0x00008000},
        {IrqSourceKind::Peripheral, 0, "PIMSK_INIT", 0x80000000, "PRISEL1_INIT", 0xF0000000, "PERI_HANDLER_0", 0x80000000},
        {IrqSourceKind::Peripheral, 8, "PIMSK_INIT", 0x00800000, "PRISEL2_INIT", 0xF0000000, "PERI_HANDLER_8", 0x00800000},
        {IrqSourceKind::Peripheral, 23, "PIMSK_INIT", 0x00000100, "PRISEL3_INIT", 0x0000000F, "PERI_HANDLER_23", 0x00000100},
    };
    for (const Case& c : cases) {
        // Names the row in each failure message, since all rows share the same expectations.
        SCOPED_TRACE(CInterruptRow::Caption(c.kind, c.source));
        CInterruptRow::Fields f = CInterruptRow::FieldsOf(c.kind, c.source);
        EXPECT_EQ(f.maskReg, c.maskReg);
        if (c.mask) {
            // Bit numbers count from the most significant end. Main source 0 has mask bit 15,
            // giving 1 << 16 = 0x00010000, and source 16 has bit 31, giving 1.
            EXPECT_EQ(1u << (31 - f.maskBit), c.mask);
        }
        EXPECT_EQ(f.priorityReg, c.prioReg);
        if (c.prio) {
            // Critical priorities take two bits, the others four, so critical source 3 covers
            // 0x03000000 and peripheral source 23 covers 0x0000000F.
            const int width = c.kind == IrqSourceKind::Critical ? 2 : 4;
            EXPECT_EQ(MaskOf(32, f.priorityFirst, f.priorityFirst + width - 1), c.prio);
        }
        EXPECT_EQ(f.handlerReg, c.handler);
        // In each row the FP bit equals the source number within its kind, so source 0 of all
        // three kinds expects 0x80000000.
        EXPECT_EQ(1u << (31 - f.fpBit), c.fp);
    }
    // Captions start with the priority padded to two characters. Index 8 carries the number 8, so
    // the list position doubles as the field value.
    EXPECT_EQ(CInterruptRow::PriorityItems(IrqSourceKind::Main).front(), " 0 (EXT)");
    EXPECT_EQ(CInterruptRow::PriorityItems(IrqSourceKind::Main).back(), "15 (SMI)");
    EXPECT_EQ(CInterruptRow::PriorityItems(IrqSourceKind::Peripheral)[8], " 8 (HI_int)");
}

TEST(Ictl, NewProjectResetStatesAndFixedPriorityOfSourceZero)
{
    TestApp();
    // The empty header body leaves the registers at their reset values.
    TestProject p(kCfg, "");
    auto* per = p.Get<CpmICTL_PER>("ICTL", "ICTL_PER");
    auto* main = p.Get<CpmICTL_MAIN>("ICTL", "ICTL_MAIN");
    ASSERT_TRUE(per && main);
    // A set bit means masked: every peripheral source starts masked, while the main and critical
    // sources' register starts at zero with nothing masked.
    EXPECT_EQ(per->Reg(CpmICTL_PER::PIMSK).value, 0xFFFFFFFFu);
    EXPECT_EQ(main->Reg(CpmICTL_MAIN::CPRIMMSK).value, 0u);
    EXPECT_TRUE(per->Row(5).MaskCtrl().IsChecked());
    EXPECT_FALSE(main->MainRow(3).MaskCtrl().IsChecked());

    // The combo box widget exists only while the form does, so the form must be created before the
    // lookup and prio0 must not be used after DestroyForm.
    main->CreateForm(nullptr);
    auto* prio0 = qobject_cast<QComboBox*>(main->MainRow(0).Model().Find(CInterruptRow::IDC_PRIORITY)->widget);
    ASSERT_NE(prio0, nullptr);
    EXPECT_EQ(prio0->currentText().toStdString(), "15 (SMI)");
    EXPECT_FALSE(prio0->isEnabled());
    // Source 0 has no priority register, so its control must write nothing. The top four bits of
    // MPRI1 belong to source 1, and a stray write there would change that source's priority.
    const uint32_t before = main->Reg(CpmICTL_MAIN::MPRI1).value;
    main->MainRow(0).PriorityCtrl().UpdateRegister();
    EXPECT_EQ(main->Reg(CpmICTL_MAIN::MPRI1).value, before);
    main->DestroyForm();
}

TEST(Ictl, DispatcherDecidesWhichHandlerFieldsAreEditable)
{
    TestApp();
    TestProject p(kCfg, "");
    auto* ictl = p.Get<CpmICTL>("ICTL", "ICTL");
    auto* main = p.Get<CpmICTL_MAIN>("ICTL", "ICTL_MAIN");
    ASSERT_TRUE(ictl && main);
    // These helpers read the enabled flag from the control model, so the test can check states
    // without creating a form.
    auto handlerEnabled = [&](CInterruptRow& r) { return r.Model().Find(CInterruptRow::IDC_HANDLER)->enabled; };
    auto fpEnabled = [&](CInterruptRow& r) { return r.Model().Find(CInterruptRow::IDC_FP)->enabled; };
    // Core rows have consecutive control ids in the order of kCoreVectors, so the vector's index
    // gives the id. A vector that is not listed yields false.
    auto coreEnabled = [&](int vector) {
        for (int i = 0; i < CpmICTL::kCoreRows; ++i)
            if (CpmICTL::kCoreVectors[i] == vector)
                return ictl->IsControlEnabled(CpmICTL::IDC_CORE_ROW + i);
        return false;
    };

    // Each module refreshes its own controls, and the rows of ICTL_MAIN depend on registers held
    // by ICTL, so both are updated before checking.
    ictl->UpdateControlStates();
    main->UpdateControlStates();
    EXPECT_FALSE(handlerEnabled(main->MainRow(7)));
    EXPECT_FALSE(handlerEnabled(main->CriticalRow(1)));
    for (int v : CpmICTL::kCoreVectors)
        EXPECT_TRUE(coreEnabled(v)) << v;
    EXPECT_FALSE(ictl->IsControlEnabled(CpmICTL::IDC_ENABLE_FP));

    // The value is written straight into the register, so the states are recomputed by hand
    // afterwards. With the dispatcher on, the main handler fields open up while core vectors
    // 0x500, 0xA00 and 0x1400 close; 0x900 stays editable.
    ictl->Reg(CpmICTL::DISPATCHER_USED).value = 1;
    ictl->UpdateControlStates();
    main->UpdateControlStates();
    EXPECT_TRUE(handlerEnabled(main->MainRow(7)));
    EXPECT_FALSE(fpEnabled(main->MainRow(7)));
    EXPECT_FALSE(coreEnabled(0x500));
    EXPECT_FALSE(coreEnabled(0xA00));
    EXPECT_FALSE(coreEnabled(0x1400));
    EXPECT_TRUE(coreEnabled(0x900));
    EXPECT_TRUE(ictl->IsControlEnabled(CpmICTL::IDC_ENABLE_FP));
    // Without a core module the MMU and cache options follow the dispatcher alone.
    EXPECT_TRUE(ictl->IsControlEnabled(CpmICTL::IDC_DATA_MMU));
    EXPECT_FALSE(ictl->IsControlShown(CpmICTL::IDC_CORE_NOTE));

    // A row's FP box needs both settings: it was still disabled above with only the dispatcher on.
    ictl->Reg(CpmICTL::DISPATCHER_ENABLEFP).value = 1;
    main->UpdateControlStates();
    EXPECT_TRUE(fpEnabled(main->MainRow(7)));
}

TEST(Ictl, IrqPinDescriptions)
{
    TestProject p(kCfg, "");
    auto* ictl = p.Get<CpmICTL>("ICTL", "ICTL");
    // Taken by reference, so each change to v below is what the next description reads.
    uint32_t& v = ictl->Reg(CpmICTL::IRQCTL).value;
    // IRQ2 has its two-bit sense field at shift 18, where 2 means falling edge, and its own enable
    // bit at 0x200. The pin still reads as disabled until the master bit 0x1000 is set too.
    v = 0x00000000u | (2u << 18) | 0x200u; // IRQ2 falling edge and enabled, master off
    EXPECT_EQ(ictl->IrqPinDescription(2), "IRQ2 Falling edge (Disabled)");
    v |= 0x00001000u;
    EXPECT_EQ(ictl->IrqPinDescription(2), "IRQ2 Falling edge (Enabled)");
    EXPECT_EQ(ictl->IrqPinDescription(0), "IRQ0 Level-high (Disabled)");
    // IRQ3's sense field is at shift 16 and 3 means level-low. Its own enable bit is still clear,
    // so the master bit alone does not enable it.
    v |= 3u << 16;
    EXPECT_EQ(ictl->IrqPinDescription(3), "IRQ3 Level-low (Disabled)");
}

TEST(Ictl, ARowInAnotherModuleEditsTheControllersBits)
{
    TestApp();
    TestProject p(kCfg, "");
    auto* per = p.Get<CpmICTL_PER>("ICTL", "ICTL_PER");
    auto* xlarb = p.Get<CpmXLARB>("XLARB");
    ASSERT_TRUE(per && xlarb);
    // The arbiter's registers bar lists the controller's records of source 21.
    const auto& extra = xlarb->BarExtraRegisters();
    ASSERT_FALSE(extra.empty());
    // Comparing addresses shows that the arbiter lists the controller's own record, not a copy
    // with the same value.
    EXPECT_EQ(extra[0], &per->Reg(CpmICTL_PER::PIMSK));

    QWidget* form = xlarb->CreateForm(nullptr);
    ASSERT_NE(form, nullptr);
    auto subs = xlarb->SubDialogs();
    ASSERT_EQ(subs.size(), 1u);
    auto* mask = qobject_cast<QCheckBox*>(subs[0]->Model().Find(CInterruptRow::IDC_MASK)->widget);
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->isChecked());
    // A real click goes through the widget's signals, so this covers the whole path from the
    // embedded row to the controller's register.
    mask->click(); // unmask source 21
    // Source 21 is bit 21 from the top: 1 << (31 - 21) = 0x00000400, leaving 0xFFFFFBFF.
    EXPECT_EQ(per->Reg(CpmICTL_PER::PIMSK).value, 0xFFFFFFFFu & ~0x00000400u);
    EXPECT_FALSE(per->Row(21).MaskCtrl().IsChecked());
    xlarb->DestroyForm();

    // Created only after the change, the controller's form has to take its check box state from
    // the shared register.
    per->CreateForm(nullptr);
    auto* own = qobject_cast<QCheckBox*>(per->Row(21).Model().Find(CInterruptRow::IDC_MASK)->widget);
    EXPECT_FALSE(own->isChecked());
    per->DestroyForm();
}

TEST(Ictl, HeaderRoundTripWithHandlerNames)
{
    TestApp();
    const std::string body = "#define ICTL_DISPATCHER_USED 1\n"
                             "#define ICTL_IRQCTL_INIT 0x00201400U\n"
                             "#define ICTL_CORE_HANDLER_0900 decrementer_handler\n"
                             "#define ICTL_MAIN_HANDLER_7 gpio_std_isr\n"
                             "#define ICTL_MPRI1_INIT 0x00000005U\n"
                             "#define ICTL_PERI_HANDLER_21 xlb_isr\n"
                             "#define ICTL_PIMSK_INIT 0xFFFFFBFFU\n"
                             "#define XLARB_SNOOP_WINDOW_INIT 0x1234500FU\n";
    TestProject p(kCfg, body);
    auto* main = p.Get<CpmICTL_MAIN>("ICTL", "ICTL_MAIN");
    // Handler registers have consecutive indexes, so adding the source number to MAIN_HANDLER_0
    // selects the record.
    EXPECT_EQ(main->Reg(CpmICTL_MAIN::MAIN_HANDLER_0 + 7).text, "gpio_std_isr");
    main->Reg(CpmICTL_MAIN::MAIN_HANDLER_0 + 8).text = "wakeup_isr";
    main->Reg(CpmICTL_MAIN::MAIN_HANDLER_0 + 8).value = 1;
    ASSERT_TRUE(p.Save());
    const std::string text = p.HeaderText();
    // Whole lines are compared, including the padding that aligns the values and the line end.
    // They cover the new handler 8, values that were loaded and left alone, and a register of
    // another module in the same header.
    for (const char* line : {"#define ICTL_MAIN_HANDLER_7               gpio_std_isr\n",
                             "#define ICTL_MAIN_HANDLER_8               wakeup_isr\n",
                             "#define ICTL_CORE_HANDLER_0900            decrementer_handler\n",
                             "#define ICTL_PERI_HANDLER_21              xlb_isr\n",
                             "#define ICTL_MPRI1_INIT                   0x00000005U\n",
                             "#define ICTL_DISPATCHER_USED              1\n",
                             "#define XLARB_SNOOP_WINDOW_INIT           0x1234500FU\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    // A second document reads the saved header back, so the name must come from disk and not from
    // the first document's memory. Loading must also leave the new document unmodified.
    CProjDoc again;
    again.SetProgramFolder(p.Dir().str() + "/");
    again.SetSecondary(true);
    ASSERT_TRUE(again.OpenProject(p.HeaderPath()));
    auto* m2 = dynamic_cast<CpmICTL_MAIN*>(FindModule(&again, "ICTL", "ICTL_MAIN"));
    EXPECT_EQ(m2->Reg(CpmICTL_MAIN::MAIN_HANDLER_0 + 8).text, "wakeup_isr");
    EXPECT_FALSE(again.IsModified());
}

TEST(Ictl, GpioRowAndControllerRowEditTheSameHandler)
{
    TestApp();
    const char* cfg = "ICTL ICTL NONE -\n{\nICTL ICTL_MAIN NONE -\nICTL ICTL_PER NONE -\n}\nGPIO GPIO NONE -\n";
    // The dispatcher must be on here, otherwise the handler edit would be disabled and the check
    // below would fail.
    TestProject p(cfg, "#define ICTL_DISPATCHER_USED 1\n#define ICTL_MPRI1_INIT 0x00000000U\n");
    auto* main = p.Get<CpmICTL_MAIN>("ICTL", "ICTL_MAIN");
    CModule* gpio = p.Get<CModule>("GPIO", "GPIO");
    ASSERT_TRUE(main && gpio);
    gpio->CreateForm(nullptr);
    CInterruptRow* row7 = nullptr;
    // The cast skips sub-dialogs that are not interrupt rows; the remaining ones are matched by
    // source number.
    for (CModuleSubDlg* s : gpio->SubDialogs())
        if (auto* r = dynamic_cast<CInterruptRow*>(s); r && r->Source() == 7)
            row7 = r;
    ASSERT_NE(row7, nullptr);
    auto* edit = qobject_cast<QLineEdit*>(row7->Model().Find(CInterruptRow::IDC_HANDLER)->widget);
    ASSERT_TRUE(edit && edit->isEnabled());
    // QLineEdit::setText does not emit editingFinished, so the text reaches the register only
    // through the explicit UpdateRegister call below.
    edit->setText("gpio_std_isr");
    edit->clearFocus();
    row7->HandlerCtrl().UpdateRegister(); // what leaving the field does
    EXPECT_EQ(main->Reg(CpmICTL_MAIN::MAIN_HANDLER_0 + 7).text, "gpio_std_isr");
    gpio->DestroyForm();

    // The GPIO form is already gone, so the name shown here can only have come from the
    // controller's register.
    main->CreateForm(nullptr);
    auto* own = qobject_cast<QLineEdit*>(main->MainRow(7).Model().Find(CInterruptRow::IDC_HANDLER)->widget);
    EXPECT_EQ(own->text().toStdString(), "gpio_std_isr");
    main->DestroyForm();

    ASSERT_TRUE(p.Save());
    EXPECT_NE(p.HeaderText().find("#define ICTL_MAIN_HANDLER_7               gpio_std_isr\n"), std::string::npos);
}

TEST(Ictl, MmuAndCacheOptionsFollowTheCoreFeatures)
{
    const char* cfg = "CORE CORE NONE -\nICTL ICTL NONE -\n";
    // Each core register has one feature on and its counterpart off, so an option that followed
    // the wrong bit would show up.
    TestProject p(cfg, "#define ICTL_DISPATCHER_USED 1\n#define CORE_HID0_INIT 0x00008000U\n#define CORE_MSR_INIT 0x00000010U\n");
    auto* ictl = p.Get<CpmICTL>("ICTL", "ICTL");
    ictl->UpdateControlStates();
    EXPECT_TRUE(ictl->IsControlEnabled(CpmICTL::IDC_INSTR_CACHE_OFF)); // ICE on
    EXPECT_FALSE(ictl->IsControlEnabled(CpmICTL::IDC_DATA_CACHE_OFF)); // DCE off
    EXPECT_TRUE(ictl->IsControlEnabled(CpmICTL::IDC_DATA_MMU));        // DR on
    EXPECT_FALSE(ictl->IsControlEnabled(CpmICTL::IDC_INSTR_MMU));      // IR off
    EXPECT_TRUE(ictl->IsControlShown(CpmICTL::IDC_CORE_NOTE));
    // The core registers are unchanged, so the instruction cache is still on; turning the
    // dispatcher off is enough to disable its option and hide the note.
    ictl->Reg(CpmICTL::DISPATCHER_USED).value = 0;
    ictl->UpdateControlStates();
    EXPECT_FALSE(ictl->IsControlShown(CpmICTL::IDC_CORE_NOTE));
    EXPECT_FALSE(ictl->IsControlEnabled(CpmICTL::IDC_INSTR_CACHE_OFF));
}
