// A writer killed between naming its temporary file and the rename leaves a complete hidden copy
// beside the file it was replacing, named with the writer's mark. The next replacement of the same
// file removes the copies whose writer is gone (its process is no more, or it wrote in an earlier
// boot), and nothing else: a live writer's copy, the copies of other files, names that only look
// like a copy and another user's file under a copy's name stay. The file itself is replaced whole
// either way.

#include "platform/RegularFile.h"
#include "tests/core/CaseNames.h"
#include "tests/core/ProcessMarks.h"

#include <gtest/gtest.h>

#include <cerrno>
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
    // The name, where {gone} stands for the mark of a writer whose process is no more, {live} for
    // that of a running process other than the test's, {self} for the test's own, {earlierboot}
    // for the test's own process id and start time in another boot, {restarted} for its id with
    // another start time, {boot} for this boot's id and {dead} for a process id no process has.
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

std::string GoneWriter()
{
    return processmarks::Boot() + "-" + processmarks::DeadProcess() + "-5";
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
        const std::string pid = std::to_string(::getpid());
        const std::string start = processmarks::StartOf(::getpid());
        std::string name = Replaced(pattern, "{gone}", GoneWriter());
        name = Replaced(name, "{live}", processmarks::WriterOf(::getppid()));
        name = Replaced(name, "{self}", processmarks::WriterOf(::getpid()));
        name = Replaced(name, "{earlierboot}", processmarks::AnotherBoot() + "-" + pid + "-" + start);
        name = Replaced(name, "{restarted}", processmarks::Boot() + "-" + pid + "-" + std::to_string(std::stoul(start) + 1));
        name = Replaced(name, "{boot}", processmarks::Boot());
        return Replaced(name, "{dead}", processmarks::DeadProcess());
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
    ::testing::Values(LeftoverCase{"GoneWritersCopy", ".list.qxhs.{gone}-7.tmp", Entry::File, true},
                      LeftoverCase{"GoneWritersFirstCopy", ".list.qxhs.{gone}-0.tmp", Entry::File, true},
                      LeftoverCase{"OwnIdInAnEarlierBoot", ".list.qxhs.{earlierboot}-7.tmp", Entry::File, true},
                      LeftoverCase{"OwnIdStartedAnotherTime", ".list.qxhs.{restarted}-7.tmp", Entry::File, true},
                      LeftoverCase{"LiveWritersCopy", ".list.qxhs.{live}-7.tmp", Entry::File, false},
                      LeftoverCase{"OwnCopy", ".list.qxhs.{self}-7.tmp", Entry::File, false},
                      LeftoverCase{"AnotherFilesCopy", ".other.qxhs.{gone}-7.tmp", Entry::File, false},
                      LeftoverCase{"LongerNamesCopy", ".list.qxhs.bak.{gone}-7.tmp", Entry::File, false},
                      LeftoverCase{"NotHidden", "list.qxhs.{gone}-7.tmp", Entry::File, false},
                      LeftoverCase{"EndingFollowed", ".list.qxhs.{gone}-7.tmp.bak", Entry::File, false},
                      LeftoverCase{"NoCount", ".list.qxhs.{gone}.tmp", Entry::File, false},
                      LeftoverCase{"CountNotANumber", ".list.qxhs.{gone}-x.tmp", Entry::File, false},
                      LeftoverCase{"NoBoot", ".list.qxhs.{dead}-5-7.tmp", Entry::File, false},
                      LeftoverCase{"NumberWithLeadingZero", ".list.qxhs.{boot}-0{dead}-5-7.tmp", Entry::File, false},
                      LeftoverCase{"ProcessNumberZero", ".list.qxhs.00000000000000000000000000000000-0-5-7.tmp",
                                   Entry::File, false},
                      LeftoverCase{"FolderOfThatName", ".list.qxhs.{gone}-7.tmp", Entry::Folder, false},
                      LeftoverCase{"LinkOfThatName", ".list.qxhs.{gone}-7.tmp", Entry::Link, false},
                      LeftoverCase{"AnotherUsersCopy", ".list.qxhs.{gone}-7.tmp", Entry::File, false, Owner::Another}),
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
    const std::string ending = std::string(".").append(GoneWriter()).append("-7.tmp");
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
