#include "core/TextDiff.h"

#include "core/TextUtil.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

enum class Op { Same, Del, Add };
struct Edit {
    Op op;
    size_t a, b; // line indexes in before and after
};

// Longest common subsequence over the part between the common prefix and suffix; that part is
// small for a regenerated header, so the table stays small.
std::vector<Edit> Script(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    size_t pre = 0;
    while (pre < a.size() && pre < b.size() && a[pre] == b[pre])
        ++pre;
    size_t suf = 0;
    while (suf < a.size() - pre && suf < b.size() - pre && a[a.size() - 1 - suf] == b[b.size() - 1 - suf])
        ++suf;
    const size_t n = a.size() - pre - suf, m = b.size() - pre - suf;
    std::vector<Edit> out;
    for (size_t i = 0; i < pre; ++i)
        out.push_back({Op::Same, i, i});
    std::vector<uint32_t> t((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint32_t& { return t[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = a[pre + i] == b[pre + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[pre + i] == b[pre + j]) {
            out.push_back({Op::Same, pre + i, pre + j});
            ++i, ++j;
        } else if (j < m && (i == n || at(i, j + 1) >= at(i + 1, j))) {
            out.push_back({Op::Add, pre + i, pre + j});
            ++j;
        } else {
            out.push_back({Op::Del, pre + i, pre + j});
            ++i;
        }
    }
    for (size_t k = 0; k < suf; ++k)
        out.push_back({Op::Same, pre + n + k, pre + m + k});
    // Deletions before additions within a run of changes, as diff prints them.
    for (size_t k = 0; k + 1 < out.size(); ++k) {
        if (out[k].op != Op::Add)
            continue;
        size_t e = k;
        while (e < out.size() && out[e].op != Op::Same)
            ++e;
        std::stable_partition(out.begin() + static_cast<long>(k), out.begin() + static_cast<long>(e),
                              [](const Edit& x) { return x.op == Op::Del; });
        k = e;
    }
    return out;
}

std::string Range(size_t start, size_t count)
{
    // diff numbers an empty range by the line before it.
    if (count == 1)
        return std::to_string(start + 1);
    return std::to_string(count ? start + 1 : start) + "," + std::to_string(count);
}

void Put(std::string& out, char mark, const std::string& line)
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
        }
        std::string body;
        for (size_t s = first; s < end; ++s) {
            const Edit& e = script[s];
            if (e.op == Op::Same) {
                Put(body, ' ', a[e.a]);
                ++aCount, ++bCount;
            } else if (e.op == Op::Del) {
                Put(body, '-', a[e.a]);
                ++aCount;
            } else {
                Put(body, '+', b[e.b]);
                ++bCount;
            }
        }
        out += "@@ -" + Range(aStart, aCount) + " +" + Range(bStart, bCount) + " @@\n" + body;
        k = end;
    }
    return out;
}
