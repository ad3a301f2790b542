#pragma once
// The small steps the program's careful writers of files share: a write that goes on through
// interruptions and short writes, the names a folder holds, the look that tells a file of the
// user's own from anything else standing under its name, and the reading of a number in a name the
// program wrote.

#include <string>
#include <string_view>
#include <vector>

class CFileSteps
{
public:
    // All of bytes written to fd; FALSE with errno set.
    static bool WriteAll(int fd, const std::string& bytes);
    // The names in the folder open as folderFd, "." and ".." left out, read through an open of its
    // own so that folderFd's stays as it is; FALSE when they cannot be read.
    static bool FolderNames(int folderFd, std::vector<std::string>& names);
    // Whether name in the folder open as folderFd is a regular file of this user's, a link looked
    // at as itself. In a shared folder another user may leave a file under one of our names; root
    // could remove it, but it is not ours to remove.
    static bool IsOwnRegular(int folderFd, const char* name);
    // A number written as std::to_string writes it (no sign, no leading zero, nothing after), or
    // FALSE; one too large for value is refused too.
    static bool ParseNumber(std::string_view text, unsigned long& value);
};
