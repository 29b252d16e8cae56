#include "app/CommandLine.h"

#include "core/TextUtil.h"

#include <filesystem>

CommandLine CommandLine::Parse(const std::vector<std::string>& args)
{
    CommandLine cl;
    bool pathTaken = false;
    for (const std::string& a : args) {
        bool isSwitch = false;
        std::string name;
        if (a.size() > 1 && (a[0] == '/' || a[0] == '-')) {
            name = a.substr(a[0] == '-' && a.size() > 2 && a[1] == '-' ? 2 : 1);
            // An absolute path is not a switch, though it starts with '/'.
            std::error_code ec;
            if (a[0] == '/' && (name.find('/') != std::string::npos || std::filesystem::exists(a, ec)))
                isSwitch = false;
            else
                isSwitch = true;
        }
        if (!isSwitch) {
            cl.paths.push_back(a);
            if (!pathTaken) {
                cl.projectPath = a;
                pathTaken = true;
            }
            continue;
        }
        std::string n = ormix::ToUpper(name);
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
        else
            cl.unknownSwitches.push_back(a);
    }
    return cl;
}

CommandLine CommandLine::Parse(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return Parse(args);
}

const char* UsageText()
{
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
           "Switches may start with '/' or '-' and ignore letter case.\n";
}
