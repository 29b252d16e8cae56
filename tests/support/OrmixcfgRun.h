#pragma once
// Runs the built ormixcfg from a module test (the test target defines ORMIX_BIN_DIR).
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

// The exit code; the standard output in out when asked.
inline int RunOrmixcfg(const QStringList& args, std::string* out = nullptr)
{
    QProcess proc;
    proc.start(QString(ORMIX_BIN_DIR) + "/ormixcfg", args);
    EXPECT_TRUE(proc.waitForFinished(60000));
    if (out)
        *out = proc.readAllStandardOutput().toStdString();
    return proc.exitCode();
}
