// PCI controller: address fields wider than their registers, initiator window lists, the
// pin multiplexer's disable switch and the variant's write-combine register.
#include "modules/memory_bus/CpmPCI.h"
#include "ProjectFixture.h"
#include "QtApp.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

using P = CpmPCI;

namespace {

const std::string kDisabled = "PCI Controller is now disabled in GPIO Module";

// Matches the complete message; a longer warning containing the text is not a match.
bool HasWarning(const TestProject& p, const std::string& text)
{
    const auto all = p.WarningTexts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

} // namespace

TEST(Pci, ResetStateAndWideAddressFields)
{
    TestApp();
    // The variant is named because the write-combine timeout read below belongs to QuorixB.
    TestProject p("PCI PCI NONE -\n", "", "QuorixB");
    auto* pci = p.Get<P>("PCI");
    ASSERT_NE(pci, nullptr);
    pci->CreateForm(nullptr);
    // Both helpers yield null when the id is unknown to the form or the widget is of another
    // class, so a wrong id crashes the test at the first use.
    auto combo = [&](int id) { return qobject_cast<QComboBox*>(pci->FindControl(id)); };
    auto edit = [&](int id) { return qobject_cast<QLineEdit*>(pci->FindControl(id)); };
    EXPECT_EQ(combo(P::IDC_BA1)->currentText().toStdString(), "0x00000000");
    EXPECT_EQ(edit(P::IDC_RETRIES)->text().toStdString(), "255");
    EXPECT_EQ(edit(P::IDC_WC_TIMEOUT)->text().toStdString(), "8");
    EXPECT_FALSE(pci->IsControlEnabled(P::WindowId(1, P::IDC_W_BASE)));
    EXPECT_FALSE(pci->IsControlEnabled(P::IDC_BA0_TRANSLATED));

    // The address field shows 32 bits, but only the upper half belongs to the address here. Typing
    // 0x12345678 stores 0x1234 on top, drops 0x5678, and keeps the 0x0005 already in the low half.
    pci->Reg(P::BASE0).value = 0x00000005;
    edit(P::IDC_BA0)->setText("0x12345678");
    EXPECT_EQ(pci->Reg(P::BASE0).value, 0x12340005u);
    // This register is 16 bits wide and holds the upper address half: 0x1234 joined with the
    // existing bit 0x0002 gives 0x1236.
    pci->Reg(P::TBATR0).value = 0x0002;
    edit(P::IDC_BA0_TRANSLATED)->setText("0x12345678");
    EXPECT_EQ(pci->Reg(P::TBATR0).value, 0x1236u);

    // MEM and I/O share the window's control bit 0x08.
    auto* io = dynamic_cast<CSetBit*>(pci->FindNode(P::WindowId(1, P::IDC_W_IO))->ctrl);
    io->SetChecked(true);
    EXPECT_EQ(pci->Reg(P::W1CTRL).value, 0x08u);
    auto* mem = dynamic_cast<CSetBit*>(pci->FindNode(P::WindowId(1, P::IDC_W_MEM))->ctrl);
    mem->SetChecked(true);
    EXPECT_EQ(pci->Reg(P::W1CTRL).value, 0x00u);

    // The window's address lists follow its size.
    EXPECT_EQ(pci->WindowItems(0).size(), 256u);
    auto* size = combo(P::WindowId(0, P::IDC_W_SIZE));
    // A size of 0x0F covers 0x0F + 1 = 16 steps, which leaves 256 / 16 = 16 aligned addresses, the
    // second being 0x10000000. The text alone does not rebuild the lists; ControlWritten does.
    size->setCurrentText("256Mb (=0x0F)");
    pci->ControlWritten(pci->FindNode(P::WindowId(0, P::IDC_W_SIZE))->ctrl);
    ASSERT_EQ(pci->WindowItems(0).size(), 16u);
    EXPECT_EQ(pci->WindowItems(0)[1], "0x10000000");
    EXPECT_EQ(combo(P::WindowId(0, P::IDC_W_TARGET))->count(), 16);
    // A plain number is accepted as well as a list entry: 0x1F covers 32 steps and leaves 8
    // addresses.
    size->setCurrentText("0x1F");
    pci->ControlWritten(pci->FindNode(P::WindowId(0, P::IDC_W_SIZE))->ctrl);
    EXPECT_EQ(pci->WindowItems(0).size(), 8u);
    // Text that does not parse makes the rebuild return false, and the previous 8 entries remain.
    size->setCurrentText("big");
    EXPECT_FALSE(pci->RebuildWindowLists(0));
    EXPECT_EQ(pci->WindowItems(0).size(), 8u);
    pci->DestroyForm();

    // The helper works on top address bytes: 0x7F + 1 = 0x80, so 0x00 and 0x80 are the two starts
    // that fit.
    EXPECT_EQ(P::WindowAddresses(0x7F), (std::vector<uint32_t>{0x00, 0x80}));
}

TEST(Pci, DisabledInThePinMultiplexer)
{
    // Bit 0x8000 of the port configuration switches the PCI controller off, while the PCI define
    // marks the controller as used by the project.
    TestProject p("GPIO GPIO NONE -\nPCI PCI NONE -\n",
                  "#define GPIO_PORT_CONFIG_INIT 0x00008000U\n#define PCI_COMMAND_INIT 0x0006U\n");
    p.doc.ValidateAll(true);
    EXPECT_TRUE(HasWarning(p, kDisabled));
    FindModule(&p.doc, "GPIO")->FindRegister("PORT_CONFIG_INIT")->value = 0;
    // Warnings are collected during validation, so the register change shows up only after another
    // run.
    p.doc.ValidateAll(true);
    EXPECT_FALSE(HasWarning(p, kDisabled));

    // No multiplexer: nothing to check. A controller the project leaves out raises its warning
    // all the same; the warnings list shows it only with every module's warnings.
    TestProject alone("PCI PCI NONE -\n", "#define PCI_COMMAND_INIT 0x0006U\n");
    alone.doc.ValidateAll(true);
    EXPECT_FALSE(HasWarning(alone, kDisabled));
    // Without a PCI define the controller counts as left out. The warning is still among all
    // texts, but ShownWarnings lists it only when called with true.
    TestProject unused("GPIO GPIO NONE -\nPCI PCI NONE -\n", "#define GPIO_PORT_CONFIG_INIT 0x00008000U\n");
    unused.doc.ValidateAll(true);
    EXPECT_TRUE(HasWarning(unused, kDisabled));
    EXPECT_TRUE(unused.doc.ShownWarnings(false).empty());
    EXPECT_EQ(unused.doc.ShownWarnings(true).size(), 1u);
}

TEST(PciHeader, WriteCombineOnlyOnQuorixB)
{
    // One body serves both chips. It contains the write-combine define each time, so the chip name
    // alone decides whether the saved header has the aligned register line.
    const std::string body = "#define PCI_COMMAND_INIT 0x0006U\n#define PCI_W2BA_INIT 0x80U\n#define PCI_W2AM_INIT 0x7FU\n"
                             "#define PCI_DO_RESET_BUS 1\n#define PCI_TCR_WC_INIT 0x0110U\n";
    for (const char* chip : {"Quorix", "QuorixB"}) {
        TestProject p("PCI PCI NONE -\n", body, chip);
        ASSERT_TRUE(p.Save());
        const std::string text = p.HeaderText();
        const bool b = std::string(chip) == "QuorixB";
        EXPECT_EQ(text.find("#define PCI_TCR_WC_INIT                   0x0110U") != std::string::npos, b) << chip;
        // The search stops at the digit 1, and the character after it is then checked to be a line
        // end. A suffix such as U would fail there. The position must be asserted first, since it
        // is used as an index.
        const std::string reset = "#define PCI_DO_RESET_BUS                  1";
        const size_t at = text.find(reset);
        ASSERT_NE(at, std::string::npos);
        EXPECT_TRUE(text[at + reset.size()] == '\r' || text[at + reset.size()] == '\n'); // decimal, no suffix
        TestProject again("PCI PCI NONE -\n", text.substr(text.find("\n", text.find("APPCFG_EXTCLK")) + 1), chip);
        auto* a = p.Get<P>("PCI");
        auto* c = again.Get<P>("PCI");
        for (int i = 0; i < P::REG_COUNT; ++i) {
            // The index of TCR_WC exists for both chips, but its value survives the round trip as
            // a register on QuorixB, so the comparison skips it on Quorix.
            if (b || i != P::TCR_WC) {
                EXPECT_EQ(c->Reg(i).value, a->Reg(i).value) << a->Reg(i).name;
            }
        }
    }
}
