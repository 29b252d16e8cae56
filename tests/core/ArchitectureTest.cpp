// The architecture file: grammar, descriptors, tree nesting and expansion, module information,
// the messages for missing files, and both shipped files.
#include "core/Architecture.h"
#include "core/CpmUNREC.h"
#include "core/HeaderReader.h"
#include "core/ModuleTree.h"
#include "CoreFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Makes a module for every kind except those starting with UNLISTED, and remembers parents.
class GrammarDoc : public CProjDocBase {
public:
    // A null descriptor goes to the base class, which answers with the user-definitions module. A
    // null result means that the line made no module and no tree item, which lets the nesting test
    // check where a following brace block ends up.
    CModuleBase* CreateModule(const ModuleDescriptor* desc, CModuleBase* parent) override
    {
        if (!desc)
            return CProjDocBase::CreateModule(nullptr, parent);
        // rfind with start position 0 can match only at index 0, so this is a prefix test:
        // "UNLISTED" and "UNLISTED2" are refused, "XUNLISTED" is not.
        if (desc->kind.rfind("UNLISTED", 0) == 0)
            return nullptr;
        CModuleBase* m = AdoptModule(std::make_unique<TestModule>(parent, *desc, nullptr, 0));
        parents[m] = parent;
        return m;
    }
    // Maps a module to the parent it was created with. The user-definitions module never gets in,
    // because the null descriptor path returns first, and operator[] gives a null parent for it
    // just as for a top-level module.
    std::map<CModuleBase*, CModuleBase*> parents;
};

// Parses the whole text before the document is touched, so a rejected file leaves doc without
// modules. The message is copied out only when the caller passes error.
bool Build(GrammarDoc& doc, const std::string& text, std::string* error = nullptr)
{
    ArchitectureFile arch;
    std::string err;
    if (!ParseArchitecture(text, arch, err)) {
        if (error)
            *error = err;
        return false;
    }
    BuildModules(doc, arch);
    return true;
}

// The tree as "label" lines, two spaces per level, "+" for an expanded item with children.
std::string Outline(const ModuleTreeItem& item, int depth = 0)
{
    std::string s;
    // The root prints no line of its own. Children of a collapsed item are printed too, so the
    // outline shows the full nesting and only the plus sign tells the two states apart.
    for (const auto& c : item.children) {
        s += std::string(static_cast<size_t>(depth) * 2, ' ') + c->label + (c->expanded && !c->children.empty() ? " +" : "") + "\n";
        s += Outline(*c, depth + 1);
    }
    return s;
}

} // namespace

TEST(Architecture, ModuleLinesAndLabels)
{
    GrammarDoc doc;
    // The first four words are name, kind, related and extra. The fifth carries the label part and
    // the sixth the help reference, and quotes keep blanks inside one word. The seventh word of
    // PSC4 changes neither the label nor the help reference.
    ASSERT_TRUE(Build(doc, "PSC1 PSC NONE x\n"
                           "PSC2 PSC PSC1 x !Serial!UART \"Manual.pdf#PSC\"\n"
                           "PSC3 PSC NONE x UART\n"
                           "PSC4 PSC NONE x \"two words\" 'help#x' ignored\n"
                           "PSC5 PSC NONE x !Lonely\n"));
    ASSERT_EQ(doc.Modules().size(), 6u);
    const ModuleDescriptor& a = doc.Modules()[0]->Descriptor();
    EXPECT_EQ(a.name, "PSC1");
    EXPECT_EQ(a.kind, "PSC");
    EXPECT_EQ(a.related, "NONE");
    EXPECT_EQ(a.extra, "x");
    const ModuleDescriptor& b = doc.Modules()[1]->Descriptor();
    EXPECT_EQ(b.related, "PSC1");
    EXPECT_EQ(b.displayName, "Serial");
    EXPECT_EQ(b.labelSuffix, "UART");
    EXPECT_EQ(b.helpRef, "Manual.pdf#PSC");
    EXPECT_EQ(doc.Modules()[3]->Descriptor().helpRef, "help#x");
    EXPECT_EQ(doc.Modules()[1]->DisplayName(), "Serial");
    // The label is the display name, or else the module name, followed by " - " and the suffix.
    // !Serial!UART splits into display name Serial and suffix UART, while !Lonely has no second
    // mark and stays whole as the suffix.
    EXPECT_EQ(Outline(doc.Tree().root),
              "PSC1\nSerial - UART\nPSC3 - UART\nPSC4 - two words\nPSC5 - !Lonely\nUnrecognized definitions\n");
    EXPECT_NE(dynamic_cast<CpmUNREC*>(doc.Modules().back()), nullptr) << "the user-definitions module comes last";
    EXPECT_EQ(doc.Tree().root.children.back()->module, doc.Modules().back());
}

TEST(Architecture, NestingAndExpansion)
{
    GrammarDoc doc;
    ASSERT_TRUE(Build(doc, ".BEGIN_TREE_LIST\n"
                           "A K NONE - # a comment after the words\n"
                           "{ // children of A\n"
                           "  B K NONE -\n"
                           "  {\n"
                           "    C K NONE -\n"
                           "    {\n      D K NONE -\n    }\n"
                           "  }\n"
                           "  U UNLISTED NONE -\n"
                           "  { /* nests under B: U made no item */\n    E K NONE -\n  }\n"
                           "}\n"
                           "F K NONE -\n"
                           ".END_TREE_LIST\n"
                           "G K NONE -\n"));
    // B and C have children as well but are collapsed, so only A shows the plus. E follows C
    // because the second brace block adds to the children B already has.
    EXPECT_EQ(Outline(doc.Tree().root), "A +\n  B\n    C\n      D\n    E\nF\nUnrecognized definitions\n");
    std::map<std::string, CModuleBase*> byName;
    for (CModuleBase* m : doc.Modules())
        byName[m->Name()] = m;
    EXPECT_EQ(doc.parents[byName["B"]], byName["A"]);
    EXPECT_EQ(doc.parents[byName["D"]], byName["C"]);
    EXPECT_EQ(doc.parents[byName["E"]], byName["B"]);
    EXPECT_EQ(doc.parents[byName["A"]], nullptr);
    EXPECT_FALSE(byName["B"]->TreeItem()->expanded) << "depth 2 stays collapsed";
    EXPECT_EQ(byName.count("G"), 0u) << "nothing after the tree list is a module line";
    std::vector<std::string> order;
    for (CModuleBase* m : doc.Modules())
        order.push_back(m->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "UNREC"})) << "project order is file order";
}

TEST(Architecture, TreeEnds)
{
    // None of these texts is rejected. The last row puts a section marker in the place of the
    // fifth word, where it is a label suffix and starts no section.
    struct Case {
        const char* text;
        const char* outline;
    } cases[] = {
        {"A K NONE -\n}\nB K NONE -\n", "A\nUnrecognized definitions\n"}, // an unmatched brace ends the tree
        {"A K NONE -\n{\nB K NONE -\n", "A +\n  B\nUnrecognized definitions\n"}, // so does the end of the file
        {"{\nA K NONE -\n}\nB K NONE -\n", "A\nB\nUnrecognized definitions\n"}, // a brace before any item: the top level
        {"", "Unrecognized definitions\n"},
        {"A K NONE - .BEGIN_MODULE_INFO\n", "A - .BEGIN_MODULE_INFO\nUnrecognized definitions\n"},
    };
    for (const Case& c : cases) {
        GrammarDoc doc;
        ASSERT_TRUE(Build(doc, c.text)) << c.text;
        EXPECT_EQ(Outline(doc.Tree().root), c.outline) << c.text;
    }
}

TEST(Architecture, ModuleInformation)
{
    GrammarDoc doc;
    ASSERT_TRUE(Build(doc, "ICTL ICTL NONE -\n"
                           "ICTL ICTL_MAIN NONE -\n"
                           "PSC1 PSC NONE -\n"
                           ".END_TREE_LIST\n"
                           "words before the section are skipped\n"
                           ".BEGIN_MODULE_INFO\n"
                           "ICTL {\n  CONFIG_RESET = 0x10\n  no equals sign here\n  A = 1\n  A = 2\n  k = a = b\n}\n"
                           "NOBODY { X = 1 }\n"
                           "PSC1 { MODE_RESET=7 }\n"
                           ".END_MODULE_INFO\n"
                           "PSC1 { MODE_RESET = 8 }\n"));
    CModuleBase* first = doc.Modules()[0];
    EXPECT_EQ(first->Kind(), "ICTL");
    ASSERT_NE(first->Info().Get("CONFIG_RESET"), nullptr);
    EXPECT_EQ(*first->Info().Get("CONFIG_RESET"), "0x10");
    EXPECT_EQ(*first->Info().Get("A"), "2") << "a later key replaces an earlier one";
    EXPECT_EQ(*first->Info().Get("k"), "a = b");
    // CONFIG_RESET, A and k remain: the repeated A counts once and the line without an equals sign
    // adds nothing. A line is split at its first equals sign, which is why k holds "a = b".
    EXPECT_EQ(first->Info().values.size(), 3u);
    EXPECT_TRUE(doc.Modules()[1]->Info().values.empty()) << "a block goes to the first module of that name";
    // The block with 8 stands after .END_MODULE_INFO and is not read. MODE_RESET=7 also shows that
    // the blanks around the equals sign are optional.
    EXPECT_EQ(*doc.Modules()[2]->Info().Get("MODE_RESET"), "7");

    GrammarDoc plain;
    ASSERT_TRUE(Build(plain, "A K NONE -\n.END_TREE_LIST\nA { X = 1 }\n"));
    EXPECT_TRUE(plain.Modules()[0]->Info().values.empty()) << "no .BEGIN_MODULE_INFO: no information";
}

TEST(Architecture, ShortLinesRejectTheFile)
{
    // In the second text one short line between two good ones is enough to refuse the file. In the
    // third, the comment does not count as a word and the dash on the next line does not complete
    // the first.
    for (const char* text : {"A K NONE\n", "A K NONE -\nB K\nC K NONE -\n", "A K /* x */ NONE\n-\n"}) {
        GrammarDoc doc;
        std::string error;
        EXPECT_FALSE(Build(doc, text, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Architecture, LoadingFromTheProgramFolder)
{
    TempDir prog("prog");
    struct Case {
        const char* chip;
        const char* file; // written into the program folder, or none
        bool ok;
        const char* message;
    } cases[] = {
        {"", nullptr, false, "Processor unknown or not defined in project header file.\n"},
        {"Quorix", nullptr, false, "Architecture configuration file 'Quorix.cfg' not found\n"},
        {"QuorixB", "A K NONE\n", false, nullptr},
        {"QuorixB", "A K NONE -\n", true, nullptr},
    };
    for (const Case& c : cases) {
        // The last two rows use the same file name, so each row starts without it. remove_all
        // reports no error when nothing is there.
        fs::remove_all(prog / "QuorixB.cfg");
        if (c.file)
            WriteFileBytes(prog / (std::string(c.chip) + ".cfg"), c.file);
        GrammarDoc doc;
        doc.SetProgramFolder(prog.str());
        doc.Globals().chip = c.chip;
        // The recorder is not handed to LoadArchitecture, yet it collects what the load reports,
        // so it must exist before the call.
        ScriptedUI ui;
        EXPECT_EQ(LoadArchitecture(doc), c.ok) << c.chip;
        if (c.ok) {
            EXPECT_TRUE(ui.entries.empty());
            continue;
        }
        ASSERT_EQ(ui.entries.size(), 1u) << c.chip;
        if (c.message) {
            EXPECT_EQ(ui.entries[0].text, c.message);
            EXPECT_EQ(ui.entries[0].icon, MsgIcon::Warning);
        }
    }
}

// ---- the shipped files ----

namespace {

// Every kind the module factory knows, and what each variant must nest where.
const std::vector<std::string> kKinds = {
    "PINOUT", "ATA", "CDM", "CDM_ENA", "ETH", "ETH_FIFO", "BDLC", "CORE", "IPBI", "SIM", "ICTL", "ICTL_MAIN", "ICTL_PER",
    "GPIO", "GPIO_PSC1", "GPIO_PSC2", "GPIO_PSC3", "GPIO_PSC6", "GPIO_USB", "GPIO_ETH", "GPTIMERS", "GPT", "SLTIMERS",
    "SLT", "SPI", "SDMA", "SDMA_PRI", "RTC", "PSCMODS", "PSC", "PSC_FIFO", "I2CMODS", "I2C", "OSCANMODS", "OSCAN", "PCI",
    "LPC", "LPC_CS", "LPC_CSOPT", "LPC_SCLPC", "XLARB", "SDRAM", "STARTUP", "STARTUP_BOOT"};

// Loads a real architecture file from the data folder through GrammarDoc, so the shipped text is
// tested without the real module classes.
struct Shipped {
    GrammarDoc doc;
    std::map<std::string, std::vector<CModuleBase*>> byKind;

    explicit Shipped(const std::string& chip)
    {
        doc.SetProgramFolder((fs::path(ORMIX_SOURCE_DIR) / "data").string());
        doc.Globals().chip = chip;
        // The recorder lives only inside the constructor, so its messages are copied out for the
        // failure text of the test.
        ScriptedUI ui;
        ok = LoadArchitecture(doc);
        messages = ui.All();
        for (CModuleBase* m : doc.Modules())
            byKind[m->Kind()].push_back(m);
    }
    CModuleBase* Parent(CModuleBase* m) { return doc.parents[m]; }
    std::vector<std::string> ChildKinds(CModuleBase* m)
    {
        std::vector<std::string> kinds;
        for (const auto& c : m->TreeItem()->children)
            kinds.push_back(c->module->Kind());
        return kinds;
    }
    bool ok = false;
    std::string messages;
};

} // namespace

class ShippedArchitecture : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedArchitecture, LoadsIntoTheExpectedTree)
{
    const std::string chip = GetParam();
    Shipped s(chip);
    ASSERT_TRUE(s.ok) << s.messages;
    const bool b = chip == "QuorixB";

    // operator[] gives an empty list for a kind the file lacks, so the check fails with the kind's
    // name and the loop goes on.
    for (const std::string& kind : kKinds)
        EXPECT_FALSE(s.byKind[kind].empty()) << kind;
    EXPECT_EQ(s.byKind["GPIO_I2C"].size(), b ? 1u : 0u);

    auto names = [&](const std::string& kind) {
        std::vector<std::string> n;
        for (CModuleBase* m : s.byKind[kind])
            n.push_back(m->Name());
        return n;
    };
    EXPECT_EQ(names("GPT"), (std::vector<std::string>{"GPT0", "GPT1", "GPT2", "GPT3", "GPT4", "GPT5", "GPT6", "GPT7"}));
    EXPECT_EQ(names("SLT"), (std::vector<std::string>{"SLT0", "SLT1"}));
    EXPECT_EQ(names("PSC"), (std::vector<std::string>{"PSC1", "PSC2", "PSC3", "PSC4", "PSC5", "PSC6"}));
    EXPECT_EQ(names("OSCAN"), (std::vector<std::string>{"OSCAN1", "OSCAN2"}));
    EXPECT_EQ(names("I2C"), (std::vector<std::string>{"I2C1", "I2C2"}));

    // Nesting the modules rely on.
    for (CModuleBase* g : s.byKind["GPT"])
        EXPECT_EQ(s.Parent(g)->Kind(), "GPTIMERS");
    for (CModuleBase* t : s.byKind["SLT"])
        EXPECT_EQ(s.Parent(t)->Kind(), "SLTIMERS");
    for (CModuleBase* p : s.byKind["PSC"]) {
        EXPECT_EQ(s.Parent(p)->Kind(), "PSCMODS");
        EXPECT_EQ(s.ChildKinds(p), std::vector<std::string>{"PSC_FIFO"}) << p->Name();
        EXPECT_EQ(p->TreeItem()->children[0]->module->Name(), p->Name()) << "a FIFO carries its PSC's name";
    }
    for (CModuleBase* o : s.byKind["OSCAN"])
        EXPECT_EQ(s.Parent(o)->Kind(), "OSCANMODS");
    for (CModuleBase* i : s.byKind["I2C"])
        EXPECT_EQ(s.Parent(i)->Kind(), "I2CMODS");
    std::vector<std::string> pins = {"GPIO_PSC1", "GPIO_PSC2", "GPIO_PSC3", "GPIO_USB", "GPIO_PSC6", "GPIO_ETH"};
    if (b)
        pins.push_back("GPIO_I2C");
    CModuleBase* gpio = s.byKind["GPIO"][0];
    std::vector<std::string> gpioChildren = s.ChildKinds(gpio);
    // Compared as sets, so the order of the pin groups in the file does not matter.
    EXPECT_EQ(std::set<std::string>(gpioChildren.begin(), gpioChildren.end()), std::set<std::string>(pins.begin(), pins.end()));
    // The pin groups share the name of the multiplexer, which is why FindModule below must return
    // the first match in project order.
    for (const std::string& k : pins)
        EXPECT_EQ(s.byKind[k][0]->Name(), "GPIO") << k;
    CModuleBase* ictl = s.byKind["ICTL"][0];
    EXPECT_EQ(s.ChildKinds(ictl), (std::vector<std::string>{"ICTL_MAIN", "ICTL_PER"}));
    EXPECT_EQ(s.byKind["ICTL_MAIN"][0]->Name(), "ICTL");
    EXPECT_EQ(s.ChildKinds(s.byKind["LPC"][0]), (std::vector<std::string>{"LPC_CS", "LPC_CSOPT", "LPC_SCLPC"}));
    EXPECT_EQ(s.ChildKinds(s.byKind["ETH"][0]), std::vector<std::string>{"ETH_FIFO"});
    EXPECT_EQ(s.ChildKinds(s.byKind["CDM"][0]), std::vector<std::string>{"CDM_ENA"});
    EXPECT_EQ(FindModule(&s.doc, "GPIO"), gpio) << "by name alone: the multiplexer, before its pin groups";
    EXPECT_EQ(FindModule(&s.doc, "ICTL"), ictl);

    for (CModuleBase* m : s.doc.Modules()) {
        // The user-definitions module does not come from a line of the file, so the file gives it
        // no help reference or suffix to check.
        if (m == s.doc.Modules().back())
            continue;
        const ModuleDescriptor& d = m->Descriptor();
        EXPECT_EQ(d.helpRef.rfind("QuorixUM.pdf#", 0), 0u) << m->Name() << ": " << d.helpRef;
        // The prefix "QuorixUM.pdf#" has 13 characters, so a longer text means that a target
        // follows the number sign.
        EXPECT_GT(d.helpRef.size(), 13u) << m->Name();
        EXPECT_FALSE(d.labelSuffix.empty()) << m->Name();
        const int depth = m->TreeItem()->Depth();
        const bool hasChildren = !m->TreeItem()->children.empty();
        if (hasChildren) {
            // An item with children must be expanded at depth 0 and collapsed at a greater depth;
            // leaves are not checked.
            EXPECT_EQ(m->TreeItem()->expanded, depth == 0) << m->Name() << " at depth " << depth;
        }
    }
    ASSERT_FALSE(s.byKind["PINOUT"].empty());
    ASSERT_NE(s.byKind["PINOUT"][0]->Info().Get("PAGE"), nullptr);
    EXPECT_FALSE(s.byKind["PINOUT"][0]->Info().Get("PAGE")->empty());
}

INSTANTIATE_TEST_SUITE_P(Variants, ShippedArchitecture, ::testing::Values("Quorix", "QuorixB"));
