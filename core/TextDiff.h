#pragma once
// A unified diff of two texts, line by line, as `diff -u` prints it, so `patch` can apply it.
#include <string>

// Empty when the texts are equal. Lines keep their own line breaks, so a change of line ending
// is a change; a last line without one is marked as `diff` marks it.
std::string UnifiedDiff(const std::string& before, const std::string& after, const std::string& nameBefore,
                        const std::string& nameAfter, int context = 3);
