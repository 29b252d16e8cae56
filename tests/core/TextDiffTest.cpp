// Unified diffs: the hunks `diff -u` prints, so `patch` can apply them.
#include "core/TextDiff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

// Compares UnifiedDiff with hunks written out by hand. The random and large tests further down
// cannot do that, so they feed the diff to Apply and check that it rebuilds the second text; the
// random one also compares the number of changed lines with EditDistance.
TEST(TextDiff, HunksWithContextAndLineNumbers)
{
    EXPECT_EQ(UnifiedDiff("a\nb\n", "a\nb\n", "x", "y"), "");
    EXPECT_EQ(UnifiedDiff("1\n2\n3\n4\n5\n6\n7\n8\n9\n", "1\n2\n3\n4\nV\n6\n7\n8\n9\n", "a/f", "b/f"),
              "--- a/f\n+++ b/f\n@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+V\n 6\n 7\n 8\n");
    // Two changes far apart make two hunks; near ones share one.
    std::string a, b;
    for (int i = 1; i <= 20; ++i) {
        a += std::to_string(i) + "\n";
        b += (i == 2 || i == 18 ? "x" : std::to_string(i)) + "\n";
    }
    const std::string d = UnifiedDiff(a, b, "a", "b");
    EXPECT_NE(d.find("@@ -1,5 +1,5 @@"), std::string::npos) << d;
    EXPECT_NE(d.find("@@ -15,6 +15,6 @@"), std::string::npos) << d;
    // Insertions into an empty text and a missing final line break.
    EXPECT_EQ(UnifiedDiff("", "n\n", "a", "b"), "--- a\n+++ b\n@@ -0,0 +1 @@\n+n\n");
    // The texts differ just in the final line break, so the same line is removed and added. The
    // marker belongs to the line above it, and a count of 1 is left out of the header.
    EXPECT_EQ(UnifiedDiff("k\n", "k", "a", "b"), "--- a\n+++ b\n@@ -1 +1 @@\n-k\n+k\n\\ No newline at end of file\n");
    // Line endings count.
    EXPECT_NE(UnifiedDiff("k\r\n", "k\n", "a", "b"), "");
}

namespace {

// Each line keeps its break, so "k" and "k\n" compare as different lines. An empty text gives no
// lines at all.
std::vector<std::string> SplitLines(const std::string& text)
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

// Applies a unified diff as strictly as patch without fuzz: every context and removed line
// must be where the hunk says. Counts the changed lines.
bool Apply(const std::string& before, const std::string& diff, std::string& after, size_t& changes)
{
    const auto a = SplitLines(before);
    const auto d = SplitLines(diff);
    after.clear();
    changes = 0;
    size_t at = 0; // next line of a
    // The first two lines name the files. An empty diff skips the loop, and the text is copied
    // unchanged at the end.
    for (size_t k = 2; k < d.size();) {
        unsigned long aStart = 0, aCount = 1, bStart = 0, bCount = 1;
        const std::string& h = d[k];
        if (std::sscanf(h.c_str(), "@@ -%lu,%lu +%lu,%lu @@", &aStart, &aCount, &bStart, &bCount) != 4) {
            // A failed sscanf may already have stored a count, so both go back to 1, the value a
            // header means when it leaves a count out.
            aCount = bCount = 1;
            if (std::sscanf(h.c_str(), "@@ -%lu,%lu +%lu @@", &aStart, &aCount, &bStart) != 3
                && std::sscanf(h.c_str(), "@@ -%lu +%lu,%lu @@", &aStart, &bStart, &bCount) != 3
                && std::sscanf(h.c_str(), "@@ -%lu +%lu @@", &aStart, &bStart) != 2)
                return false;
        }
        // Header lines count from 1, but with a count of 0 the number names the line before the
        // insertion. So "-4,2" starts at index 3, and "-4,0" at index 4, after four copied lines.
        const size_t first = aCount ? aStart - 1 : aStart;
        // Refuses hunks that overlap or run backwards. It also catches a start of 0 with a count
        // above 0, which wraps to a huge number.
        if (first < at || first > a.size())
            return false;
        while (at < first)
            after += a[at++];
        size_t seenA = 0, seenB = 0;
        for (++k; k < d.size() && d[k].rfind("@@", 0) != 0; ++k) {
            const char mark = d[k][0];
            std::string line = d[k].substr(1);
            // The marker says that the line before it has no break, so the break added by the diff
            // is taken off before comparing, and the marker itself is skipped.
            if (k + 1 < d.size() && d[k + 1] == "\\ No newline at end of file\n") {
                line.pop_back();
                ++k;
            }
            if (mark == ' ' || mark == '-') {
                if (at >= a.size() || a[at] != line)
                    return false;
                ++at, ++seenA;
            }
            if (mark == ' ' || mark == '+') {
                after += line;
                ++seenB;
            }
            if (mark != ' ')
                ++changes;
        }
        // The body must hold as many lines of both texts as its header promised.
        if (seenA != aCount || seenB != bCount)
            return false;
    }
    while (at < a.size())
        after += a[at++];
    return true;
}

// The fewest deletions and additions that turn a into b (a table: small inputs only).
size_t EditDistance(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // t[i][j] is the length of the longest common run of lines, gaps allowed, from a[i] and b[j]
    // on. The extra row and column stay 0, and filling starts from the end because each cell needs
    // its later neighbours.
    std::vector<std::vector<size_t>> t(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
    // A common line saves one deletion and one insertion. For {x, y} and {y, z} that is 2 + 2 - 2
    // * 1 = 2.
    return a.size() + b.size() - 2 * t[0][0];
}

// A small alphabet makes many equal lines, which leaves the diff many ways to match them. The
// alphabet must be at least 1, as it is a divisor.
std::string RandomText(std::mt19937& rng, size_t lines, int alphabet, bool lastBreak = true)
{
    std::string s;
    for (size_t i = 0; i < lines; ++i)
        s += std::string(1, static_cast<char>('a' + rng() % static_cast<unsigned>(alphabet))) + "\n";
    if (!lastBreak && !s.empty())
        s.pop_back();
    return s;
}

} // namespace

TEST(TextDiff, RandomTextsApplyAndAreShortest)
{
    // The fixed seed repeats a failure with the same build. Another compiler may evaluate the
    // arguments below in another order and so draw other texts.
    std::mt19937 rng(31);
    for (int round = 0; round < 400; ++round) {
        const std::string a = RandomText(rng, rng() % 40, 1 + static_cast<int>(rng() % 5), rng() % 4 != 0);
        std::string b = a;
        // Edits of a, or an unrelated text.
        if (round % 5 == 0) {
            b = RandomText(rng, rng() % 40, 1 + static_cast<int>(rng() % 5), rng() % 4 != 0);
        } else {
            auto lines = SplitLines(a);
            for (int e = static_cast<int>(rng() % 6); e > 0; --e) {
                // New lines go in front of an existing one, so a last line without a break stays
                // last and does not run into its neighbour.
                const size_t at = lines.empty() ? 0 : rng() % lines.size();
                if (rng() % 2 && !lines.empty())
                    lines.erase(lines.begin() + static_cast<long>(at));
                else
                    lines.insert(lines.begin() + static_cast<long>(at), std::string(1, 'a' + static_cast<char>(rng() % 6)) + "\n");
            }
            b.clear();
            for (const auto& l : lines)
                b += l;
        }
        const std::string d = UnifiedDiff(a, b, "a/f", "b/f", static_cast<int>(rng() % 4));
        std::string patched;
        size_t changes = 0;
        ASSERT_TRUE(Apply(a, d, patched, changes)) << a << "\n----\n" << b << "\n----\n" << d;
        ASSERT_EQ(patched, b) << d;
        // Applying cleanly is not enough: a diff that removed and added everything would pass that
        // too. This demands the fewest changes.
        EXPECT_EQ(changes, EditDistance(SplitLines(a), SplitLines(b))) << d;
    }
}

TEST(TextDiff, LargeTextsThatDifferEverywhereStillApply)
{
    // Past the search's cost bound the script is no longer the shortest, but it must still apply.
    std::mt19937 rng(7);
    // EditDistance would need some 900 million cells for these, so the length of the diff is left
    // unchecked.
    const std::string a = RandomText(rng, 30000, 3), b = RandomText(rng, 30000, 3);
    const std::string d = UnifiedDiff(a, b, "a/f", "b/f");
    std::string patched;
    size_t changes = 0;
    ASSERT_TRUE(Apply(a, d, patched, changes));
    EXPECT_EQ(patched, b);
    // A long insertion and removal among many unique lines.
    std::string c, e;
    for (int i = 0; i < 200000; ++i) {
        c += "#define USER_" + std::to_string(i) + " " + std::to_string(i) + "\n";
        if (i % 1000 == 0)
            e += "#define USER_" + std::to_string(i) + " " + std::to_string(i) + "\n";
    }
    const std::string d2 = UnifiedDiff(c, e, "a/f", "b/f");
    ASSERT_TRUE(Apply(c, d2, patched, changes));
    EXPECT_EQ(patched, e);
    // Every line is unique and 200 of them are kept, so exactly 199,800 removals are needed.
    EXPECT_EQ(changes, 200000u - 200u);
}
