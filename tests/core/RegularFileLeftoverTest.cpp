// A writer killed between naming its temporary file and the rename leaves a complete hidden copy
// beside the file it was replacing. The next replacement of the same file removes the copies whose
// writer's process is gone, and nothing else: a live writer's copy, the copies of other files,
// names that only look like a copy and another user's file under a copy's name stay. The file
// itself is replaced whole either way.

#include "platform/RegularFile.h"
#include "tests/core/CaseNames.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using casenames::PrintTo;

// What stands at a name beside the file.
enum class Entry
{
    File,
    Folder,
    Link,
};

// Who owns what stands there.
enum class Owner
{
    Saver,   // the user who saves
    Another, // another user: root saving in a shared folder such as /tmp could remove it
};

// A user other than root, the owner of the other user's file: nobody.
constexpr uid_t AnotherUser = 65534;

struct LeftoverCase
{
    const char* name;
    // The name, where {dead} stands for a process number no process has, {live} for that of a
    // running process other than the test's, {self} for the test's own.
    const char* pattern;
    Entry entry;
    bool removed;
    Owner owner = Owner::Saver;
};

std::string Replaced(std::string text, const std::string& mark, const std::string& by)
{
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

// No process can have a number at or past the system's limit.
std::string DeadProcess()
{
    std::ifstream limit("/proc/sys/kernel/pid_max");
    long max = 0;
    limit >> max;
    return std::to_string(max > 0 ? max : long(INT_MAX));
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of the test's own with the file's old version, gone with everything in it at the end.
class CLeftoverFolder
{
public:
    CLeftoverFolder()
    {
        std::string folder = (fs::temp_directory_path() / "vyj-leftover-XXXXXX").string();
        if (::mkdtemp(folder.data()))
            m_path = folder;
    }
    ~CLeftoverFolder()
    {
        if (!m_path.empty())
            fs::remove_all(m_path);
    }
    CLeftoverFolder(const CLeftoverFolder&) = delete;
    CLeftoverFolder& operator=(const CLeftoverFolder&) = delete;

    const fs::path& Path() const { return m_path; }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(m_path))
            names.insert(e.path().filename().string());
        return names;
    }

private:
    fs::path m_path;
};

class RegularFileLeftoverTest : public ::testing::TestWithParam<LeftoverCase>
{
protected:
    static std::string Name(const char* pattern)
    {
        std::string name = Replaced(pattern, "{dead}", DeadProcess());
        name = Replaced(name, "{live}", std::to_string(::getppid()));
        return Replaced(name, "{self}", std::to_string(::getpid()));
    }
    void Make(const fs::path& path, Entry entry) const
    {
        switch (entry) {
        case Entry::File: WriteAll(path, "a whole copy"); break;
        case Entry::Folder: fs::create_directory(path); break;
        case Entry::Link: fs::create_symlink(m_folder.Path() / "list.qxhs", path); break;
        }
    }

    CLeftoverFolder m_folder;
};

TEST_P(RegularFileLeftoverTest, ASaveRemovesOnlyTheCopiesOfWritersThatAreGone)
{
    const LeftoverCase& c = GetParam();
    if (c.owner == Owner::Another && ::geteuid() != 0)
        GTEST_SKIP() << "giving the copy to another user takes root";
    ASSERT_FALSE(m_folder.Path().empty());
    const fs::path target = m_folder.Path() / "list.qxhs";
    WriteAll(target, "old");
    const std::string leftover = Name(c.pattern);
    Make(m_folder.Path() / leftover, c.entry);
    if (c.owner == Owner::Another) {
        ASSERT_EQ(::lchown((m_folder.Path() / leftover).c_str(), AnotherUser, AnotherUser), 0) << std::strerror(errno);
    }

    ASSERT_EQ(CRegularFile::Replace(target.string(), "new"), CRegularFile::Fault::None);

    EXPECT_EQ(ReadAll(target), "new");
    std::set<std::string> expected{"list.qxhs"};
    if (!c.removed)
        expected.insert(leftover);
    EXPECT_EQ(m_folder.Names(), expected) << leftover;
}

INSTANTIATE_TEST_SUITE_P(
    Names, RegularFileLeftoverTest,
    ::testing::Values(LeftoverCase{"GoneWritersCopy", ".list.qxhs.{dead}-7.tmp", Entry::File, true},
                      LeftoverCase{"GoneWritersFirstCopy", ".list.qxhs.{dead}-0.tmp", Entry::File, true},
                      LeftoverCase{"LiveWritersCopy", ".list.qxhs.{live}-7.tmp", Entry::File, false},
                      LeftoverCase{"OwnCopy", ".list.qxhs.{self}-7.tmp", Entry::File, false},
                      LeftoverCase{"AnotherFilesCopy", ".other.qxhs.{dead}-7.tmp", Entry::File, false},
                      LeftoverCase{"LongerNamesCopy", ".list.qxhs.bak.{dead}-7.tmp", Entry::File, false},
                      LeftoverCase{"NotHidden", "list.qxhs.{dead}-7.tmp", Entry::File, false},
                      LeftoverCase{"EndingFollowed", ".list.qxhs.{dead}-7.tmp.bak", Entry::File, false},
                      LeftoverCase{"NoCount", ".list.qxhs.{dead}.tmp", Entry::File, false},
                      LeftoverCase{"CountNotANumber", ".list.qxhs.{dead}-x.tmp", Entry::File, false},
                      LeftoverCase{"NumberWithLeadingZero", ".list.qxhs.0{dead}-7.tmp", Entry::File, false},
                      LeftoverCase{"ProcessNumberZero", ".list.qxhs.0-7.tmp", Entry::File, false},
                      LeftoverCase{"NegativeProcessNumber", ".list.qxhs.-1-7.tmp", Entry::File, false},
                      LeftoverCase{"FolderOfThatName", ".list.qxhs.{dead}-7.tmp", Entry::Folder, false},
                      LeftoverCase{"LinkOfThatName", ".list.qxhs.{dead}-7.tmp", Entry::Link, false},
                      LeftoverCase{"AnotherUsersCopy", ".list.qxhs.{dead}-7.tmp", Entry::File, false, Owner::Another}),
    casenames::CaseName());

// A name as long as the file system allows is shortened in its temporary name to make room for
// the ending; the copy under that shortened name is the file's, one shortened differently is not.
TEST(RegularFileLongNameLeftoverTest, TheCopyOfALongNameIsFoundUnderItsShortenedName)
{
    const CLeftoverFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::size_t nameMax = std::size_t(::pathconf(folder.Path().c_str(), _PC_NAME_MAX));
    ASSERT_GT(nameMax, 40u);
    const std::string name = std::string(nameMax - 5, 'n') + ".qxhs";
    const std::string ending = std::string(".").append(DeadProcess()).append("-7.tmp");
    const std::string copy = std::string(".").append(name, 0, nameMax - ending.size() - 1).append(ending);
    const std::string otherCut = std::string(".").append(name, 0, nameMax - ending.size() - 2).append(ending);
    WriteAll(folder.Path() / name, "old");
    WriteAll(folder.Path() / copy, "a whole copy");
    WriteAll(folder.Path() / otherCut, "a whole copy");

    ASSERT_EQ(CRegularFile::Replace((folder.Path() / name).string(), "new"), CRegularFile::Fault::None);

    EXPECT_EQ(ReadAll(folder.Path() / name), "new");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{name, otherCut}));
}

} // namespace
