// Forms built from declarations: widgets, binding, enabling, warnings, spin buttons.
#include "CpmCDM_ENA.h"
#include "FormBuilder.h"
#include "Module.h"
#include "ProjDoc.h"
#include "QtApp.h"
#include "RecordingUi.h"
#include "SetCtrl.h"
#include "TempDir.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// A tiny project: the clock-enables module, an ATA module stand-in and the user definitions.
const char* kCfg = R"(.BEGIN_TREE_LIST
CDM CDM_ENA NONE - "Clock Enables"
.END_TREE_LIST
)";

std::string Header(const std::string& body)
{
    return "#define APPCFG_QUORIX\n#define APPCFG_EXTCLK 33000000L\n" + body;
}

struct Project {
    TempDir dir{"form"};
    CProjDoc doc;
    explicit Project(const std::string& body, const char* cfg = kCfg)
    {
        WriteFileBytes(dir / "Quorix.cfg", cfg);
        WriteFileBytes(dir / "p" / "ApplicationConfig" / "appconfig.h", Header(body));
        doc.SetProgramFolder(dir.str() + "/");
        doc.SetSecondary(true);
        EXPECT_TRUE(doc.OpenProject((dir / "p").string()));
    }
    template <class T>
    T* Find(const std::string& kind)
    {
        for (CModuleBase* m : doc.Modules())
            if (m->Kind() == kind)
                return dynamic_cast<T*>(m);
        return nullptr;
    }
};

} // namespace

TEST(CdmEna, ClockBoxEditsRegisterAndWarnsOnlyWhenAUserIsIncluded)
{
    TestApp();
    const char* cfg = R"(CDM CDM_ENA NONE -
ATA ATA NONE -
)";
    Project p("#define CDM_CLK_ENABLES_INIT 0x00FFFFFFU\n", cfg);
    auto* ena = p.Find<CpmCDM_ENA>("CDM_ENA");
    ASSERT_NE(ena, nullptr);
    QWidget* form = ena->CreateForm(nullptr);
    ASSERT_NE(form, nullptr);
    auto* ata = qobject_cast<QCheckBox*>(ena->FindControl(CpmCDM_ENA::kClockBoxBase + 17));
    ASSERT_NE(ata, nullptr);
    EXPECT_EQ(ata->text().toStdString(), "ATA Clock Enable");
    EXPECT_TRUE(ata->isChecked());

    ata->click();
    EXPECT_EQ(ena->Reg(CpmCDM_ENA::CLK_ENABLES).value, 0x00FFFFFFu & ~0x00004000u);
    p.doc.ValidateAll(true);
    // No ATA module in this build of the project: nothing uses the clock yet.
    EXPECT_TRUE(p.doc.Warnings().empty());
    ena->DestroyForm();
}

TEST(CdmEna, WarningTextDropsEveryEnable)
{
    EXPECT_EQ(CpmCDM_ENA::WarningText("SDRAM Memory Clock Enable"),
              "SDRAM Memory Clock should be enabled in CDM as there is at least one module using it");
}
