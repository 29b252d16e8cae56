// The editor's --check lists the multiplexer conflicts that other modules report.
#include "OrmixcfgRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

ProcessResult RunCheck(const TempDir& project)
{
    return RunOrmixcfg({"--check", project.str()});
}

} // namespace

TEST(CheckMode, PrintsThePsc6ClockPinConflictUntilTheMultiplexerRoutesThePin)
{
    TempDir dir("check");
    const std::string head = "#define APPCFG_QUORIX\n#define APPCFG_EXTCLK 33000000L\n"
                             "#define CDM_EXT_48MHZ_EN_INIT 0x01U\n"; // IrDA clock from the PSC6_3 pin
    const auto header = dir / "ApplicationConfig" / "appconfig.h";
    const std::string warning = "CDM: The PSC6_3 pin should serve as a clock input but it is now configured as GPIO";

    WriteFileBytes(header, head + "#define GPIO_PORT_CONFIG_INIT 0x00000000U\n");
    ProcessResult r = RunCheck(dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find(warning), std::string::npos) << r.out;

    WriteFileBytes(header, head + "#define GPIO_PORT_CONFIG_INIT 0x00800000U\n");
    r = RunCheck(dir);
    EXPECT_EQ(r.out.find(warning), std::string::npos) << r.out;
}
