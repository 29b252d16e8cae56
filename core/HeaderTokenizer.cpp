#include "core/HeaderTokenizer.h"

#include "core/TextUtil.h"

using ormix::IsSpace;

HeaderTokenizer::HeaderTokenizer()
{
    AddDelimiter("\"", "\"", false, false);
    AddDelimiter("'", "'", false, false);
}

// Delimiters and the recording and continuation switches survive, so they may be set before or
// after; the record itself is emptied.
void HeaderTokenizer::Attach(std::string bytes)
{
    m_data = std::move(bytes);
    m_pos = 0;
    m_pushback.clear();
    m_line = 0;
    m_pending = -1;
    m_text.clear();
    m_curDelim = -1;
    m_preceding.clear();
    m_recorded.clear();
}

void HeaderTokenizer::AddDelimiter(const std::string& open, const std::string& close, bool comment, bool block)
{
    if (open.empty())
        return;
    m_openingEnds.set(static_cast<unsigned char>(open.back()));
    for (auto& d : m_delims) {
        if (d.open == open) {
            d = Delimiter{open, close, comment, block};
            return;
        }
    }
    m_delims.push_back(Delimiter{open, close, comment, block});
    m_maxOpen = std::max(m_maxOpen, open.size());
}

int HeaderTokenizer::Get()
{
    int c;
    if (!m_pushback.empty()) {
        c = static_cast<unsigned char>(m_pushback.back());
        m_pushback.pop_back();
    } else {
        if (m_pos >= m_data.size())
            return kEof;
        c = static_cast<unsigned char>(m_data[m_pos++]);
        // Text mode: a carriage return before a line feed is not seen.
        if (c == '\r' && m_pos < m_data.size() && m_data[m_pos] == '\n')
            c = static_cast<unsigned char>(m_data[m_pos++]);
        // Only fresh characters are recorded, so one that is pushed back and read again appears
        // once. The record holds line feeds without their carriage returns.
        if (m_recording)
            m_recorded += static_cast<char>(c);
    }
    if (c == '\n')
        ++m_line;
    return c;
}

// Last in, first out: to return several characters, push the last one first. At the end of the
// data Peek passes kEof, which is ignored.
void HeaderTokenizer::Unget(int c)
{
    if (c == kEof)
        return;
    if (c == '\n')
        --m_line;
    m_pushback.push_back(static_cast<char>(c));
}

int HeaderTokenizer::Peek()
{
    int c = Get();
    Unget(c);
    return c;
}

int HeaderTokenizer::FindOpening(const std::string& s, size_t len) const
{
    if (s.size() < len || !m_openingEnds.test(static_cast<unsigned char>(s.back())))
        return -1;
    for (size_t i = 0; i < m_delims.size(); ++i) {
        const auto& d = m_delims[i];
        if (d.open.size() == len && s.compare(s.size() - len, len, d.open) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void HeaderTokenizer::StartRecording()
{
    m_recording = true;
    m_recorded.clear();
}

std::string HeaderTokenizer::RecordedText() const
{
    // Pushed-back characters were recorded when first read but are not consumed yet, so they are
    // left off the end.
    size_t n = m_recorded.size() >= m_pushback.size() ? m_recorded.size() - m_pushback.size() : 0;
    return m_recorded.substr(0, n);
}

bool HeaderTokenizer::NextToken(std::string& out, bool sameLine, bool skipComments)
{
    if (m_line == 0)
        m_line = 1;
    for (;;) {
        m_text.clear();
        m_preceding.clear();
        m_curDelim = -1;
        m_consumed = 0;
        m_closed = false;
        bool inRegion = false;

        if (m_pending >= 0) {
            m_curDelim = m_pending;
            m_pending = -1;
            inRegion = true;
            m_consumed = m_delims[static_cast<size_t>(m_curDelim)].open.size();
            m_tokenStart = Offset() - std::min(Offset(), m_consumed);
        } else {
            for (;;) {
                int c = Get();
                if (c == kEof)
                    return false;
                // A continuation counts as blank space and does not end the line for sameLine. It
                // stays in m_preceding, so a value rebuilt from its parts keeps the break.
                if (c == '\\' && m_continuation && Peek() == '\n') {
                    m_preceding += '\\';
                    m_preceding += static_cast<char>(Get());
                    continue;
                }
                if (IsSpace(static_cast<char>(c))) {
                    if (c == '\n' && sameLine) {
                        Unget(c);
                        return false;
                    }
                    m_preceding += static_cast<char>(c);
                    continue;
                }
                Unget(c);
                break;
            }
            m_tokenStart = Offset();
        }

        bool closed = false;
        for (;;) {
            int c = Get();
            if (c == kEof)
                break;
            if (!inRegion) {
                if (IsSpace(static_cast<char>(c))) {
                    Unget(c);
                    break;
                }
                if (c == '\\' && m_continuation && Peek() == '\n') {
                    // A continued line joins the word with what follows it, as in C.
                    Get();
                    const int next = Peek();
                    if (next != kEof && !IsSpace(static_cast<char>(next))) {
                        // The two characters are absent from the text but present in the record,
                        // which m_consumed has to match.
                        m_consumed += 2;
                        continue;
                    }
                    // Returned in reverse order, so that the next call reads the backslash first
                    // and treats both as blanks.
                    Unget('\n');
                    Unget(c);
                    break;
                }
                m_text += static_cast<char>(c);
                ++m_consumed;
                int found = -1;
                size_t flen = 0;
                for (size_t len = 1; len <= m_maxOpen && found < 0; ++len) {
                    found = FindOpening(m_text, len);
                    flen = len;
                }
                if (found >= 0) {
                    if (m_text.size() > flen) {
                        m_text.resize(m_text.size() - flen);
                        m_consumed -= flen;
                        m_pending = found;
                        break;
                    }
                    m_curDelim = found;
                    inRegion = true;
                    m_text.clear();
                }
                continue;
            }
            // Inside a delimited region.
            const Delimiter& cur = m_delims[static_cast<size_t>(m_curDelim)];
            if (c == '\\' && (m_continuation || m_cLiterals)) {
                const int next = Peek();
                const bool splice = m_continuation && next == '\n';
                const bool escape = m_cLiterals && !cur.comment && next != kEof;
                if (splice || escape) {
                    // A continued line never ends the region; an escaped character never closes it.
                    m_text += static_cast<char>(c);
                    m_text += static_cast<char>(Get());
                    m_consumed += 2;
                    continue;
                }
            }
            // Without this a stray apostrophe would swallow the following lines. The token is
            // still returned, with m_closed false.
            if (c == '\n' && m_cLiterals && !cur.comment && cur.close.find('\n') == std::string::npos) {
                Unget(c); // a literal never crosses a line
                break;
            }
            m_text += static_cast<char>(c);
            ++m_consumed;
            // Only the first few characters can extend the opening; checking later ones would
            // make long comments and literals quadratic.
            if (cur.open.size() + m_text.size() <= m_maxOpen) {
                const std::string longer = cur.open + m_text;
                int sw = -1;
                for (size_t i = 0; i < m_delims.size(); ++i)
                    if (m_delims[i].open == longer)
                        sw = static_cast<int>(i);
                if (sw >= 0) {
                    m_curDelim = sw;
                    m_text.clear();
                    continue;
                }
            }
            const std::string& close = cur.close;
            if (!close.empty() && m_text.size() >= close.size()
                && m_text.compare(m_text.size() - close.size(), close.size(), close) == 0) {
                m_text.resize(m_text.size() - close.size());
                if (close.find('\n') != std::string::npos) {
                    // The line feed still ends the line for the caller.
                    Unget('\n');
                    m_consumed -= 1;
                }
                closed = true;
                break;
            }
        }
        m_closed = closed;

        // An empty literal gets past this test, because its delimiter is set though its text is
        // empty.
        if (m_curDelim < 0 && m_text.empty() && m_pending < 0)
            return false; // end of file
        // A skipped comment may span lines without ending a sameLine search, since its line feeds
        // are read inside the region.
        if (skipComments && m_curDelim >= 0 && m_delims[static_cast<size_t>(m_curDelim)].comment)
            continue;
        out = m_text;
        return true;
    }
}

std::string HeaderTokenizer::RestOfLine()
{
    // Drops an opening already read, so the next token does not start inside a region.
    m_pending = -1;
    std::string line;
    for (;;) {
        int c = Get();
        if (c == kEof)
            break;
        if (c == '\n') {
            Unget(c);
            break;
        }
        line += static_cast<char>(c);
    }
    return line;
}

std::string HeaderTokenizer::RestOfFile()
{
    m_pending = -1;
    std::string rest;
    for (;;) {
        int c = Get();
        if (c == kEof)
            break;
        rest += static_cast<char>(c);
    }
    // A missing final line feed is added; an empty rest stays empty.
    if (!rest.empty() && rest.back() != '\n')
        rest += '\n';
    return rest;
}
