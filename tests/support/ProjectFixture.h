#pragma once
// A small project on disk: an architecture file and a header, opened with the editor's document.
#include "app/ProjDoc.h"
#include "core/ModuleBase.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

class TestProject {
public:
    // cfg: architecture file lines; body: header text after the chip and clock lines (a body
    // with its own APPCFG_EXTCLK line replaces the 33 MHz one).
    TestProject(const std::string& cfg, const std::string& body, const std::string& chip = "Quorix",
                const std::string& prefix = "proj")
        : m_dir(prefix)
    {
        WriteFileBytes(m_dir / (chip + ".cfg"), cfg);
        const std::string macro = chip == "QuorixB" ? "APPCFG_QUORIXB" : "APPCFG_QUORIX";
        const bool ownClock = body.find("#define APPCFG_EXTCLK ") != std::string::npos;
        WriteFileBytes(HeaderPath(),
                       "#define " + macro + "\n" + (ownClock ? "" : "#define APPCFG_EXTCLK 33000000L\n") + body);
        doc.SetProgramFolder(m_dir.str() + "/");
        doc.SetSecondary(true);
        opened = doc.OpenProject((m_dir / "p").string());
        EXPECT_TRUE(opened);
    }

    std::string HeaderPath() const { return (m_dir / "p" / "ApplicationConfig" / "appconfig.h").string(); }
    std::string HeaderText() const { return ReadFileBytes(HeaderPath()); }

    // Saves and reopens the project in a second document (a round trip through the header).
    bool Save() { return doc.SaveProject(doc.GetPathName()); }

    template <class T>
    T* Get(const std::string& name, const std::string& kind = {})
    {
        return dynamic_cast<T*>(FindModule(&doc, name, kind));
    }

    std::vector<std::string> WarningTexts() const
    {
        std::vector<std::string> t;
        for (const auto& w : doc.Warnings())
            t.push_back(w->text);
        return t;
    }

    const TempDir& Dir() const { return m_dir; }

    TempDir m_dir;
    CProjDoc doc;
    bool opened = false;
};
