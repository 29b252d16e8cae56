// Where the programs read their data files from, built and installed.
#include "core/ProgramInfo.h"
#include "ormix_paths.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Checks how a data file is found in two steps: OrmixDataFolder picks the folder, ending it in one
// slash whether or not the program path had one, and FindDataFile then prefers the user's copy
// over the shipped one.
TEST(ProgramInfo, DataFolderIsTheInstalledOneWhenItExistsElseBesideTheProgram)
{
    TempDir t("layout");
    fs::create_directories(t / "bin");
    const std::string bin = (t / "bin").string();
    EXPECT_EQ(OrmixDataFolder(bin), bin + "/") << "a build tree: the data is beside the program";
    EXPECT_EQ(OrmixDataFolder(bin + "/"), bin + "/");

    // This folder is created only now, so the same calls that fell back above must switch to it.
    const fs::path installed = (t / "bin" / ORMIX_DATA_FROM_PROGRAM).lexically_normal();
    fs::create_directories(installed);
    EXPECT_EQ(OrmixDataFolder(bin), installed.string() + "/");
    EXPECT_EQ(OrmixDataFolder(bin + "/"), installed.string() + "/");
    EXPECT_TRUE(installed.string().rfind(t.str(), 0) == 0) << "the data stays inside the prefix: " << installed;
}

TEST(ProgramInfo, DataFilesTheUserChangedComeFromTheUsersFolder)
{
    TempDir shipped("shipped");
    WriteFileBytes(shipped / "sdram.ini", "shipped");
    const std::string folder = shipped.str() + "/";
    EXPECT_EQ(FindDataFile(folder, "sdram.ini"), (shipped / "sdram.ini").string());
    // A name found in neither folder still yields the shipped path, not an empty string.
    EXPECT_EQ(FindDataFile(folder, "none.ini"), (shipped / "none.ini").string());

    const std::string user = UserDataFolder();
    ASSERT_FALSE(user.empty());
    EXPECT_EQ(fs::path(user).parent_path().filename(), "ormix");
    WriteFileBytes(fs::path(user) / "sdram.ini", "changed");
    EXPECT_EQ(FindDataFile(folder, "sdram.ini"), user + "sdram.ini");
    // Removed so that later lookups in the shared user folder do not find the changed copy.
    fs::remove(fs::path(user) / "sdram.ini");
}
