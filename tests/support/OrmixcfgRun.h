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
    int timeoutSeconds = 0;       // ended after this long (exit code 124); 0: no limit
    // Runs while the program is held at its first write to stream heldStream (see RunProcess).
    std::function<void(pid_t)> held{};
    int heldStream = 1;
};

inline ProcessResult RunOrmixcfg(std::vector<std::string> args, const OrmixcfgOptions& opts = {})
{
    args.insert(args.begin(), opts.program.empty() ? std::string(ORMIX_BIN_DIR) + "/ormixcfg" : opts.program);
    // A run that would wait for a user (an editor window) fails the test instead of hanging it.
    if (opts.timeoutSeconds > 0)
        args.insert(args.begin(), {"timeout", "--kill-after=5", std::to_string(opts.timeoutSeconds)});
    return RunProcess(args, opts.cwd, opts.env, opts.held, opts.heldStream);
}
