#pragma once
// Files the user names, read and replaced on the user-interface thread without ever waiting on
// another process: only a regular file is opened for reading, and nothing is opened before its
// kind is known (a pipe, a socket, a device or a folder is refused as it stands).
//
// A replacement is whole or nothing. The new bytes go to a file of their own in the folder of the
// file they replace (the end of any chain of symbolic links, so a link keeps pointing at its
// file), take the old file's permission bits, and are renamed over it once written and flushed.
// The new file is made without a name where the file system allows it and named only for the
// rename, so a writer killed before that leaves nothing behind; one killed between the naming and
// the rename leaves a complete hidden copy, named with its writer's mark (CWriterMark), which the
// next replacement of the same file removes once that writer is gone, by the rule every sweep of the
// program follows, if the copy is the saving user's own: another user's file under
// such a name in a shared folder stays, and so does a copy root's save gave to the file's owner.
// A temporary name stays within the file system's limit for a name however long the file's own is.

#include <cstddef>
#include <string>

class CRegularFile
{
public:
    // Why a read or a replacement failed.
    enum class Fault
    {
        None,
        NotFound,     // the path names nothing, or a folder on it is missing
        NoPermission,
        NotRegular,   // a folder, pipe, socket or device
        LinkLoop,     // symbolic links that lead round in a circle
        NameTooLong,
        TooLarge,     // longer than the reader's limit
        DiskFull,     // no room or no quota left, or the file-size limit reached
        ReadOnly,     // a read-only file system
        IoError,      // anything else the system refused
    };

    // The whole file into bytes, refused when it is longer than maxBytes.
    static Fault Read(const std::string& path, std::size_t maxBytes, std::string& bytes);
    // The file at path (or at the end of its links) replaced whole by bytes, or left as it was.
    static Fault Replace(const std::string& path, const std::string& bytes);

    // The fault a system error number stands for.
    static Fault FromErrno(int error);
    // The symbolic links followed before a chain counts as a loop, as the system counts them.
    static constexpr int MaxLinks = 40;
};
