/*
 * Turns a chip's configuration file into the document's modules and their tree. LoadArchitecture
 * finds and reads the file, ParseArchitecture turns its text into a flat list of events plus named
 * information blocks, and BuildModules replays the events against a stack of levels to create
 * modules and tree items. Parsing finishes before the document is touched, so a bad module line
 * leaves the existing tree as it was. The information blocks are handed out last, once the modules
 * they name exist.
 */
#include "core/Architecture.h"

#include "core/HeaderTokenizer.h"
#include "core/ModuleBase.h"
#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"

#include <filesystem>
#include <unordered_map>

namespace fs = std::filesystem;
using namespace ormix;

// A missing information section is no error: the result then holds the tree alone. On a short
// module line the function returns false, and out keeps the events read up to there.
bool ParseArchitecture(const std::string& bytes, ArchitectureFile& out, std::string& error)
{
    out = ArchitectureFile{};
    HeaderTokenizer tk;
    tk.AddDelimiter("#", "\n", true, false);
    tk.AddDelimiter("//", "\n", true, false);
    tk.AddDelimiter("/*", "*/", true, false);
    tk.Attach(bytes);

    std::string tok;
    // Counts open braces only to spot an unmatched closing one; the nesting itself is kept as Open
    // and Close events for BuildModules.
    int depth = 0;
    bool infoStarted = false;

    // Tree section.
    while (tk.NextToken(tok, false, true)) {
        if (!tk.CurrentDelimiter()) {
            if (tok == ".BEGIN_TREE_LIST")
                continue;
            if (tok == ".END_TREE_LIST")
                break;
            // The information section may start without an end mark for the tree. The flag tells
            // the code below not to search for a start that has already been consumed.
            if (tok == ".BEGIN_MODULE_INFO") {
                infoStarted = true;
                break;
            }
            if (tok == "{") {
                out.tree.push_back(ArchEvent{ArchEvent::Open, {}, tk.Line()});
                ++depth;
                continue;
            }
            if (tok == "}") {
                if (depth == 0)
                    break; // an unmatched brace ends the tree
                out.tree.push_back(ArchEvent{ArchEvent::Close, {}, tk.Line()});
                --depth;
                continue;
            }
        }
        // The first word is already in tok; the inner loop adds the others on its line. Words five
        // and six are optional, and further ones are ignored.
        std::vector<std::string> words{tok};
        const int line = tk.Line();
        std::string w;
        while (tk.NextToken(w, true, true))
            words.push_back(w);
        if (words.size() < 4) {
            error = StrFormat("Error in architecture configuration file, line %d: a module line needs a name, a kind, "
                              "a related module and one more word.",
                              line);
            return false;
        }
        ArchEvent ev;
        ev.type = ArchEvent::Module;
        ev.line = line;
        ev.desc.name = words[0];
        ev.desc.kind = words[1];
        ev.desc.related = words[2];
        ev.desc.extra = words[3];
        ev.desc.SetWord5(words.size() > 4 ? words[4] : std::string());
        if (words.size() > 5)
            ev.desc.helpRef = words[5];
        out.tree.push_back(std::move(ev));
    }

    // Module-information section.
    if (!infoStarted) {
        while (tk.NextToken(tok, false, true)) {
            if (!tk.CurrentDelimiter() && tok == ".BEGIN_MODULE_INFO") {
                infoStarted = true;
                break;
            }
        }
    }
    if (!infoStarted)
        return true;
    // Added only now because the tree section needs each brace as a token of its own. From here on
    // a braced block arrives as one token.
    tk.AddDelimiter("{", "}", false, true);
    std::string name;
    while (tk.NextToken(tok, false, true)) {
        const HeaderTokenizer::Delimiter* d = tk.CurrentDelimiter();
        if (!d && tok == ".END_MODULE_INFO")
            break;
        // A block belongs to the plain token just before it: in "A B { x }" it goes to B. The name
        // is cleared afterwards, so a second block directly behind the first is dropped.
        if (d && d->block) {
            if (!name.empty())
                out.info.emplace_back(name, tok);
            name.clear();
            continue;
        }
        name = d ? std::string() : tok;
    }
    return true;
}

void BuildModules(CProjDocBase& doc, const ArchitectureFile& arch)
{
    ModuleTree& tree = doc.Tree();
    tree.Clear();

    // One open brace level: the item that receives new modules, and the module added last, which
    // the next opening brace will descend into. For "A { B C } D", B and C land under A, and D
    // beside A.
    struct Level {
        ModuleTreeItem* enclosing;
        ModuleTreeItem* last;
    };
    std::vector<Level> levels{{&tree.root, nullptr}};

    for (const ArchEvent& ev : arch.tree) {
        Level& cur = levels.back();
        switch (ev.type) {
        case ArchEvent::Open: {
            // A brace with no module before it on its level keeps the same parent. The target is
            // worked out before push_back, which may move the levels and leave cur dangling.
            ModuleTreeItem* target = cur.last ? cur.last : cur.enclosing;
            levels.push_back({target, nullptr});
            break;
        }
        case ArchEvent::Close:
            // The root level is never popped, so levels.back() stays valid even with surplus Close
            // events.
            if (levels.size() > 1)
                levels.pop_back();
            break;
        case ArchEvent::Module: {
            // A copy, because arch is const and the display name may have to be filled in.
            ModuleDescriptor desc = ev.desc;
            if (desc.displayName.empty())
                desc.displayName = desc.name;
            CModuleBase* m = doc.CreateModule(&desc, cur.enclosing->module);
            if (!m)
                break; // a kind without a class: no item, no message
            ModuleTreeItem* item = cur.enclosing->AddChild(desc.TreeLabel(), m);
            m->SetTreeItem(item);
            if (item->Depth() <= 1)
                cur.enclosing->expanded = true;
            cur.last = item;
            break;
        }
        }
    }

    // A null descriptor asks for the module that stands for unrecognized definitions; its item
    // comes after those from the file.
    CModuleBase* unrec = doc.CreateModule(nullptr, nullptr);
    if (unrec) {
        ModuleTreeItem* item = tree.root.AddChild("Unrecognized definitions", unrec);
        unrec->SetTreeItem(item);
    }

    // A block goes to the first module of its name; one index instead of a search per block.
    std::unordered_map<std::string, CModuleBase*> firstByName;
    for (CModuleBase* m : doc.Modules())
        firstByName.emplace(m->Name(), m);
    for (const auto& [name, text] : arch.info) {
        auto it = firstByName.find(name);
        if (it != firstByName.end())
            it->second->SetModuleInfo(text);
    }
}

bool LoadArchitecture(CProjDocBase& doc)
{
    const std::string& chip = doc.Globals().chip;
    fs::path file = chip + ".cfg";
    // Only a relative name is placed under the program folder; an absolute path is used as it
    // stands.
    if (file.is_relative())
        file = fs::path(doc.ProgramFolder()) / file;
    std::string bytes;
    // The empty chip is tested first, so a file named just ".cfg" is never read.
    if (chip.empty() || !ReadWholeFile(file.string(), bytes)) {
        if (chip.empty())
            ShowMessage("Processor unknown or not defined in project header file.\n", MsgIcon::Warning);
        else
            ShowMessage("Architecture configuration file '" + chip + ".cfg' not found\n", MsgIcon::Warning);
        return false;
    }
    ArchitectureFile arch;
    std::string error;
    if (!ParseArchitecture(bytes, arch, error)) {
        ShowMessage(error, MsgIcon::Error);
        return false;
    }
    BuildModules(doc, arch);
    return true;
}
