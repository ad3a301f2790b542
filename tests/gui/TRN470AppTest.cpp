// The application object's own rules: the server switches of the command line and the start-up
// language from the locale variables.

#include "app/TRN470App.h"
#include "tests/core/CaseNames.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <vector>

namespace {

using casenames::PrintTo;

// One row of the switch table: name becomes the test's name, m_line is the text after the program,
// and m_expected is the switch it must give.
struct SwitchCase
{
    const char* name;
    const char* m_line;
    ServerSwitch m_expected;
};

class ServerSwitchTest : public ::testing::TestWithParam<SwitchCase>
{
};

TEST_P(ServerSwitchTest, MatchesOnlyTheWholeRestOfTheLine)
{
    // The line is streamed into the failure message, so a failing row shows its input.
    EXPECT_EQ(CTRN470App::MatchServerSwitch(GetParam().m_line), GetParam().m_expected) << GetParam().m_line;
}

// The rows show the rule: a dash or a slash, any letter case, and the word as the last thing on
// the line; a trailing space or a further word means no match, while "--RegServer" matches on its
// second dash.
INSTANTIATE_TEST_SUITE_P(Lines, ServerSwitchTest,
                         ::testing::Values(SwitchCase{"DashRegServer", "-RegServer", ServerSwitch::RegServer},
                                           SwitchCase{"SlashLowerCase", "/regserver", ServerSwitch::RegServer},
                                           SwitchCase{"DashUnregUpperCase", "-UNREGSERVER", ServerSwitch::UnregServer},
                                           SwitchCase{"SlashUnregMixedCase", "/UnRegServer", ServerSwitch::UnregServer},
                                           SwitchCase{"AfterAFileName", "file.qxhs /RegServer", ServerSwitch::RegServer},
                                           SwitchCase{"AfterAnotherSwitch", "-x -RegServer", ServerSwitch::RegServer},
                                           SwitchCase{"FurtherWordNoMatch", "/RegServer now", ServerSwitch::None},
                                           SwitchCase{"TrailingSpaceNoMatch", "-RegServer ", ServerSwitch::None},
                                           SwitchCase{"NoDashNoMatch", "RegServer", ServerSwitch::None},
                                           SwitchCase{"DoubleDashMatchesSecond", "--RegServer", ServerSwitch::RegServer},
                                           SwitchCase{"PartialWordNoMatch", "-Reg", ServerSwitch::None},
                                           SwitchCase{"EmptyLine", "", ServerSwitch::None},
                                           SwitchCase{"SlashAlone", "/", ServerSwitch::None}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) {
                             // Names each instance after its row, so a failure reads by case.
                             return info.param.name;
                         });

TEST(TRN470AppTest, CommandLineJoinsTheArgumentsAfterTheProgram)
{
    // argv[0] is the program and is left out; the remaining arguments are joined with single
    // spaces.
    char program[] = "vyj-w58t";
    char first[] = "/RegServer";
    char second[] = "now";
    char* argv[] = {program, first, second};
    EXPECT_EQ(CTRN470App::CommandLineOf(3, argv), "/RegServer now");
    // With argc 1 only the program is present, so the line is empty.
    EXPECT_EQ(CTRN470App::CommandLineOf(1, argv), "");
}

// The first non-empty of LC_ALL, LC_MESSAGES and LANG decides; only zh_CN is Chinese.
TEST(TRN470AppTest, LocaleLanguageFromTheFirstNonEmptyVariable)
{
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The saved values are restored at the end; a null QByteArray tells an unset variable apart
    // from one set to empty.
    std::vector<QByteArray> saved;
    for (const char* name : names)
        saved.push_back(qgetenv(name));
    // Each row sets all three variables; an empty value is passed over, so the decision falls to
    // the next variable.
    struct
    {
        const char* all;
        const char* messages;
        const char* lang;
        int expected;
    } cases[] = {{"zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8", 1},
                 {"", "zh_CN.GB2312", "en_US.UTF-8", 1},
                 {"", "", "zh_CN", 1},
                 {"en_GB.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", 0},
                 {"", "", "zh_TW.UTF-8", 0},
                 {"", "", "C", 0},
                 {"", "", "", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.all) + "|" + c.messages + "|" + c.lang);
        qputenv("LC_ALL", c.all);
        qputenv("LC_MESSAGES", c.messages);
        qputenv("LANG", c.lang);
        // The en_GB row shows that an earlier variable wins over later Chinese ones; zh_TW and C
        // do not count as Chinese.
        EXPECT_EQ(CTRN470App::LocaleIsChinese(), c.expected);
    }
    // Variables that had no value before are unset again, not left set to empty.
    for (size_t i = 0; i < std::size(names); ++i)
        saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
}

} // namespace
