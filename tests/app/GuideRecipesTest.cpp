// The pipeline recipes of the user's guide, read from the guide itself: every block marked
// "```sh exit=N" runs in a git clone of the example project and must end with exit N.
#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// One block of the guide. line is the number of its opening fence, counted from 1, so that a
// failure message can point into the guide.
struct Recipe {
    int line = 0;
    int exitCode = 0;
    std::string script;
};

// Reads in two states: while open is null it looks for an opening fence, otherwise it collects
// lines until one starts with three backticks. Blocks with another kind of fence are passed over.
std::vector<Recipe> RecipesOf(const std::string& markdown)
{
    std::vector<Recipe> out;
    std::istringstream in(markdown);
    static const std::regex fence(R"(^```sh exit=(\d+)\s*$)");
    std::string line;
    Recipe* open = nullptr;
    for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (open) {
            if (line.rfind("```", 0) == 0)
                open = nullptr;
            else
                open->script += line + "\n";
        } else if (std::regex_match(line, m, fence)) {
            out.push_back({n, std::stoi(m[1]), {}});
            // The pointer into the vector stays valid, because the next push_back can happen only
            // after open is null again.
            open = &out.back();
        }
    }
    return out;
}

// Puts the folder of the built programs first in PATH, so a script finds those before installed
// ones. The author and committer variables let git commit work on a machine without a git
// identity.
ProcessResult Shell(const std::string& script, const fs::path& cwd)
{
    const std::string path = std::string(ORMIX_BIN_DIR) + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    return RunProcess({"bash", "-c", script}, cwd.string(),
                      {"PATH=" + path, "GIT_AUTHOR_NAME=Ormix Test", "GIT_AUTHOR_EMAIL=test@example.invalid",
                       "GIT_COMMITTER_NAME=Ormix Test", "GIT_COMMITTER_EMAIL=test@example.invalid"});
}

} // namespace

TEST(GuideRecipes, EveryBlockGivesTheExitCodeTheGuideSays)
{
    const std::vector<Recipe> recipes =
        RecipesOf(ReadFileBytes(fs::path(ORMIX_SOURCE_DIR) / "docs" / "user-guide.md"));
    // Without a lower bound, a changed fence style would leave the list empty and the loop below
    // would pass without running a recipe.
    ASSERT_GE(recipes.size(), 5u) << "the guide's recipes are marked ```sh exit=N";
    for (const char* tool : {"git", "jq"})
        if (Shell(std::string("command -v ") + tool, fs::current_path()).exitCode != 0)
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";

    for (const Recipe& r : recipes) {
        // A new copy for each recipe, so what one changes or commits cannot alter the result of
        // the next.
        TempDir dir("recipe");
        const fs::path project = dir / "fennick";
        fs::copy(fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick", project, fs::copy_options::recursive);
        ASSERT_EQ(Shell("git init -q && git add -A && git commit -q -m example", project).exitCode, 0);
        const ProcessResult run = Shell(r.script, project);
        EXPECT_EQ(run.exitCode, r.exitCode) << "docs/user-guide.md:" << r.line << "\n"
                                            << r.script << "\n" << run.out << run.err;
    }
}

// The hook regenerates a header that was changed by hand and stages what it wrote.
TEST(GuideRecipes, ThePreCommitHookRegeneratesAStagedHeader)
{
    std::string hook;
    // Knows the hook by its first script line; if several blocks began this way, the last would be
    // used.
    for (const Recipe& r : RecipesOf(ReadFileBytes(fs::path(ORMIX_SOURCE_DIR) / "docs" / "user-guide.md")))
        if (r.script.rfind("#!/bin/sh", 0) == 0)
            hook = r.script;
    ASSERT_FALSE(hook.empty()) << "the pre-commit hook recipe starts with #!/bin/sh";
    if (Shell("command -v git", fs::current_path()).exitCode != 0)
        GTEST_SKIP() << "git is not installed";

    TempDir dir("hook");
    const fs::path project = dir / "fennick";
    fs::copy(fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick", project, fs::copy_options::recursive);
    const fs::path header = project / "ApplicationConfig" / "appconfig.h";
    ASSERT_EQ(Shell("git init -q && git add -A && git commit -q -m example", project).exitCode, 0);
    // Installed after the first commit, so the hand edit is the first commit it runs on. git skips
    // a hook that is not executable, hence the added permissions.
    WriteFileBytes(project / ".git" / "hooks" / "pre-commit", hook);
    fs::permissions(project / ".git" / "hooks" / "pre-commit", fs::perms::owner_all, fs::perm_options::add);

    // A value typed by hand, without the editor's alignment and comments.
    std::string text = ReadFileBytes(header);
    const std::string from = "#define CDM_IPB_CLK_SEL_INIT              0x01U";
    ASSERT_NE(text.find(from), std::string::npos);
    // The value stays 0x01U and the spacing alone changes, so the form with a single blank tells
    // the hand edit from the generated line.
    text.replace(text.find(from), from.size(), "#define CDM_IPB_CLK_SEL_INIT 0x01U");
    WriteFileBytes(header, text);
    ASSERT_EQ(Shell("git add -A && git commit -q -m 'hand edit'", project).exitCode, 0);
    EXPECT_EQ(Shell("git show HEAD:ApplicationConfig/appconfig.h", project).out.find("CDM_IPB_CLK_SEL_INIT 0x01U"),
              std::string::npos)
        << "the commit holds the regenerated header";
    // Empty output means that work tree, index and HEAD agree on the header; a hook that rewrote
    // it without staging would leave an entry here.
    EXPECT_EQ(Shell("git status --porcelain -- ApplicationConfig/appconfig.h", project).out, "");
}
