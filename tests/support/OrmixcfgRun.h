#pragma once
// The one way tests run the built ormixcfg: an argument list (never a shell), both output
// streams and the exit code. Test targets define ORMIX_BIN_DIR.
#include "Process.h"

#include <functional>
#include <string>
#include <vector>

struct OrmixcfgOptions {
    std::string cwd{};            // working folder; the test's own when empty
    std::vector<std::string> env{}; // extra "NAME=value" entries
    std::string program{};        // another ormixcfg (an installed copy); the built one when empty
    int timeoutSeconds = 0;       // killed after this long (ProcessResult::timedOut); 0: no limit
    // Runs while the program is held at its first write to stream heldStream (see RunProcess).
    std::function<void(pid_t)> held{};
    int heldStream = 1;
    ProcessLimits limits{};       // the kernel's bounds on memory, CPU time and file size
};

inline ProcessResult RunOrmixcfg(std::vector<std::string> args, const OrmixcfgOptions& opts = {})
{
    args.insert(args.begin(), opts.program.empty() ? std::string(ORMIX_BIN_DIR) + "/ormixcfg" : opts.program);
    // A run that would wait for a user (an editor window) fails the test instead of hanging it.
    ProcessLimits limits = opts.limits;
    if (opts.timeoutSeconds > 0)
        limits.timeoutSeconds = opts.timeoutSeconds;
    return RunProcess(args, opts.cwd, opts.env, opts.held, opts.heldStream, limits);
}
