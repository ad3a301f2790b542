// The output page's EQ reset on the main form against the simulated device on 127.0.0.1, as the user
// meets it: the question is asked at every click of the button, and a reset the device stops in
// the middle of (at its mute, its first block or its sounding again, as a device stopped once that
// packet reached it) is told of as unfinished when the link is given up, while a close asked for
// meanwhile waits: the user's until the box has told, the system's with the same words on one line
// of standard error.

#include "app/MainFrm.h"
#include "app/MainFormControls.h"
#include "app/TRN470View.h"
#include "controls/MessageBox.h"
#include "controls/XPButton.h"
#include "model/DataDefine.h"
#include "model/GlobalsUi.h"
#include "pages/output/OutBandColumns.h"
#include "platform/LogHook.h"
#include "platform/MessageBoxHook.h"
#include "platform/ui/Dialog.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/MachinePresetHarness.h"
#include "tests/gui/QuitMidStoreRig.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace {

using casenames::PrintTo;

// The channel the output page shows, whose block the reset writes.
constexpr int Channel = 0;

const char ResetQuestion[] = "Whether the reset All EQ?";
const char UnfinishedResetText[] = "This did not finish, please do it again:\nResetting the outputs' EQ frequencies";
const char UnfinishedResetLine[] = "This did not finish, please do it again: Resetting the outputs' EQ frequencies";

// The reset's packets: the outputs silenced, the current channel's block, the outputs sounding again.
bool IsSwitchWrite(const CSimFrame& f, bool on)
{
    return f.m_byCmd == SIM_WRITE && f.m_byType == TYPE_SYSTEM && f.m_byItem == SYS_ADVANCED &&
           f.m_payload.size() > std::size_t(SYSTEM_MASTER_SWITCH) && (f.m_payload[SYSTEM_MASTER_SWITCH] != 0) == on;
}

bool IsBlockWrite(const CSimFrame& f)
{
    return f.m_byCmd == SIM_WRITE && f.m_byPreset == 0 && f.m_byType == TYPE_OUTPUT && f.m_byItem == Channel &&
           f.m_payload.size() > std::size_t(SLOT_SIZE);
}

class EqResetOnDevice : protected CQuitMidStoreRig
{
protected:
    // The user clicks the page's EQ Reset; the question, asked in the program's own box, is
    // answered with the box's own button, as on screen.
    void ClickEqReset(bool yes)
    {
        CDialog::SetModalHook([this, yes](CDialog& dialog) {
            if (auto* box = dynamic_cast<CMessageDlg*>(&dialog)) {
                m_questions.push_back(box->GetTextControl().GetWindowText());
                presetharness::ClickOn(yes ? box->GetOkButton() : box->GetCancelButton());
            }
            return IDCANCEL;
        });
        presetharness::ClickOn(m_pView->Form().m_OutputDlg.Bands().m_btnEqReset);
        CDialog::SetModalHook(nullptr);
    }

    std::vector<std::string> m_questions;
};

class EqResetQuestion : public ::testing::Test, protected EqResetOnDevice
{
protected:
    void SetUp() override
    {
        StartOnline();
        ASSERT_EQ(CurOutChannel, Channel);
    }
    void TearDown() override { Stop(); }
};

// Click, Yes, click again: each click asks before anything is sent, a reset done on the device or
// not, and No leaves the device alone.
TEST_F(EqResetQuestion, IsAskedAtEveryClick)
{
    for (std::size_t reset = 1; reset <= 2; ++reset) {
        ClickEqReset(true);
        ASSERT_EQ(m_questions, std::vector<std::string>(reset, ResetQuestion)) << "questions by click " << reset;
        ASSERT_TRUE(WaitFor([&] { return CountFrames(IsBlockWrite) == reset && !m_pView->IsWorkInFlight(); }))
            << "reset " << reset << " done: " << CountFrames(IsBlockWrite) << " block writes, work in flight "
            << m_pView->IsWorkInFlight();
    }
    ClickEqReset(false);
    EXPECT_EQ(m_questions, std::vector<std::string>(3, ResetQuestion));
    EXPECT_FALSE(m_pView->IsWorkInFlight()) << "No starts no reset";
}

// Where the device stops: once the packet has reached it, nothing more is answered.
struct CutCase
{
    const char* name;
    CSimDevice::FrameMatch m_stopAt;
};

const CutCase Cuts[] = {
    {"AtItsMute", [](const CSimFrame& f) { return IsSwitchWrite(f, false); }},
    {"AtItsFirstBlock", IsBlockWrite},
    {"AtItsSounding", [](const CSimFrame& f) { return IsSwitchWrite(f, true); }},
};

// How the program is ended while the reset is in flight: the user closes the window as the window
// system does, or the system asks the program to end.
struct EndCase
{
    const char* name;
    bool m_bUsers;
};

const EndCase Ends[] = {{"WindowClosed", true}, {"EndRequested", false}};

class EqResetCut : public ::testing::TestWithParam<std::tuple<CutCase, EndCase>>, protected EqResetOnDevice
{
protected:
    void SetUp() override
    {
        StartOnline();
        ASSERT_EQ(CurOutChannel, Channel);
        m_oldLog = SetLogHandler([this](const std::string& line) {
            std::lock_guard lock(m_logLock);
            m_log.push_back(line);
        });
        SetMessageBoxHandler([this](const std::string& text, UINT, int) {
            m_notices.push_back(text);
            if (text == UnfinishedResetText)
                m_bUpAtTelling = !m_atClose.m_bClosed;
            return IDOK;
        });
    }

    void TearDown() override
    {
        Stop();
        SetLogHandler(m_oldLog);
    }

    bool Logged(const std::string& line)
    {
        std::lock_guard lock(m_logLock);
        return std::find(m_log.begin(), m_log.end(), line) != m_log.end();
    }

    void End(const EndCase& end)
    {
        m_bQuit = true;
        if (end.m_bUsers)
            m_pFrame->GetSafeHwnd()->windowHandle()->close();
        else
            m_pFrame->CloseThen([this] { m_bEnded = true; });
    }

    LogHandler m_oldLog;
    std::mutex m_logLock;
    std::vector<std::string> m_log;
    bool m_bUpAtTelling = false;
};

// The link's reopening to send the packet again is held until the end has been asked for, so that
// the reset is still in flight then however slowly the machine runs.
TEST_P(EqResetCut, IsToldAndACloseWaitsForIt)
{
    const auto& [cut, end] = GetParam();
    m_device.SilenceFromWrite(cut.m_stopAt);
    HoldReopeningsAfter(0);
    ClickEqReset(true);
    ASSERT_EQ(m_questions, std::vector<std::string>{ResetQuestion});
    const CSimDevice::FrameMatch stopAt = cut.m_stopAt;
    ASSERT_TRUE(WaitFor([&] { return CountFrames(stopAt) > 0 && IsReopeningHeld(); }))
        << "the reset reached the packet and the link is being reopened";
    ASSERT_TRUE(m_pView->IsWorkInFlight()) << "the reset is in flight";

    End(end);
    ReleaseReopenings();
    ASSERT_TRUE(WaitFor([this] { return m_atClose.m_bClosed; })) << "the program did not end";
    EXPECT_FALSE(m_atClose.m_bLinkUp) << "the window went while the link still ran the reset";
    if (end.m_bUsers) {
        EXPECT_EQ(m_notices, (std::vector<std::string>{"Connection failure!", UnfinishedResetText}));
        EXPECT_TRUE(m_bUpAtTelling) << "the window went before the user was told";
    } else {
        EXPECT_TRUE(m_bEnded);
        EXPECT_EQ(std::count(m_notices.begin(), m_notices.end(), UnfinishedResetText), 0) << "a box nobody may answer";
        EXPECT_TRUE(Logged(UnfinishedResetLine));
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, EqResetCut, ::testing::Combine(::testing::ValuesIn(Cuts), ::testing::ValuesIn(Ends)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
