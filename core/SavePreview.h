#pragma once
// What the next save would write, compared with the header on disk, without writing anything.
#include <string>

class CProjDocBase;

struct SavePreview {
    bool ok = false;        // false: a module refused (the save would stop); see error
    std::string error;
    std::string onDisk;     // the header's bytes now
    std::string next;       // the bytes a save would write, with the banner date of the file on disk
    std::string name;       // the header's name in the diff, from the project folder
    std::string diff;       // unified diff from onDisk to next; empty when the header is up to date
};

SavePreview PreviewSave(CProjDocBase& doc);
// The user's own changes: the diff from what a save would have written before (`next` of an
// earlier preview, such as one taken when the project was opened) to what it writes now, so
// what regenerating the header changes anyway is left out. Empty when nothing changed.
std::string DiffSince(const std::string& earlierNext, const SavePreview& now);
