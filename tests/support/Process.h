#pragma once
// Child processes for tests: programs run with an argument list (never through a shell), and
// a helper process that holds a lock file the way a live editor does.
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

struct ProcessResult {
    int exitCode = -1; // -1 when the program could not be started or was killed
    int signal = 0;    // the signal that ended it: a crash, a limit, or SIGKILL at the timeout
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Bounds on a child, set by the kernel (setrlimit in the child before it starts), so a run that
// needs too much memory or CPU time ends by itself rather than by a timed assertion; the timeout
// only ends a child that blocks, and so burns no CPU time.
struct ProcessLimits {
    rlim_t addressSpace = RLIM_INFINITY; // RLIMIT_AS, bytes; not under AddressSanitizer (its shadow memory)
    rlim_t cpuSeconds = RLIM_INFINITY;   // RLIMIT_CPU
    bool fullDisk = false;               // RLIMIT_FSIZE 0: no file can grow, as on a full disk
    int timeoutSeconds = 0;              // 0: wait as long as it takes
};

// Runs argv[0] (looked up in PATH when it has no '/') with the given arguments, working folder
// and extra environment ("NAME=value"); waits for it and collects both output streams.
// With held, the program is stopped at its first write to the output stream heldStream (1 or
// 2: the pipe is full until held returns) and held(pid) runs there: what the program loaded by
// then can be read in /proc/<pid>/maps.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& cwd = {},
                         const std::vector<std::string>& env = {}, const std::function<void(pid_t)>& held = {},
                         int heldStream = 1, const ProcessLimits& limits = {});

// A child process that opens the lock file, takes the exclusive advisory lock on it and writes
// its process id, as an editor does; it keeps the lock until Stop() or destruction.
class LockHolder {
public:
    explicit LockHolder(const std::string& lockPath);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool Ok() const { return m_ok; }
    pid_t Pid() const { return m_pid; }
    // Ends the child without deleting its file (as a killed editor would).
    void Stop();

private:
    pid_t m_pid = -1;
    int m_control = -1;
    bool m_ok = false;
};

// The id of a process that has already ended (for stale lock files).
pid_t DeadPid();
