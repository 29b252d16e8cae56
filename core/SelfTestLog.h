#pragma once
// The self-test log: opened for every write in append mode, so successive runs accumulate.
#include <string>

class SelfTestLog {
public:
    static SelfTestLog& Instance();

    // Sets the log path and writes the session header.
    void StartLog(const std::string& path, const std::string& project);
    // Write errors and writes without a path are ignored.
    void WriteLog(const std::string& text, bool newline = true);
    void Stop() { m_path.clear(); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Pads a text with blanks to at least n characters.
std::string PadRight(const std::string& text, size_t n);
