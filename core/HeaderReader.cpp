/*
 * Turns the project header into macro table entries and then hands them out. ReadHeader clears the
 * table and reads the file, ParseHeaderText fills in the definitions along with the preamble and
 * trailer, and ReadGlobals and LoadRegisters look up the macros they know by name. What they take
 * is marked claimed. CpmUNREC::ReadMacros keeps the rest as user definitions, so it has to run
 * after them.
 */
#include "HeaderReader.h"

#include "HeaderTokenizer.h"
#include "ModuleBase.h"
#include "ProjDocBase.h"
#include "TextUtil.h"
#include "UserInteraction.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

using namespace ormix;

void ParseHeaderText(const std::string& bytes, MacroTable& table)
{
    HeaderTokenizer tk;
    tk.AddDelimiter("/*", "*/", true, false);
    tk.AddDelimiter("//", "\n", true, false);
    tk.AddDelimiter("/*.", ".*/", true, false);
    tk.SetContinuation(true);
    tk.Attach(bytes);
    tk.StartRecording();

    bool preamblePending = true;
    // Where the latest comment or literal lies in the record, while the preamble is pending.
    size_t regionStart = std::string::npos, regionEnd = 0;
    std::string guard;
    std::string lastComment;
    int lastCommentLine = -10;
    std::string tok;

    while (tk.NextToken(tok, false, false)) {
        const HeaderTokenizer::Delimiter* d = tk.CurrentDelimiter();
        if (d && preamblePending) {
            regionEnd = tk.RecordedLength();
            regionStart = regionEnd - std::min(tk.ConsumedLength(), regionEnd);
        }
        if (d && d->open == "/*.") {
            if (!tok.empty() && tok.back() == '.') {
                table.trailer = tk.RestOfFile();
                break;
            }
            if (preamblePending) {
                std::string rec = tk.RecordedText();
                size_t consumed = std::min(tk.ConsumedLength(), rec.size());
                table.preamble = rec.substr(0, rec.size() - consumed);
                preamblePending = false;
            }
            continue;
        }
        if (d && d->comment) {
            lastComment = tok;
            lastCommentLine = tk.Line();
            continue;
        }
        if (d)
            continue; // a literal outside a definition
        // A possible include guard. Only a #define of the same name that comes as the next
        // definition confirms it, further down.
        if (tok == "#ifndef" && preamblePending) {
            std::string name;
            if (tk.NextToken(name, true, true))
                guard = tk.CurrentDelimiter() ? std::string() : name;
            tk.RestOfLine();
            continue;
        }
        if (tok != "#define")
            continue;

        const int defineLine = tk.Line();
        // Only the first definition can end the preamble; the record is copied only then.
        size_t defineStart = 0;
        if (preamblePending)
            defineStart = tk.RecordedLength() - std::min(tk.ConsumedLength(), tk.RecordedLength());

        std::string name;
        if (!tk.NextToken(name, true, true) || name.empty() || tk.CurrentDelimiter()) {
            guard.clear();
            continue;
        }
        std::string value, comment, part;
        while (tk.NextToken(part, true, false)) {
            const HeaderTokenizer::Delimiter* pd = tk.CurrentDelimiter();
            if (pd && pd->comment) {
                comment += part;
                continue;
            }
            if (!value.empty())
                value += tk.PrecedingWhitespace();
            if (pd)
                value += pd->open + part + pd->close;
            else
                value += part;
            comment.clear();
        }
        if (lastCommentLine == defineLine - 1)
            comment = lastComment + " " + comment;
        comment = TrimRight(comment);

        if (preamblePending) {
            // The guard's define is not entered in the table and leaves the preamble pending, so
            // both guard lines end up in it. The "#endif" balances them, unless an end banner
            // later supplies the real rest of the file.
            if (!guard.empty() && name == guard) {
                table.trailer = "#endif";
                guard.clear();
                continue;
            }
            // The preamble stops at the last line feed before the #define; a definition on the
            // first line leaves it empty.
            const std::string rec = tk.RecordedPrefix(defineStart);
            size_t lf = rec.rfind('\n');
            // A comment or literal that ends on the definition's line stays whole: cut open, it
            // would swallow the banner written after the preamble.
            if (lf != std::string::npos && regionStart < lf && lf < regionEnd)
                lf = regionEnd;
            table.preamble = lf == std::string::npos ? std::string() : rec.substr(0, lf);
            preamblePending = false;
        }
        guard.clear();
        table.Define(name, value, comment);
    }

    table.preamble = Trim(table.preamble);
    table.trailer = Trim(table.trailer) + "\n";
}

bool ReadHeader(CProjDocBase& doc)
{
    std::string bytes;
    doc.Macros().Clear();
    if (!ReadWholeFile(doc.GetPathName(), bytes)) {
        // Saved before the calls below can change errno.
        int err = errno;
        ShowMessage(StrFormat("Cannot open file %s.\n%s", doc.GetPathName().c_str(), std::strerror(err)),
                    MsgIcon::Error);
        return false;
    }
    ParseHeaderText(bytes, doc.Macros());
    return true;
}

namespace {

struct ChipRow {
    const char* macro;
    const char* name;
};

// Tried in order; the first macro present names the chip.
const ChipRow kChips[] = {
    {"APPCFG_QUORIX", "Quorix"},
    {"APPCFG_QUORIXB", "QuorixB"},
};

// Marks as it finds, so a call whose result is ignored still keeps the macro out of the user
// definitions.
MacroEntry* Claim(MacroTable& t, const char* name)
{
    MacroEntry* e = t.Find(name);
    if (e)
        e->claimed = true;
    return e;
}

} // namespace

const char* ChipMacro(int row)
{
    if (row < 0 || row >= static_cast<int>(std::size(kChips)))
        return nullptr;
    return kChips[row].macro;
}

void ReadGlobals(CProjDocBase& doc)
{
    MacroTable& t = doc.Macros();
    ProjectGlobals& g = doc.Globals();
    ProjectOptions& o = doc.Options();
    // Starts from defaults, so that a macro missing from this header does not leave an earlier
    // value behind.
    g = ProjectGlobals{};

    // Stops at the first hit, so a second chip macro stays unclaimed. Without a name in the row,
    // the chip is the macro less its seven-character "APPCFG_".
    for (size_t i = 0; i < std::size(kChips); ++i) {
        if (Claim(t, kChips[i].macro)) {
            g.chipRow = static_cast<int>(i);
            g.chip = kChips[i].name ? kChips[i].name : std::string(kChips[i].macro).substr(7);
            break;
        }
    }
    if (auto* e = Claim(t, "APPCFG_MASKNUM"))
        g.maskNum = e->value;
    if (auto* e = Claim(t, "APPCFG_PARTNUM"))
        g.partNum = e->value;
    if (auto* e = Claim(t, "APPCFG_PACKAGE"))
        g.package = e->value;

    // The long name wins. The short one is looked up only when the long one is absent, and finding
    // it records that the header uses short names.
    if (auto* e = Claim(t, "APPCFG_EXTCLK")) {
        g.extClkHz = ParseLeadingDouble(e->value);
    } else if (auto* s = Claim(t, "EXTCLK")) {
        g.longNames = false;
        g.extClkHz = ParseLeadingDouble(s->value);
    }
    if (auto* e = Claim(t, "APPCFG_EXTAL")) {
        g.extalHz = ParseLeadingDouble(e->value);
    } else if (auto* s = Claim(t, "EXTAL")) {
        g.longNames = false;
        g.extalHz = ParseLeadingDouble(s->value);
    }
    g.extClk = static_cast<float>(g.extClkHz / 1000000.0);
    g.extal = static_cast<float>(g.extalHz / 1000000.0);

    if (auto* e = Claim(t, "APPCFG_DFLTS_OMITTED"))
        o.generateDefaults = std::atoi(e->value.c_str()) == 0;
    else
        o.generateDefaults = true;

    g.briefView = Claim(t, "APPCFG_BRIEFVIEW") != nullptr;
    Claim(t, "APPCFG_ORMIX_VERSION");

    // "QuorixB" contains "Quorix", so the plain chip is a match with hasB ruled out.
    const bool hasB = g.chip.find("QuorixB") != std::string::npos;
    const bool has = g.chip.find("Quorix") != std::string::npos;
    g.isQuorix = has && !hasB;
    g.isQuorixB = hasB;
    g.isAnyQuorix = has;

    doc.TakeGlobalsSnapshot();
}

int LoadRegisters(CModuleBase& module, MacroTable& table)
{
    std::string report;
    int found = 0;
    for (int i = 0; i < module.RegisterCount(); ++i) {
        REGINFO& r = module.Reg(i);
        // Set before the lookup, so that a register missing from the header has a baseline too.
        // CpmUNREC::WriteMacros compares value with loadedValue to find edits.
        r.loadedText = r.text;
        r.loadedValue = r.value;
        MacroEntry* e = table.Find(MacroName(module, r));
        if (!e)
            continue;
        r.SetComment(e->comment);
        r.SetText(e->value);
        if (r.flags & REG_STRING) {
            r.value = 1;
            // The quotes go before the cut, so that the writer's quotes always pair up.
            const std::string& v = e->value;
            if ((r.flags & REG_QUOTED) && v.size() >= 2 && v.front() == '"' && v.back() == '"')
                r.SetText(v.substr(1, v.size() - 2));
        } else {
            uint32_t v;
            if (ParseCInteger(r.text, v)) {
                r.value = v;
            } else {
                // Falls back to the reset value but keeps the unreadable text. The macro is still
                // claimed and counted, and one message at the end lists all such cases.
                r.value = r.resetValue;
                report += "     #define " + MacroName(module, r) + " " + r.text + "\n";
            }
        }
        r.loadedText = r.text;
        r.loadedValue = r.value;
        e->claimed = true;
        ++found;
    }
    if (!report.empty())
        ShowMessage("Invalid values found (ignoring):\n\n" + report, MsgIcon::Warning);
    return found;
}
