// Every computed display of every module of the example, in many states: a caption that names
// its row, unique in its module, and a derivation that gives the value shown (what --report
// prints and the self-test checks).
#include "forms/Module.h"
#include "Process.h"
#include "app/ProjDoc.h"
#include "TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = fs::path(ORMIX_BIN_DIR) / "ormixcfg";
const fs::path kExample = fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick";

// Problems of one module in its current state: displays without a derivation or whose
// derivation does not give the value shown, and captions that are missing or repeat.
std::set<std::string> Problems(CModule& m)
{
    std::set<std::string> out;
    for (const std::string& line : m.CheckDerivations())
        out.insert(m.DisplayName() + ": " + line);
    std::map<std::string, int> seen;
    m.ForEachComputed([&](FormNode& n, int id) {
        if (!n.IsVisibleInTree())
            return;
        const std::string caption = m.DisplayCaption(id);
        if (caption.empty() || caption == "Value")
            out.insert(m.DisplayName() + ": no caption for display " + std::to_string(id));
        else if (!seen.emplace(caption, id).second)
            out.insert(m.DisplayName() + ": caption \"" + caption + "\" repeats");
    });
    return out;
}

} // namespace

TEST(Displays, EveryDisplayOfEveryModuleInManyStates)
{
    CProjDoc doc;
    doc.SetProgramFolder(std::string(ORMIX_BIN_DIR) + "/");
    doc.SetSecondary(true);
    ASSERT_TRUE(doc.OpenProject(kExample.string()));
    doc.ValidateAll(true);

    // Each problem once, with the first state that shows it.
    std::map<std::string, std::string> problems;
    auto check = [&](CModule& m, const std::string& state) {
        m.UpdateControlStates();
        m.Validate();
        for (const std::string& p : Problems(m))
            problems.emplace(p, state);
    };
    int states = 0;
    for (CModuleBase* base : doc.Modules()) {
        auto* m = dynamic_cast<CModule*>(base);
        if (!m)
            continue;
        check(*m, "as in the example");
        // Each register in turn at values that reach the modes, the limits and the zero cases.
        for (int r = 0; r < m->RegisterCount(); ++r) {
            REGINFO& reg = m->Reg(r);
            if (reg.flags & REG_STRING)
                continue;
            const int bits = RegisterBits(reg);
            const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
            const uint32_t saved = reg.value;
            // (The 0x0...0000 values reach the serial controllers' modes: SIR, MIR, FIR with
            // internal or external clocks, codec, SPI master and slave.)
            for (uint32_t v : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 0x10u, 0x55555555u, 0xAAAAAAAAu, 0xFFFFFFFFu,
                               0x00800000u, 0x01000000u, 0x02000000u, 0x0F000000u, 0x0000C000u, 0x04100000u,
                               0x0C900000u, 0x05900000u, 0x05100000u, 0x06900000u, 0x06100000u, 0x0290C000u,
                               0x0210C000u, 0x01108000u, 0x029C0000u, 0x02980000u, reg.resetValue}) {
                reg.value = v & mask;
                check(*m, reg.name + " = " + std::to_string(reg.value));
                ++states;
            }
            reg.value = saved;
            m->UpdateControlStates();
            m->Validate();
        }
    }
    // Without an external clock every clock is 0.
    doc.Globals().extClk = 0;
    doc.ValidateAll(true);
    for (CModuleBase* base : doc.Modules())
        if (auto* m = dynamic_cast<CModule*>(base))
            check(*m, "no external clock");
    EXPECT_GT(states, 1000);
    std::string all;
    for (const auto& [p, state] : problems)
        all += p + " [" + state + "]\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
}

TEST(Displays, ReportCaptionsNameTheirRowsAndTheSelfTestFindsNothingMissing)
{
    TempDir dir("displays");
    const fs::path project = dir / "fennick";
    fs::copy(kExample, project, fs::copy_options::recursive);
    const ProcessResult report = RunProcess({kProgram.string(), "--report", "--json", project.string()});
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(report.out)).object();
    ASSERT_TRUE(root["modules"].isArray()) << report.out << report.err;
    std::set<std::string> captions;
    for (const QJsonValue& mv : root["modules"].toArray()) {
        const QJsonObject m = mv.toObject();
        std::set<std::string> seen;
        for (const QJsonValue& vv : m["values"].toArray()) {
            const QJsonObject v = vv.toObject();
            const std::string caption = v["caption"].toString().toStdString();
            const std::string where = m["module"].toString().toStdString() + ": " + caption;
            EXPECT_NE(caption, "Value") << where;
            EXPECT_TRUE(seen.insert(caption).second) << where << " repeats";
            EXPECT_FALSE(v["derivation"].isNull()) << where << " has no derivation";
            captions.insert(where);
        }
    }
    // The text form: each value under its caption, a bare number with its unit, a text as it is
    // ("OFF", "114583 bps", "Always \"OFF\"" take no unit behind them).
    const ProcessResult text = RunProcess({kProgram.string(), "--report", project.string()});
    for (const QJsonValue& mv : root["modules"].toArray())
        for (const QJsonValue& vv : mv.toObject()["values"].toArray()) {
            const QJsonObject v = vv.toObject();
            const std::string shown = v["text"].toString().toStdString(), unit = v["unit"].toString().toStdString();
            char* end = nullptr;
            std::strtod(shown.c_str(), &end);
            const bool bare = end != shown.c_str() && *end == '\0';
            const std::string line = "\n  " + v["caption"].toString().toStdString() + ": " + shown
                + (bare && !unit.empty() ? " " + unit : "") + "\n";
            EXPECT_NE(text.out.find(line), std::string::npos) << line;
        }
    // Captions that repeated before.
    for (const char* c : {"CDM: PSC1 MCLK Frequency", "CDM: PSC6 MCLK Frequency", "I2C1: SCL Period Clocks",
                          "I2C1: SCL Period Time", "I2C1: SCL Frequency", "LPC: CS0 Read [clks]",
                          "LPC: BOOT CS Write [clks]", "PSC1: Stop Bit Length"})
        EXPECT_TRUE(captions.count(c)) << c;

    ASSERT_EQ(RunProcess({kProgram.string(), "/selftest", project.string()}).exitCode, 0);
    const std::string log = ReadFileBytes(project / "ormix_selftest.log");
    EXPECT_EQ(log.find("No derivation"), std::string::npos) << log.substr(log.find("No derivation"), 200);
    EXPECT_EQ(log.find("Derivation mismatch"), std::string::npos);
}
