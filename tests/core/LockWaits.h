#pragma once
// The takes of an flock waiting behind the hold on a file or folder, as the system lists them in
// /proc/locks: each hold's line is followed by a group of lines of the takes blocked behind it, a
// "->" before each, naming the file by its device and inode. The file is read a page at a time, and
// a lock taken or let go elsewhere between two pages shifts the groups, so that one group may come
// twice or not at all in one reading: the waits are counted in each group, and the most found in
// one group is the answer.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>

inline int WaitingTakes(const std::string& path)
{
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    char where[64];
    std::snprintf(where, sizeof where, " %02x:%02x:%lu ", major(info.st_dev), minor(info.st_dev),
                  static_cast<unsigned long>(info.st_ino));
    std::ifstream locks("/proc/locks");
    int most = 0;
    int inGroup = 0;
    for (std::string line; std::getline(locks, line);) {
        if (line.find(" -> ") == std::string::npos)
            inGroup = 0;
        else if (line.find(where) != std::string::npos)
            most = std::max(most, ++inGroup);
    }
    return most;
}
