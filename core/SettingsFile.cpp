#include "core/SettingsFile.h"

#include "core/SafeFile.h"
#include "core/TextUtil.h"

#include <QRegularExpression>
#include <QString>

#include <cerrno>
#include <cstdarg>
#include <sstream>
#include <sys/stat.h>

namespace {

const QRegularExpression& SectionPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\s*\\[([^\\]\\n]+)]\\s*$"));
    return re;
}

const QRegularExpression& KeyPattern()
{
    // Keys hold no blanks and end at the first equals sign after at least one character; blanks
    // around the value are dropped. "  a = b = c " gives key a and value "b = c".
    static const QRegularExpression re(QStringLiteral("^\\s*(\\S+?)\\s*=\\s*(.*?)\\s*$"));
    return re;
}

bool GetLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

} // namespace

bool SettingsFile::MatchSectionHeader(const std::string& line, std::string& name)
{
    auto m = SectionPattern().match(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    if (!m.hasMatch())
        return false;
    name = m.captured(1).toStdString();
    return true;
}

bool SettingsFile::MatchKeyLine(const std::string& line, std::string& key, std::string& value)
{
    auto m = KeyPattern().match(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    if (!m.hasMatch())
        return false;
    key = m.captured(1).toStdString();
    value = m.captured(2).toStdString();
    return true;
}

bool SettingsSection::ReadSection(std::istream& in)
{
    std::string line, name;
    bool found = false;
    for (;;) {
        // Kept so that the header of the next section can be given back: in "[A]\nx=1\n[B]" the
        // second header starts at 8, and the first call leaves the stream there.
        std::streampos start = in.tellg();
        if (!GetLine(in, line))
            return found;
        if (SettingsFile::MatchSectionHeader(line, name)) {
            if (found) {
                // The next section begins here.
                in.clear();
                in.seekg(start);
                return true;
            }
            m_name = name;
            m_values.clear();
            m_keyIndex.clear();
            found = true;
            continue;
        }
        std::string key, value;
        // Lines ahead of the first header and lines that fit neither pattern are passed over.
        if (found && SettingsFile::MatchKeyLine(line, key, value))
            SetText(key, value);
    }
}

void SettingsSection::WriteSection(std::ostream& out) const
{
    out << "[" << m_name << "]\n";
    for (const auto& [k, v] : m_values)
        out << k << "=" << v << "\n";
}

std::string SettingsSection::GetValue(const std::string& key) const
{
    auto it = m_keyIndex.find(key);
    // A missing key and an empty value look the same here; HasKey tells them apart.
    return it == m_keyIndex.end() ? std::string() : m_values[it->second].second;
}

bool SettingsSection::HasKey(const std::string& key) const
{
    return m_keyIndex.count(key) != 0;
}

void SettingsSection::SetText(const std::string& key, const std::string& value)
{
    auto it = m_keyIndex.find(key);
    if (it != m_keyIndex.end()) {
        // The key keeps its first place and takes the last value: a=1, b=2, a=3 becomes a=3, b=2.
        m_values[it->second].second = value;
        return;
    }
    m_keyIndex.emplace(key, m_values.size());
    m_values.emplace_back(key, value);
}

void SettingsSection::RemoveKey(const std::string& key)
{
    auto it = m_keyIndex.find(key);
    if (it == m_keyIndex.end())
        return;
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(it->second));
    // The pairs behind the erased one moved up by one, so the positions are counted anew.
    m_keyIndex.clear();
    for (size_t i = 0; i < m_values.size(); ++i)
        m_keyIndex.emplace(m_values[i].first, i);
}

// The format goes through printf, so a text that may hold a percent sign belongs in SetText or
// behind a %s.
void SettingsSection::SetValue(const std::string& key, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::string v = ormix::StrFormatV(format, ap);
    va_end(ap);
    SetText(key, v);
}

void SettingsFile::Clear()
{
    // m_path is left alone, so Save still writes to the file last loaded.
    m_encoding = Encoding::Utf8;
    m_bom = false;
    m_lineBreak = "\r\n";
    m_sections.clear();
    m_index.clear();
}

bool SettingsFile::Load(const std::string& path, int* err)
{
    // Never an exception, never a wait: a folder, a FIFO or an unreadable file is a false.
    std::string bytes;
    if (!ormix::ReadWholeFile(path, bytes)) {
        if (err)
            *err = errno;
        return false;
    }
    ReadText(std::move(bytes));
    m_path = path;
    return true;
}

void SettingsFile::ReadAll(std::istream& in)
{
    std::string bytes;
    try {
        char buf[65536];
        while (in.read(buf, sizeof buf) || in.gcount() > 0)
            bytes.append(buf, static_cast<size_t>(in.gcount()));
    } catch (const std::ios_base::failure&) {
        // A read error ends the reading with what came before it.
    }
    ReadText(std::move(bytes));
}

void SettingsFile::ReadText(std::string bytes)
{
    m_bom = ormix::StripBom(bytes);
    m_lineBreak = ormix::DetectLineBreak(bytes);
    m_encoding = ormix::IsValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Latin1;
    if (m_encoding == Encoding::Latin1)
        bytes = ormix::Latin1ToUtf8(bytes);
    std::istringstream text(ormix::ToLineFeeds(bytes));
    for (;;) {
        auto section = std::make_unique<SettingsSection>();
        if (!section->ReadSection(text))
            break;
        if (m_index.count(section->Name()))
            continue; // the first section of a name wins
        m_index[section->Name()] = section.get();
        m_sections.push_back(std::move(section));
    }
}

bool SettingsFile::Save()
{
    if (m_path.empty())
        return false;
    return SaveAs(m_path);
}

bool SettingsFile::SaveAs(const std::string& path)
{
    if (!Unkept().empty())
        return false;
    std::ostringstream ss;
    WriteAll(ss);
    // The old file stays whole until the new one is on disk, and a link at the path is replaced.
    ormix::ReplaceOptions keep;
    struct stat st;
    // Only an existing regular file passes on its permission bits; else mode stays -1 and the
    // umask decides.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        keep.mode = static_cast<int>(st.st_mode & 07777);
    int err = 0;
    return ormix::ReplaceFile(ormix::RealPath(path), ss.str(), keep, err);
}

std::vector<std::string> SettingsFile::Unkept() const
{
    std::vector<std::string> lines;
    std::string name, key, value;
    for (const auto& s : m_sections) {
        const std::string header = "[" + s->Name() + "]";
        if (!MatchSectionHeader(header, name) || name != s->Name() || header.find('\n') != std::string::npos)
            lines.push_back(header);
        for (const auto& [k, v] : s->Values()) {
            // The line is tested as ReadSection would, header first: key "[a" with value "b]"
            // would come back as a section, key "a=b" would lose its tail to the value, and blanks
            // at the end of a value would vanish.
            const std::string line = k + "=" + v;
            if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos
                || MatchSectionHeader(line, name) || !MatchKeyLine(line, key, value) || key != k || value != v)
                lines.push_back(line);
        }
    }
    return lines;
}

void SettingsFile::WriteAll(std::ostream& out) const
{
    std::ostringstream ss;
    for (const auto& s : m_sections) {
        s->WriteSection(ss);
        ss << "\n";
    }
    std::string text = ormix::WithLineBreaks(ss.str(), m_lineBreak);
    std::string latin1;
    // A character Latin-1 has not (added since) makes the file UTF-8.
    if (m_encoding == Encoding::Latin1 && ormix::Utf8ToLatin1(text, latin1))
        text = std::move(latin1);
    if (m_bom)
        out << ormix::kUtf8Bom;
    out << text;
}

SettingsSection* SettingsFile::FindSection(const std::string& name)
{
    auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : it->second;
}

const SettingsSection* SettingsFile::FindSection(const std::string& name) const
{
    auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : it->second;
}

// Null when the name is taken. The map points at the section itself, which stays put when the
// vector grows, so the pointer handed out is good until RemoveSection or Clear.
SettingsSection* SettingsFile::AddSection(const std::string& name)
{
    if (m_index.count(name))
        return nullptr;
    m_sections.push_back(std::make_unique<SettingsSection>(name));
    m_index[name] = m_sections.back().get();
    return m_sections.back().get();
}

bool SettingsFile::RemoveSection(const std::string& name)
{
    auto it = m_index.find(name);
    if (it == m_index.end())
        return false;
    SettingsSection* s = it->second;
    m_index.erase(it);
    // The map gives a pointer, not a position, so the owner is looked for in the vector; erasing
    // it destroys the section and ends pointers from FindSection.
    for (auto i = m_sections.begin(); i != m_sections.end(); ++i) {
        if (i->get() == s) {
            m_sections.erase(i);
            break;
        }
    }
    return true;
}
