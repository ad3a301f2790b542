// The mark a writer puts in its files' names: it carries the boot, the process and its start time
// as the system gives them, reads back only as it is formed, and tells a writer that is gone from
// one still at work by one rule: another boot's writer is gone, and in this boot one whose process
// is no more, or whose id another process has taken since. A process renamed to hold parentheses
// and spaces is still known by its start time.

#include "platform/WriterMark.h"
#include "tests/core/CaseNames.h"
#include "tests/core/ProcessMarks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using casenames::PrintTo;
using processmarks::AnotherBoot;
using processmarks::Boot;
using processmarks::DeadProcess;
using processmarks::StartOf;
using processmarks::WriterOf;

// Swaps each occurrence of mark for by, starting the next search just past the inserted text, so a
// replacement that itself holds the mark is never searched again. For example, "{boot}-1" with
// "{boot}" replaced by a 32-digit id gives that id followed by "-1".
std::string Replaced(std::string text, const std::string& mark, const std::string& by)
{
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

// The prefix checked is the writer's part of the mark plus its closing dash, so only what follows
// it may change between calls. A set that ends with 100 distinct entries shows that no mark came
// out twice.
TEST(WriterMarkTest, ANewMarkCarriesTheBootTheProcessAndItsStartAndNeverRepeats)
{
    const std::string writer = WriterOf(::getpid()) + "-";
    // The boot id must have the 32 characters that the parse cases below require, or no mark of
    // this boot could read back.
    ASSERT_EQ(Boot().size(), 32u);
    std::set<std::string> marks;
    for (int i = 0; i < 100; ++i) {
        const std::string mark = CWriterMark::New();
        EXPECT_EQ(mark.substr(0, writer.size()), writer);
        CWriterMark read;
        EXPECT_TRUE(CWriterMark::Parse(mark, read)) << mark;
        marks.insert(mark);
    }
    EXPECT_EQ(marks.size(), 100u);
}

// A forked child counts on from where its parent's count stood: its process id and start time tell
// its marks apart.
TEST(WriterMarkTest, AForkedChildsMarkIsItsOwn)
{
    int fds[2];
    // The child writes its mark into this pipe for the parent to read, and close-on-exec keeps the
    // pipe out of any program started later.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    // This is the parent's mark, made before the fork, and the child's mark must differ from it.
    const std::string parents = CWriterMark::New();
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string mark = CWriterMark::New();
        // The child's exit status reports whether every byte of the mark went into the pipe. It
        // leaves with _exit so that no exit handlers or test teardown from the parent's copy run
        // in it.
        const bool written = ::write(fds[1], mark.data(), mark.size()) == ssize_t(mark.size());
        ::_exit(written ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    ::close(fds[1]);
    std::string childs;
    char buffer[256];
    // Read returns end of file only once every write end is closed. The parent closed its end just
    // above, and the child's end goes when the child exits, so the loop ends.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        childs.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child's mark must start with this boot and the child's own pid, as in "<boot>-<pid>-".
    const std::string writer = Boot() + "-" + std::to_string(child) + "-";
    EXPECT_EQ(childs.substr(0, writer.size()), writer);
    EXPECT_NE(childs, parents);
}

// One Parse input, and whether Parse must accept it.
struct ParseCase
{
    const char* name;
    const char* text; // {boot} stands for this boot's id
    bool mark;
};

class WriterMarkParseTest : public ::testing::TestWithParam<ParseCase>
{
};

// The {boot} placeholder is filled with this machine's boot id before parsing, so the cases built
// on it carry a real boot.
TEST_P(WriterMarkParseTest, OnlyAMarkFormedAsNewFormsThemReadsBack)
{
    const std::string text = Replaced(GetParam().text, "{boot}", Boot());
    CWriterMark writer;
    EXPECT_EQ(CWriterMark::Parse(text, writer), GetParam().mark) << text;
}

// Together the cases fix the form. A mark is a boot of exactly 32 lowercase hexadecimal digits
// with no dashes, then exactly three decimal numbers with no sign, no leading zero and no trailing
// text. The process id runs from 1 to 2147483647, and the start and count run from 0 to
// 18446744073709551615; one past either bound is refused.
INSTANTIATE_TEST_SUITE_P(
    Marks, WriterMarkParseTest,
    ::testing::Values(ParseCase{"Formed", "{boot}-1-0-0", true},
                      ParseCase{"UnknownBoot", "00000000000000000000000000000000-1-2-3", true},
                      ParseCase{"LargestNumbers", "{boot}-2147483647-18446744073709551615-18446744073709551615", true},
                      ParseCase{"Empty", "", false}, ParseCase{"BootAlone", "{boot}", false},
                      ParseCase{"NoCount", "{boot}-1-2", false}, ParseCase{"FiveParts", "{boot}-1-2-3-4", false},
                      ParseCase{"NoBoot", "1-2-3", false},
                      ParseCase{"BootWithItsDashes", "d959cd86-6229-4b5e-977a-025871ed6d8f-1-2-3", false},
                      ParseCase{"BootTooShort", "0000000000000000000000000000000-1-2-3", false},
                      ParseCase{"BootTooLong", "000000000000000000000000000000000-1-2-3", false},
                      ParseCase{"BootInCapitals", "ABCDEF00000000000000000000000000-1-2-3", false},
                      ParseCase{"BootNotHexadecimal", "g0000000000000000000000000000000-1-2-3", false},
                      ParseCase{"LeadingZeroInId", "{boot}-01-2-3", false},
                      ParseCase{"LeadingZeroInStart", "{boot}-1-02-3", false},
                      ParseCase{"LeadingZeroInCount", "{boot}-1-2-03", false},
                      ParseCase{"ProcessIdZero", "{boot}-0-2-3", false},
                      ParseCase{"ProcessIdPastAnyProcess", "{boot}-2147483648-2-3", false},
                      ParseCase{"CountPastItsSize", "{boot}-1-2-18446744073709551616", false},
                      ParseCase{"SignedId", "{boot}-+1-2-3", false}, ParseCase{"NegativeId", "{boot}--1-2-3", false},
                      ParseCase{"LetterInCount", "{boot}-1-2-3x", false},
                      ParseCase{"SpaceAfter", "{boot}-1-2-3 ", false}),
    casenames::CaseName());

// One stat line, whether a start time must be read from it, and if so which value.
struct StatCase
{
    const char* name;
    const char* text;
    bool read;
    unsigned long start;
};

class WriterMarkStatTest : public ::testing::TestWithParam<StatCase>
{
};

// Fields 3 to 21 of a stat, then the start time and what follows it.
constexpr char Fields[] = "S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 ";

// Once {fields} is replaced by its 19 tokens, the token after it is the 22nd field. The cases
// whose name holds ") " pass only when counting starts at the last closing parenthesis.
TEST_P(WriterMarkStatTest, TheStartTimeIsTheTwentySecondFieldCountedFromTheLastParenthesis)
{
    const StatCase& c = GetParam();
    const std::string text = Replaced(c.text, "{fields}", Fields);
    unsigned long start = 0;
    ASSERT_EQ(CWriterMark::StartTimeIn(text, start), c.read) << text;
    if (c.read) {
        // The value is compared only when the read succeeds, since a failed read leaves start with
        // no meaning.
        EXPECT_EQ(start, c.start);
    }
}

// In NameWithParenthesisAndSpace, counting from the first ")" would take "1", "2" and "3)" as
// fields 3 to 5 and put "S" at field 6. Field 22 would then be 16 instead of 777.
INSTANTIATE_TEST_SUITE_P(
    Stats, WriterMarkStatTest,
    ::testing::Values(StatCase{"PlainName", "4242 (vyj-w58t) {fields}987654 4096 100\n", true, 987654},
                      StatCase{"StartLast", "4242 (vyj-w58t) {fields}987654\n", true, 987654},
                      StatCase{"NameWithSpaces", "4242 (a b c) {fields}555 4096\n", true, 555},
                      StatCase{"NameWithParenthesisAndSpace", "4242 (w) 1 2 3) {fields}777 4096\n", true, 777},
                      StatCase{"NameOfParentheses", "4242 ()) (() {fields}31 4096\n", true, 31},
                      StatCase{"NoParenthesis", "4242 vyj-w58t {fields}987654 4096\n", false, 0},
                      StatCase{"TooFewFields", "4242 (vyj-w58t) S 1 2 3\n", false, 0},
                      StatCase{"StartNotANumber", "4242 (vyj-w58t) {fields}x87654 4096\n", false, 0},
                      StatCase{"Empty", "", false, 0}),
    casenames::CaseName());

// ---- Gone or not ----

// A child of the test that waits, renamed as the case asks, until the test lets it go.
class CWaitingChild
{
public:
    // The child's name once it is told to take it ("" keeps the test's name).
    explicit CWaitingChild(std::string name)
    {
        // If either pipe or the fork fails, m_pid is left at -1 and the test's check on Pid
        // catches it. Pipe ends that were already opened are still closed by the destructor.
        if (::pipe2(m_go, O_CLOEXEC) != 0 || ::pipe2(m_ready, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only the test's end of the pipe keeps the child waiting: its close lets it go.
            ::close(m_go[1]);
            ::close(m_ready[0]);
            char byte = 0;
            // The first byte from the test is the cue to take the name. If this read fails because
            // the test closed its end first, the child does not rename, and its second read below
            // returns at once.
            if (::read(m_go[0], &byte, 1) == 1 && !name.empty())
                ::prctl(PR_SET_NAME, name.c_str());
            // The ready byte is written whether or not a name was given, so Rename returns in
            // every case once the child is past the rename.
            [[maybe_unused]] const ssize_t told = ::write(m_ready[1], &byte, 1);
            ::read(m_go[0], &byte, 1);
            ::_exit(0);
        }
    }
    // Closing the test's ends first is what releases the child from its second read. SIGCONT then
    // lets a stopped child run far enough to see that, and waitpid reaps it. Waiting before the
    // closes would block for good.
    ~CWaitingChild()
    {
        for (int fd : {m_go[0], m_go[1], m_ready[0], m_ready[1]})
            if (fd >= 0)
                ::close(fd);
        // There is no child to release when the pipes or the fork failed.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGCONT);
        ::waitpid(m_pid, nullptr, 0);
    }
    // A copy would close the same descriptors and wait on the same child twice.
    CWaitingChild(const CWaitingChild&) = delete;
    CWaitingChild& operator=(const CWaitingChild&) = delete;

    pid_t Pid() const { return m_pid; }
    // The child renamed, and waiting.
    bool Rename()
    {
        // Sends the go byte, then blocks until the child's ready byte arrives, so the new name is
        // in place before the test reads the child's state.
        char byte = 0;
        return ::write(m_go[1], &byte, 1) == 1 && ::read(m_ready[0], &byte, 1) == 1;
    }

private:
    // m_go carries bytes from the test to the child and m_ready carries them back; -1 marks an end
    // that was never opened.
    int m_go[2] = {-1, -1};
    int m_ready[2] = {-1, -1};
    pid_t m_pid = -1;
};

// Says whose mark a case builds: the test's own process, a process that is gone, or the waiting
// child, each with the boot and start that the enumerator's name gives.
enum class Writer
{
    Own,
    OwnInAnotherBoot,
    OwnIdAnotherStart,
    OwnWithUnknownBoot,
    Dead,
    DeadInAnotherBoot,
    Child,
    ChildNamedWithParentheses,
    ChildStopped,
};

struct GoneCase
{
    const char* name;
    Writer writer;
    bool gone;
};

class WriterMarkGoneTest : public ::testing::TestWithParam<GoneCase>
{
};

TEST_P(WriterMarkGoneTest, AWriterIsGoneInAnotherBootOrWhenItsProcessIsNoMore)
{
    const GoneCase& c = GetParam();
    const unsigned long ownStart = std::stoul(StartOf(::getpid()));
    const unsigned long pid = unsigned(::getpid());
    const bool isChild = c.writer == Writer::Child || c.writer == Writer::ChildNamedWithParentheses ||
                         c.writer == Writer::ChildStopped;
    // A child is forked in every case, so each case runs the same setup. Only the parentheses case
    // renames it, to a name holding ") " and digits that could pass for stat fields.
    CWaitingChild child(c.writer == Writer::ChildNamedWithParentheses ? "w) 1 2 3 4 5" : "");
    ASSERT_GT(child.Pid(), 0);
    // The start time is read before the rename and must not change with it, so IsGone has to find
    // it past the new name.
    const unsigned long childStart = std::stoul(StartOf(child.Pid()));
    ASSERT_TRUE(child.Rename());
    // A stopped child still exists, so it must not count as gone. waitpid with WUNTRACED confirms
    // the stop before the mark is judged.
    if (c.writer == Writer::ChildStopped) {
        ASSERT_EQ(::kill(child.Pid(), SIGSTOP), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child.Pid(), &status, WUNTRACED), child.Pid());
        ASSERT_TRUE(WIFSTOPPED(status));
    }
    CWriterMark writer;
    switch (c.writer) {
    case Writer::Own: writer = CWriterMark(Boot(), pid, ownStart); break;
    case Writer::OwnInAnotherBoot: writer = CWriterMark(AnotherBoot(), pid, ownStart); break;
    // The same process id with a different start stands for an id that another process has taken
    // over.
    case Writer::OwnIdAnotherStart: writer = CWriterMark(Boot(), pid, ownStart + 1); break;
    case Writer::OwnWithUnknownBoot: writer = CWriterMark(std::string(CWriterMark::UnknownBoot), pid, ownStart); break;
    // A process id that no process holds now, used here in this boot and in the next case in
    // another boot.
    case Writer::Dead: writer = CWriterMark(Boot(), std::stoul(DeadProcess()), 5); break;
    case Writer::DeadInAnotherBoot: writer = CWriterMark(AnotherBoot(), std::stoul(DeadProcess()), 5); break;
    case Writer::Child:
    case Writer::ChildNamedWithParentheses:
    case Writer::ChildStopped: writer = CWriterMark(Boot(), unsigned(child.Pid()), childStart); break;
    }

    EXPECT_EQ(writer.IsGone(), c.gone);
    // The child's comm must show the name it was given, which proves the parentheses case reached
    // IsGone with that name. The other children keep the test's own name, inherited through fork.
    if (isChild) {
        EXPECT_EQ(processmarks::ReadText("/proc/" + std::to_string(child.Pid()) + "/comm"),
                  c.writer == Writer::ChildNamedWithParentheses ? "w) 1 2 3 4 5\n" : processmarks::ReadText("/proc/self/comm"));
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterMarkGoneTest,
                         ::testing::Values(GoneCase{"Own", Writer::Own, false},
                                           GoneCase{"OwnInAnotherBoot", Writer::OwnInAnotherBoot, true},
                                           GoneCase{"OwnIdAnotherStart", Writer::OwnIdAnotherStart, true},
                                           GoneCase{"OwnWithUnknownBoot", Writer::OwnWithUnknownBoot, false},
                                           GoneCase{"Dead", Writer::Dead, true},
                                           GoneCase{"DeadInAnotherBoot", Writer::DeadInAnotherBoot, true},
                                           GoneCase{"Child", Writer::Child, false},
                                           GoneCase{"ChildNamedWithParentheses", Writer::ChildNamedWithParentheses, false},
                                           GoneCase{"ChildStopped", Writer::ChildStopped, false}),
                         casenames::CaseName());

} // namespace
