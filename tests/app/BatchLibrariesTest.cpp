// The batch modes load no widget, GUI, network, D-Bus or GL library: read from the running
// program's memory map while it is held at its output, so libraries it would open on the way
// count too.
#include "OrmixcfgRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Maps(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The libraries a batch run must not have: Qt's widget, GUI, network and D-Bus parts, D-Bus
// itself, and OpenGL/EGL/GLX.
std::vector<std::string> Forbidden(const std::string& maps)
{
    static const std::regex kBad(R"((libQt6(Widgets|Gui|Network|DBus|OpenGL|WebEngine\w*)\.so|libdbus-1\.so|lib(GL|GLX|EGL|OpenGL)\.so)[^\s]*)");
    std::vector<std::string> found;
    for (std::sregex_iterator it(maps.begin(), maps.end(), kBad), end; it != end; ++it)
        if (std::find(found.begin(), found.end(), it->str()) == found.end())
            found.push_back(it->str());
    return found;
}

} // namespace

TEST(BatchLibraries, BatchModesLoadNoWidgetsGuiNetworkDbusOrGl)
{
    TempDir dir;
    const fs::path project = dir / "fennick";
    fs::copy(fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick", project, fs::copy_options::recursive);
    // A second project that differs, and whose header a save would write otherwise, so that
    // --compare and --diff have something to print.
    const fs::path other = dir / "other";
    fs::copy(project, other, fs::copy_options::recursive);
    {
        const fs::path header = other / "ApplicationConfig" / "appconfig.h";
        std::stringstream text;
        text << std::ifstream(header).rdbuf();
        std::string s = text.str();
        const size_t at = s.find("0x00002046U"); // XLARB_CONFIG_INIT
        ASSERT_NE(at, std::string::npos);
        s.replace(at, 11, "0x2047");
        std::ofstream(header, std::ios::trunc) << s;
    }
    const struct {
        std::vector<std::string> args;
        int stream; // the stream whose first write holds the program
    } kModes[] = {
        {{"--check", project.string()}, 1},
        {{"--check", "--json", project.string()}, 1},
        {{"--report", "--json", project.string()}, 1},
        {{"--diff", other.string()}, 1},
        {{"--settings", "--json", project.string()}, 1},
        {{"--clock-tree", project.string()}, 1},
        {{"--compare", project.string(), other.string()}, 1},
        {{"/reprocess", project.string()}, 2},
    };
    for (const auto& mode : kModes) {
        std::string maps;
        const ProcessResult r = RunOrmixcfg(mode.args, {.held = [&](pid_t pid) { maps = Maps(pid); }, .heldStream = mode.stream});
        SCOPED_TRACE(mode.args.front());
        EXPECT_LE(r.exitCode, 1) << r.err;
        // The map is the running program's: it has QtCore and the program itself.
        ASSERT_NE(maps.find("libQt6Core.so"), std::string::npos) << maps;
        EXPECT_NE(maps.find("/ormixcfg"), std::string::npos);
        EXPECT_EQ(Forbidden(maps), std::vector<std::string>{});
    }
}

TEST(BatchLibraries, TheCheckOfTheEditorProgramItselfWouldShowThem)
{
    // The check above sees such libraries: the editor program, run the same way, has them.
    TempDir dir;
    const fs::path project = dir / "fennick";
    fs::copy(fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick", project, fs::copy_options::recursive);
    std::string maps;
    const ProcessResult r = RunOrmixcfg({"--check", project.string()},
                                        {.program = std::string(ORMIX_BIN_DIR) + "/ormix-editor",
                                         .held = [&](pid_t pid) { maps = Maps(pid); }});
    EXPECT_LE(r.exitCode, 1) << r.err;
    const std::vector<std::string> found = Forbidden(maps);
    EXPECT_NE(std::find_if(found.begin(), found.end(), [](const std::string& s) { return s.find("Widgets") != std::string::npos; }),
              found.end());
}
