/*
 * Runs a program for a test through fork and exec and collects both output streams, the exit code
 * and the ending signal. The parent prepares arguments and environment, the child redirects its
 * streams and applies the limits, and the parent then drains both pipes to their end before it
 * reaps the child. To hold a program at its first write, the pipe is filled beforehand and the
 * filler is dropped from the result. Two helpers supply other processes: one that keeps a file
 * lock until its control pipe closes, and one that has already ended.
 */
#include "Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// In the child between fork and exec: only async-signal-safe calls.
void ApplyLimits(const ProcessLimits& limits)
{
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space for its shadow memory, so its builds
    // leave this limit out.
    if (limits.addressSpace != RLIM_INFINITY) {
        const rlimit l{limits.addressSpace, limits.addressSpace};
        setrlimit(RLIMIT_AS, &l);
    }
#endif
    if (limits.cpuSeconds != RLIM_INFINITY) {
        const rlimit l{limits.cpuSeconds, limits.cpuSeconds};
        setrlimit(RLIMIT_CPU, &l);
    }
    if (limits.fullDisk) {
        // An ignored signal stays ignored across exec, whereas a handler would be reset. The zero
        // limit concerns regular files, so output through the pipes still arrives.
        signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
        const rlimit l{0, 0};
        setrlimit(RLIMIT_FSIZE, &l);
    }
}

// Fills a pipe so that the next write to it blocks; the number of bytes written.
size_t FillPipe(int fd)
{
    // The flag belongs to the open pipe end, which the child shares after fork. It is restored at
    // the end, or the child's write would fail with EAGAIN instead of blocking.
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    char block[4096] = {};
    size_t total = 0;
    for (;;) {
        const ssize_t n = write(fd, block, sizeof block);
        if (n <= 0)
            break;
        total += static_cast<size_t>(n);
    }
    // Single bytes fill what a whole block no longer fits into.
    while (write(fd, block, 1) == 1)
        ++total;
    fcntl(fd, F_SETFL, flags);
    return total;
}

// Whether the process waits in a write to the stream fd (or is gone).
bool WaitsInOutput(pid_t pid, int fd)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return true;
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    char expected[16];
    // The file starts with the system call's number and its arguments; 1 is write on x86-64. For
    // stdout this gives "1 0x1 ", whose last space keeps 0x10 from matching.
    std::snprintf(expected, sizeof expected, "1 0x%x ", static_cast<unsigned>(fd));
    return !read || std::strncmp(line, expected, std::strlen(expected)) == 0;
}

} // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& cwd, const std::vector<std::string>& env,
                         const std::function<void(pid_t)>& held, int heldStream, const ProcessLimits& limits)
{
    ProcessResult r;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0)
        return r;
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return r;
    }
    // Everything the child needs is prepared before fork.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        envStore.emplace_back(*e);
    for (const auto& e : env) {
        // The key includes the equals sign: "PATH=/x" replaces an inherited "PATH=" entry but
        // leaves "PATHEXT=" alone.
        const std::string key = e.substr(0, e.find('=') + 1);
        for (auto it = envStore.begin(); it != envStore.end();)
            it = it->compare(0, key.size(), key) == 0 ? envStore.erase(it) : it + 1;
        envStore.push_back(e);
    }
    std::vector<char*> envp;
    // Pointers are taken once envStore has stopped growing, since a reallocation would leave them
    // dangling.
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const bool holdErr = heldStream == 2;
    // Filled before fork, so the child cannot get a write through first.
    const size_t filler = held ? FillPipe(holdErr ? errPipe[1] : outPipe[1]) : 0;

    pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            dup2(devnull, 0);
        // _exit leaves the stdio buffers copied from the parent unflushed. Code 126 means the
        // working folder failed, 127 that exec did.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(126);
        ApplyLimits(limits);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    // While the parent kept a write end open, its reads would never see the end of the output.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return r;
    }
    if (held) {
        // Bounded: a program that never writes is held for at most a minute.
        for (int i = 0; i < 6000 && !WaitsInOutput(pid, holdErr ? 2 : 1); ++i) {
            int status = 0;
            // This call has reaped the child, so the function returns here instead of reaching the
            // waitpid at the end.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                r.err = "the program ended before it wrote its output";
                close(outPipe[0]);
                close(errPipe[0]);
                return r;
            }
            usleep(10000);
        }
        held(pid);
    }
    size_t skip = filler;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int live = 2;
    char buf[65536];
    // The clock starts after the hold, so time spent in held does not count.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.timeoutSeconds);
    while (live > 0) {
        int wait = -1;
        if (limits.timeoutSeconds > 0 && !r.timedOut) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // Clamped to 0 because poll takes a negative timeout as "wait forever".
            wait = static_cast<int>(std::max<long long>(left.count(), 0));
        }
        const int ready = poll(fds, 2, wait);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (ready == 0) {
            // Blocked past the timeout: ended, and its output read to the end.
            r.timedOut = true;
            kill(pid, SIGKILL);
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report POLLHUP without POLLIN; it must still be read to get the 0
            // that ends it. poll ignores entries set to -1.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                size_t from = 0;
                if (i == (holdErr ? 1 : 0) && skip > 0) {
                    // The filler may span several reads: with 10 bytes left to skip, a read of 25
                    // appends the last 15.
                    from = std::min(skip, static_cast<size_t>(n));
                    skip -= from;
                }
                (i == 0 ? r.out : r.err).append(buf + from, static_cast<size_t>(n) - from);
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --live;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program killed by SIGKILL gives exitCode -1 and signal 9.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return r;
}

// The child takes the lock, writes its pid into the file and reports one byte. The constructor
// waits for that byte, so the lock is already held when m_ok is true.
LockHolder::LockHolder(const std::string& lockPath)
{
    int ready[2], control[2];
    if (pipe(ready) != 0)
        return;
    if (pipe(control) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        close(ready[0]);
        // With its own copy of this end open, the child would never see the parent close the pipe.
        close(control[1]);
        int fd = open(lockPath.c_str(), O_RDWR | O_CREAT, 0644);
        char ok = 0;
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            char text[32];
            int n = snprintf(text, sizeof text, "%u\n", static_cast<unsigned>(getpid()));
            if (ftruncate(fd, 0) == 0 && write(fd, text, static_cast<size_t>(n)) == n)
                ok = 1;
        }
        if (write(ready[1], &ok, 1) != 1)
            _exit(1);
        char c;
        // Blocks until the parent closes its end or dies; exiting then releases the lock.
        while (read(control[0], &c, 1) > 0) {
        }
        _exit(0);
    }
    close(ready[1]);
    close(control[0]);
    m_control = control[1];
    char ok = 0;
    if (m_pid > 0 && read(ready[0], &ok, 1) == 1)
        m_ok = ok == 1;
    close(ready[0]);
}

void LockHolder::Stop()
{
    if (m_control >= 0) {
        // Closing comes before waiting, because the child exits only on this. The -1 values make a
        // second Stop, as from the destructor, do nothing.
        close(m_control);
        m_control = -1;
    }
    if (m_pid > 0) {
        int status;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
}

LockHolder::~LockHolder()
{
    Stop();
}

// The child is reaped before its pid is returned, so not even a zombie answers to it.
pid_t DeadPid()
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    int status;
    waitpid(pid, &status, 0);
    return pid;
}
