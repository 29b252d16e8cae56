// The user-definitions module: what it collects, its section, the other preprocessor lines and
// the padding of kept comments.
#include "core/CpmUNREC.h"
#include "core/HeaderReader.h"
#include "core/HeaderWriter.h"
#include "CoreFixtures.h"

#include <gtest/gtest.h>

namespace {

struct UnrecDoc {
    TestDoc doc;
    TestModule* tst;
    CpmUNREC* unrec;

    // The modules are created first, then the header is parsed, the globals claim their macros,
    // and the modules read in project order. CpmUNREC has to come after TST: it collects what is
    // still unclaimed when its turn comes, so an earlier turn would also take the macros of TST.
    explicit UnrecDoc(const std::string& header)
    {
        doc.Options() = ProjectOptions{false, false, false};
        tst = doc.AddModule("TST");
        unrec = static_cast<CpmUNREC*>(doc.CreateModule(nullptr, nullptr));
        unrec->Initialize(&doc);
        ParseHeaderText(header, doc.Macros());
        ReadGlobals(doc);
        // ReadGlobals turns this option on when the header has no APPCFG_DFLTS_OMITTED, so the
        // value set above has to be restored.
        doc.Options().generateDefaults = false;
        for (CModuleBase* m : doc.Modules())
            m->ReadMacros(doc.Macros());
    }
    // Starts the way a module block does, with an open summary comment. The expected results begin
    // with kSection or are empty, so WriteMacros has to replace the text gathered here and not add
    // to it.
    std::string Block()
    {
        std::string out = "/*.\n";
        unrec->WriteSummary(out);
        out += "\n.*/\n";
        EXPECT_TRUE(unrec->WriteMacros(out));
        return out;
    }
};

const std::string kSection = "\n\n/*.\n    User definitions\n    ----------------- \n.*/\n";

} // namespace

TEST(CpmUNREC, CollectsWhatNoModuleClaimed)
{
    // APPCFG_QUORIX goes to the globals and TST_CONFIG_INIT to the test module, which leaves two
    // definitions.
    UnrecDoc u("#define APPCFG_QUORIX\n#define TST_CONFIG_INIT 1\n#define TST_UNKNOWN_INIT 2 /* mine */\n"
               "#define BOARD \"rev B\"\n");
    ASSERT_EQ(u.unrec->Definitions().size(), 2u);
    EXPECT_EQ(u.unrec->Definitions()[0].name, "TST_UNKNOWN_INIT") << "a module prefix alone does not claim a macro";
    EXPECT_EQ(u.unrec->Definitions()[0].comment, "mine");
    EXPECT_EQ(u.unrec->ListLines(), (std::vector<std::string>{"#define TST_UNKNOWN_INIT 2", "#define BOARD \"rev B\""}));
    EXPECT_TRUE(u.unrec->IsIncluded());
    EXPECT_TRUE(u.unrec->IsSelectable());
    EXPECT_FALSE(u.unrec->IsModified());
    // The value starts after 41 characters: ten for "#define" and its blanks, the name padded to
    // 30, then one blank. The comment "mine" is collected but not written, as keepUserComments is
    // off.
    EXPECT_EQ(u.Block(), kSection + "#define   TST_UNKNOWN_INIT               2\n#define   BOARD                          \"rev B\"\n");

    u.unrec->SetIncluded(false);
    EXPECT_EQ(u.Block(), "") << "a cleared check mark drops every user definition";
    EXPECT_TRUE(u.unrec->IsModified());
}

TEST(CpmUNREC, NothingUnclaimedWritesNothing)
{
    UnrecDoc u("#define APPCFG_QUORIX\n#define TST_CONFIG_INIT 1\n");
    EXPECT_TRUE(u.unrec->Definitions().empty());
    EXPECT_TRUE(u.unrec->ListLines().empty());
    EXPECT_FALSE(u.unrec->IsIncluded());
    EXPECT_TRUE(u.unrec->IsSelectable()) << "selectable even without definitions";
    EXPECT_EQ(u.Block(), "");
    u.unrec->SetIncluded(true);
    EXPECT_EQ(u.Block(), "") << "no rows, no section";
}

TEST(CpmUNREC, KeptCommentsAndLongNames)
{
    const std::string longName(35, 'N');
    UnrecDoc u("#define WITH 1 /* note */\n#define WITHOUT 2\n#define " + longName + " 3 /* c */\n");
    u.doc.Options().keepUserComments = true;
    // Pads but never cuts. The long name makes 10 + 35 = 45 characters, past column 40, so its
    // value follows after a single blank and only the padding to 50 still applies.
    auto pad = [](std::string line, size_t n) { return line + std::string(line.size() < n ? n - line.size() : 0, ' '); };
    const std::string expected = kSection + pad(pad("#define   WITH", 40) + " 1", 50) + " /* note */\n"
        + pad(pad("#define   WITHOUT", 40) + " 2", 50) + "\n" // padded to column 50 without a comment
        + pad("#define   " + longName + " 3", 50) + " /* c */\n";
    ASSERT_EQ(expected.find("/* note */"), kSection.size() + 51);
    ASSERT_EQ(expected.find(" 1 "), kSection.size() + 40);
    EXPECT_EQ(u.Block(), expected);
    std::string modules;
    ASSERT_TRUE(BuildModulesText(u.doc, modules));
    EXPECT_EQ(modules, expected + "\n") << "the section replaces the whole block";
}

TEST(CpmUNREC, NoLimitAndCapacities)
{
    std::string header;
    for (int i = 0; i < 1001; ++i)
        header += "#define USER_" + std::to_string(i) + " " + std::to_string(i) + "\n";
    UnrecDoc many(header);
    ASSERT_EQ(many.unrec->Definitions().size(), 1001u) << "no limit";
    EXPECT_EQ(many.unrec->Definitions().back().name, "USER_1000");

    const std::string name(100, 'n'), value(100, 'v'), comment(300, 'c');
    UnrecDoc big("#define " + name + " " + value + " /*" + comment + "*/\n");
    ASSERT_EQ(big.unrec->Definitions().size(), 1u);
    EXPECT_EQ(big.unrec->Definitions()[0].name, name) << "a cut name would be another macro";
    EXPECT_EQ(big.unrec->Definitions()[0].value, value) << "values are written back whole";
    // Name and value have to survive whole, but the comment may lose its end: 300 characters come
    // back as 255.
    EXPECT_EQ(big.unrec->Definitions()[0].comment, comment.substr(0, 255));
}

TEST(CpmUNREC, LongStringLiteralsSurviveTwoSaves)
{
    // Cut to 79 characters, the literal lost its closing quote and swallowed the lines after it.
    const std::string banner = "\"Welcome to the Fennick demo board, firmware for the Quorix evaluation kit, rev B\"";
    const std::string header = "#define BANNER " + banner + "\n#define AFTER_IT 1\n";
    // The output of the first save is the input of the second, so damage that shows only when the
    // written file is read again is caught. AFTER_IT stands for the lines that follow the literal.
    std::string text = header;
    for (int save = 0; save < 2; ++save) {
        UnrecDoc u(text);
        std::string modules;
        ASSERT_TRUE(BuildModulesText(u.doc, modules));
        text = ComposeHeader(u.doc, modules, 0);
    }
    MacroTable t;
    ParseHeaderText(text, t);
    ASSERT_NE(t.Find("BANNER"), nullptr);
    EXPECT_EQ(t.Find("BANNER")->value, banner);
    ASSERT_NE(t.Find("AFTER_IT"), nullptr);
    EXPECT_EQ(t.Find("AFTER_IT")->value, "1");
}
