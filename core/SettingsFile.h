#pragma once
// Sections of key=value lines, the familiar initialization-file layout.
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class SettingsSection {
public:
    explicit SettingsSection(std::string name = {}) : m_name(std::move(name)) {}

    // Reads one section from the stream's position; true when a section header was found.
    // The next section's header line is left unread.
    bool ReadSection(std::istream& in);
    void WriteSection(std::ostream& out) const;

    std::string GetValue(const std::string& key) const;
    void SetValue(const std::string& key, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void SetText(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void RemoveKey(const std::string& key);

    const std::string& Name() const { return m_name; }
    // Keys in the order they were first set.
    const std::vector<std::pair<std::string, std::string>>& Values() const { return m_values; }

private:
    std::string m_name;
    std::vector<std::pair<std::string, std::string>> m_values;
    std::unordered_map<std::string, size_t> m_keyIndex; // position in m_values, so big sections stay linear
};

class SettingsFile {
public:
    void Clear();
    // False, with the errno in err, when the file cannot be read (missing, a folder, no
    // permission): nothing is thrown, so the caller decides how to report it.
    bool Load(const std::string& path, int* err = nullptr);
    void ReadAll(std::istream& in);
    bool Save();
    // Writes through a temporary file beside the file; false, with the old file untouched, when
    // it cannot be written or a line would not read back (Unkept).
    bool SaveAs(const std::string& path);
    // The lines WriteAll would write that do not read back as their section, key and value.
    std::vector<std::string> Unkept() const;
    void WriteAll(std::ostream& out) const;

    SettingsSection* FindSection(const std::string& name);
    const SettingsSection* FindSection(const std::string& name) const;
    SettingsSection* AddSection(const std::string& name);
    bool RemoveSection(const std::string& name);

    const std::vector<std::unique_ptr<SettingsSection>>& Sections() const { return m_sections; }
    const std::string& Path() const { return m_path; }

    // Texts are UTF-8 in memory. A file is read as UTF-8 when it is valid UTF-8, else as
    // Latin-1, and written back in the encoding, line breaks and byte-order mark it was read
    // with, so that an unchanged file is written byte for byte.
    enum class Encoding { Utf8, Latin1 };
    Encoding FileEncoding() const { return m_encoding; }

    // The two line patterns; exposed for tests.
    static bool MatchSectionHeader(const std::string& line, std::string& name);
    static bool MatchKeyLine(const std::string& line, std::string& key, std::string& value);

private:
    void ReadText(std::string bytes);

    std::string m_path;
    Encoding m_encoding = Encoding::Utf8;
    bool m_bom = false;
    std::string m_lineBreak = "\r\n";
    std::vector<std::unique_ptr<SettingsSection>> m_sections;
    std::unordered_map<std::string, SettingsSection*> m_index;
};
