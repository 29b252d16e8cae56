/*
 * Sorts the words of a command line into toolkit options, switches of the program and paths. A
 * word is tried as a toolkit option first, then as a switch, and what is neither counts as a path.
 * Parse prints nothing: unknown switches and missing file names are collected for the caller. A
 * start with a window parses twice, before the toolkit's application object exists and again after
 * it has removed its own options. One table decides what a toolkit option is, for parsing and for
 * the platform question alike.
 */
#include "app/CommandLine.h"

#include "core/TextUtil.h"

#include <cstdio>
#include <filesystem>

namespace {

// Names stand without their dashes. takesValue tells Parse to keep the next word with the option,
// so that Fusion in "-style Fusion" is not read as the project path.
struct ToolkitOption {
    const char* name;
    bool takesValue;
};

// The options Qt's application objects take from a command line (QGuiApplication and
// QApplication, with the X11 ones).
const ToolkitOption kToolkitOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"session", true},
    {"display", true}, {"geometry", true}, {"name", true}, {"visual", true},
    {"style", true}, {"stylesheet", true}, {"qmljsdebugger", true},
    {"reverse", false}, {"widgetcount", false}, {"nograb", false}, {"dograb", false}, {"sync", false},
};

// The toolkit option an argument starts, if any; "-style=Fusion" carries its value.
const ToolkitOption* FindToolkitOption(const std::string& arg, bool* valueIncluded)
{
    if (arg.size() < 2 || arg[0] != '-')
        return nullptr;
    std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
    *valueIncluded = false;
    if (const size_t eq = name.find('='); eq != std::string::npos) {
        name.resize(eq);
        *valueIncluded = true;
    }
    // Names are compared whole and with their case, so "-Style" is no toolkit option. A flag
    // written with '=' does not match either: "-reverse=1" goes on to the switches and ends up as
    // unknown.
    for (const ToolkitOption& o : kToolkitOptions)
        if (name == o.name && (o.takesValue || !*valueIncluded))
            return &o;
    return nullptr;
}

} // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args)
{
    CommandLine cl;
    bool pathTaken = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool valueIncluded = false;
        if (const ToolkitOption* o = FindToolkitOption(a, &valueIncluded)) {
            cl.toolkitOptions.push_back(a);
            // A value given after '=' is already in the word. At the end of the line the option is
            // kept without a value.
            if (o->takesValue && !valueIncluded && i + 1 < args.size())
                cl.toolkitOptions.push_back(args[++i]);
            continue;
        }
        bool isSwitch = false;
        std::string name;
        // A lone '-' or '/' counts as a path. Two dashes are dropped only when a name follows, so
        // "--" alone leaves the name "-" and becomes an unknown switch.
        if (a.size() > 1 && (a[0] == '/' || a[0] == '-')) {
            name = a.substr(a[0] == '-' && a.size() > 2 && a[1] == '-' ? 2 : 1);
            // An absolute path is not a switch, though it starts with '/'.
            std::error_code ec;
            // "/home/a.h" has a second slash and "/tmp" exists, so both are paths, while "/check"
            // is a switch unless the root folder holds an entry of that name. The error_code form
            // of exists returns false instead of throwing.
            if (a[0] == '/' && (name.find('/') != std::string::npos || std::filesystem::exists(a, ec)))
                isSwitch = false;
            else
                isSwitch = true;
        }
        if (!isSwitch) {
            cl.paths.push_back(a);
            // The flag marks the first path, not an empty projectPath, so an empty argument counts
            // as the first one too.
            if (!pathTaken) {
                cl.projectPath = a;
                pathTaken = true;
            }
            continue;
        }
        std::string n = ormix::ToUpper(name);
        // A file name follows its switch, as the next word or after '='.
        std::string* value = nullptr;
        // Switches are matched in upper case, but the value is cut from name so that the file
        // keeps its case: in "--svg=Out.svg" the '=' is at 3 and substr(4) gives "Out.svg".
        // Without '=' the key is the whole word.
        const size_t eq = n.find('=');
        const std::string key = n.substr(0, eq);
        if (key == "SVG")
            value = &cl.svgPath;
        else if (key == "HTML")
            value = &cl.htmlPath;
        if (value) {
            // The next word is taken as it stands, even with a leading dash, which lets "-" name
            // standard output.
            if (eq != std::string::npos)
                *value = name.substr(eq + 1);
            else if (i + 1 < args.size())
                *value = args[++i];
            // Catches "--svg" as the last word as well as "--svg=".
            if (value->empty())
                cl.missingValues.push_back(a);
            continue;
        }
        // From here on the whole word is compared, so a switch without a value rejects one:
        // "--check=1" is unknown.
        if (n == "SELFTEST")
            cl.selftest = true;
        else if (n == "REPROCESS")
            cl.reprocess = true;
        else if (n == "CHECK")
            cl.check = true;
        else if (n == "DIFF")
            cl.diff = true;
        else if (n == "REPORT")
            cl.report = true;
        else if (n == "CLOCK-TREE" || n == "CLOCKTREE")
            cl.clockTree = true;
        else if (n == "SETTINGS")
            cl.settings = true;
        else if (n == "COMPARE")
            cl.compare = true;
        else if (n == "JSON")
            cl.json = true;
        else if (n == "ALL-WARNINGS" || n == "ALLWARNINGS")
            cl.allWarnings = true;
        else if (n == "HELP" || n == "H" || n == "?")
            cl.help = true;
        else if (n == "VERSION")
            cl.version = true;
        else if (n == "EMBEDDING" || n == "AUTOMATION")
            cl.automation = true;
        else
            cl.unknownSwitches.push_back(a);
    }
    return cl;
}

bool CommandLine::NamesPlatform() const
{
    // The list also holds the values of options, but a word such as "offscreen" has no dash and is
    // passed over.
    for (const std::string& o : toolkitOptions) {
        bool valueIncluded = false;
        if (const ToolkitOption* t = FindToolkitOption(o, &valueIncluded); t && std::string(t->name) == "platform")
            return true;
    }
    return false;
}

std::string CommandLine::UnknownSwitchMessage() const
{
    if (unknownSwitches.empty())
        return {};
    std::string names;
    // Two unknown switches give "unknown switches --chek, --foo", spelled as they were typed.
    for (const std::string& s : unknownSwitches)
        names += (names.empty() ? "" : ", ") + s;
    return "ormixcfg: unknown switch" + std::string(unknownSwitches.size() > 1 ? "es " : " ") + names
        + "; see ormixcfg --help";
}

CommandLine CommandLine::Parse(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return Parse(args);
}

bool TakeArgumentsAfterToolkit(CommandLine& cl, int argc, char** argv)
{
    // Must run after the application object was built, with the argc it has lowered. cl is
    // replaced only when no switch is unknown; on failure it keeps the first reading.
    CommandLine after = CommandLine::Parse(argc, argv);
    if (!after.unknownSwitches.empty()) {
        std::fprintf(stderr, "%s\n", after.UnknownSwitchMessage().c_str());
        return false;
    }
    // What the toolkit took is gone; the options it left are kept for the record.
    cl = after;
    return true;
}

const char* UsageText()
{
    // Nothing ties this text to Parse, so a new switch needs an entry in both.
    return "Usage: ormixcfg [switches] [project folder or header]\n"
           "\n"
           "Opens the project (the current folder when none is given) in the editor.\n"
           "\n"
           "  /reprocess, --reprocess   regenerate the project header and exit\n"
           "                            (exit 0: written, 1: not written, 2: cannot open,\n"
           "                            3: read-only project folder)\n"
           "  /selftest,  --selftest    exercise every module form and append to ormix_selftest.log\n"
           "  --check [--json]          validate the project and print its warnings and clocks\n"
           "                            (exit 0: no warnings, 1: warnings, 2: cannot open)\n"
           "  --all-warnings            with --check or --report: list the warnings of every\n"
           "                            module, also of those the project does not include\n"
           "                            (as \"Show warnings even for non-included modules\")\n"
           "  --diff                    print what regenerating the header would change, as a\n"
           "                            unified diff (exit 0: up to date, 1: it would change,\n"
           "                            2: cannot open, or a module refuses the save)\n"
           "  --report [--json]         print every computed value with its derivation and each\n"
           "                            module's summary (exit codes as --check)\n"
           "  --report --html FILE      write the configuration report as one HTML page: target,\n"
           "                            clock tree, pins, every included module and the warnings\n"
           "                            (exit codes as --check; 2 also when FILE cannot be written)\n"
           "  --clock-tree [--svg FILE] print the clock tree, or write it to FILE as an SVG drawing\n"
           "                            (exit 0: done, 2: cannot open or FILE cannot be written)\n"
           "  --settings [--json]       list every setting with its value, the values computed\n"
           "                            from them and the warnings, one line each; a header\n"
           "                            alone is read as its own project, so that git can\n"
           "                            diff headers in settings (exit 0: listed, 2: cannot\n"
           "                            open)\n"
           "  --compare OLD NEW [--json]\n"
           "                            list the settings, computed values, warnings and\n"
           "                            registers that differ between two projects or headers\n"
           "                            (exit 0: no difference, 1: differences, 2: cannot open)\n"
           "  --help                    show this text\n"
           "  --version                 show the program version\n"
           "\n"
           "Switches may start with '/' or '-' and ignore letter case; an unknown switch ends the\n"
           "program with exit 2. The toolkit's own options (-platform, -style, -reverse, ...) go\n"
           "to the toolkit. A FILE follows its switch as the next word or after '='; '-' is\n"
           "standard output.\n";
}
