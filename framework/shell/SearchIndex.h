#pragma once
// Search over the project: setting captions and summary labels, register macro names (with and
// without the module prefix) and the current warning texts. The index of settings and registers
// is built once per project; warnings are read at each query because they come and go.
#include <string>
#include <vector>

class CModuleBase;
class CProjDocBase;

struct SearchHit {
    enum Kind { Setting, Register, Warning };
    Kind kind = Setting;
    CModuleBase* module = nullptr;
    std::string text;      // what matched
    int controlId = 0;     // Setting, Warning: the control to focus
    int registerIndex = -1; // Register: the module's record
    int score = 0;
};

class CSearchIndex {
public:
    void Build(const CProjDocBase& doc);
    bool Empty() const { return m_entries.empty(); }
    size_t Size() const { return m_entries.size(); }
    // Best first: whole text, then start of the text, start of a word, anywhere; settings
    // before registers before warnings at equal rank; at most limit hits.
    std::vector<SearchHit> Find(const std::string& query, size_t limit = 200) const;

private:
    struct Entry {
        SearchHit hit;
        std::string folded; // lower case
    };
    const CProjDocBase* m_doc = nullptr;
    std::vector<Entry> m_entries;
};
