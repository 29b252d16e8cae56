/*
 * Computes the value of a C integer constant expression together with its type, a width and a
 * signedness. A recursive-descent parser works directly on the text, one method per group of
 * precedence levels, and calculates while it reads, without building a tree. An eval flag travels
 * down with the calls: operands that C would not evaluate are still checked for syntax, but a
 * division by zero in them does no harm. Each value keeps its bits cut to its width, which
 * comparisons and zero tests rely on. Names, casts and assignments give no value.
 */
#include "core/CExpression.h"

#include <cctype>
#include <string>

namespace {

// The low width bits set, so 8 gives 0xFF. Width 64 is handled apart because shifting a 64-bit
// value by 64 is undefined.
uint64_t MaskOf(int width)
{
    return width >= 64 ? ~0ull : (1ull << width) - 1;
}

// Builds results cut to their width: bits above it are zero, as IsZero and the comparisons need.
// So -1 in 32 bits is stored as 0xFFFFFFFF, not as 64 ones.
CConstant Make(uint64_t bits, bool isUnsigned, int width)
{
    CConstant c;
    c.width = width;
    c.isUnsigned = isUnsigned;
    c.bits = bits & MaskOf(width);
    return c;
}

// A 32-bit signed int, the type C gives to comparisons, logical operators and character constants.
CConstant Int(int64_t v)
{
    return Make(static_cast<uint64_t>(v), false, 32);
}

bool IsNegative(const CConstant& c)
{
    return !c.isUnsigned && (c.bits >> (c.width - 1)) & 1;
}

bool IsZero(const CConstant& c)
{
    return c.bits == 0;
}

// The usual arithmetic conversions of two operands.
void Common(const CConstant& a, const CConstant& b, int& width, bool& isUnsigned)
{
    // With equal signedness the wider type wins. Otherwise the unsigned type wins unless the
    // signed one is wider: int with 32-bit unsigned gives unsigned 32, while 64-bit signed with
    // 32-bit unsigned gives signed 64, which holds every value of both.
    if (a.isUnsigned == b.isUnsigned) {
        width = a.width > b.width ? a.width : b.width;
        isUnsigned = a.isUnsigned;
        return;
    }
    const CConstant& u = a.isUnsigned ? a : b;
    const CConstant& s = a.isUnsigned ? b : a;
    if (u.width >= s.width) {
        width = u.width;
        isUnsigned = true;
    } else {
        width = s.width;
        isUnsigned = false;
    }
}

CConstant Convert(const CConstant& c, int width, bool isUnsigned)
{
    // A negative value is sign-extended first, as C converts by value.
    const uint64_t v = IsNegative(c) ? static_cast<uint64_t>(c.Signed()) : c.bits;
    // Converting -1 from 32 to 64 bits unsigned gives 64 ones; taking the stored bits alone would
    // give 0xFFFFFFFF.
    return Make(v, isUnsigned, width);
}

// Parentheses, unary operators and conditionals nested deeper than any real header has (C
// promises 63 parentheses) make the text no value, so a hostile one cannot overflow the stack.
constexpr int kMaxNesting = 256;

class Parser {
public:
    explicit Parser(std::string_view s) : m_s(s) {}

    // The whole text must be used up: "1 2" fails here because the second number is left over.
    bool Parse(CConstant& out)
    {
        if (!Conditional(out, true))
            return false;
        Skip();
        return m_pos == m_s.size();
    }

private:
    std::string_view m_s;
    size_t m_pos = 0;
    int m_depth = 0;

    // Counts one level of nesting for as long as it lives.
    class Nested {
    public:
        explicit Nested(int& depth) : m_depth(depth) { ++m_depth; }
        ~Nested() { --m_depth; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        bool TooDeep() const { return m_depth > kMaxNesting; }

    private:
        int& m_depth;
    };

    void Skip()
    {
        while (m_pos < m_s.size()) {
            const char c = m_s[m_pos];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
                ++m_pos;
            } else if (c == '\\' && m_pos + 1 < m_s.size() && m_s[m_pos + 1] == '\n') {
                m_pos += 2; // a continuation line
            } else {
                break;
            }
        }
    }

    bool Accept(std::string_view op)
    {
        Skip();
        // At the end of the text substr yields a shorter piece, which cannot equal the operator.
        // It does not throw, as m_pos never passes the size.
        if (m_s.substr(m_pos, op.size()) != op)
            return false;
        m_pos += op.size();
        return true;
    }

    // An operator that is not the start of a longer one ("<" but not "<<" or "<=").
    bool AcceptOnly(std::string_view op, std::string_view notFollowedBy)
    {
        Skip();
        if (m_s.substr(m_pos, op.size()) != op)
            return false;
        const size_t next = m_pos + op.size();
        if (next < m_s.size() && notFollowedBy.find(m_s[next]) != std::string_view::npos)
            return false;
        m_pos = next;
        return true;
    }

    // Both arms are parsed, as the text has to be read to its end, but only the chosen one is
    // evaluated: "0 ? 1/0 : 5" gives 5.
    bool Conditional(CConstant& out, bool eval)
    {
        if (!LogicalOr(out, eval))
            return false;
        if (!Accept("?"))
            return true;
        const Nested level(m_depth); // a ? b : c ? d : ... nests to the right
        if (level.TooDeep())
            return false;
        const bool cond = !IsZero(out);
        CConstant a, b;
        if (!Conditional(a, eval && cond) || !Accept(":") || !Conditional(b, eval && !cond))
            return false;
        int w;
        bool u;
        // The result has the common type of both arms, whichever is chosen: "1 ? -1 : 0u" gives
        // 0xFFFFFFFF unsigned.
        Common(a, b, w, u);
        out = Convert(cond ? a : b, w, u);
        return true;
    }

    bool LogicalOr(CConstant& out, bool eval)
    {
        if (!LogicalAnd(out, eval))
            return false;
        while (Accept("||")) {
            const bool left = !IsZero(out);
            CConstant r;
            // Once the left side is true the right one is only parsed, so "1 || 1/0" gives 1. An
            // unevaluated operand may leave a placeholder in r, which the test of left keeps out
            // of the result.
            if (!LogicalAnd(r, eval && !left))
                return false;
            out = Int(left || !IsZero(r));
        }
        return true;
    }

    bool LogicalAnd(CConstant& out, bool eval)
    {
        if (!Binary(out, 0, eval))
            return false;
        // Mirrors LogicalOr: a zero on the left switches off evaluation of the right side, but not
        // its syntax check.
        while (Accept("&&")) {
            const bool left = !IsZero(out);
            CConstant r;
            if (!Binary(r, 0, eval && left))
                return false;
            out = Int(left && !IsZero(r));
        }
        return true;
    }

    // Binary operators from | (level 0) to * / % (level 7).
    int MatchOperator(int level)
    {
        switch (level) {
        case 0:
            return AcceptOnly("|", "|=") ? '|' : 0;
        case 1:
            return AcceptOnly("^", "=") ? '^' : 0;
        case 2:
            return AcceptOnly("&", "&=") ? '&' : 0;
        case 3:
            if (Accept("=="))
                return 'e';
            return Accept("!=") ? 'n' : 0;
        case 4:
            // The two-character forms must be tried first, because "<" refuses to match before
            // "=".
            if (AcceptOnly("<=", ""))
                return 'l';
            if (AcceptOnly(">=", ""))
                return 'g';
            if (AcceptOnly("<", "<="))
                return '<';
            return AcceptOnly(">", ">=") ? '>' : 0;
        case 5:
            if (AcceptOnly("<<", "="))
                return 'L';
            return AcceptOnly(">>", "=") ? 'R' : 0;
        case 6:
            if (AcceptOnly("+", "+="))
                return '+';
            return AcceptOnly("-", "-=") ? '-' : 0;
        case 7:
            if (AcceptOnly("*", "="))
                return '*';
            if (AcceptOnly("/", "="))
                return '/';
            return AcceptOnly("%", "=") ? '%' : 0;
        default:
            return 0;
        }
    }

    // Precedence climbing: operands come from the next higher level, so tighter operators are
    // grouped first. The loop makes equal operators group to the left: "10 - 3 - 2" first turns
    // out into 7, then into 5.
    bool Binary(CConstant& out, int level, bool eval)
    {
        if (level > 7)
            return Unary(out, eval);
        if (!Binary(out, level + 1, eval))
            return false;
        for (;;) {
            const int op = MatchOperator(level);
            if (!op)
                return true;
            CConstant r;
            if (!Binary(r, level + 1, eval))
                return false;
            if (!Apply(op, out, r, eval))
                return false;
        }
    }

    // Stores the result of a op b in a. Where C defines no value it fails if eval is set;
    // otherwise it leaves a zero of the right type, so the type of the surrounding expression
    // still comes out correctly.
    static bool Apply(int op, CConstant& a, const CConstant& b, bool eval)
    {
        if (op == 'L' || op == 'R') {
            // The left operand's type; a count outside the width has no value.
            const int64_t n = b.isUnsigned ? static_cast<int64_t>(b.bits > 64 ? 64 : b.bits) : b.Signed();
            if (n < 0 || n >= a.width) {
                if (eval)
                    return false;
                a = Make(0, a.isUnsigned, a.width);
                return true;
            }
            if (op == 'L')
                a = Make(a.bits << n, a.isUnsigned, a.width);
            else if (IsNegative(a))
                a = Make(static_cast<uint64_t>(a.Signed() >> n), false, a.width);
            else
                a = Make(a.bits >> n, a.isUnsigned, a.width);
            return true;
        }
        int w;
        bool u;
        Common(a, b, w, u);
        // Both operands take the common type before any operator runs, so "-1 < 0u" compares
        // 0xFFFFFFFF with 0 and gives 0, as in C.
        const CConstant x = Convert(a, w, u), y = Convert(b, w, u);
        const int64_t sx = x.Signed(), sy = y.Signed();
        switch (op) {
        case '|':
            a = Make(x.bits | y.bits, u, w);
            return true;
        case '^':
            a = Make(x.bits ^ y.bits, u, w);
            return true;
        case '&':
            a = Make(x.bits & y.bits, u, w);
            return true;
        case 'e':
            a = Int(x.bits == y.bits);
            return true;
        case 'n':
            a = Int(x.bits != y.bits);
            return true;
        case '<':
            a = Int(u ? x.bits < y.bits : sx < sy);
            return true;
        case '>':
            a = Int(u ? x.bits > y.bits : sx > sy);
            return true;
        case 'l':
            a = Int(u ? x.bits <= y.bits : sx <= sy);
            return true;
        case 'g':
            a = Int(u ? x.bits >= y.bits : sx >= sy);
            return true;
        case '+':
            // Unsigned arithmetic on the bits wraps instead of overflowing, and Make cuts the
            // result; with two's complement the same bits serve signed operands.
            a = Make(x.bits + y.bits, u, w);
            return true;
        case '-':
            a = Make(x.bits - y.bits, u, w);
            return true;
        case '*':
            a = Make(x.bits * y.bits, u, w);
            return true;
        case '/':
        case '%': {
            // Besides zero, the smallest signed value divided by -1 is refused: in 32 bits the
            // quotient 2147483648 does not fit, and in 64 bits the division itself would be
            // undefined.
            if (IsZero(y) || (!u && sy == -1 && x.bits == (1ull << (w - 1)))) {
                if (eval)
                    return false;
                a = Make(0, u, w);
                return true;
            }
            if (u)
                a = Make(op == '/' ? x.bits / y.bits : x.bits % y.bits, u, w);
            else
                a = Make(static_cast<uint64_t>(op == '/' ? sx / sy : sx % sy), u, w);
            return true;
        }
        default:
            return false;
        }
    }

    // Each prefix operator and parenthesis recurses through here, so counting at this point limits
    // the depth of all of them. "--1" is refused, since a minus followed by a minus does not
    // match; "- -1" gives 1.
    bool Unary(CConstant& out, bool eval)
    {
        const Nested level(m_depth);
        if (level.TooDeep())
            return false;
        Skip();
        if (AcceptOnly("+", "+=")) {
            return Unary(out, eval);
        }
        if (AcceptOnly("-", "-=")) {
            if (!Unary(out, eval))
                return false;
            // Negation modulo the width keeps the type, so -1u is 0xFFFFFFFF and stays unsigned.
            out = Make(0 - out.bits, out.isUnsigned, out.width);
            return true;
        }
        if (Accept("~")) {
            if (!Unary(out, eval))
                return false;
            out = Make(~out.bits, out.isUnsigned, out.width);
            return true;
        }
        if (AcceptOnly("!", "=")) {
            if (!Unary(out, eval))
                return false;
            out = Int(IsZero(out));
            return true;
        }
        if (Accept("(")) {
            if (!Conditional(out, eval))
                return false;
            return Accept(")");
        }
        Skip();
        if (m_pos < m_s.size() && m_s[m_pos] == '\'')
            return CharConstant(out);
        return Number(out);
    }

    // Accepts exactly one character or escape between quotes. Its byte is taken as unsigned, so
    // the value lies between 0 and 255.
    bool CharConstant(CConstant& out)
    {
        size_t i = m_pos + 1;
        if (i >= m_s.size())
            return false;
        uint64_t v;
        if (m_s[i] == '\\') {
            ++i;
            if (i >= m_s.size())
                return false;
            const char e = m_s[i];
            // Pairs of an escape letter and the character it stands for, hence the steps of two.
            static const std::string_view kSimple = "n\nt\tr\ra\ab\bf\fv\v\\\\''\"\"??";
            size_t k = 0;
            for (; k < kSimple.size(); k += 2)
                if (kSimple[k] == e)
                    break;
            if (k < kSimple.size()) {
                v = static_cast<unsigned char>(kSimple[k + 1]);
                ++i;
            } else if (e == 'x') {
                ++i;
                v = 0;
                size_t digits = 0;
                while (i < m_s.size() && std::isxdigit(static_cast<unsigned char>(m_s[i]))) {
                    const char d = m_s[i++];
                    // Setting bit 0x20 folds capital letters to small ones. For \x41 v becomes 4,
                    // then 4 * 16 + 1 = 65.
                    v = v * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (d | 0x20) - 'a' + 10);
                    if (++digits > 2)
                        return false;
                }
                if (digits == 0)
                    return false;
            } else if (e >= '0' && e <= '7') {
                v = 0;
                // At most three octal digits: \101 gives 65, while \400 would be 256 and is
                // refused below.
                for (int n = 0; n < 3 && i < m_s.size() && m_s[i] >= '0' && m_s[i] <= '7'; ++n)
                    v = v * 8 + static_cast<uint64_t>(m_s[i++] - '0');
                if (v > 0xFF)
                    return false;
            } else {
                return false;
            }
        } else if (m_s[i] == '\'' || m_s[i] == '\n') {
            return false;
        } else {
            v = static_cast<unsigned char>(m_s[i++]);
        }
        if (i >= m_s.size() || m_s[i] != '\'')
            return false; // unterminated, or more than one character
        m_pos = i + 1;
        out = Int(static_cast<int64_t>(v));
        return true;
    }

    // Takes the whole run of number characters first, so that "1.5" or "12ab" fails as a unit and
    // is not read as a number with something behind it.
    bool Number(CConstant& out)
    {
        size_t i = m_pos;
        if (i >= m_s.size() || !std::isdigit(static_cast<unsigned char>(m_s[i])))
            return false;
        // A preprocessing number: digits, letters, '_' and '.'.
        size_t end = i;
        while (end < m_s.size() && (std::isalnum(static_cast<unsigned char>(m_s[end])) || m_s[end] == '_' || m_s[end] == '.'))
            ++end;
        const std::string_view num = m_s.substr(i, end - i);
        int base = 10;
        size_t p = 0;
        if (num.size() >= 2 && num[0] == '0' && (num[1] == 'x' || num[1] == 'X')) {
            base = 16;
            p = 2;
        } else if (num[0] == '0') {
            base = 8;
        }
        uint64_t v = 0;
        size_t digits = 0;
        bool overflow = false;
        for (; p < num.size(); ++p) {
            const char c = num[p];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
                d = (c | 0x20) - 'a' + 10;
            else
                break;
            if (d >= base)
                return false; // 08, 0x1G ...
            // Equivalent to v * base + d > UINT64_MAX, rearranged so that the test itself cannot
            // overflow.
            if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base))
                overflow = true;
            v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
            ++digits;
        }
        if ((base == 16 && digits == 0) || overflow)
            return false;
        int us = 0, ls = 0;
        for (; p < num.size(); ++p) {
            const char c = num[p];
            if (c == 'u' || c == 'U')
                ++us;
            else if (c == 'l' || c == 'L')
                ++ls;
            else
                return false;
        }
        if (us > 1 || ls > 2)
            return false;
        // The first type of the literal's list that holds the value (long has 32 bits).
        const bool decimal = base == 10;
        struct Type {
            int width;
            bool isUnsigned;
        };
        Type list[4];
        int n = 0;
        // Suffixes narrow the list: u drops the signed types, and ll drops the 32-bit ones.
        // Without u, only octal and hexadecimal literals may become unsigned, so 2147483648 is
        // signed 64 while 0x80000000 is unsigned 32.
        if (us) {
            if (ls < 2)
                list[n++] = {32, true};
            list[n++] = {64, true};
        } else {
            if (ls < 2) {
                list[n++] = {32, false};
                if (!decimal)
                    list[n++] = {32, true};
            }
            list[n++] = {64, false};
            if (!decimal)
                list[n++] = {64, true};
        }
        for (int k = 0; k < n; ++k) {
            // A signed type has one bit less for the value: 0x7FFFFFFF is the limit at 32 bits.
            const uint64_t max = list[k].isUnsigned ? MaskOf(list[k].width) : MaskOf(list[k].width - 1);
            if (v <= max) {
                out = Make(v, list[k].isUnsigned, list[k].width);
                m_pos = end;
                return true;
            }
        }
        return false; // no type holds it
    }
};

} // namespace

// The value as a signed 64-bit number. Unsigned values above INT64_MAX are capped there, and
// narrower negative ones get their upper bits filled: 0xFFFFFFFF as a 32-bit int becomes -1.
int64_t CConstant::Signed() const
{
    if (isUnsigned)
        return bits > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(bits);
    if (width < 64 && ((bits >> (width - 1)) & 1))
        return static_cast<int64_t>(bits | ~MaskOf(width));
    return static_cast<int64_t>(bits);
}

// On failure out is left unchanged, because the parser works on a local value. Empty text fails
// too.
bool EvaluateCConstant(std::string_view text, CConstant& out)
{
    Parser p(text);
    CConstant c;
    if (!p.Parse(c))
        return false;
    out = c;
    return true;
}

// Accepts both the signed and the unsigned range of the width: with 8 bits, -128 to 255. So -1
// gives 0xFF, while 256 and -129 return false. value receives the cut bits even then, so callers
// must check the result. widthBits must lie between 1 and 32.
bool FitRegister(const CConstant& c, int widthBits, uint32_t& value)
{
    const uint64_t mask = MaskOf(widthBits);
    value = static_cast<uint32_t>(c.bits & mask);
    if (IsNegative(c))
        return c.Signed() >= -static_cast<int64_t>(1ull << (widthBits - 1));
    return c.bits <= mask;
}
