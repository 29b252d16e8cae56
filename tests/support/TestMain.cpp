// Test entry point: points every settings store at a private folder before any test runs,
// so no test ever reads or writes the real user's settings.
#include "TempDir.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const fs::path root = TestRoot();
    fs::create_directories(root / "config");
    fs::create_directories(root / "home");
    fs::create_directories(root / "xdg-config-dirs");
    fs::create_directories(root / "data");
    fs::create_directories(root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "xdg-config-dirs").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
    // Offscreen unless the run asks for a real display (ORMIX_TEST_PLATFORM=xcb under xvfb-run).
    const char* platform = getenv("ORMIX_TEST_PLATFORM");
    setenv("QT_QPA_PLATFORM", platform && *platform ? platform : "offscreen", 1);
    setenv("QT_LOGGING_RULES", "*.debug=false", 0);

    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();

    std::error_code ec;
    fs::remove_all(root, ec);
    return rc;
}
