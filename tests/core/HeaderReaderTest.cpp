// The tokenizer and the header reader: definitions, their comments, the generator's markers,
// include guard, preamble and trailer, register values and the project globals.
#include "core/HeaderReader.h"
#include "core/HeaderTokenizer.h"
#include "core/MacroTable.h"
#include "CoreFixtures.h"

#include <gtest/gtest.h>

namespace {

HeaderTokenizer HeaderTk(const std::string& text)
{
    HeaderTokenizer tk;
    tk.AddDelimiter("/*", "*/", true, false);
    tk.AddDelimiter("//", "\n", true, false);
    tk.AddDelimiter("/*.", ".*/", true, false);
    tk.SetContinuation(true);
    tk.Attach(text);
    return tk;
}

struct Tok {
    std::string text;
    std::string delim; // opening text, empty for a word
};

std::vector<Tok> AllTokens(HeaderTokenizer& tk)
{
    std::vector<Tok> out;
    std::string t;
    // The delimiter belongs to the token just returned, so it is copied before the next call. It
    // is null for a bare word.
    while (tk.NextToken(t))
        out.push_back({t, tk.CurrentDelimiter() ? tk.CurrentDelimiter()->open : std::string()});
    return out;
}

} // namespace

TEST(HeaderTokenizer, WordsLiteralsAndComments)
{
    // In the row with the backslash before a quote, the literal ends at the second quote, b is a
    // word, and the third quote opens a literal that the input never closes, which gives an empty
    // token. An unclosed region yields the text up to the end of the input.
    struct Case {
        const char* input;
        std::vector<std::pair<std::string, std::string>> tokens; // text, opening delimiter
    } cases[] = {
        {"a /* abc */ b", {{"a", ""}, {" abc ", "/*"}, {"b", ""}}},
        {"x/*y*/z", {{"x", ""}, {"y", "/*"}, {"z", ""}}},           // a delimiter ends a word
        {"\"two words\" 'c'", {{"two words", "\""}, {"c", "'"}}},
        {"\"a\\\"b\"", {{"a\\", "\""}, {"b", ""}, {"", "\""}}},     // no escapes: a literal ends at its next quote
        {"/*. mark .*/", {{" mark ", "/*."}}},
        {"/**/ /*.*/ x", {{"", "/*"}, {"*/ x", "/*."}}},             // "/*." switches the region; it needs ".*/"
        {"// line\nw", {{" line", "//"}, {"w", ""}}},
        {"a\\\nb", {{"ab", ""}}},                                  // a continued line joins the word, as in C
        {"a\\\n b", {{"a", ""}, {"b", ""}}},                         // and is whitespace before a blank
        {"a\r\nb", {{"a", ""}, {"b", ""}}},
        {"/* never closed", {{" never closed", "/*"}}},
        {"\"open", {{"open", "\""}}},
    };
    for (const Case& c : cases) {
        HeaderTokenizer tk = HeaderTk(c.input);
        std::vector<Tok> got = AllTokens(tk);
        ASSERT_EQ(got.size(), c.tokens.size()) << c.input;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.tokens[i].first) << c.input << " token " << i;
            EXPECT_EQ(got[i].delim, c.tokens[i].second) << c.input << " token " << i;
        }
    }
}

TEST(HeaderTokenizer, SameLineLinesAndRecording)
{
    HeaderTokenizer tk = HeaderTk("one two\nthree /* c */ four\n");
    tk.StartRecording();
    std::string t;
    // With the second argument set, a token is returned only if it starts on the current line.
    ASSERT_TRUE(tk.NextToken(t, true));
    EXPECT_EQ(tk.Line(), 1);
    ASSERT_TRUE(tk.NextToken(t, true));
    EXPECT_EQ(t, "two");
    EXPECT_EQ(tk.RecordedText(), "one two") << "the whitespace read ahead was given back";
    // The failed call leaves the line break unread: it turns up below as the whitespace before
    // "three".
    EXPECT_FALSE(tk.NextToken(t, true)) << "the line has no further token";
    ASSERT_TRUE(tk.NextToken(t, false));
    EXPECT_EQ(t, "three");
    EXPECT_EQ(tk.PrecedingWhitespace(), "\n");
    EXPECT_EQ(tk.Line(), 2);
    // The third argument steps over the comment. The whitespace reported afterwards is only the
    // blank between the comment and "four".
    ASSERT_TRUE(tk.NextToken(t, true, true)) << "comments skipped";
    EXPECT_EQ(t, "four");
    EXPECT_EQ(tk.PrecedingWhitespace(), " ");
    EXPECT_FALSE(tk.NextToken(t));
}

TEST(HeaderTokenizer, ConsumedLengthAndRest)
{
    HeaderTokenizer tk = HeaderTk("/* ab */ rest of line\nnext\n");
    std::string t;
    ASSERT_TRUE(tk.NextToken(t));
    EXPECT_EQ(tk.ConsumedLength(), 8u);
    EXPECT_EQ(tk.RestOfLine(), " rest of line");
    EXPECT_EQ(tk.RestOfFile(), "\nnext\n");
}

namespace {

struct Def {
    // The default lets a row leave out the comment, which is then expected to be empty where
    // comments are compared.
    Def(std::string n, std::string v, std::string c = {}) : name(std::move(n)), value(std::move(v)), comment(std::move(c)) {}
    std::string name, value, comment;
};

// One header text with the result expected from it. The preamble is the text kept from before the
// definitions, the trailer the text kept from after them.
struct ReadCase {
    const char* what;
    std::string input;
    std::vector<Def> defs; // in file order
    std::string preamble;
    std::string trailer;
};

} // namespace

TEST(HeaderReader, Definitions)
{
    // Comment text keeps its leading blank and loses its trailing ones, and several comments of
    // one definition are joined: " c1 " and " c2 " become " c1  c2". A comment on the line
    // directly above is taken for the definition and stays in the preamble as well; a blank line
    // between them breaks the link. With nothing to keep after the definitions, the trailer is one
    // line break.
    const ReadCase cases[] = {
        {"two comments after the value", "#define A 0x10 /* c1 */ /* c2 */\n", {{"A", "0x10", " c1  c2"}}, "", "\n"},
        {"a comment before the value is dropped", "#define A /* c1 */ 0x10\n", {{"A", "0x10", ""}}, "", "\n"},
        {"line comment", "#define A 1 // note\n", {{"A", "1", " note"}}, "", "\n"},
        {"comment on the line above", "/* above */\n#define B 1\n", {{"B", "1", " above"}}, "/* above */", "\n"},
        {"comment two lines above", "/* far */\n\n#define B 1\n", {{"B", "1", ""}}, "/* far */", "\n"},
        {"above and after", "// first\n#define B 1 /* second */\n", {{"B", "1", " first  second"}}, "// first", "\n"},
        {"string literal keeps its quotes", "#define S \"a b\"\n", {{"S", "\"a b\""}}, "", "\n"},
        {"character literal", "#define C 'x'\n", {{"C", "'x'"}}, "", "\n"},
        {"no body", "#define E\n#define F 2\n", {{"E", ""}, {"F", "2"}}, "", "\n"},
        {"spacing between value tokens", "#define V  a   +\tb  \n", {{"V", "a   +\tb"}}, "", "\n"},
        {"continuation lines", "#define L (1 + \\\n    2)\n#define M 3\n", {{"L", "(1 + \\\n    2)"}, {"M", "3"}}, "", "\n"},
        {"defined twice: the later wins", "#define D 1\n#define D 2 /* two */\n", {{"D", "2", " two"}}, "", "\n"},
        {"function-like", "#define MAX(a,b) ((a)>(b)?(a):(b))\n", {{"MAX(a,b)", "((a)>(b)?(a):(b))"}}, "", "\n"},
        {"comment before the name", "#define /* c */ N 3\n", {{"N", "3"}}, "", "\n"},
        {"inside a comment", "/* #define X 1 */\n#define Y 2\n", {{"Y", "2", " #define X 1"}}, "/* #define X 1 */", "\n"},
        {"blanks after #", "#  define X 1\n# /* c */ define Y 2\n", {{"X", "1"}, {"Y", "2"}}, "", "\n"},
        {"# not first on its line", "int x; #define X 1\n#define Y 2\n", {{"Y", "2"}}, "int x; #define X 1", "\n"},
        {"a name-less define is ignored", "#define\n#define Y 2\n", {{"Y", "2"}}, "#define", "\n"},
        {"crlf", "/* c */\r\n#define A 1\r\n#define B 2\r\n", {{"A", "1", " c"}, {"B", "2"}}, "/* c */", "\n"},
        {"unterminated comment", "#define A 1\n/* never closed\n#define B 2\n", {{"A", "1"}}, "", "\n"},
        {"unterminated literal: closed at its line", "#define A \"open\n#define B 2\n", {{"A", "\"open\""}, {"B", "2"}}, "", "\n"},
        {"escaped quotes", "#define Q '\\''\n#define S \"a\\\"b\" /* c */\n#define N 3\n",
         {{"Q", "'\\''"}, {"S", "\"a\\\"b\"", " c"}, {"N", "3"}}, "", "\n"},
        {"a continued line joins a word", "#define STARTUP_AUTO\\\nINIT 0x1\\\n0U\n", {{"STARTUP_AUTOINIT", "0x10U"}}, "", "\n"},
        {"a comment in a value is a blank", "#define V foo/**/bar\n", {{"V", "foo bar"}}, "", "\n"},
        {"a line comment ending in a backslash continues", "#define A 1 // x \\\n#define B 2\n#define C 3\n",
         {{"A", "1", " x \\\n#define B 2"}, {"C", "3"}}, "", "\n"},
        {"a directive's apostrophe ends with its line", "#define A 1\n#warning don't\n#define B 2\n", {{"A", "1"}, {"B", "2"}}, "", "\n"},
        {"CR line breaks", "/* c */\r#define A 1\r#define B 2\r", {{"A", "1", " c"}, {"B", "2"}}, "/* c */", "\n"},
        {"byte-order mark", "\xEF\xBB\xBF#define APPCFG_QUORIX\n", {{"APPCFG_QUORIX", ""}}, "", "\n"},
        {"a long name is kept whole", "#define " + std::string(90, 'N') + " 1\n", {{std::string(90, 'N'), "1"}}, "", "\n"},
    };
    for (const ReadCase& c : cases) {
        // The table holds the entries, preamble and trailer of one header, so each row needs its
        // own.
        MacroTable t;
        ParseHeaderText(c.input, t);
        ASSERT_EQ(t.Size(), c.defs.size()) << c.what;
        for (size_t i = 0; i < c.defs.size(); ++i) {
            const MacroEntry& e = t.Entries()[i];
            EXPECT_EQ(e.name, c.defs[i].name) << c.what;
            EXPECT_EQ(e.value, c.defs[i].value) << c.what;
            EXPECT_EQ(e.comment, c.defs[i].comment) << c.what;
            // Parsing claims nothing; a macro is claimed later, when LoadRegisters or ReadGlobals
            // takes it.
            EXPECT_FALSE(e.claimed) << c.what;
        }
        EXPECT_EQ(t.preamble, c.preamble) << c.what;
        EXPECT_EQ(t.trailer, c.trailer) << c.what;
    }
}

TEST(HeaderReader, PreambleGuardAndTrailer)
{
    // These two strings rebuild the generator's markers: the definitions between them are read,
    // the text before the banner is the preamble and the text after the end marker the trailer.
    const std::string banner = "/*." + std::string(73, '*') + "\n*\n*  File generated by Ormix x\n*\n"
        + std::string(76, '*') + ".*/\n";
    const std::string end = "/*.         End of autogenerated code\n" + std::string(70, '*') + " ..*/\n";
    // The reader does not evaluate conditions: A is read even from inside #if 0. In a guard the
    // conditional is followed directly by the define of the same name, and both lines belong to
    // the preamble. When another define comes in between, G is an ordinary definition, and the
    // trailer receives an #endif although that input has none.
    const ReadCase cases[] = {
        {"guard without end marker: the trailer is #endif",
         "/* user */\n#ifndef GUARD_H\n#define GUARD_H\n#define A 1\nint x;\n#endif\n",
         {{"A", "1"}}, "/* user */\n#ifndef GUARD_H\n#define GUARD_H", "#endif\n"},
        {"no guard, no end marker: text after the preamble is lost",
         "#include <x.h>\n#define A 1\nint x;\n", {{"A", "1"}}, "#include <x.h>", "\n"},
        {"a define before the guard's define is no guard: the conditional is closed after it",
         "#ifndef G\n#define OTHER 1\n#define G\n", {{"OTHER", "1"}, {"G", ""}}, "", "#endif\n"},
        {"#if !defined guard", "#if !defined(G)\n#define G\n#define A 1\n#endif /* G */\n", {{"A", "1"}},
         "#if !defined(G)\n#define G", "#endif /* G */\n"},
        {"a conditional around the definitions moves with them", "#ifndef G\n#define G\n#if 0\n#define A 1\n#endif\n#define B 2\n#endif\n",
         {{"A", "1"}, {"B", "2"}}, "#ifndef G\n#define G", "#endif\n"},
        {"an #else of the preamble's conditional keeps its branch in the trailer",
         "#ifndef G\n#define G\n#define A 1\n#else\n#define A 2\n#endif\n", {{"A", "1"}}, "#ifndef G\n#define G",
         "#else\n#define A 2\n#endif\n"},
        {"a definition above the guard", "#define BOARD 1\n#ifndef G\n#define G\n" + banner + end + "#endif\n",
         {{"BOARD", "1"}, {"G", ""}}, "", "#endif\n"},
        {"/*. comments of the user are no markers", "/*... header ...*/\n#ifndef G\n#define G\n#define A 1 /*. rev B */\n/*. x */\n#define B 2\n#endif\n",
         {{"A", "1", ". rev B"}, {"B", "2", ". x"}}, "/*... header ...*/\n#ifndef G\n#define G", "#endif\n"},
        {"markers: preamble up to the banner, trailer after the end marker",
         "  user text\n\n" + banner + "\n#define A 1\n/*.\n    X Configuration\n.*/\n#define B 2\n" + end + "\n\n after \n\n",
         {{"A", "1"}, {"B", "2"}}, "user text", "after\n"},
        {"the guard and the banner", "#ifndef G\n#define G\n" + banner + "#define A 1\n" + end + "#endif\n",
         {{"A", "1"}}, "#ifndef G\n#define G", "#endif\n"},
        {"empty preamble", banner + "#define A 1\n" + end, {{"A", "1"}}, "", "\n"},
        {"a comment left open is closed at the end of the preamble", "text /* never closed\n#define A 1\n", {},
         "text /* never closed\n#define A 1\n */", "\n"},
        {"definitions after the end marker stay in the trailer", banner + end + "#define LATE 1\n", {}, "",
         "#define LATE 1\n"},
        {"a comment ending on the first definition's line stays whole", "/* one\n * two */ #define A 1\n",
         {{"A", "1"}}, "/* one\n * two */", "\n"},
        {"a literal ends at its line", "#pragma message(\"a\nb\") #define A 1\n#define B 2\n", {{"B", "2"}},
         "#pragma message(\"a\nb\") #define A 1", "\n"},
    };
    for (const ReadCase& c : cases) {
        MacroTable t;
        ParseHeaderText(c.input, t);
        ASSERT_EQ(t.Size(), c.defs.size()) << c.what;
        for (size_t i = 0; i < c.defs.size(); ++i) {
            EXPECT_EQ(t.Entries()[i].name, c.defs[i].name) << c.what;
            EXPECT_EQ(t.Entries()[i].value, c.defs[i].value) << c.what;
        }
        // Blank space around the kept parts is trimmed and the trailer ends in one line break:
        // "\n\n after \n\n" becomes "after\n".
        EXPECT_EQ(t.preamble, c.preamble) << c.what;
        EXPECT_EQ(t.trailer, c.trailer) << c.what;
    }
}

TEST(HeaderReader, GarbageGivesADefinedResult)
{
    // The first input needs its length, 26, because the string would otherwise stop at the zero
    // character after "#define A". The long runs bring repeated characters at a size where deep
    // recursion or repeated rescans would show.
    const std::string inputs[] = {
        std::string("#define A\0B 1\n#define C 2\n", 26),
        std::string(100000, '\\'),
        "#define " + std::string(200000, 'x') + " 1\n",
        std::string(50000, '\'') + "\n",
        "/*./*./*./*.",
        "#ifndef\n#ifndef G",
        "\"" + std::string(300000, 'a'),
        "/*" + std::string(300000, '/'),
    };
    for (const std::string& in : inputs) {
        MacroTable t;
        ParseHeaderText(in, t);
        // None of the inputs holds more than two definitions, so a larger table would mean that
        // the reader made some up.
        EXPECT_LE(t.Size(), 2u);
    }
    MacroTable t;
    // The zero character in the first line must not end the reading: C on the next line is still
    // found.
    ParseHeaderText(inputs[0], t);
    ASSERT_NE(t.Find("C"), nullptr);
    EXPECT_EQ(t.Find("C")->value, "2");
}

// ---- register values ----

namespace {

// Loads one header into a fresh document with the test module. The ui member is built before the
// constructor body runs, so it is in place when LoadRegisters reports something. m points to a
// module that the document holds.
struct Loaded {
    TestDoc doc;
    TestModule* m;
    ScriptedUI ui;
    int found = 0;

    explicit Loaded(const std::string& header)
    {
        m = doc.AddModule("TST");
        ParseHeaderText(header, doc.Macros());
        found = LoadRegisters(*m, doc.Macros());
    }
};

} // namespace

TEST(LoadRegisters, ValuesByFlags)
{
    Loaded l("#define TST_CONFIG_INIT 0x1234UL /* cfg */\n"
             "#define TST_MODE_INIT 010\n"
             "#define TST_CTRL_INIT -1\n"
             "#define TST_TIMEOUT 250\n"
             "#define TST_NAME \"board one\"\n"
             "#define TST_HANDLER my_isr\n"
             "#define TST_BASE 0xE0000000U\n"
             "#define OTHER_CONFIG_INIT 5\n");
    // Of the eight definitions seven belong to registers of TST; OTHER_CONFIG_INIT has no register
    // there and stays unclaimed.
    EXPECT_EQ(l.found, 7);
    EXPECT_TRUE(l.ui.entries.empty());
    EXPECT_EQ(l.m->FindRegister("CONFIG_INIT")->value, 0x1234u);
    EXPECT_EQ(l.m->FindRegister("CONFIG_INIT")->comment, " cfg");
    EXPECT_EQ(l.m->FindRegister("MODE_INIT")->value, 8u);
    EXPECT_EQ(l.m->FindRegister("CTRL_INIT")->value, 0xFFu) << "-1 in an 8-bit register";
    EXPECT_EQ(l.m->FindRegister("TIMEOUT")->value, 250u);
    EXPECT_EQ(l.m->FindRegister("NAME")->text, "board one");
    // For a string register the number only tells that a macro was present; the text is held
    // separately.
    EXPECT_EQ(l.m->FindRegister("NAME")->value, 1u);
    EXPECT_EQ(l.m->FindRegister("HANDLER")->text, "my_isr");
    // This register's name has a leading minus and already holds the TST_ part, and its macro is
    // plain TST_BASE. The other registers are named without the prefix, as CONFIG_INIT for
    // TST_CONFIG_INIT.
    EXPECT_EQ(l.m->FindRegister("-TST_BASE")->value, 0xE0000000u);
    EXPECT_EQ(l.m->FindRegister("ALWAYS_INIT")->value, 0x10u) << "absent: keeps the reset value";
    EXPECT_TRUE(l.doc.Macros().Find("TST_CONFIG_INIT")->claimed);
    EXPECT_FALSE(l.doc.Macros().Find("OTHER_CONFIG_INIT")->claimed);
    l.m->SetIncluded(true);
    // MarkSaved takes the present state as the saved one, so the inclusion set above no longer
    // counts as a change.
    l.m->MarkSaved();
    EXPECT_FALSE(l.m->IsModified());
}

TEST(LoadRegisters, InvalidValuesAreReportedOnceAndTakeTheResetValue)
{
    Loaded l("#define TST_CONFIG_INIT abc\n"
             "#define TST_MODE_INIT\n"
             "#define TST_CTRL_INIT 0x7\n"
             "#define TST_HANDLER\n");
    // The count covers the two invalid values as well, since it tells how many registers had a
    // macro.
    EXPECT_EQ(l.found, 4);
    // Both bad values share a single message. MODE_INIT is invalid because it has no value at all,
    // whereas the empty HANDLER is valid for a string register.
    ASSERT_EQ(l.ui.entries.size(), 1u);
    EXPECT_EQ(l.ui.entries[0].text,
              "Invalid values found (ignoring):\n\n     #define TST_CONFIG_INIT abc\n     #define TST_MODE_INIT \n");
    EXPECT_EQ(l.m->FindRegister("CONFIG_INIT")->value, 0u);
    EXPECT_EQ(l.m->FindRegister("CTRL_INIT")->value, 7u);
    REGINFO* h = l.m->FindRegister("HANDLER");
    EXPECT_EQ(h->text, "");
    EXPECT_EQ(h->value, 1u) << "an empty string register still counts as given";
    EXPECT_FALSE(l.doc.Macros().Find("TST_CONFIG_INIT")->claimed) << "kept as a user definition";
    EXPECT_EQ(l.m->FindRegister("CONFIG_INIT")->userText, REGINFO::UserText::Kept);
}

TEST(LoadRegisters, WhatCannotBeKeptAsWrittenIsReportedOnce)
{
    Loaded l("#define TST_CTRL_INIT 0x1FF\n"
             "#if BOARD == 2\n#define TST_MODE_INIT 0x3\n#endif\n"
             "#ifndef TST_CONFIG_INIT\n#define TST_CONFIG_INIT 0x10 | 0x20\n#endif\n"
             "#define TST_NAME \"" + std::string(85, 'n') + "\"\n");
    // Nothing interrupts the load: these findings are held as notes until ShowLoadNotes turns them
    // into warnings.
    EXPECT_TRUE(l.ui.entries.empty());
    // 0x1FF needs nine bits, and the register keeps the low eight.
    EXPECT_EQ(l.m->FindRegister("CTRL_INIT")->value, 0xFFu);
    EXPECT_EQ(l.m->FindRegister("MODE_INIT")->value, 3u) << "claimed from inside the conditional";
    // A constant expression is evaluated, so 0x10 | 0x20 gives 0x30.
    EXPECT_EQ(l.m->FindRegister("CONFIG_INIT")->value, 0x30u);
    // The notes do not follow the order of the header: CTRL_INIT stands first there but third
    // here.
    EXPECT_EQ(l.m->LoadNotes(),
              (std::vector<std::string>{
                  "TST_CONFIG_INIT is defined inside a conditional group; the generated part writes it without the condition",
                  "TST_MODE_INIT is defined inside a conditional group; the generated part writes it without the condition",
                  "TST_CTRL_INIT: the value 0x1FF is wider than the register (8 bits); 0xFF is kept",
                  "TST_NAME: the text is longer than 79 characters and was cut",
              }));
    l.m->ShowLoadNotes();
    EXPECT_EQ(l.doc.Warnings().size(), 4u) << "one warning each";
    l.m->MarkSaved();
    // MarkSaved has dropped the notes, so the second call must also clear the four warnings that
    // the first one left.
    l.m->ShowLoadNotes();
    EXPECT_TRUE(l.doc.Warnings().empty()) << "the saved header holds what they spoke of";
}

TEST(LoadRegisters, QuotesCapacitiesAndNonQuoted)
{
    const std::string longValue(120, 'v');
    const std::string longComment(300, 'c');
    Loaded l("#define TST_NAME plain\n"
             "#define TST_HANDLER \"quoted\" /*" + longComment + "*/\n"
             "#define TST_CONFIG_INIT " + longValue + "\n");
    EXPECT_EQ(l.m->FindRegister("NAME")->text, "plain") << "a quoted register's text without quotes is kept as it is";
    EXPECT_EQ(l.m->FindRegister("HANDLER")->text, "\"quoted\"") << "a string register without REG_QUOTED keeps them";
    EXPECT_EQ(l.m->FindRegister("HANDLER")->comment.size(), REG_COMMENT_MAX);
    EXPECT_EQ(l.m->FindRegister("CONFIG_INIT")->text.size(), REG_TEXT_MAX);

    // A long quoted text loses its quotes before the cut, so it is written back with both.
    Loaded q("#define TST_NAME \"" + longValue + "\"\n");
    // If the cut came first, the closing quote would be lost and the opening one would take up a
    // place. Here the result is REG_TEXT_MAX times the letter v, with no quote in it.
    EXPECT_EQ(q.m->FindRegister("NAME")->text, longValue.substr(0, REG_TEXT_MAX));
}

// ---- project globals ----

TEST(ReadGlobals, ChipClocksAndOptions)
{
    // The clock macros are in Hz and the globals in MHz: 33000000L becomes 33. A clock named
    // EXTCLK, without the APPCFG_ prefix, switches longNames off. In these rows
    // APPCFG_DFLTS_OMITTED turns generateDefaults off only with the value 1; with 0, with a word
    // such as yes, or without the macro it is on.
    struct Case {
        const char* header;
        const char* chip;
        bool plain, b;
        float extClk, extal;
        bool longNames, generateDefaults, brief;
    } cases[] = {
        {"#define APPCFG_QUORIX\n#define APPCFG_EXTCLK 33000000L\n#define APPCFG_EXTAL 33000000L\n#define APPCFG_DFLTS_OMITTED 1\n",
         "Quorix", true, false, 33.0f, 33.0f, true, false, false},
        {"#define APPCFG_QUORIXB\n#define EXTCLK 25000000L\n#define APPCFG_DFLTS_OMITTED 0\n#define APPCFG_BRIEFVIEW\n",
         "QuorixB", false, true, 25.0f, 0.0f, false, true, true},
        {"#define APPCFG_QUORIXB\n#define APPCFG_QUORIX\n", "Quorix", true, false, 0, 0, true, true, false},
        {"#define APPCFG_EXTAL 16.5e6\n#define APPCFG_DFLTS_OMITTED yes\n", "", false, false, 0, 16.5f, true, true, false},
    };
    for (const Case& c : cases) {
        TestDoc doc;
        ParseHeaderText(c.header, doc.Macros());
        ReadGlobals(doc);
        const ProjectGlobals& g = doc.Globals();
        // The third row lists APPCFG_QUORIXB first and still yields Quorix, so the chips are tried
        // in a fixed order and not in header order.
        EXPECT_EQ(g.chip, c.chip) << c.header;
        EXPECT_EQ(g.isQuorix, c.plain) << c.header;
        EXPECT_EQ(g.isQuorixB, c.b) << c.header;
        EXPECT_EQ(g.isAnyQuorix, c.plain || c.b) << c.header;
        EXPECT_FLOAT_EQ(g.extClk, c.extClk) << c.header;
        EXPECT_FLOAT_EQ(g.extal, c.extal) << c.header;
        EXPECT_EQ(g.longNames, c.longNames) << c.header;
        EXPECT_EQ(doc.Options().generateDefaults, c.generateDefaults) << c.header;
        EXPECT_EQ(g.briefView, c.brief) << c.header;
    }
}

TEST(ReadGlobals, ClaimsWhatItTakes)
{
    TestDoc doc;
    ParseHeaderText("#define APPCFG_QUORIX\n#define APPCFG_QUORIXB\n#define APPCFG_MASKNUM 2M56C\n#define APPCFG_PARTNUM QX5200\n"
                    "#define APPCFG_PACKAGE TEPBGA\n#define APPCFG_ORMIX_VERSION 0x00090000L\n#define APPCFG_OTHER 1\n",
                    doc.Macros());
    ReadGlobals(doc);
    // 2M56C is no C number, so the mask, part and package values are taken as text.
    EXPECT_EQ(doc.Globals().maskNum, "2M56C");
    EXPECT_EQ(doc.Globals().partNum, "QX5200");
    EXPECT_EQ(doc.Globals().package, "TEPBGA");
    // What is claimed here no longer reaches the user-definitions module; what stays unclaimed is
    // left for that module to collect and write back.
    for (const char* claimed : {"APPCFG_QUORIX", "APPCFG_MASKNUM", "APPCFG_PARTNUM", "APPCFG_PACKAGE", "APPCFG_ORMIX_VERSION"})
        EXPECT_TRUE(doc.Macros().Find(claimed)->claimed) << claimed;
    EXPECT_FALSE(doc.Macros().Find("APPCFG_QUORIXB")->claimed) << "only the first chip row found is taken";
    EXPECT_FALSE(doc.Macros().Find("APPCFG_OTHER")->claimed);
}
