#pragma once
// What the architecture file says about one module instance.
#include <map>
#include <string>

struct ModuleDescriptor {
    std::string name;        // macro prefix, first key of FindModule
    std::string kind;        // selects the module class
    std::string related;     // a related module's name or NONE
    std::string extra;
    std::string labelSuffix; // tree label is "display - suffix"
    std::string displayName;
    std::string helpRef;     // file#destination

    // Fills display name and label suffix from word 5 (plain suffix or !display!suffix).
    void SetWord5(const std::string& word5);
    std::string TreeLabel() const;
};

struct ModuleInfo {
    std::string text;
    std::map<std::string, std::string> values;

    void SetText(const std::string& blockText);
    const std::string* Get(const std::string& key) const;
};
