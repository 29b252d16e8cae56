#include "core/TextDiff.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Lines as views into the text, each with its line break.
std::vector<std::string_view> Lines(const std::string& text)
{
    std::vector<std::string_view> lines;
    const std::string_view all(text);
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = all.find('\n', pos);
        end = end == std::string_view::npos ? all.size() : end + 1;
        lines.push_back(all.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

// Myers' O((N+M)D) difference in linear space: the middle snake splits the problem in two,
// and past a cost bound the furthest-reaching point splits it instead, so that time stays near
// linear on inputs that differ everywhere (the result is then a valid script, not the shortest).
// Works on line numbers; a line that occurs only on one side never matches and is left out
// first, which is what makes big rewrites cheap.
class Differ {
public:
    Differ(const std::vector<int>& a, const std::vector<int>& b, std::vector<char>& delA, std::vector<char>& addB)
        : m_a(a), m_b(b), m_delA(delA), m_addB(addB)
    {
        const size_t diags = a.size() + b.size() + 3;
        m_fwd.resize(diags);
        m_bwd.resize(diags);
        m_offset = static_cast<long>(b.size()) + 1;
        m_tooExpensive = 1;
        for (size_t d = diags; d != 0; d >>= 2)
            m_tooExpensive <<= 1;
        m_tooExpensive = std::max(m_tooExpensive, 4096L);
    }

    void Run()
    {
        // Each range is independent of the others, so a stack of them replaces recursion.
        std::vector<Range> todo{{0, static_cast<long>(m_a.size()), 0, static_cast<long>(m_b.size()), false}};
        while (!todo.empty()) {
            Range r = todo.back();
            todo.pop_back();
            while (r.xoff < r.xlim && r.yoff < r.ylim && m_a[r.xoff] == m_b[r.yoff])
                ++r.xoff, ++r.yoff;
            while (r.xlim > r.xoff && r.ylim > r.yoff && m_a[r.xlim - 1] == m_b[r.ylim - 1])
                --r.xlim, --r.ylim;
            if (r.xoff == r.xlim || r.yoff == r.ylim) {
                MarkAll(r);
                continue;
            }
            const Split s = Middle(r);
            if ((s.x == r.xoff && s.y == r.yoff) || (s.x == r.xlim && s.y == r.ylim)) {
                MarkAll(r); // no progress: cannot happen, but never loop
                continue;
            }
            todo.push_back({s.x, r.xlim, s.y, r.ylim, s.hiMinimal});
            todo.push_back({r.xoff, s.x, r.yoff, s.y, s.loMinimal});
        }
    }

private:
    struct Range {
        long xoff, xlim, yoff, ylim;
        bool minimal;
    };
    struct Split {
        long x, y;
        bool loMinimal, hiMinimal;
    };

    const std::vector<int>& m_a;
    const std::vector<int>& m_b;
    std::vector<char>& m_delA;
    std::vector<char>& m_addB;
    std::vector<long> m_fwd, m_bwd; // furthest x on each diagonal k = x - y, stored at k + m_offset
    long m_offset = 0;
    long m_tooExpensive = 4096;

    long& F(long k) { return m_fwd[static_cast<size_t>(k + m_offset)]; }
    long& B(long k) { return m_bwd[static_cast<size_t>(k + m_offset)]; }

    void MarkAll(const Range& r)
    {
        for (long x = r.xoff; x < r.xlim; ++x)
            m_delA[static_cast<size_t>(x)] = 1;
        for (long y = r.yoff; y < r.ylim; ++y)
            m_addB[static_cast<size_t>(y)] = 1;
    }

    Split Middle(const Range& r)
    {
        const long dmin = r.xoff - r.ylim, dmax = r.xlim - r.yoff;
        const long fmid = r.xoff - r.yoff, bmid = r.xlim - r.ylim;
        long fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
        const bool odd = ((fmid - bmid) & 1) != 0;
        F(fmid) = r.xoff;
        B(bmid) = r.xlim;
        for (long c = 1;; ++c) {
            // One more step forward on every diagonal in reach.
            if (fmin > dmin)
                F(--fmin - 1) = -1;
            else
                ++fmin;
            if (fmax < dmax)
                F(++fmax + 1) = -1;
            else
                --fmax;
            for (long d = fmax; d >= fmin; d -= 2) {
                const long lo = F(d - 1), hi = F(d + 1);
                long x = lo >= hi ? lo + 1 : hi;
                long y = x - d;
                while (x < r.xlim && y < r.ylim && m_a[x] == m_b[y])
                    ++x, ++y;
                F(d) = x;
                if (odd && bmin <= d && d <= bmax && B(d) <= x)
                    return {x, y, true, true};
            }
            // And one step backward.
            if (bmin > dmin)
                B(--bmin - 1) = LONG_MAX;
            else
                ++bmin;
            if (bmax < dmax)
                B(++bmax + 1) = LONG_MAX;
            else
                --bmax;
            for (long d = bmax; d >= bmin; d -= 2) {
                const long lo = B(d - 1), hi = B(d + 1);
                long x = lo < hi ? lo : hi - 1;
                long y = x - d;
                while (x > r.xoff && y > r.yoff && m_a[x - 1] == m_b[y - 1])
                    --x, --y;
                B(d) = x;
                if (!odd && fmin <= d && d <= fmax && x <= F(d))
                    return {x, y, true, true};
            }
            if (r.minimal || c < m_tooExpensive)
                continue;
            // Too costly: split where one search got furthest along.
            long fxyBest = -1, fxBest = 0;
            for (long d = fmax; d >= fmin; d -= 2) {
                long x = std::min(F(d), r.xlim), y = x - d;
                if (r.ylim < y)
                    x = r.ylim + d, y = r.ylim;
                if (fxyBest < x + y)
                    fxyBest = x + y, fxBest = x;
            }
            long bxyBest = LONG_MAX, bxBest = 0;
            for (long d = bmax; d >= bmin; d -= 2) {
                long x = std::max(r.xoff, B(d)), y = x - d;
                if (y < r.yoff)
                    x = r.yoff + d, y = r.yoff;
                if (x + y < bxyBest)
                    bxyBest = x + y, bxBest = x;
            }
            if ((r.xlim + r.ylim) - bxyBest < fxyBest - (r.xoff + r.yoff))
                return {fxBest, fxyBest - fxBest, true, false};
            return {bxBest, bxyBest - bxBest, false, true};
        }
    }
};

enum class Op : uint8_t { Same, Del, Add };
// An Add also carries the index of the next line of before, and a Del that of after, so a hunk
// with no lines on one side still has a start there.
struct Edit {
    Op op;
    size_t a, b; // line indexes in before and after
};

// The edit script: deletions before additions within a run of changes, as diff prints them.
std::vector<Edit> Script(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b)
{
    // Lines by number; a line that the other side lacks is changed whatever else happens.
    std::unordered_map<std::string_view, int> ids;
    ids.reserve(a.size() + b.size());
    std::vector<uint8_t> sides; // per number: bit 1 in a, bit 2 in b
    const auto number = [&](const std::vector<std::string_view>& lines, uint8_t side) {
        std::vector<int> out(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            auto [it, added] = ids.emplace(lines[i], static_cast<int>(ids.size()));
            if (added)
                sides.push_back(0);
            out[i] = it->second;
            sides[static_cast<size_t>(it->second)] |= side;
        }
        return out;
    };
    const std::vector<int> ia = number(a, 1), ib = number(b, 2);
    // The lines both sides have, and their places; the others are changed already.
    struct Kept {
        std::vector<int> lines;
        std::vector<size_t> at;
    };
    const auto keep = [&](const std::vector<int>& numbers, std::vector<char>& changed) {
        Kept k;
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (sides[static_cast<size_t>(numbers[i])] == 3) {
                k.lines.push_back(numbers[i]);
                k.at.push_back(i);
            } else {
                changed[i] = 1;
            }
        }
        return k;
    };
    std::vector<char> delA(a.size(), 0), addB(b.size(), 0);
    const Kept ka = keep(ia, delA), kb = keep(ib, addB);
    {
        std::vector<char> kdel(ka.lines.size(), 0), kadd(kb.lines.size(), 0);
        Differ(ka.lines, kb.lines, kdel, kadd).Run();
        for (size_t k = 0; k < kdel.size(); ++k)
            delA[ka.at[k]] |= kdel[k];
        for (size_t k = 0; k < kadd.size(); ++k)
            addB[kb.at[k]] |= kadd[k];
    }

    std::vector<Edit> out;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && !delA[i] && !addB[j]) {
            out.push_back({Op::Same, i++, j++});
            continue;
        }
        const size_t i0 = i, j0 = j;
        while (i < a.size() && delA[i])
            out.push_back({Op::Del, i++, j});
        while (j < b.size() && addB[j])
            out.push_back({Op::Add, i, j++});
        if (i == i0 && j == j0) {
            // Unpaired lines left on one side: cannot happen, but never loop.
            while (i < a.size())
                out.push_back({Op::Del, i++, j});
            while (j < b.size())
                out.push_back({Op::Add, i, j++});
        }
    }
    return out;
}

std::string Range(size_t start, size_t count)
{
    // diff numbers an empty range by the line before it.
    if (count == 1)
        return std::to_string(start + 1);
    // start counts from 0: with start 4, three lines give 5,3, while an empty range at the top
    // gives 0,0.
    return std::to_string(count ? start + 1 : start) + "," + std::to_string(count);
}

void Put(std::string& out, char mark, std::string_view line)
{
    out += mark;
    out += line;
    if (line.empty() || line.back() != '\n')
        out += "\n\\ No newline at end of file\n";
}

} // namespace

std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& nameBefore,
                        const std::string& nameAfter, int context)
{
    if (before == after)
        return {};
    const auto a = Lines(before), b = Lines(after);
    const auto script = Script(a, b);
    const size_t ctx = static_cast<size_t>(std::max(context, 0));
    std::string out = "--- " + nameBefore + "\n+++ " + nameAfter + "\n";
    size_t k = 0;
    while (k < script.size()) {
        while (k < script.size() && script[k].op == Op::Same)
            ++k;
        if (k == script.size())
            break;
        // A hunk: context before, changes joined while the gap between them is small.
        size_t first = k >= ctx ? k - ctx : 0;
        size_t last = k;
        for (size_t s = k; s < script.size(); ++s) {
            if (script[s].op != Op::Same) {
                last = s;
                continue;
            }
            if (s - last > 2 * ctx)
                break;
        }
        const size_t end = std::min(script.size(), last + 1 + ctx);
        size_t aStart = script[first].a, bStart = script[first].b, aCount = 0, bCount = 0;
        for (size_t s = first; s < end; ++s) {
            aStart = std::min(aStart, script[s].a);
            bStart = std::min(bStart, script[s].b);
            aCount += script[s].op != Op::Add;
            bCount += script[s].op != Op::Del;
        }
        // Straight into the output: a hunk may be most of a big file.
        out += "@@ -" + Range(aStart, aCount) + " +" + Range(bStart, bCount) + " @@\n";
        for (size_t s = first; s < end; ++s) {
            const Edit& e = script[s];
            if (e.op == Op::Same)
                Put(out, ' ', a[e.a]);
            else if (e.op == Op::Del)
                Put(out, '-', a[e.a]);
            else
                Put(out, '+', b[e.b]);
        }
        k = end;
    }
    return out;
}
