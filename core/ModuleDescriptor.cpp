#include "core/ModuleDescriptor.h"

#include "core/TextUtil.h"

// "!Port A!fast" gives display name "Port A" and suffix "fast". Without a second '!' the whole
// word stays the suffix.
void ModuleDescriptor::SetWord5(const std::string& word5)
{
    displayName = name;
    labelSuffix = word5;
    if (word5.size() >= 2 && word5[0] == '!') {
        size_t second = word5.find('!', 1);
        if (second != std::string::npos) {
            displayName = word5.substr(1, second - 1);
            labelSuffix = word5.substr(second + 1);
        }
    }
}

std::string ModuleDescriptor::TreeLabel() const
{
    std::string label = displayName.empty() ? name : displayName;
    if (!labelSuffix.empty())
        label += " - " + labelSuffix;
    return label;
}

void ModuleInfo::SetText(const std::string& blockText)
{
    text = blockText;
    values.clear();
    // Lines without '=' are skipped, the first '=' splits, and a repeated key keeps its last
    // value.
    for (const std::string& line : ormix::Split(blockText, '\n')) {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        values[ormix::Trim(line.substr(0, eq))] = ormix::Trim(line.substr(eq + 1));
    }
}

const std::string* ModuleInfo::Get(const std::string& key) const
{
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}
