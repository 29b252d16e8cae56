#pragma once
// The example project of the repository as tests open it: a copy of its header in a temporary
// folder, as either chip variant and with another crystal where asked, and the shipped data.
#include "app/ProjDoc.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The example's header text, changed to the QuorixB variant and to another external clock
// ("25000000L") where asked.
inline std::string ExampleHeader(bool quorixB = false, const std::string& extClk = {})
{
    std::string header = ReadFileBytes(std::filesystem::path(ORMIX_SOURCE_DIR) / "examples" / "fennick" /
                                       "ApplicationConfig" / "appconfig.h");
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = header.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            header.replace(at, from.size(), to);
    };
    if (quorixB)
        replace("#define APPCFG_QUORIX\n", "#define APPCFG_QUORIXB\n");
    if (!extClk.empty())
        replace("#define APPCFG_EXTCLK 33000000L", "#define APPCFG_EXTCLK " + extClk);
    return header;
}

inline std::string ShippedDataFolder()
{
    return (std::filesystem::path(ORMIX_SOURCE_DIR) / "data").string() + "/";
}

// The example opened without a window (no lock) and validated.
struct ExampleProject {
    explicit ExampleProject(bool quorixB = false, const std::string& extClk = {})
    {
        WriteFileBytes(dir / "p" / "ApplicationConfig" / "appconfig.h", ExampleHeader(quorixB, extClk));
        doc.SetProgramFolder(ShippedDataFolder());
        doc.SetSecondary(true);
        EXPECT_TRUE(doc.OpenProject((dir / "p").string()));
        doc.ValidateAll(true);
    }

    TempDir dir{"example"};
    CProjDoc doc;
};
