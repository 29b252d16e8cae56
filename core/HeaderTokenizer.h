#pragma once
// Character-level tokenizer shared by the project header reader and the architecture file reader.
#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

class HeaderTokenizer {
public:
    struct Delimiter {
        std::string open;
        std::string close;
        bool comment = false;
        bool block = false;
    };

    HeaderTokenizer();

    // The tokenizer reads from a copy of the file's bytes; carriage returns before line feeds are dropped.
    void Attach(std::string bytes);
    void AddDelimiter(const std::string& open, const std::string& close, bool comment, bool block);
    void SetContinuation(bool on) { m_continuation = on; }
    // Literals as C has them: a backslash escapes the next character, and a line feed ends a
    // literal that was never closed.
    void SetCLiterals(bool on) { m_cLiterals = on; }

    // False at end of file or, with sameLine, when the current line holds no further token.
    bool NextToken(std::string& out, bool sameLine = false, bool skipComments = false);

    const Delimiter* CurrentDelimiter() const { return m_curDelim < 0 ? nullptr : &m_delims[static_cast<size_t>(m_curDelim)]; }
    const std::string& PrecedingWhitespace() const { return m_preceding; }
    const std::string& Text() const { return m_text; }
    // False when the current token's region ran to the end of its line or of the file.
    bool Closed() const { return m_closed; }
    // Offsets into the attached bytes: where the current token began, and how far reading got.
    size_t TokenStart() const { return m_tokenStart; }
    size_t Offset() const { return m_pos - std::min(m_pos, m_pushback.size()); }

    void StartRecording();
    std::string RecordedText() const;
    // Length of RecordedText() and its first n bytes, without copying all of it.
    size_t RecordedLength() const { return m_recorded.size() >= m_pushback.size() ? m_recorded.size() - m_pushback.size() : 0; }
    std::string RecordedPrefix(size_t n) const { return m_recorded.substr(0, std::min(n, RecordedLength())); }
    size_t ConsumedLength() const { return m_consumed; }
    std::string RestOfLine();
    std::string RestOfFile();
    int Line() const { return m_line; }
    bool AtEnd() const { return m_pushback.empty() && m_pos >= m_data.size(); }

private:
    static constexpr int kEof = -1;
    int Get();
    void Unget(int c);
    int Peek();
    int FindOpening(const std::string& s, size_t len) const;

    std::vector<Delimiter> m_delims;
    size_t m_maxOpen = 1;
    // The last characters of the openings: most characters end none, and are passed at once.
    std::bitset<256> m_openingEnds;
    std::string m_data;
    size_t m_pos = 0;
    std::string m_pushback;
    int m_line = 0;
    int m_pending = -1;
    std::string m_text;
    int m_curDelim = -1;
    std::string m_preceding;
    bool m_recording = false;
    std::string m_recorded;
    bool m_continuation = false;
    bool m_cLiterals = false;
    bool m_closed = false;
    size_t m_consumed = 0;
    size_t m_tokenStart = 0;
};
