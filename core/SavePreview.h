#pragma once
// What the next save would write, compared with the header on disk, without writing anything.
#include <string>

class CProjDocBase;

struct SavePreview {
    bool ok = false;        // false: a module refused (the save would stop); see error
    std::string error;
    std::string onDisk;     // the header's bytes now
    std::string next;       // the bytes a save would write, with the banner date of the file on disk
    std::string diff;       // unified diff from onDisk to next; empty when the header is up to date
};

SavePreview PreviewSave(CProjDocBase& doc);
