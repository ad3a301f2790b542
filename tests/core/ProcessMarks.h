#pragma once
// What the system says of a process, read here without the program's own code, for the tests of the
// names its writers give their files: the boot's id, a process's start time, a boot that is not
// this one, and a process id no process can have.

#include <cstddef>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <sys/types.h>

namespace processmarks {

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// This boot's id, its hexadecimal digits alone.
inline std::string Boot()
{
    std::string digits;
    for (char c : ReadText("/proc/sys/kernel/random/boot_id"))
        if (c != '-' && c != '\n')
            digits += c;
    return digits;
}

// A boot id that is not this boot's.
inline std::string AnotherBoot()
{
    const std::string one(32, 'a');
    return Boot() == one ? std::string(32, 'b') : one;
}

// The 22nd field of the process's stat. Read while the process has a plain name (no space and no
// parenthesis), so the fields are simply those after its name.
inline std::string StartOf(pid_t pid)
{
    const std::string text = ReadText("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(text.substr(text.find(')') + 2));
    std::string field;
    for (int number = 3; number <= 22; ++number)
        fields >> field;
    return field;
}

// "<boot>-<pid>-<start>": what a writer's mark says of the process.
inline std::string WriterOf(pid_t pid)
{
    return Boot() + "-" + std::to_string(pid) + "-" + StartOf(pid);
}

// A process id no process can have: at or past the system's limit.
inline std::string DeadProcess()
{
    std::ifstream limit("/proc/sys/kernel/pid_max");
    long max = 0;
    limit >> max;
    return std::to_string(max > 0 ? max : 4194304L);
}

} // namespace processmarks
