// Unified diffs: the hunks `diff -u` prints, so `patch` can apply them.
#include "core/TextDiff.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(UnifiedDiff("k\n", "k", "a", "b"), "--- a\n+++ b\n@@ -1 +1 @@\n-k\n+k\n\\ No newline at end of file\n");
    // Line endings count.
    EXPECT_NE(UnifiedDiff("k\r\n", "k\n", "a", "b"), "");
}
