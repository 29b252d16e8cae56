#pragma once
// Doubles and small fixtures shared by the core tests: a recording user interaction, a test
// module with a register table of every flag, and a document whose factory makes it.
#include "core/ModuleBase.h"
#include "core/ProjDocBase.h"
#include "core/UserInteraction.h"

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

// Records every message and question; answers from a queue, else with a fixed answer per kind.
class ScriptedUI : public IUserInteraction {
public:
    struct Entry {
        std::string text;
        MsgButtons buttons;
        MsgIcon icon;
        MsgResult answer;
    };
    ScriptedUI() { SetUserInteraction(this); }
    ~ScriptedUI() override { SetUserInteraction(nullptr); }

    MsgResult Ask(const std::string& text, MsgButtons buttons, MsgIcon icon, MsgResult) override
    {
        MsgResult a;
        if (buttons == MsgButtons::Ok) {
            a = MsgResult::Ok;
        } else if (!answers.empty()) {
            a = answers.front();
            answers.pop_front();
        } else {
            a = (buttons == MsgButtons::OkCancel) ? okCancel : yesNo;
        }
        entries.push_back({text, buttons, icon, a});
        return a;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& e : entries)
            t.push_back(e.text);
        return t;
    }
    std::string All() const
    {
        std::string s;
        for (const auto& e : entries)
            s += e.text + "\n";
        return s;
    }

    std::deque<MsgResult> answers;
    MsgResult okCancel = MsgResult::Cancel;
    MsgResult yesNo = MsgResult::No;
    std::vector<Entry> entries;
};

// A register table with one row of every kind the writer and reader treat differently.
extern const REGDEF kTstRegs[];
extern const int kTstRegCount;

class TestModule : public CModuleBase {
public:
    TestModule(CModuleBase* parent, const ModuleDescriptor& desc, const REGDEF* table = kTstRegs, int count = kTstRegCount)
        : CModuleBase(parent, &desc, table, count)
    {
    }
    // Describes the first register for the configuration summary.
    class ConfigText : public ISummaryControl {
    public:
        explicit ConfigText(TestModule* m) : m_module(m) {}
        bool IsActive() const override { return true; }
        std::string GetDescription(bool, int) const override;

    private:
        TestModule* m_module;
    } configText{this};
    int validations = 0;
    bool refuseControls = false; // a form control that refuses its input
    bool ValidateControls(bool) override { return !refuseControls; }
    void Validate() override
    {
        ++validations;
        CModuleBase::Validate();
    }
};

// Records what the document asks of the program around it.
class RecordingHost : public IDocHost {
public:
    void PostIdle() override { ++idlePosts; }
    void ActivateOtherEditor(unsigned pid, const std::string& headerPath) override { activated.push_back({pid, headerPath}); }
    bool CommitPendingEdit() override
    {
        ++commits;
        return commitOk;
    }
    void ShowModule(CModuleBase* module) override { shown.push_back(module); }
    int idlePosts = 0;
    int commits = 0;
    bool commitOk = true;
    std::vector<std::pair<unsigned, std::string>> activated;
    std::vector<CModuleBase*> shown;
};

// Makes TestModule for the kinds "TST" and "TST2" (without the "-TST_BASE" row, so that two
// modules never write the same macro), with a summary item; every other kind is unlisted.
class TestDoc : public CProjDocBase {
public:
    TestDoc();
    CModuleBase* CreateModule(const ModuleDescriptor* desc, CModuleBase* parent) override;
    // A module without opening a project: made, initialized and given a macro table.
    TestModule* AddModule(const std::string& name, const std::string& kind = "TST");
};

ModuleDescriptor Desc(const std::string& name, const std::string& kind, const std::string& word5 = {});

// An architecture file with TST modules named TSTA and TSTB (and an unlisted kind between).
extern const char* const kTestCfg;

// Writes <dir>/ApplicationConfig/appconfig.h (or <dir>/appconfig.h) and returns its path.
std::filesystem::path WriteProject(const std::filesystem::path& dir, const std::string& header, bool inConfigFolder = true);
// Writes Quorix.cfg (and QuorixB.cfg) into a program folder.
void WriteProgramFolder(const std::filesystem::path& dir, const std::string& cfg = kTestCfg);

// Everything of a header text but the banner's date line.
std::string WithoutBannerDate(const std::string& text);
