// Key-value settings files: the two line patterns, reading sections, writing them back.
#include "core/SafeFile.h"
#include "core/SettingsFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

// Blanks outside the brackets are skipped, but those inside belong to the name, so "  [ Memory A ]
// " gives " Memory A ". A name may hold an opening bracket and no closing one: "[[a]" gives "[a",
// while "[a]]" fails. An empty name fails too.
TEST(SettingsFile, SectionHeaderPattern)
{
    struct Case {
        const char* line;
        bool match;
        const char* name;
    } cases[] = {
        {"  [ Memory A ]  ", true, " Memory A "},
        {"[a]", true, "a"},
        {"\t[x y]\t", true, "x y"},
        {"[[a]", true, "[a"},
        {"[]", false, ""},
        {"[a]b", false, ""},
        {"[a]]", false, ""},
        {"a]", false, ""},
        {"[a", false, ""},
        {"; [a]", false, ""},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(SettingsFile::MatchSectionHeader(c.line, name), c.match) << c.line;
        // The name is compared on a match alone; what a failed match leaves in it is not part of
        // the rule.
        if (c.match) {
            EXPECT_EQ(name, c.name) << c.line;
        }
    }
}

// The line is split at its first equals sign, so "key = a = b" gives "key" and "a = b". Both sides
// are trimmed. The value may be empty, but a key that is empty or has a blank inside makes the
// whole line fail.
TEST(SettingsFile, KeyLinePattern)
{
    struct Case {
        const char* line;
        bool match;
        const char *key, *value;
    } cases[] = {
        {"key = a = b", true, "key", "a = b"},
        {"two words=1", false, "", ""},
        {"k=", true, "k", ""},
        {"=v", false, "", ""},
        {"  k  =  v w  ", true, "k", "v w"},
        {"k==v", true, "k", "=v"},
        {"a=b=c", true, "a", "b=c"},
        {"CAS=2.5", true, "CAS", "2.5"},
        {"no equals", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string key, value;
        EXPECT_EQ(SettingsFile::MatchKeyLine(c.line, key, value), c.match) << c.line;
        if (c.match) {
            EXPECT_EQ(key, c.key) << c.line;
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

TEST(SettingsFile, ReadingSections)
{
    // Lines before the first header, comments and the key with blanks are passed over, and the
    // carriage returns are not kept in names or values. "a" is read as 1 and then 3.
    std::istringstream in("ignored=1\n; a comment\n[First]\r\na=1\r\nb = two words \n\nkey with space=3\na=3\n"
                          "[Second]\nx=y\n[First]\nc=9\n[Third]\n");
    SettingsFile f;
    f.ReadAll(in);
    // Four headers give three sections: the second [First] is skipped together with its c=9, not
    // merged into the first.
    ASSERT_EQ(f.Sections().size(), 3u);
    const SettingsSection* first = f.FindSection("First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetValue("a"), "3") << "a repeated key keeps the last value";
    EXPECT_EQ(first->GetValue("b"), "two words");
    EXPECT_EQ(first->GetValue("c"), "") << "the second section of a name is not added";
    EXPECT_EQ(first->Values().size(), 2u);
    EXPECT_EQ(f.FindSection("Second")->GetValue("x"), "y");
    EXPECT_NE(f.FindSection("Third"), nullptr);
    EXPECT_EQ(f.Sections()[1]->Name(), "Second");
    EXPECT_EQ(f.FindSection("first"), nullptr) << "names are case-sensitive";
}

// ReadSection has to leave the next header in the stream. If the first call swallowed "[B]", the
// second would have no header to start from and k=2 would be lost.
TEST(SettingsFile, ReadSectionStopsBeforeTheNextHeader)
{
    std::istringstream in("[A]\nk=1\n[B]\nk=2\n");
    SettingsSection a, b, c;
    ASSERT_TRUE(a.ReadSection(in));
    ASSERT_TRUE(b.ReadSection(in));
    // At the end of the stream the call returns false, which is how a reading loop knows to stop.
    EXPECT_FALSE(c.ReadSection(in));
    EXPECT_EQ(a.Name(), "A");
    EXPECT_EQ(b.Name(), "B");
    EXPECT_EQ(b.GetValue("k"), "2");
}

TEST(SettingsFile, WriteAndReadBack)
{
    TempDir dir("ini");
    const auto path = dir / "sdram.ini";
    WriteFileBytes(path, "# parts\n[Part A]\nCL = 2\nSize=64 MB\n\n[Part B]\nCL=3\n");
    SettingsFile f;
    ASSERT_TRUE(f.Load(path.string()));
    EXPECT_EQ(f.Path(), path.string());
    // SetValue formats its text as printf does, so 4096 and "8" become "4096 x 8". The new key
    // goes behind CL, the section's last one.
    f.FindSection("Part B")->SetValue("Rows", "%d x %s", 4096, "8");
    SettingsSection* c = f.AddSection("Part C");
    ASSERT_NE(c, nullptr);
    c->SetValue("Empty", "%s", "");
    // A name already in use gives null instead of the existing section, so a caller must check the
    // result before using it.
    EXPECT_EQ(f.AddSection("Part A"), nullptr);
    ASSERT_TRUE(f.Save());

    // The "# parts" line is not stored and so is gone after a save. "CL = 2" comes back without
    // its blanks, and a blank line follows every section, the last one too.
    EXPECT_EQ(ReadFileBytes(path), "[Part A]\nCL=2\nSize=64 MB\n\n[Part B]\nCL=3\nRows=4096 x 8\n\n[Part C]\nEmpty=\n\n")
        << "the file's own line breaks";
    SettingsFile again;
    ASSERT_TRUE(again.Load(path.string()));
    // The sizes must be equal before the loop, as it uses one index for both lists.
    ASSERT_EQ(again.Sections().size(), f.Sections().size());
    for (size_t i = 0; i < f.Sections().size(); ++i) {
        EXPECT_EQ(again.Sections()[i]->Name(), f.Sections()[i]->Name());
        EXPECT_EQ(again.Sections()[i]->Values(), f.Sections()[i]->Values());
    }
}

TEST(SettingsFile, FilesThatCannotBeOpened)
{
    TempDir dir("ini");
    SettingsFile f;
    EXPECT_FALSE(f.Load((dir / "missing.ini").string()));
    // The failed Load leaves the object without a path, so Save has nowhere to write.
    EXPECT_FALSE(f.Save()) << "no path stored";
    // SaveAs does not create the folders above the file.
    EXPECT_FALSE(f.SaveAs((dir / "no" / "such" / "folder.ini").string()));
    f.AddSection("S")->SetValue("k", "%s", "v");
    f.Clear();
    EXPECT_TRUE(f.Sections().empty());
    // The search by name is checked as well as the list: a pointer still found after Clear would
    // lead to a removed section.
    EXPECT_EQ(f.FindSection("S"), nullptr);
}

TEST(SettingsFile, KeysKeepTheirOrderThroughChanges)
{
    SettingsSection s("S");
    s.SetText("a", "1");
    s.SetText("b", "2");
    s.SetText("c", "3");
    // Setting an existing key changes it in place, so "a" stays first. Removing "b" and setting it
    // again puts it last: a, b, c becomes a, c, b.
    s.SetText("a", "4");
    s.RemoveKey("b");
    s.RemoveKey("missing");
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_EQ(s.GetValue("c"), "3");
    s.SetText("b", "5");
    EXPECT_EQ(s.Values(), (std::vector<std::pair<std::string, std::string>>{{"a", "4"}, {"c", "3"}, {"b", "5"}}));
}

TEST(SettingsFile, SaveReplacesTheFileWholeOrNotAtAll)
{
    TempDir dir("ini");
    const auto path = dir / "sdram.ini";
    std::string old;
    // 170 sections make 6860 bytes, and the comparison after the failed save covers them all, so a
    // file cut short or partly overwritten would show.
    for (int i = 0; i < 170; ++i)
        old += "[Memory " + std::to_string(i) + "]\r\nCONFIG1_INIT=0x12345678\r\n\r\n";
    WriteFileBytes(path, old);
    SettingsFile f;
    ASSERT_TRUE(f.Load(path.string()));
    f.FindSection("Memory 3")->SetValue("MODE_INIT", "0x%04x", 0x33);

    // The write fault is set outside the test object, so it would make saves in later tests fail
    // too. The destructor clears it even when an exception or a failed assertion ends the test
    // early.
    struct Guard {
        ~Guard() { ormix::SetWriteFault({}); }
    } guard;
    ormix::SetWriteFault([](const std::string&) { return ENOSPC; }); // a full disk
    EXPECT_FALSE(f.Save());
    EXPECT_EQ(ReadFileBytes(path), old);
    ormix::SetWriteFault({});
    // The one entry is sdram.ini itself; the link is made further down.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary file stays";

    // Through a link the file it names is written, and the link stays.
    const auto link = dir / "link.ini";
    fs::create_symlink(path, link);
    // Renaming a new file onto the link's own path would turn the link into a plain file, so the
    // save has to find the link's target first.
    ASSERT_TRUE(f.SaveAs(link.string()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(ReadFileBytes(path).find("MODE_INIT=0x0033"), std::string::npos);
}

// Unkept lists the lines that would come back different, and Save refuses while there are any. Key
// "k=" with value "v" is written as "k==v", which reads back as key "k" with value "=v".
TEST(SettingsFile, LinesThatWouldNotReadBackStopTheSave)
{
    struct Case {
        const char *section, *key, *value;
        const char* line; // the line reported
    } cases[] = {
        {"S", "two words", "1", "two words=1"},
        {"S", "k=", "v", "k==v"},
        {"S", "", "v", "=v"},
        {"S", "k", "line\nbreak", "k=line\nbreak"},
        {"S", "k", " padded ", "k= padded "},
        {"S", "[k", "]", "[k=]"}, // would read as a section header
        {"a]b", "k", "v", "[a]b]"},
        {"new\nline", "k", "v", "[new\nline]"},
    };
    for (const Case& c : cases) {
        TempDir dir("ini");
        const auto path = dir / "sdram.ini";
        WriteFileBytes(path, "[Old]\r\nk=v\r\n");
        SettingsFile f;
        ASSERT_TRUE(f.Load(path.string()));
        // SetText takes any text without complaint; the check comes at the save. The section names
        // here are new, so AddSection does not return null.
        f.AddSection(c.section)->SetText(c.key, c.value);
        EXPECT_EQ(f.Unkept(), std::vector<std::string>{c.line}) << c.line;
        EXPECT_FALSE(f.Save()) << c.line;
        // The refused save must leave the old file as it was, not just return false.
        EXPECT_EQ(ReadFileBytes(path), "[Old]\r\nk=v\r\n") << c.line;
    }
}

TEST(SettingsFile, FilesComeBackByteForByte)
{
    // Latin-1 (not valid UTF-8), UTF-8 with a byte-order mark, and the three kinds of line break.
    const std::string latin1 = "[Timing \xB5s]\r\ntRC=60 \xB5s\r\n\r\n";
    const std::string files[] = {
        latin1,
        "\xEF\xBB\xBF[Timing \xC2\xB5s]\ntRC=60 \xC2\xB5s\n\n",
        "[Timing \xC2\xB5s]\rtRC=60 \xC2\xB5s\r\r",
    };
    TempDir dir("ini");
    const auto path = dir / "sdram.ini";
    for (const std::string& bytes : files) {
        WriteFileBytes(path, bytes);
        SettingsFile f;
        ASSERT_TRUE(f.Load(path.string()));
        // Names and values are UTF-8 in memory whatever the file uses: the Latin-1 byte B5 is
        // looked up as C2 B5.
        const SettingsSection* s = f.FindSection("Timing \xC2\xB5s");
        ASSERT_NE(s, nullptr) << bytes;
        EXPECT_EQ(s->GetValue("tRC"), "60 \xC2\xB5s");
        ASSERT_TRUE(f.Save());
        // Each input ends its section with a blank line and has no blanks around the equals sign,
        // as the writer does, so encoding, byte-order mark and line breaks are all that could
        // differ.
        EXPECT_EQ(ReadFileBytes(path), bytes);
    }

    // A character Latin-1 cannot hold makes the file UTF-8 rather than losing it.
    WriteFileBytes(path, latin1);
    SettingsFile f;
    ASSERT_TRUE(f.Load(path.string()));
    EXPECT_EQ(f.FileEncoding(), SettingsFile::Encoding::Latin1);
    // This is U+20AC, beyond Latin-1's last character U+00FF. The save therefore rewrites the
    // older B5 bytes as C2 B5 as well, but keeps the CR LF breaks.
    f.FindSection("Timing \xC2\xB5s")->SetText("note", "\xE2\x82\xAC");
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(ReadFileBytes(path), "[Timing \xC2\xB5s]\r\ntRC=60 \xC2\xB5s\r\nnote=\xE2\x82\xAC\r\n\r\n");
}
