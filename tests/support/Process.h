#pragma once
// Child processes for tests: programs run with an argument list (never through a shell), and
// a helper process that holds a lock file the way a live editor does.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct ProcessResult {
    int exitCode = -1; // -1 when the program could not be started or was killed
    std::string out;
    std::string err;
};

// Runs argv[0] (looked up in PATH when it has no '/') with the given arguments, working folder
// and extra environment ("NAME=value"); waits for it and collects both output streams.
// With held, the program is stopped at its first write to the output stream heldStream (1 or
// 2: the pipe is full until held returns) and held(pid) runs there: what the program loaded by
// then can be read in /proc/<pid>/maps.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& cwd = {},
                         const std::vector<std::string>& env = {}, const std::function<void(pid_t)>& held = {},
                         int heldStream = 1);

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
