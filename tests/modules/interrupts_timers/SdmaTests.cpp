// DMA engine and task priorities: enabling rules, captions by priority mode, and finding and
// starting the DMA configuration tool (a stand-in script here).
#include "modules/interrupts_timers/CpmSDMA.h"
#include "modules/interrupts_timers/CpmSDMA_PRI.h"
#include "modules/interrupts_timers/DmaTool.h"
#include "ProjectFixture.h"
#include "QtApp.h"
#include "RecordingUi.h"

#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Checks the DMA engine page, the priorities page that edits one of the engine's registers, and
// the search for and launch of an external program. The page tests build a project from
// configuration text, set registers or controls, and read back states, captions, summary and saved
// header. The tool tests put small scripts in temporary folders and point system-wide settings at
// them. Those settings outlast a test, so each tool test sets both makers' keys at its start and
// leaves them empty at its end.
const char* const kCfg = "SDMA SDMA NONE -\n{\nSDMA SDMA_PRI NONE -\n}\n";

// Replaces the maker's whole version list, so an empty list stands for a tool that is not
// installed. Each pair becomes a key such as "2.1/PATH" holding the folder.
void SetVersions(const char* org, const std::vector<std::pair<std::string, std::string>>& versions)
{
    QSettings s(QSettings::SystemScope, org, "Corrix Ormix");
    s.clear();
    for (const auto& [version, path] : versions)
        s.setValue(QString::fromStdString(version + "/PATH"), QString::fromStdString(path));
    // Writes the keys out at once, so that a settings object opened later reads the new list.
    s.sync();
}

// Creates a script that reports how it was started: its first argument, its working folder and the
// __COMPAT_LAYER variable, joined by "|". The report goes into the folder named by the first
// argument. The form ${X-none} prints "none" only for an unset variable; one that is set but empty
// would leave the field blank.
void StandIn(const fs::path& folder, const std::string& name)
{
    fs::create_directories(folder);
    const fs::path p = folder / name;
    WriteFileBytes(p, "#!/bin/sh\necho \"$1|$(pwd)|${__COMPAT_LAYER-none}\" > \"$1/started.txt\"\n");
    // The script needs execute permission to be started as a program.
    fs::permissions(p, fs::perms::owner_all);
}

} // namespace

TEST(Sdma, EnablingRulesFollowTheApiChoice)
{
    TestProject p(kCfg, "");
    auto* s = p.Get<CpmSDMA>("SDMA", "SDMA");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Reg(CpmSDMA::INTMASK).value, 0xFFFFFFFFu); // every Corrix interrupt off
    // The first four numbers go into the registers, the three flags are the expected states.
    // INIT_REGS and INIT_API follow API_USE alone, INIT_IMAGE also needs API_INITAPI, and
    // IMAGE_OFFSET needs API_INITREGS on top. API_INITIMAGE is 1 in each row, so its own effect is
    // not covered.
    struct Case {
        uint32_t use, regs, api, image;
        bool regsOn, imageOn, offsetOn;
    } cases[] = {
        {0, 1, 1, 1, false, false, false},
        {1, 0, 0, 1, true, false, false},
        {1, 0, 1, 1, true, true, false},
        {1, 1, 1, 1, true, true, true},
    };
    for (const Case& c : cases) {
        s->Reg(CpmSDMA::API_USE).value = c.use;
        s->Reg(CpmSDMA::API_INITREGS).value = c.regs;
        s->Reg(CpmSDMA::API_INITAPI).value = c.api;
        s->Reg(CpmSDMA::API_INITIMAGE).value = c.image;
        // The registers were written directly, not through controls, so the states have to be
        // worked out again before they are read.
        s->UpdateControlStates();
        EXPECT_EQ(s->IsControlEnabled(CpmSDMA::IDC_INIT_REGS), c.regsOn) << c.use << c.regs << c.api << c.image;
        EXPECT_EQ(s->IsControlEnabled(CpmSDMA::IDC_INIT_API), c.regsOn);
        EXPECT_EQ(s->IsControlEnabled(CpmSDMA::IDC_INIT_IMAGE), c.imageOn);
        EXPECT_EQ(s->IsControlEnabled(CpmSDMA::IDC_IMAGE_OFFSET), c.offsetOn);
    }
}

TEST(SdmaPriorities, CaptionsFollowThePriorityMode)
{
    TestApp();
    TestProject p(kCfg, "#define SDMA_IPR3_INIT 0x05U\n#define SDMA_API_USE 1\n");
    auto* engine = p.Get<CpmSDMA>("SDMA", "SDMA");
    auto* pri = p.Get<CpmSDMA_PRI>("SDMA", "SDMA_PRI");
    ASSERT_NE(pri, nullptr);
    // Compared by address: the priorities page must hold the engine's own register, not a copy, or
    // the tick below would not reach the engine.
    EXPECT_EQ(pri->BarExtraRegisters().back(), &engine->Reg(CpmSDMA::PTDCNTRL));
    pri->UpdateControlStates();
    EXPECT_EQ(pri->ControlText(CpmSDMA_PRI::IDC_CAPTION0 + 3), "Req3: FEC_RX:");
    EXPECT_TRUE(pri->IsControlEnabled(CpmSDMA_PRI::IDC_PRIORITY0 + 16));

    pri->CreateForm(nullptr);
    auto* task = dynamic_cast<CSetBit*>(pri->FindNode(CpmSDMA_PRI::IDC_TASK_DRIVEN)->ctrl);
    task->SetChecked(true);
    pri->ControlWritten(task);
    // Ticking the box sets bit 15. Rows 0 to 15 then turn into task numbers, while row 16 keeps
    // its request caption and is disabled.
    EXPECT_EQ(engine->Reg(CpmSDMA::PTDCNTRL).value, 0x8000u);
    for (int row : {0, 15})
        EXPECT_EQ(pri->ControlText(CpmSDMA_PRI::IDC_CAPTION0 + row), "Task Number " + std::to_string(row) + ":");
    EXPECT_EQ(pri->ControlText(CpmSDMA_PRI::IDC_CAPTION0 + 16), "Req16: LocalPlus:");
    EXPECT_FALSE(pri->IsControlEnabled(CpmSDMA_PRI::IDC_PRIORITY0 + 16));
    EXPECT_TRUE(pri->IsControlEnabled(CpmSDMA_PRI::IDC_PRIORITY0 + 15));
    pri->DestroyForm();

    std::string summary;
    pri->WriteSummary(summary);
    // Row 3 with the 5 that the header gave SDMA_IPR3, under its task caption although the form is
    // already gone.
    EXPECT_NE(summary.find("Task Number 3 5"), std::string::npos) << summary;

    ASSERT_TRUE(p.Save());
    const std::string text = p.HeaderText();
    EXPECT_NE(text.find("#define SDMA_PTDCNTRL_INIT                0x8000U"), std::string::npos);
    EXPECT_NE(text.find("#define SDMA_IPR3_INIT                    0x05U"), std::string::npos);
}

TEST(DmaTool, LookupVersionsFoldersAndImages)
{
    TempDir tools("tools");
    // Each version folder gets a different one of the two program names, so the path found shows
    // both which version and which name was taken.
    StandIn(tools / "1.0", "tolvane");
    StandIn(tools / "2.1", "tolvaneo");
    SetVersions("Ombrel", {});
    SetVersions("Tarsil", {{"1.0", (tools / "1.0").string()}, {"2.1", (tools / "2.1").string()}});
    TestProject p(kCfg, "");
    const std::string project = (p.Dir() / "p").string();

    DmaToolStart start;
    std::string error;
    ASSERT_TRUE(PrepareDmaTool(p.doc, start, error)) << error;
    EXPECT_EQ(start.program, (tools / "2.1" / "tolvaneo").string()); // the highest version, second program name
    EXPECT_EQ(start.projectFolder, project);                        // the parent of ApplicationConfig

    // A version whose folder is gone does not count; the other maker's key comes next.
    SetVersions("Tarsil", {{"1.0", (tools / "gone").string()}, {"3.0", (tools / "gone too").string()}});
    SetVersions("Ombrel", {{"0.9", (tools / "1.0").string()}});
    ASSERT_TRUE(PrepareDmaTool(p.doc, start, error));
    EXPECT_EQ(start.program, (tools / "1.0" / "tolvane").string());

    const std::string notInstalled =
        "Corrix Ormix is not installed on this machine.\nPlease use one of the pre-compiled DMA Images.";
    SetVersions("Ombrel", {{"0.9", tools.str()}}); // a folder without the program
    EXPECT_FALSE(PrepareDmaTool(p.doc, start, error));
    EXPECT_EQ(error, notInstalled);
    SetVersions("Ombrel", {});
    EXPECT_FALSE(PrepareDmaTool(p.doc, start, error));
    EXPECT_EQ(error, notInstalled);

    // A pre-compiled image (source without its Makefile) is not to be touched.
    SetVersions("Tarsil", {{"2.1", (tools / "2.1").string()}});
    // The tool is installed again here, so the refusal comes from the image folder alone. Adding
    // the Makefile lifts it.
    WriteFileBytes(p.Dir() / "p" / "dma_image" / "dma_image.c", "");
    EXPECT_FALSE(PrepareDmaTool(p.doc, start, error));
    EXPECT_EQ(error, "This project contains pre-compiled DMA Image which can not be modified.");
    WriteFileBytes(p.Dir() / "p" / "dma_image" / "Makefile", "");
    EXPECT_TRUE(PrepareDmaTool(p.doc, start, error));
    SetVersions("Tarsil", {});
}

TEST(DmaTool, StartsDetachedOnTheProjectFolder)
{
    TempDir tools("tools");
    StandIn(tools / "1.0", "tolvane");
    SetVersions("Ombrel", {});
    SetVersions("Tarsil", {{"1.0", (tools / "1.0").string()}});
    TestProject p(kCfg, "");
    const fs::path project = p.Dir() / "p";
    // Set in this process on purpose: the "none" in the report then proves that the child was
    // started without it.
    qputenv("__COMPAT_LAYER", "RunAsInvoker");
    RecordingUi ui;
    ASSERT_TRUE(RunDmaTool(p.doc));
    EXPECT_TRUE(ui.Texts().empty());
    const fs::path marker = project / "started.txt";
    // The program runs detached, so its report is polled for, up to 500 times 10 ms, about 5
    // seconds.
    for (int i = 0; i < 500 && !fs::exists(marker); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(fs::exists(marker));
    // The shell creates the file before echo fills it, so existence alone does not mean the text
    // is there yet.
    QThread::msleep(50);
    // The script's pwd may print the path with symbolic links resolved, while the argument arrives
    // as it was passed. The two fields are therefore compared with different spellings of the same
    // folder.
    const std::string canonical = fs::canonical(project).string();
    EXPECT_EQ(ReadFileBytes(marker), project.string() + "|" + canonical + "|none\n");

    SetVersions("Tarsil", {});
    EXPECT_FALSE(RunDmaTool(p.doc));
    EXPECT_EQ(ui.Texts().back(),
              "Corrix Ormix is not installed on this machine.\nPlease use one of the pre-compiled DMA Images.");
}
