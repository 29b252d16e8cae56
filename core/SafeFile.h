#pragma once
// Files in a project folder, which may come from anyone: whole files are replaced through a
// temporary file beside them, a link at a path we write is never followed, and the leftovers of
// a killed save are cleaned up later.
#include <functional>
#include <string>
#include <sys/types.h>

namespace ormix {

// The path with every link resolved; for a file that does not exist, its folder resolved.
std::string RealPath(const std::string& path);

// Whether the effective user may create and rename entries in a folder.
bool FolderWritable(const std::string& folder);

// Whether the effective user may write an existing file.
bool FileWritable(const std::string& path);

struct ReplaceOptions {
    // Permissions of the new file; -1: 0666 less the umask.
    int mode = -1;
    // Owner and group to keep where the process may; -1: the process's own.
    uid_t uid = static_cast<uid_t>(-1);
    gid_t gid = static_cast<gid_t>(-1);
};

// Replaces path by a file holding data: temporary file in the same folder, fsync, rename, fsync
// of the folder. Whatever is at path (a link too) is replaced, never written through. On failure
// path is untouched, no temporary file remains, err holds the errno, and createFailed tells
// whether the temporary file could not even be made.
bool ReplaceFile(const std::string& path, const std::string& data, const ReplaceOptions& opts, int& err,
                 bool* createFailed = nullptr);

// A drawing or report the user asked for, written the same way; "-" writes to standard
// output. On failure error holds a sentence to show.
bool WriteExportFile(const std::string& path, const std::string& data, std::string& error);

// Writes data over an existing regular file, keeping its inode (so its other hard links see it).
bool OverwriteInPlace(const std::string& path, const std::string& data, int& err);

// Reads a regular file without following a link at its path. Anything else (a FIFO, a folder,
// a device) is refused at once, never waited on: err EISDIR for a folder, EINVAL otherwise.
bool ReadRegularFile(const std::string& path, std::string& data, int& err);
// The same through links (data files, a header that is a link).
bool ReadFileFollowingLinks(const std::string& path, std::string& data, int& err);

// Why path, links followed, cannot be read as a regular file ("Is a directory", "It is a named
// pipe (FIFO), ...", the system's text for a missing or unreadable file); empty when it can.
std::string UnreadableReason(const std::string& path);

// Removes the temporary files that interrupted replacements of path left beside it: only
// regular files of our own naming and owner that no live process holds. Returns how many.
int RemoveLeftovers(const std::string& path);

// Opens a regular file for appending (created when missing) without following a link at its
// path; -1 for a link or anything else that is not a regular file.
int OpenRegularForAppend(const std::string& path, mode_t mode);

// The name a temporary file for path gets, without its random part.
std::string TempPrefixFor(const std::string& path);

// Test seam: asked before the data of a temporary file for target is written; a non-zero errno
// makes that write fail halfway, as a full disk or an I/O error would.
void SetWriteFault(std::function<int(const std::string& target)> fault);

} // namespace ormix
