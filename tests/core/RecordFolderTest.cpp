// The state folder's records. Only the program's own are read, replaced or removed, whatever else
// stands in the folder, and none of it is ever waited on; a folder that cannot be written takes
// nothing and keeps nothing of a write. A new record never takes the place of anything under its
// name, a record left from before a reboot included. Copies of the program writing and removing at
// the same moments lose none of each other's records, a copy stopped at any step of its write
// neither harms another's record nor shows half of its own, and the sweep removes the temporary
// files of writers that are gone and nothing else. Other processes are forked children; a copy
// stopped at a step is stopped by the step hook and waited for as stopped.

#include "platform/RecordFolder.h"
#include "tests/core/CaseNames.h"
#include "tests/core/FileCallSeams.h"
#include "tests/core/NonRegularFileTestSupport.h"
#include "tests/core/ProcessMarks.h"
#include "tests/core/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using casenames::PrintTo;
using Step = CRecordFolder::Step;
using Reading = CRecordFolder::Reading;
using processmarks::Boot;
using processmarks::DeadProcess;
using processmarks::WriterOf;

// A user other than root, the owner of another user's file: nobody.
constexpr uid_t AnotherUser = 65534;

bool IsRoot()
{
    return ::geteuid() == 0;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

// What stands at a path, told as text: its kind, owner and bytes, or where a link points.
std::string Look(const fs::path& path)
{
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0)
        return "nothing";
    std::string look = "mode " + std::to_string(info.st_mode) + " uid " + std::to_string(info.st_uid);
    if (S_ISREG(info.st_mode))
        look += " bytes " + ReadFile(path);
    if (S_ISLNK(info.st_mode))
        look += " to " + fs::read_symlink(path).string();
    return look;
}

// The names of every file and folder under root, links not followed.
std::set<std::string> Tree(const fs::path& root)
{
    std::set<std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        tree.insert(entry.path().lexically_relative(root).string() + " " + Look(entry.path()));
    return tree;
}

// The name of a temporary file of the record kind: hidden, with its ending.
bool IsTemporaryName(const std::string& name)
{
    return name.size() > 5 && name.front() == '.' && name.substr(name.size() - 4) == ".tmp";
}

// Whether the process sleeps in the open of a file: a FIFO without a writer, as nothing else opened
// here waits so.
bool SleepsInOpen(pid_t pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string stat = processmarks::ReadText(proc + "/stat");
    const std::size_t state = stat.rfind(')');
    if (state == std::string::npos || stat.compare(state, 3, ") S") != 0)
        return false;
    const std::string call = processmarks::ReadText(proc + "/syscall");
    const std::string number = call.substr(0, call.find(' '));
    return number == std::to_string(SYS_openat) || number == std::to_string(SYS_open);
}

// A step as the tests name it.
std::string StepName(Step step)
{
    switch (step) {
    case Step::BeforeTemporary: return "BeforeTemporary";
    case Step::TemporaryMade: return "TemporaryMade";
    case Step::TemporaryFlushed: return "TemporaryFlushed";
    case Step::Renamed: return "Renamed";
    case Step::FolderFlushed: return "FolderFlushed";
    }
    return "unknown step";
}

// ---- Other processes ----

// A forked child running body, which exits 0 when body answers true. It ends itself once the
// limit of a fact has passed, so that a child stuck by a fault fails the test instead of holding
// it; a stopped child's alarm waits for it to go on.
pid_t Child(const std::function<bool()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(FactLimitMs / 1000);
        ::_exit(body() ? 0 : 1);
    }
    return pid;
}

// How a child ended, as a message: "exit 0" when it answered true.
std::string Described(int status)
{
    if (WIFEXITED(status))
        return "exit " + std::to_string(WEXITSTATUS(status));
    return WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "unknown";
}

std::string Ending(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return std::string("not waited for: ") + std::strerror(errno);
    return Described(status);
}

// Whether the child stopped, or how it ended; and whether it stopped (rather than ended).
std::string StopOrEnding(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, WUNTRACED) != pid)
        return std::string("not waited for: ") + std::strerror(errno);
    return WIFSTOPPED(status) ? "stopped" : Described(status);
}

bool StopsByItself(pid_t pid)
{
    return StopOrEnding(pid) == "stopped";
}

// A pipe a child tells a name through, a line at a time.
class CNamePipe
{
public:
    CNamePipe() { m_bOpen = ::pipe2(m_fds, O_CLOEXEC) == 0; }
    ~CNamePipe()
    {
        if (m_bOpen) {
            ::close(m_fds[0]);
            ::close(m_fds[1]);
        }
    }
    CNamePipe(const CNamePipe&) = delete;
    CNamePipe& operator=(const CNamePipe&) = delete;

    bool IsOpen() const { return m_bOpen; }
    void Tell(const std::string& name) const
    {
        const std::string line = name + "\n";
        [[maybe_unused]] const ssize_t n = ::write(m_fds[1], line.data(), line.size());
    }
    // The next line; "" when the writer is gone without one.
    std::string Heard() const
    {
        std::string line;
        char c = 0;
        while (::read(m_fds[0], &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

private:
    int m_fds[2] = {-1, -1};
    bool m_bOpen = false;
};

// A child that writes a new record, stopping at step (when given) by the step hook, renamed first
// to renamedTo when one is given; it tells the record's name through pipe once written.
pid_t Writer(const std::string& folder, const std::string& text, std::optional<Step> stopAt, const CNamePipe& pipe,
             const std::string& renamedTo = {})
{
    return Child([&] {
        CRecordFolder::SetStepHook([stopAt, renamedTo](Step step) {
            if (step != stopAt)
                return;
            if (!renamedTo.empty())
                ::prctl(PR_SET_NAME, renamedTo.c_str());
            ::raise(SIGSTOP);
        });
        std::string name;
        const bool written = CRecordFolder(folder).Create(text, name);
        pipe.Tell(name);
        return written;
    });
}

// A text as long as a record may hold, the writer's mark spread through it so that a half or a
// mix of two shows.
std::string RecordText(const std::string& mark)
{
    std::string text;
    while (text.size() + mark.size() + 1 <= CRecordFolder::MostBytes)
        text += mark + ";";
    return text;
}

// ---- A folder of the test's own ----

class RecordFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string name = ::testing::TempDir() + "record-folder-XXXXXX";
        ASSERT_NE(::mkdtemp(name.data()), nullptr) << std::strerror(errno);
        m_root = name;
        m_state = m_root / "state";
    }
    void TearDown() override
    {
        CRecordFolder::SetStepHook({});
        CFileCallSeams::RefuseNoReplaceRename(false);
        std::error_code error;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root, error))
            if (entry.is_directory() && !entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(m_root, error);
    }

    // The names in the state folder, the program's or not.
    std::set<std::string> StateEntries() const { return Entries(m_state); }

    fs::path m_root;
    fs::path m_state;
};

// ---- What may stand in the folder ----

enum class Stand
{
    LongRecord,
    ForeignName,
    LinkToFile,
    Fifo,
    Folder,
    AnotherUsersFile,
};

struct StandCase
{
    const char* name;
    Stand stand;
    bool programs;
};

class RecordFolderStandTest : public RecordFolderTest, public ::testing::WithParamInterface<StandCase>
{
protected:
    // Makes what the case puts under name; the path whose opening would show it was looked into.
    fs::path Make(const std::string& name) const
    {
        const fs::path path = m_state / name;
        switch (GetParam().stand) {
        case Stand::LongRecord: WriteFile(path, std::string(CRecordFolder::MostBytes + 1, 'x')); return path;
        case Stand::ForeignName: WriteFile(path, "the user's notes"); return path;
        case Stand::LinkToFile:
            WriteFile(m_root / "target", RecordText("a file elsewhere"));
            fs::create_symlink(m_root / "target", path);
            return m_root / "target";
        case Stand::Fifo: ::mkfifo(path.c_str(), 0600); return path;
        case Stand::Folder: fs::create_directory(path); return path;
        case Stand::AnotherUsersFile:
            WriteFile(path, RecordText("another user's"));
            if (::chown(path.c_str(), AnotherUser, AnotherUser) != 0)
                ADD_FAILURE() << std::strerror(errno);
            return path;
        }
        return path;
    }
};

// Whatever the inotify watch has seen since it was last read: whether anything opened, read or
// changed what it watches.
bool SeenSince(int watch)
{
    char events[4096];
    bool seen = false;
    while (::read(watch, events, sizeof events) > 0)
        seen = true;
    return seen;
}

// A write that wrongly opened a FIFO under the record's name itself would wait for a reader for
// good: the test holds one on it meanwhile, so that such a write goes through at once, and what it
// wrote into the FIFO shows.
TEST_P(RecordFolderStandTest, OnlyTheProgramsOwnRecordsAreReadReplacedOrRemoved)
{
    const StandCase& c = GetParam();
    if (c.stand == Stand::AnotherUsersFile && !IsRoot())
        GTEST_SKIP() << "giving a file to another user takes root";
    CRecordFolder records(m_state.string());
    std::string mine;
    ASSERT_TRUE(records.Create("mine", mine));
    const std::string name = c.stand == Stand::ForeignName ? "notes.txt" : records.NewName();
    const fs::path watched = Make(name);
    const std::string before = Look(m_state / name);
    const std::string watchedBefore = Look(watched);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, watched.c_str(), IN_OPEN | IN_ACCESS | IN_MODIFY), 0) << std::strerror(errno);

    std::vector<CRecordFolder::CRecord> read;
    EXPECT_TRUE(specialfiles::ReturnsByItself((m_state / name).string(), [&] { read = records.Records(); }))
        << "the read waited in the open of a FIFO";
    std::map<std::string, std::pair<std::string, Reading>> expected{{mine, {"mine", Reading::Whole}}};
    if (c.programs)
        expected[name] = {std::string(CRecordFolder::MostBytes, 'x'), Reading::TooLong};
    std::map<std::string, std::pair<std::string, Reading>> got;
    for (const CRecordFolder::CRecord& record : read)
        got[record.m_strName] = {record.m_strText, record.m_eReading};
    EXPECT_EQ(got, expected);
    std::vector<std::string> names;
    for (const auto& [listed, text] : expected)
        names.push_back(listed);
    EXPECT_EQ(records.Names(), names);
    const bool seenInTheRead = SeenSince(watch);

    const int fifoReader =
        c.stand == Stand::Fifo ? ::open((m_state / name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    ASSERT_TRUE(c.stand != Stand::Fifo || fifoReader >= 0) << std::strerror(errno);
    SeenSince(watch);
    EXPECT_EQ(records.Write(name, "over"), c.programs);
    const bool replaced = c.programs && Look(m_state / name) != before;
    EXPECT_TRUE(records.Remove(name));
    const bool seenInTheWrite = SeenSince(watch);
    ::close(watch);
    if (fifoReader >= 0) {
        char byte = 0;
        EXPECT_LE(::read(fifoReader, &byte, 1), 0) << "the write went into the FIFO";
        ::close(fifoReader);
    }

    EXPECT_TRUE(c.programs || !seenInTheRead) << "what is not the program's was opened by the read";
    EXPECT_TRUE(c.programs || !seenInTheWrite) << "what is not the program's was opened by the write";
    if (c.programs) {
        EXPECT_TRUE(replaced);
        EXPECT_EQ(Look(m_state / name), "nothing");
    } else {
        EXPECT_EQ(Look(m_state / name), before);
        EXPECT_EQ(Look(watched), watchedBefore);
    }
    EXPECT_EQ(records.Names(), std::vector<std::string>{mine});
    std::set<std::string> entries{mine};
    if (!c.programs)
        entries.insert(name);
    EXPECT_EQ(StateEntries(), entries) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Entries, RecordFolderStandTest,
                         ::testing::Values(StandCase{"LongRecord", Stand::LongRecord, true},
                                           StandCase{"ForeignName", Stand::ForeignName, false},
                                           StandCase{"LinkToFile", Stand::LinkToFile, false},
                                           StandCase{"Fifo", Stand::Fifo, false},
                                           StandCase{"Folder", Stand::Folder, false},
                                           StandCase{"AnotherUsersFile", Stand::AnotherUsersFile, false}),
                         casenames::CaseName());

// ---- Writing and reading back ----

TEST_F(RecordFolderTest, RecordsWrittenReadBackWholeInNameOrderInAFolderMadeForTheUserAlone)
{
    const fs::path deep = m_state / "deeper" / "VYJ-W58T";
    CRecordFolder records(deep.string());
    std::map<std::string, std::string> written;
    for (const std::string& text : {std::string(), std::string("a line\nand another"), RecordText("full")}) {
        std::string name;
        ASSERT_TRUE(records.Create(text, name));
        written[name] = text;
    }
    const std::string tooLong = RecordText("full") + std::string(CRecordFolder::MostBytes, 'x');
    std::string refused;
    EXPECT_FALSE(records.Create(tooLong, refused)) << "a text that would read as too long is refused";
    EXPECT_FALSE(records.Write(written.begin()->first, tooLong)) << "and so is a rewrite of one";
    EXPECT_EQ(refused, "");

    std::map<std::string, std::string> read;
    for (const CRecordFolder::CRecord& record : records.Records()) {
        EXPECT_EQ(record.m_eReading, Reading::Whole) << record.m_strName;
        read[record.m_strName] = record.m_strText;
    }
    EXPECT_EQ(read, written);
    std::vector<std::string> names;
    for (const auto& [name, text] : written)
        names.push_back(name);
    EXPECT_EQ(records.Names(), names);
    std::set<std::string> entries(names.begin(), names.end());
    EXPECT_EQ(Entries(deep), entries) << "a temporary file was left behind";
    struct stat info{};
    ASSERT_EQ(::stat(deep.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(RecordFolderTest, ARewriteUnderTheSameNameReplacesTheWholeRecord)
{
    CRecordFolder records(m_state.string());
    std::string name;
    ASSERT_TRUE(records.Create(RecordText("long first text"), name));
    ASSERT_TRUE(records.Write(name, "short"));

    const std::vector<CRecordFolder::CRecord> read = records.Records();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].m_strText, "short");
    EXPECT_EQ(read[0].m_eReading, Reading::Whole);
    EXPECT_EQ(StateEntries(), std::set<std::string>{name});
}

TEST_F(RecordFolderTest, NewNamesNeverRepeatAcrossFolderObjectsAndAreRecordNames)
{
    CRecordFolder one(m_state.string());
    CRecordFolder other(m_state.string());
    std::set<std::string> names;
    for (int i = 0; i < 500; ++i) {
        for (CRecordFolder* records : {&one, &other}) {
            const std::string name = records->NewName();
            EXPECT_TRUE(CRecordFolder::IsRecordName(name)) << name;
            names.insert(name);
        }
    }
    EXPECT_EQ(names.size(), 1000u);
}

// The sweep tells a writer's temporary file by the boot, id and start time its name carries, so the
// name must carry what the system says of the process: the boot's id, the process's and the 22nd
// field of its stat.
TEST_F(RecordFolderTest, ANewNameCarriesTheBootTheProcessIdAndTheStartTimeTheSystemGives)
{
    const std::string name = CRecordFolder(m_state.string()).NewName();
    const std::string expected = "record-" + WriterOf(::getpid()) + "-";
    EXPECT_EQ(name.substr(0, expected.size()), expected);
}

// The names a new record and its temporary file would take next, each already taken: a record of a
// copy from before a reboot that had this copy's process id and start time, a temporary file one
// left, a FIFO and a folder. Each stays as it was, and the new record is written beside them.
TEST_F(RecordFolderTest, ANewRecordNeverTakesThePlaceOfWhatStandsUnderItsName)
{
    CRecordFolder records(m_state.string());
    const std::string last = records.NewName();
    const std::string stem = last.substr(0, last.rfind('-') + 1);
    const unsigned long count = std::stoul(last.substr(stem.size()));
    fs::create_directory(m_state);
    std::map<std::string, std::string> planted;
    for (unsigned long next = count + 1; next <= count + 8; ++next) {
        const std::string name = stem + std::to_string(next);
        const std::string record = RecordText("from before the reboot " + std::to_string(next));
        WriteFile(m_state / name, record);
        WriteFile(m_state / ("." + name + ".tmp"), "a temporary file left");
        planted[name] = record;
    }
    const std::string fifo = stem + std::to_string(count + 9);
    const std::string folder = stem + std::to_string(count + 10);
    ASSERT_EQ(::mkfifo((m_state / fifo).c_str(), 0600), 0) << std::strerror(errno);
    fs::create_directory(m_state / folder);
    const int fifoReader = ::open((m_state / fifo).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifoReader, 0) << std::strerror(errno);
    const std::set<std::string> before = Tree(m_state);

    std::string name;
    ASSERT_TRUE(records.Create("the new cut", name)) << "a leftover or a record under a name stopped the write";

    char byte = 0;
    EXPECT_LE(::read(fifoReader, &byte, 1), 0) << "the write went into the FIFO";
    ::close(fifoReader);
    std::set<std::string> after = Tree(m_state);
    std::vector<std::string> lost;
    for (const std::string& stood : before)
        if (after.count(stood) == 0)
            lost.push_back(stood.substr(0, stood.find(' ')));
    EXPECT_EQ(lost, std::vector<std::string>{}) << "what stood under these names was replaced or changed";
    EXPECT_EQ(planted.count(name), 0u) << "the new record went under a planted name: " << name;
    EXPECT_EQ(after.erase(name + " " + Look(m_state / name)), 1u) << "the new record stands beside the others";
    EXPECT_EQ(after.size(), before.size()) << "more than the new record was added";
    std::map<std::string, std::string> read;
    for (const CRecordFolder::CRecord& record : records.Records())
        read[record.m_strName] = record.m_strText;
    EXPECT_EQ(read.count(name) != 0 ? read.at(name) : "nothing", "the new cut");
    EXPECT_EQ(read.size(), planted.size() + 1) << "the records read are the planted ones and the new one";
}

// On a file system without the rename that never replaces (it answers EINVAL), a new record takes a
// second link instead, which never replaces either, and its temporary name goes: what stands under
// the names it takes next stays, and no temporary file is left.
TEST_F(RecordFolderTest, WhereTheRenameThatNeverReplacesIsRefusedANewRecordTakesASecondLink)
{
    CFileCallSeams::RefuseNoReplaceRename(true);
    const int refusedBefore = CFileCallSeams::NoReplaceRefusals();
    CRecordFolder records(m_state.string());
    std::string first;
    ASSERT_TRUE(records.Create("first", first)) << "no record is written without the rename that never replaces";
    const std::string last = records.NewName();
    const std::string stem = last.substr(0, last.rfind('-') + 1);
    const unsigned long count = std::stoul(last.substr(stem.size()));
    std::map<std::string, std::string> standing{{first, "first"}};
    for (unsigned long next = count + 1; next <= count + 4; ++next) {
        standing[stem + std::to_string(next)] = "planted " + std::to_string(next);
        WriteFile(m_state / (stem + std::to_string(next)), standing[stem + std::to_string(next)]);
    }

    std::string name;
    ASSERT_TRUE(records.Create("the new cut", name));
    CFileCallSeams::RefuseNoReplaceRename(false);

    EXPECT_GT(CFileCallSeams::NoReplaceRefusals(), refusedBefore) << "the rename that never replaces was not refused";
    std::vector<std::string> lost;
    for (const auto& [stood, text] : standing)
        if (ReadFile(m_state / stood) != text)
            lost.push_back(stood);
    EXPECT_EQ(lost, std::vector<std::string>{}) << "what stood under these names was replaced or changed";
    EXPECT_EQ(standing.count(name), 0u) << "the new record went under a name taken: " << name;
    EXPECT_EQ(ReadFile(m_state / name), "the new cut");
    std::set<std::string> entries{name};
    for (const auto& [stood, text] : standing)
        entries.insert(stood);
    EXPECT_EQ(StateEntries(), entries) << "a temporary file was left behind";
}

// The run of the record suites the environment asks to refuse the rename that never replaces does
// refuse it, and a run that does not ask leaves it to the system.
TEST_F(RecordFolderTest, TheRenameThatNeverReplacesIsRefusedExactlyWhenTheRunAsks)
{
    const char* asked = std::getenv("VYJ_TEST_REFUSE_NOREPLACE_RENAME");
    const bool refusing = asked && std::string(asked) == "1";
    const int refusedBefore = CFileCallSeams::NoReplaceRefusals();
    std::string name;
    ASSERT_TRUE(CRecordFolder(m_state.string()).Create("a cut", name));
    EXPECT_EQ(CFileCallSeams::NoReplaceRefusals() > refusedBefore, refusing);
}

// A write flushes its temporary file before the rename puts it in place, and the folder after, a
// rewrite as a new record, each step coming in its turn: after a crash of the system the name holds
// the record as it was or as written, whole.
TEST_F(RecordFolderTest, EachWriteFlushesItsTemporaryFileBeforeItsRenameAndTheFolderAfter)
{
    CRecordFolder records(m_state.string());
    std::string name;
    ASSERT_TRUE(records.Create("made", name));
    const std::string folder = fs::canonical(m_state).string();
    const auto noted = [&folder](const std::function<bool()>& write) {
        CRecordFolder::SetStepHook([](Step step) { CFileCallSeams::Note(StepName(step)); });
        CFileCallSeams::Start();
        const bool written = write();
        std::vector<std::string> notes = CFileCallSeams::Stop();
        CRecordFolder::SetStepHook({});
        for (std::string& note : notes) {
            const std::string temporary = note.substr(std::min(note.size(), std::string("fsync ").size() + folder.size() + 1));
            if (note == "fsync " + folder)
                note = "fsync the folder";
            else if (note.starts_with("fsync " + folder + "/") && IsTemporaryName(temporary))
                note = "fsync the temporary file";
        }
        notes.push_back(written ? "written" : "not written");
        return notes;
    };
    const std::vector<std::string> inOrder{"BeforeTemporary",  "TemporaryMade", "fsync the temporary file",
                                           "TemporaryFlushed", "Renamed",       "fsync the folder",
                                           "FolderFlushed",    "written"};
    std::string created;
    EXPECT_EQ(noted([&] { return records.Create("a new record", created); }), inOrder) << "a new record";
    EXPECT_EQ(noted([&] { return records.Write(name, "rewritten"); }), inOrder) << "a rewrite";
    EXPECT_EQ(ReadFile(m_state / name), "rewritten");
}

// A forked child counts on from where its parent's count stood: only its process id tells its
// names apart.
TEST_F(RecordFolderTest, AForkedChildsNameIsNotItsParents)
{
    CNamePipe pipe;
    ASSERT_TRUE(pipe.IsOpen());
    const pid_t child = Child([&] {
        pipe.Tell(CRecordFolder(m_state.string()).NewName());
        return true;
    });
    ASSERT_GT(child, 0);
    const std::string childs = pipe.Heard();
    EXPECT_EQ(Ending(child), "exit 0");
    EXPECT_TRUE(CRecordFolder::IsRecordName(childs)) << childs;
    EXPECT_NE(childs, CRecordFolder(m_state.string()).NewName());
}

struct NameCase
{
    const char* name;
    const char* text;
    bool record;
};

class RecordNameTest : public RecordFolderTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(RecordNameTest, OnlyANameFormedAsTheProgramFormsThemIsARecordName)
{
    const NameCase& c = GetParam();
    std::string text = c.text;
    const std::size_t boot = text.find("{boot}");
    if (boot != std::string::npos)
        text.replace(boot, 6, Boot());
    CRecordFolder records(m_state.string());

    EXPECT_EQ(CRecordFolder::IsRecordName(text), c.record);
    // None of these is this process's own record, which alone it may rewrite: nothing is written,
    // and no folder made.
    EXPECT_FALSE(records.Write(text, "text"));
    EXPECT_EQ(Entries(m_root), std::set<std::string>{});
}

// {boot} stands for this boot's id. A version before named its records without the boot, and those
// are still the program's.
INSTANTIATE_TEST_SUITE_P(
    Names, RecordNameTest,
    ::testing::Values(NameCase{"Formed", "record-{boot}-1-0-0", true},
                      NameCase{"UnknownBoot", "record-00000000000000000000000000000000-1-0-0", true},
                      NameCase{"LargestNumbers", "record-{boot}-2147483647-18446744073709551615-18446744073709551615", true},
                      NameCase{"EarlierForm", "record-1-0-0", true},
                      NameCase{"EarlierFormLargestNumbers", "record-2147483647-18446744073709551615-18446744073709551615",
                               true},
                      NameCase{"Empty", "", false}, NameCase{"PrefixAlone", "record-", false},
                      NameCase{"NoCount", "record-{boot}-1-2", false},
                      NameCase{"EarlierFormNoCount", "record-1-2", false},
                      NameCase{"FivePartsWithBoot", "record-{boot}-1-2-3-4", false},
                      NameCase{"FourNumbers", "record-1-2-3-4", false},
                      NameCase{"BootInCapitals", "record-ABCDEF00000000000000000000000000-1-2-3", false},
                      NameCase{"LeadingZeroInId", "record-{boot}-01-2-3", false},
                      NameCase{"LeadingZeroInStart", "record-{boot}-1-02-3", false},
                      NameCase{"LeadingZeroInCount", "record-{boot}-1-2-03", false},
                      NameCase{"EarlierFormLeadingZero", "record-01-2-3", false},
                      NameCase{"ProcessIdZero", "record-{boot}-0-2-3", false},
                      NameCase{"EarlierFormProcessIdZero", "record-0-2-3", false},
                      NameCase{"ProcessIdPastAnyProcess", "record-{boot}-2147483648-2-3", false},
                      NameCase{"CountPastItsSize", "record-{boot}-1-2-18446744073709551616", false},
                      NameCase{"SignedId", "record-{boot}-+1-2-3", false},
                      NameCase{"NegativeId", "record-{boot}--1-2-3", false},
                      NameCase{"LetterInCount", "record-{boot}-1-2-3x", false},
                      NameCase{"OtherCase", "Record-{boot}-1-2-3", false},
                      NameCase{"SpaceAfter", "record-{boot}-1-2-3 ", false},
                      NameCase{"LineAfter", "record-{boot}-1-2-3\n", false},
                      NameCase{"SpaceBefore", " record-{boot}-1-2-3", false},
                      NameCase{"Hidden", ".record-{boot}-1-2-3", false},
                      NameCase{"TemporaryName", ".record-{boot}-1-2-3.tmp", false},
                      NameCase{"OutOfTheFolder", "../record-{boot}-1-2-3", false},
                      NameCase{"InASubfolder", "sub/record-{boot}-1-2-3", false}),
    casenames::CaseName());

// ---- Where the folder is ----

struct PathCase
{
    const char* name;
    const char* stateHome; // nullptr: unset
    const char* home;      // nullptr: unset
    const char* expected;  // {state}, {home} and {user} stand for the state home, the home set and
                           // the user's home in the user database
};

class RecordFolderPathTest : public ::testing::TestWithParam<PathCase>
{
protected:
    void SetUp() override
    {
        Save("XDG_STATE_HOME", m_stateHome);
        Save("HOME", m_home);
    }
    void TearDown() override
    {
        Restore("XDG_STATE_HOME", m_stateHome);
        Restore("HOME", m_home);
    }

    static void Save(const char* name, std::optional<std::string>& value)
    {
        if (const char* set = std::getenv(name))
            value = set;
    }
    static void Restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    static void Set(const char* name, const char* value)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    std::optional<std::string> m_stateHome;
    std::optional<std::string> m_home;
};

std::string Replaced(std::string text, const std::string& mark, const std::string& by)
{
    const std::size_t at = text.find(mark);
    return at == std::string::npos ? text : text.replace(at, mark.size(), by);
}

TEST_P(RecordFolderPathTest, TheStateHomeWhenSetAbsoluteElseTheHomesStateFolder)
{
    const PathCase& c = GetParam();
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    Set("XDG_STATE_HOME", c.stateHome);
    Set("HOME", c.home);

    std::string expected = Replaced(c.expected, "{state}", c.stateHome ? c.stateHome : "");
    expected = Replaced(expected, "{home}", c.home ? c.home : "");
    expected = Replaced(expected, "{user}", user->pw_dir);
    EXPECT_EQ(CRecordFolder::DefaultPath(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, RecordFolderPathTest,
    ::testing::Values(PathCase{"StateHome", "/st/ate", "/ho/me", "{state}/VYJ-W58T"},
                      PathCase{"RelativeStateHome", "st/ate", "/ho/me", "{home}/.local/state/VYJ-W58T"},
                      PathCase{"EmptyStateHome", "", "/ho/me", "{home}/.local/state/VYJ-W58T"},
                      PathCase{"NoStateHome", nullptr, "/ho/me", "{home}/.local/state/VYJ-W58T"},
                      PathCase{"NoHome", nullptr, nullptr, "{user}/.local/state/VYJ-W58T"}),
    casenames::CaseName());

// ---- A folder that cannot be written ----

enum class Blocked
{
    FileInPlace,
    UnderAFile,
    ReadOnly,
    LinkInPlace,
    AnotherUsersFolder,
};

struct BlockedCase
{
    const char* name;
    Blocked blocked;
    bool listed; // the record already there is listed
};

class RecordFolderBlockedTest : public RecordFolderTest, public ::testing::WithParamInterface<BlockedCase>
{
protected:
    // Makes what stands in the folder's way, a record of the program's kind where there is a
    // folder to hold it; the folder to use.
    fs::path Make(const std::string& record) const
    {
        switch (GetParam().blocked) {
        case Blocked::FileInPlace: WriteFile(m_state, "not a folder"); return m_state;
        case Blocked::UnderAFile: WriteFile(m_state, "not a folder"); return m_state / "VYJ-W58T";
        case Blocked::ReadOnly:
            Folder(m_state, record);
            fs::permissions(m_state, fs::perms::owner_read | fs::perms::owner_exec);
            return m_state;
        case Blocked::LinkInPlace:
            Folder(m_root / "real", record);
            fs::create_directory_symlink(m_root / "real", m_state);
            return m_state;
        case Blocked::AnotherUsersFolder:
            Folder(m_state, record);
            if (::chown(m_state.c_str(), AnotherUser, AnotherUser) != 0)
                ADD_FAILURE() << std::strerror(errno);
            return m_state;
        }
        return m_state;
    }
    static void Folder(const fs::path& path, const std::string& record)
    {
        fs::create_directory(path);
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
        WriteFile(path / record, "kept");
    }
};

TEST_P(RecordFolderBlockedTest, AWriteIsRefusedAndLeavesNothingBehind)
{
    const BlockedCase& c = GetParam();
    if (c.blocked == Blocked::ReadOnly && IsRoot())
        GTEST_SKIP() << "a folder's permission bits do not stop root";
    if (c.blocked == Blocked::AnotherUsersFolder && !IsRoot())
        GTEST_SKIP() << "giving a folder to another user takes root";
    const std::string record = CRecordFolder().NewName();
    CRecordFolder records(Make(record).string());
    const std::set<std::string> before = Tree(m_root);

    std::string created;
    EXPECT_FALSE(records.Create("text", created));
    EXPECT_FALSE(records.Write(record, "text"));

    EXPECT_EQ(Tree(m_root), before);
    EXPECT_EQ(records.Names(), c.listed ? std::vector<std::string>{record} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Folders, RecordFolderBlockedTest,
                         ::testing::Values(BlockedCase{"FileInPlace", Blocked::FileInPlace, false},
                                           BlockedCase{"UnderAFile", Blocked::UnderAFile, false},
                                           BlockedCase{"ReadOnly", Blocked::ReadOnly, true},
                                           BlockedCase{"LinkInPlace", Blocked::LinkInPlace, false},
                                           BlockedCase{"AnotherUsersFolder", Blocked::AnotherUsersFolder, false}),
                         casenames::CaseName());

// ---- A name that changes between the look and the open ----

enum class Swapped
{
    Fifo,
    LinkToFile,
    AnotherUsersFile,
};

struct SwapCase
{
    const char* name;
    Swapped swapped;
};

// The reads a copy makes while the record's name flips.
constexpr int SwapReads = 2000;

class RecordFolderSwapTest : public RecordFolderTest, public ::testing::WithParamInterface<SwapCase>
{
protected:
    // Makes what the record is exchanged with at spare.
    void Make(const fs::path& spare) const
    {
        switch (GetParam().swapped) {
        case Swapped::Fifo: ::mkfifo(spare.c_str(), 0600); break;
        case Swapped::LinkToFile:
            WriteFile(m_root / "target", "elsewhere");
            fs::create_symlink(m_root / "target", spare);
            break;
        case Swapped::AnotherUsersFile:
            WriteFile(spare, "elsewhere");
            if (::chown(spare.c_str(), AnotherUser, AnotherUser) != 0)
                ADD_FAILURE() << std::strerror(errno);
            break;
        }
    }
};

// What the record's name stands for flips between the record and something else as fast as the
// system exchanges them, while a copy reads the folder over and over, so that the flips land
// between a read's look at the name and its open many times: a read that meets the other thing at
// its open neither waits on it nor takes its bytes. A read that waits on the FIFO is seen asleep in
// its open, and its copy is ended then.
TEST_P(RecordFolderSwapTest, ARecordSwappedAfterTheLookIsNeitherWaitedOnNorTakenFromElsewhere)
{
    if (GetParam().swapped == Swapped::AnotherUsersFile && !IsRoot())
        GTEST_SKIP() << "giving a file to another user takes root";
    CRecordFolder records(m_state.string());
    std::string name;
    ASSERT_TRUE(records.Create("mine", name));
    const fs::path record = m_state / name;
    const fs::path spare = m_state / "spare";
    Make(spare);
    if (::renameat2(AT_FDCWD, record.c_str(), AT_FDCWD, spare.c_str(), RENAME_EXCHANGE) != 0)
        GTEST_SKIP() << "the file system exchanges no names: " << std::strerror(errno);

    const pid_t reader = Child([&] {
        for (int read = 0; read < SwapReads; ++read)
            for (const CRecordFolder::CRecord& found : records.Records())
                if (found.m_eReading == Reading::Whole && found.m_strText != "mine")
                    return false;
        return true;
    });
    ASSERT_GT(reader, 0);
    int status = 0;
    bool waited = false;
    while (!waited && ::waitpid(reader, &status, WNOHANG) == 0) {
        ::renameat2(AT_FDCWD, record.c_str(), AT_FDCWD, spare.c_str(), RENAME_EXCHANGE);
        waited = SleepsInOpen(reader);
    }
    if (waited) {
        ::kill(reader, SIGKILL);
        ::waitpid(reader, &status, 0);
    }

    EXPECT_FALSE(waited) << "the reader waited in the open of the FIFO swapped in";
    EXPECT_TRUE(waited || Described(status) == "exit 0")
        << Described(status) << "; exit 1: a read took the bytes of what was swapped in";
}

INSTANTIATE_TEST_SUITE_P(Swaps, RecordFolderSwapTest,
                         ::testing::Values(SwapCase{"Fifo", Swapped::Fifo}, SwapCase{"LinkToFile", Swapped::LinkToFile},
                                           SwapCase{"AnotherUsersFile", Swapped::AnotherUsersFile}),
                         casenames::CaseName());

// ---- Copies at work at once ----

constexpr int Copies = 8;
constexpr int Rounds = 20;

// A barrier the copies meet at before each round, in memory they share.
class CSharedBarrier
{
public:
    explicit CSharedBarrier(unsigned count)
    {
        void* memory = ::mmap(nullptr, sizeof(pthread_barrier_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                              -1, 0);
        if (memory == MAP_FAILED)
            return;
        m_pBarrier = static_cast<pthread_barrier_t*>(memory);
        pthread_barrierattr_t attr;
        ::pthread_barrierattr_init(&attr);
        ::pthread_barrierattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
        ::pthread_barrier_init(m_pBarrier, &attr, count);
        ::pthread_barrierattr_destroy(&attr);
    }
    ~CSharedBarrier()
    {
        if (!m_pBarrier)
            return;
        ::pthread_barrier_destroy(m_pBarrier);
        ::munmap(m_pBarrier, sizeof(pthread_barrier_t));
    }
    CSharedBarrier(const CSharedBarrier&) = delete;
    CSharedBarrier& operator=(const CSharedBarrier&) = delete;

    bool IsValid() const { return m_pBarrier != nullptr; }
    void Meet() const { ::pthread_barrier_wait(m_pBarrier); }

private:
    pthread_barrier_t* m_pBarrier = nullptr;
};

std::string CopyText(int copy, int round)
{
    return RecordText("copy " + std::to_string(copy) + " round " + std::to_string(round));
}

// Each copy writes a record each round, removes the one of the round before every other round, and
// sweeps; the records of the odd rounds are the ones it keeps.
TEST_F(RecordFolderTest, CopiesWritingAndRemovingAtOnceLoseNoneOfEachOthersRecords)
{
    CSharedBarrier barrier(Copies);
    ASSERT_TRUE(barrier.IsValid());
    std::vector<pid_t> children;
    for (int copy = 0; copy < Copies; ++copy) {
        children.push_back(Child([&, copy] {
            CRecordFolder records(m_state.string());
            std::string last;
            bool ok = true;
            for (int round = 0; round < Rounds; ++round) {
                barrier.Meet();
                std::string name;
                ok = records.Create(CopyText(copy, round), name) && ok;
                if (round % 2 == 1)
                    ok = records.Remove(last) && ok;
                records.SweepTemporary();
                last = name;
            }
            return ok;
        }));
        ASSERT_GT(children.back(), 0);
    }
    for (pid_t child : children)
        EXPECT_EQ(Ending(child), "exit 0") << "a copy's write or removal failed";

    std::multiset<std::string> kept;
    for (int copy = 0; copy < Copies; ++copy)
        for (int round = 1; round < Rounds; round += 2)
            kept.insert(CopyText(copy, round));
    std::multiset<std::string> read;
    std::set<std::string> names;
    for (const CRecordFolder::CRecord& record : CRecordFolder(m_state.string()).Records()) {
        EXPECT_EQ(record.m_eReading, Reading::Whole) << record.m_strName;
        read.insert(record.m_strText);
        names.insert(record.m_strName);
    }
    EXPECT_EQ(read, kept);
    EXPECT_EQ(StateEntries(), names) << "a temporary file was left behind";
}

// ---- A copy stopped at a step ----

struct StepCase
{
    const char* name;
    Step step;
};

class RecordFolderStoppedTest : public RecordFolderTest, public ::testing::WithParamInterface<StepCase>
{
};

// While one copy is stopped in its write, another writes its own record and is killed, and the
// sweep runs; the stopped copy then goes on and finishes its write.
TEST_P(RecordFolderStoppedTest, AStoppedWriterNeitherHarmsAnothersRecordNorShowsHalfOfItsOwn)
{
    CNamePipe pipe;
    ASSERT_TRUE(pipe.IsOpen());
    const std::string stoppedText = RecordText("stopped");
    const pid_t stopped = Writer(m_state.string(), stoppedText, GetParam().step, pipe);
    ASSERT_GT(stopped, 0);
    ASSERT_TRUE(StopsByItself(stopped)) << Ending(stopped);

    const std::string killedText = RecordText("killed");
    const pid_t killed = Child([&] {
        std::string name;
        const bool written = CRecordFolder(m_state.string()).Create(killedText, name);
        pipe.Tell(name);
        ::raise(SIGSTOP);
        return written;
    });
    ASSERT_GT(killed, 0);
    const std::string killedName = pipe.Heard();
    ASSERT_TRUE(StopsByItself(killed)) << Ending(killed);
    ::kill(killed, SIGKILL);
    EXPECT_EQ(Ending(killed), "signal " + std::to_string(SIGKILL));
    CRecordFolder records(m_state.string());
    records.SweepTemporary();

    EXPECT_EQ(records.Names(), std::vector<std::string>{killedName}) << "the stopped copy's record shows";
    ::kill(stopped, SIGCONT);
    const std::string stoppedName = pipe.Heard();
    EXPECT_EQ(Ending(stopped), "exit 0");

    std::map<std::string, std::string> read;
    for (const CRecordFolder::CRecord& record : records.Records()) {
        EXPECT_EQ(record.m_eReading, Reading::Whole) << record.m_strName;
        read[record.m_strName] = record.m_strText;
    }
    EXPECT_EQ(read, (std::map<std::string, std::string>{{stoppedName, stoppedText}, {killedName, killedText}}));
    EXPECT_EQ(StateEntries(), (std::set<std::string>{stoppedName, killedName}));
}

INSTANTIATE_TEST_SUITE_P(Steps, RecordFolderStoppedTest,
                         ::testing::Values(StepCase{"BeforeTemporary", Step::BeforeTemporary},
                                           StepCase{"TemporaryMade", Step::TemporaryMade},
                                           StepCase{"TemporaryFlushed", Step::TemporaryFlushed}),
                         casenames::CaseName());

// A copy that writes a record and then rewrites it, stopping at step of the rewrite by the step
// hook; it tells the record's name through pipe before the rewrite ("" when none was written).
pid_t Rewriter(const std::string& folder, const std::string& first, const std::string& second, Step stopAt,
               const CNamePipe& pipe)
{
    return Child([&] {
        CRecordFolder records(folder);
        std::string name;
        const bool written = records.Create(first, name);
        pipe.Tell(name);
        CRecordFolder::SetStepHook([stopAt](Step step) {
            if (step == stopAt)
                ::raise(SIGSTOP);
        });
        return written && records.Write(name, second);
    });
}

// A text told short: its length and how it begins.
std::string Told(const std::string& text)
{
    return std::to_string(text.size()) + " bytes \"" + text.substr(0, 40) + "\"";
}

class RecordFolderRewriteKilledTest : public RecordFolderTest, public ::testing::WithParamInterface<StepCase>
{
};

// A copy killed at any step of its rewrite leaves its record under its name whole, as it was until
// the rename and as rewritten from then on, never empty or in part; the sweep takes what the
// killed copy left.
TEST_P(RecordFolderRewriteKilledTest, LeavesTheRecordWholeAsItWasOrAsRewritten)
{
    CNamePipe pipe;
    ASSERT_TRUE(pipe.IsOpen());
    const std::string before = RecordText("before");
    const std::string after = RecordText("rewritten");
    const pid_t writer = Rewriter(m_state.string(), before, after, GetParam().step, pipe);
    ASSERT_GT(writer, 0);
    const std::string name = pipe.Heard();
    const std::string stop = StopOrEnding(writer);
    if (stop == "stopped") {
        ::kill(writer, SIGKILL);
        EXPECT_EQ(Ending(writer), "signal " + std::to_string(SIGKILL));
    }
    ASSERT_EQ(stop, "stopped") << "the rewrite never came to the step: it is not written as a new record is";
    ASSERT_NE(name, "") << "the first write failed";
    CRecordFolder records(m_state.string());
    records.SweepTemporary();

    const std::vector<CRecordFolder::CRecord> read = records.Records();
    ASSERT_EQ(read.size(), 1u) << "the record went with the rewrite";
    const bool placed = GetParam().step == Step::Renamed || GetParam().step == Step::FolderFlushed;
    EXPECT_EQ(read[0].m_strName, name);
    EXPECT_EQ(read[0].m_eReading, Reading::Whole);
    EXPECT_TRUE(read[0].m_strText == (placed ? after : before))
        << "the record holds " << Told(read[0].m_strText) << " instead of " << Told(placed ? after : before);
    EXPECT_EQ(StateEntries(), std::set<std::string>{name}) << "the killed copy's temporary file stays";
}

INSTANTIATE_TEST_SUITE_P(Steps, RecordFolderRewriteKilledTest,
                         ::testing::Values(StepCase{"BeforeTemporary", Step::BeforeTemporary},
                                           StepCase{"TemporaryMade", Step::TemporaryMade},
                                           StepCase{"TemporaryFlushed", Step::TemporaryFlushed},
                                           StepCase{"Renamed", Step::Renamed},
                                           StepCase{"FolderFlushed", Step::FolderFlushed}),
                         casenames::CaseName());

// Only the process that wrote a record rewrites it: a name whose mark is any other writer's is
// refused, whatever stands under it, and that stays as it was. A forked child is another process.
TEST_F(RecordFolderTest, OnlyItsWriterRewritesARecord)
{
    const std::string pid = std::to_string(::getpid());
    const std::string start = processmarks::StartOf(::getpid());
    const std::map<std::string, std::string> others{
        {"another boot's", "record-" + processmarks::AnotherBoot() + "-" + pid + "-" + start + "-7"},
        {"another start's", "record-" + Boot() + "-" + pid + "-" + std::to_string(std::stoul(start) + 1) + "-7"},
        {"another process's", "record-" + WriterOf(::getppid()) + "-7"},
        {"a gone process's", "record-" + Boot() + "-" + DeadProcess() + "-1-7"},
        {"the earlier form's", "record-" + pid + "-" + start + "-7"},
    };
    fs::create_directory(m_state);
    CRecordFolder records(m_state.string());
    for (const auto& [whose, name] : others) {
        WriteFile(m_state / name, "as it stood");
        EXPECT_FALSE(records.Write(name, "rewritten")) << "a record of " << whose << " mark was rewritten";
        EXPECT_EQ(ReadFile(m_state / name), "as it stood") << whose;
    }

    std::string mine;
    ASSERT_TRUE(records.Create("mine", mine));
    const pid_t child = Child([&] { return !CRecordFolder(m_state.string()).Write(mine, "the child's"); });
    ASSERT_GT(child, 0);
    EXPECT_EQ(Ending(child), "exit 0") << "a forked child rewrote its parent's record";
    EXPECT_EQ(ReadFile(m_state / mine), "mine");
    EXPECT_TRUE(records.Write(mine, "mine again"));
    EXPECT_EQ(ReadFile(m_state / mine), "mine again");
}

// ---- The sweep ----

enum class Leftover
{
    KilledWritersTemp,
    StoppedWritersTemp,
    RenamedStoppedWritersTemp,
    OwnIdOtherStartsTemp,
    OwnIdInAnEarlierBootsTemp,
    EarlierFormGoneWritersTemp,
    EarlierFormLiveWritersTemp,
    GoneWritersRecord,
    NotHidden,
    OtherMark,
    OtherEnding,
    EndingFollowed,
    LinkUnderGoneWritersTemp,
    FifoUnderGoneWritersTemp,
    FolderUnderGoneWritersTemp,
    AnotherUsersTemp,
};

struct SweepCase
{
    const char* name;
    Leftover leftover;
    bool removed;
};

class RecordFolderSweepTest : public RecordFolderTest, public ::testing::WithParamInterface<SweepCase>
{
protected:
    void TearDown() override
    {
        if (m_stopped > 0) {
            ::kill(m_stopped, SIGKILL);
            Ending(m_stopped);
        }
        RecordFolderTest::TearDown();
    }

    // A writer stopped once its temporary file is written, renamed first to renamedTo when one is
    // given, and that file's name.
    std::string StoppedWritersTemp(const std::string& renamedTo = {})
    {
        CNamePipe pipe;
        m_stopped = Writer(m_state.string(), "text", Step::TemporaryFlushed, pipe, renamedTo);
        if (m_stopped <= 0 || !StopsByItself(m_stopped))
            return {};
        for (const std::string& entry : StateEntries())
            if (IsTemporaryName(entry))
                return entry;
        return {};
    }

    // Makes the case's leftover; its name.
    std::string Make()
    {
        const std::string gone = "record-" + Boot() + "-" + DeadProcess() + "-5-0";
        const std::string goneTemp = "." + gone + ".tmp";
        const std::string pid = std::to_string(::getpid());
        const std::string start = processmarks::StartOf(::getpid());
        fs::create_directory(m_state);
        switch (GetParam().leftover) {
        case Leftover::KilledWritersTemp: {
            const std::string temp = StoppedWritersTemp();
            ::kill(m_stopped, SIGKILL);
            Ending(m_stopped);
            m_stopped = 0;
            return temp;
        }
        case Leftover::StoppedWritersTemp: return StoppedWritersTemp();
        case Leftover::RenamedStoppedWritersTemp: return StoppedWritersTemp("w) 1 2 3 4 5");
        case Leftover::OwnIdOtherStartsTemp:
            return File(".record-" + Boot() + "-" + pid + "-" + std::to_string(std::stoul(start) + 1) + "-0.tmp");
        case Leftover::OwnIdInAnEarlierBootsTemp:
            return File(".record-" + processmarks::AnotherBoot() + "-" + pid + "-" + start + "-0.tmp");
        case Leftover::EarlierFormGoneWritersTemp: return File(".record-" + DeadProcess() + "-5-0.tmp");
        case Leftover::EarlierFormLiveWritersTemp: return File(".record-" + pid + "-" + start + "-0.tmp");
        case Leftover::GoneWritersRecord: return File(gone);
        case Leftover::NotHidden: return File(gone + ".tmp");
        case Leftover::OtherMark: return File("~" + gone + ".tmp");
        case Leftover::OtherEnding: return File("." + gone + ".bak");
        case Leftover::EndingFollowed: return File(goneTemp + ".bak");
        case Leftover::LinkUnderGoneWritersTemp:
            WriteFile(m_root / "target", "a file elsewhere");
            fs::create_symlink(m_root / "target", m_state / goneTemp);
            return goneTemp;
        case Leftover::FifoUnderGoneWritersTemp: ::mkfifo((m_state / goneTemp).c_str(), 0600); return goneTemp;
        case Leftover::FolderUnderGoneWritersTemp: fs::create_directory(m_state / goneTemp); return goneTemp;
        case Leftover::AnotherUsersTemp:
            File(goneTemp);
            if (::chown((m_state / goneTemp).c_str(), AnotherUser, AnotherUser) != 0)
                ADD_FAILURE() << std::strerror(errno);
            return goneTemp;
        }
        return {};
    }
    std::string File(const std::string& name) const
    {
        WriteFile(m_state / name, "a whole copy");
        return name;
    }

    pid_t m_stopped = 0;
};

TEST_P(RecordFolderSweepTest, TheSweepRemovesTheTemporaryFilesOfWritersThatAreGoneAndNothingElse)
{
    const SweepCase& c = GetParam();
    if (c.leftover == Leftover::AnotherUsersTemp && !IsRoot())
        GTEST_SKIP() << "giving a file to another user takes root";
    const std::string leftover = Make();
    ASSERT_FALSE(leftover.empty());
    const std::string before = Look(m_state / leftover);
    const std::string targetBefore = Look(m_root / "target");
    CRecordFolder records(m_state.string());

    records.SweepTemporary();

    EXPECT_EQ(Look(m_state / leftover), c.removed ? "nothing" : before) << leftover;
    EXPECT_EQ(Look(m_root / "target"), targetBefore);
    if (m_stopped > 0) {
        ::kill(m_stopped, SIGCONT);
        EXPECT_EQ(Ending(m_stopped), "exit 0") << "the stopped writer could not finish";
        m_stopped = 0;
        ASSERT_EQ(records.Records().size(), 1u);
        EXPECT_EQ(records.Records()[0].m_strText, "text");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, RecordFolderSweepTest,
    ::testing::Values(SweepCase{"KilledWritersTemp", Leftover::KilledWritersTemp, true},
                      SweepCase{"StoppedWritersTemp", Leftover::StoppedWritersTemp, false},
                      SweepCase{"RenamedStoppedWritersTemp", Leftover::RenamedStoppedWritersTemp, false},
                      SweepCase{"OwnIdOtherStartsTemp", Leftover::OwnIdOtherStartsTemp, true},
                      SweepCase{"OwnIdInAnEarlierBootsTemp", Leftover::OwnIdInAnEarlierBootsTemp, true},
                      SweepCase{"EarlierFormGoneWritersTemp", Leftover::EarlierFormGoneWritersTemp, true},
                      SweepCase{"EarlierFormLiveWritersTemp", Leftover::EarlierFormLiveWritersTemp, false},
                      SweepCase{"GoneWritersRecord", Leftover::GoneWritersRecord, false},
                      SweepCase{"NotHidden", Leftover::NotHidden, false},
                      SweepCase{"OtherMark", Leftover::OtherMark, false},
                      SweepCase{"OtherEnding", Leftover::OtherEnding, false},
                      SweepCase{"EndingFollowed", Leftover::EndingFollowed, false},
                      SweepCase{"LinkUnderGoneWritersTemp", Leftover::LinkUnderGoneWritersTemp, false},
                      SweepCase{"FifoUnderGoneWritersTemp", Leftover::FifoUnderGoneWritersTemp, false},
                      SweepCase{"FolderUnderGoneWritersTemp", Leftover::FolderUnderGoneWritersTemp, false},
                      SweepCase{"AnotherUsersTemp", Leftover::AnotherUsersTemp, false}),
    casenames::CaseName());

} // namespace
