#include "core/SelfTestLog.h"

#include "core/SafeFile.h"
#include "core/TextUtil.h"

#include <cstdio>
#include <sys/file.h>
#include <unistd.h>

SelfTestLog& SelfTestLog::Instance()
{
    static SelfTestLog log;
    return log;
}

void SelfTestLog::StartLog(const std::string& path, const std::string& project)
{
    m_path = path;
    std::string head = ormix::StrFormat("New Session Started for project %s", project.c_str());
    WriteLog(head, true);
    WriteLog(std::string(head.size(), '-'), true);
}

void SelfTestLog::WriteLog(const std::string& text, bool newline)
{
    // Nothing is written before StartLog or after Stop, which empties the path.
    if (m_path.empty())
        return;
    // A link or anything but a regular file at the log's path gets nothing.
    int fd = ormix::OpenRegularForAppend(m_path, 0644);
    if (fd < 0)
        return;
    // Other writers wait while we append.
    flock(fd, LOCK_EX);
    std::string data = text;
    if (newline)
        data += "\n";
    // Converted after the final break is added, so that it becomes CR LF too.
    data = ormix::ToCrLf(data);
    ssize_t ignored = ::write(fd, data.data(), data.size());
    (void)ignored;
    flock(fd, LOCK_UN);
    ::close(fd);
}

std::string PadRight(const std::string& text, size_t n)
{
    if (text.size() >= n)
        return text;
    return text + std::string(n - text.size(), ' ');
}
