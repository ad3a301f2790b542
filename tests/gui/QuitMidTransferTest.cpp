// Quitting in the middle of a store to preset 3, on the main form in its frame against the
// simulated device on 127.0.0.1: the main window closed, the exit button, or the system's end
// request. The store is caught in flight by a write the device leaves unanswered (a block, or the
// close that ends the store), so that the link has to reopen and send it again before the store
// can go on. The window stays up, painting, until the store has ended, the device holding the live
// set in preset 3 with its write closed; a device that falls silent there instead lets the program
// end once the link's own limits give it up, and one read afresh has the store closed first. A
// store that cannot finish is told of before the program ends: in the box the user answers after
// a close of the user's, on standard error after the system's, which waits for no answer.

#include "app/MainFrm.h"
#include "app/TRN470View.h"
#include "controls/MessageBox.h"
#include "platform/LogHook.h"
#include "platform/Messages.h"
#include "platform/MessageBoxHook.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/QuitSignal.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/QuitMidStoreRig.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace {

using casenames::PrintTo;
using namespace quitrig;

const char UnfinishedStoreText[] = "This did not finish, please do it again:\nStoring to preset 3";

// How the user, or the system, ends the program. The window is closed as the window system closes
// it, by a close event from outside the program's own handlers.
const QuitCase QuitCases[] = {
    {"WindowClosed", [](CMainFrame& frame, CTRN470View&, bool&) { frame.GetSafeHwnd()->windowHandle()->close(); }},
    {"ExitButton", [](CMainFrame&, CTRN470View& view, bool&) { view.SendMessage(WM_COMMAND, CTRN470View::IDC_EXIT, 0); }},
    {"EndRequested", [](CMainFrame& frame, CTRN470View&, bool& ended) { frame.CloseThen([&ended] { ended = true; }); }},
};

// The write the device leaves unanswered.
struct LostWriteCase
{
    const char* name;
    int m_nWrite;
};

const LostWriteCase LostWrites[] = {
    {"FifthBlockLost", FifthBlockWrite},
    {"CloseLost", CloseWrite},
};

// A reply is taken for lost after this long: the lost write's is waited out once, and the rest of
// the store, that write sent again among it, has as long to be answered on a crowded machine before
// a late reply is taken for a second loss, which would give the store up.
constexpr int LostReplyMs = 2000;

class QuitMidStore : public ::testing::TestWithParam<std::tuple<QuitCase, LostWriteCase>>, protected CQuitMidStoreRig
{
protected:
    void SetUp() override { StartOnline(LostReplyMs); }
    void TearDown() override { Stop(); }
};

class QuitMidStoreOnAFaultyDevice : public ::testing::TestWithParam<QuitCase>, protected CQuitMidStoreRig
{
protected:
    void SetUp() override { StartOnline(); }
    void TearDown() override { Stop(); }
};

// The store goes on to its end through the link's reopening: the window goes only once the device
// has closed the write, and preset 3 is the live set.
TEST_P(QuitMidStore, StoreFinishesBeforeTheProgramEnds)
{
    const auto& [quit, lost] = GetParam();
    ASSERT_TRUE(QuitAndEnd(quit, lost.m_nWrite));
    EXPECT_TRUE(m_atClose.m_bStoreClosed) << "the window went with the store open on the device";
    EXPECT_TRUE(BracketClosedOn(StoredPreset));
    EXPECT_TRUE(DeviceHoldsTheLiveSet(StoredPreset));
    EXPECT_GT(m_nPaintsWhileWaiting, 0) << "the window painted while it waited";
    EXPECT_EQ(m_notices, std::vector<std::string>{});
    if (std::string(quit.name) == "EndRequested") {
        EXPECT_TRUE(m_bEnded);
    }
}

// A device that falls silent with the store in flight does not hold the program: the link's own
// limits give it up, and the program ends then. The window never went with the link up and the
// store open.
TEST_P(QuitMidStoreOnAFaultyDevice, SilentDeviceLetsTheProgramEndWithinTheLinksLimits)
{
    ASSERT_TRUE(QuitAndEnd(GetParam(), FifthBlockWrite, [this] { m_device.Silence(CSimDevice::Always); }))
        << "the program did not end";
    EXPECT_TRUE(!m_atClose.m_bLinkUp || m_atClose.m_bStoreClosed);
    if (std::string(GetParam().name) == "EndRequested") {
        EXPECT_TRUE(m_bEnded);
    }
}

INSTANTIATE_TEST_SUITE_P(Quits, QuitMidStore, ::testing::Combine(::testing::ValuesIn(QuitCases), ::testing::ValuesIn(LostWrites)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });
// The device hangs up at the store's fifth block, as when its network end restarts, and is read
// afresh; the user quits at the notice that the store did not finish, the device's answer to who
// it is held back until then. The program ends only once the store the link dropped is closed.
TEST_P(QuitMidStoreOnAFaultyDevice, StoreDroppedByAFreshReadIsClosedBeforeTheProgramEnds)
{
    SetMessageBoxHandler([this](const std::string& text, UINT, int) {
        m_notices.push_back(text);
        if (text == UnfinishedStoreText) {
            Quit(GetParam());
            m_device.IgnoreRead(-1, -1);
        }
        return IDOK;
    });
    m_device.HangUpAtWrite(FifthBlockWrite);
    m_device.IgnoreRead(CSimDevice::TypeSystem, CSimDevice::ItemTag);
    StorePreset(StoredPreset, "Quit3");
    ASSERT_TRUE(WaitFor([this] { return m_atClose.m_bClosed; }));
    EXPECT_TRUE(m_atClose.m_bStoreClosed) << "the window went with the store open on the device";
    EXPECT_EQ(m_notices, std::vector<std::string>{UnfinishedStoreText});
    if (std::string(GetParam().name) == "EndRequested") {
        EXPECT_TRUE(m_bEnded);
    }
}

INSTANTIATE_TEST_SUITE_P(Quits, QuitMidStoreOnAFaultyDevice, ::testing::ValuesIn(QuitCases), casenames::CaseName());


// How a store in flight ends without finishing: the device leaves its writes unanswered and the
// link gives the store up with a notice of its own first, or the device hangs up in the middle of
// it and is read afresh, the store it left open closed then.
struct UnfinishedCase
{
    const char* name;
    std::function<void(CSimDevice&)> m_fault;
    bool m_bLinkNotice;
};

const UnfinishedCase UnfinishedStores[] = {
    {"GivenUp", [](CSimDevice& device) { device.SilenceWrites(CSimDevice::Always); }, true},
    {"ReadAfresh", [](CSimDevice& device) { device.HangUpAtWrite(FifthBlockWrite); }, false},
};

const char UnfinishedStoreLine[] = "This did not finish, please do it again: Storing to preset 3";

// The program's own boxes, shown modally as the user meets them: each box's text is noted as it
// comes, and while the box of what did not finish is up the test has its turn; any other box is
// left to close itself, or to the program's end.
class RealBoxesRig : protected CQuitMidStoreRig
{
protected:
    void ShowRealBoxes(const std::function<void()>& atUnfinished)
    {
        SetMessageBoxHandler([this](const std::string& text, UINT type, int selector) {
            m_notices.push_back(text);
            return ShowMessageDlg(text, type, selector);
        });
        CDialog::SetModalHook([this, atUnfinished](CDialog& dialog) {
            if (!dynamic_cast<CMessageDlg*>(&dialog))
                return IDCANCEL;
            if (m_notices.back() == UnfinishedStoreText) {
                atUnfinished();
                return IDOK;
            }
            WaitFor([this, &dialog] { return dialog.IsEnded() || m_bEnded; });
            m_bEndedAtOtherBox = m_bEndedAtOtherBox || !dialog.IsEnded();
            return IDOK;
        });
        m_bShowing = true;
        m_oldLog = SetLogHandler([this](const std::string& line) {
            std::lock_guard lock(m_logLock);
            m_log.push_back(line);
        });
    }

    void StopShowing()
    {
        if (m_bShowing)
            SetLogHandler(m_oldLog);
    }

    bool Logged(const std::string& line)
    {
        std::lock_guard lock(m_logLock);
        return std::find(m_log.begin(), m_log.end(), line) != m_log.end();
    }

    bool Told(const std::string& text) const
    {
        return std::find(m_notices.begin(), m_notices.end(), text) != m_notices.end();
    }

    // The store goes out, made to end unfinished, the boxes shown from then on, and the quit comes
    // while the store is in flight.
    void StoreAndQuit(const UnfinishedCase& unfinished, const QuitCase* quit, const std::function<void()>& atUnfinished)
    {
        unfinished.m_fault(m_device);
        StorePreset(StoredPreset, "Quit3");
        ASSERT_TRUE(m_pView->IsWorkInFlight());
        ShowRealBoxes(atUnfinished);
        if (quit)
            Quit(*quit);
    }

    bool m_bShowing = false;
    LogHandler m_oldLog;
    std::mutex m_logLock;
    std::vector<std::string> m_log;
    // Whether the main window was still up as the user answered the box of what did not finish, and
    // whether the program ended while another box was up, before it closed itself.
    bool m_bUpAtAnswer = false;
    bool m_bEndedAtOtherBox = false;
};

class QuitMeetsUnfinishedStore : public ::testing::TestWithParam<std::tuple<QuitCase, UnfinishedCase>>,
                                 protected RealBoxesRig
{
protected:
    void SetUp() override { StartOnline(); }
    void TearDown() override
    {
        StopShowing();
        Stop();
    }
};

// The user who closes the window, or presses the exit button, while the store goes out is shown
// what did not finish before the program ends: the window stays up while the box waits for the
// answer, however long the user takes, and goes once it is given and nothing is left in flight.
// A close asked for by the system shows no box, nor waits for one (the link's own notice is still
// up as it ends): the same text goes on one line to standard error, and the program ends.
TEST_P(QuitMeetsUnfinishedStore, WhatDidNotFinishIsToldBeforeTheProgramEnds)
{
    const auto& [quit, unfinished] = GetParam();
    ASSERT_NO_FATAL_FAILURE(StoreAndQuit(unfinished, &quit, [this] {
        // The user answers late: after the work has ended, every turn of the waiting close due
        // meanwhile has come.
        WaitFor([this] { return !m_pView->IsWorkInFlight(); });
        PumpFor(2 * int(CMainFrame::CloseCheckMs));
        m_bUpAtAnswer = !m_atClose.m_bClosed;
    }));
    ASSERT_TRUE(WaitFor([this] { return m_atClose.m_bClosed; })) << "the program did not end";
    EXPECT_TRUE(!m_atClose.m_bLinkUp || m_atClose.m_bStoreClosed);
    if (std::string(quit.name) == "EndRequested") {
        EXPECT_TRUE(m_bEnded);
        EXPECT_FALSE(Told(UnfinishedStoreText)) << "a box nobody may answer";
        EXPECT_TRUE(Logged(UnfinishedStoreLine));
        EXPECT_EQ(m_bEndedAtOtherBox, unfinished.m_bLinkNotice) << "the end waited for the link's notice to close itself";
    } else {
        EXPECT_TRUE(Told(UnfinishedStoreText));
        EXPECT_TRUE(m_bUpAtAnswer) << "the window went before the user had read what did not finish";
    }
}

INSTANTIATE_TEST_SUITE_P(Quits, QuitMeetsUnfinishedStore,
                         ::testing::Combine(::testing::ValuesIn(QuitCases), ::testing::ValuesIn(UnfinishedStores)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Between the link's own notice and the box that names what did not finish, no box is up for a
// moment, in which the event loop may run a while, as it does when the notice closes itself; the
// close the user asked for comes round then and still waits until the user has been told.
class QuitBetweenTheNotices : public ::testing::TestWithParam<QuitCase>, protected CQuitMidStoreRig
{
protected:
    void SetUp() override { StartOnline(); }
    void TearDown() override { Stop(); }
};

TEST_P(QuitBetweenTheNotices, WaitsUntilWhatDidNotFinishIsTold)
{
    bool upAtTheTelling = false;
    SetMessageBoxHandler([&](const std::string& text, UINT, int) {
        m_notices.push_back(text);
        if (text == UnfinishedStoreText)
            upAtTheTelling = !m_atClose.m_bClosed;
        else
            PumpFor(4 * int(CMainFrame::CloseCheckMs));
        return IDOK;
    });
    m_device.SilenceWrites(CSimDevice::Always);
    StorePreset(StoredPreset, "Quit3");
    ASSERT_TRUE(m_pView->IsWorkInFlight());
    Quit(GetParam());
    ASSERT_TRUE(WaitFor([this] { return m_atClose.m_bClosed; })) << "the program did not end";
    EXPECT_EQ(m_notices, (std::vector<std::string>{"Connection failure!", UnfinishedStoreText}));
    EXPECT_TRUE(upAtTheTelling) << "the window went before the user was told what did not finish";
}

INSTANTIATE_TEST_SUITE_P(UsersQuits, QuitBetweenTheNotices, ::testing::Values(QuitCases[0], QuitCases[1]),
                         casenames::CaseName());

class EndRequestAtTheUnfinishedBox : public ::testing::TestWithParam<UnfinishedCase>, protected RealBoxesRig
{
protected:
    void SetUp() override { StartOnline(); }
    void TearDown() override
    {
        StopShowing();
        Stop();
    }
};

// The box of what did not finish is up, nobody answers it, and the system asks the program to
// end: the program ends without the answer once nothing is left in flight (a store read afresh has
// its bracket closed first), and the text the box showed goes to standard error as well.
TEST_P(EndRequestAtTheUnfinishedBox, EndsWithoutTheAnswer)
{
    ASSERT_NO_FATAL_FAILURE(StoreAndQuit(GetParam(), nullptr, [this] {
        m_pFrame->CloseThen([this] { m_bEnded = true; });
        WaitFor([this] { return m_bEnded; });
    }));
    ASSERT_TRUE(WaitFor([this] { return m_atClose.m_bClosed; })) << "the program did not end";
    EXPECT_TRUE(m_bEnded);
    EXPECT_TRUE(!m_atClose.m_bLinkUp || m_atClose.m_bStoreClosed);
    EXPECT_TRUE(Told(UnfinishedStoreText));
    EXPECT_TRUE(Logged(UnfinishedStoreLine));
}

INSTANTIATE_TEST_SUITE_P(Stores, EndRequestAtTheUnfinishedBox, ::testing::ValuesIn(UnfinishedStores),
                         casenames::CaseName());

// The terminal the program was started from closes while the store goes out: SIGHUP itself, taken
// by a watcher that closes the frame as the program's does. The request stays with the process for
// its life, as the program's handlers do, so the suite keeps a process of its own.
class HangUpMidStore : public ::testing::Test, protected RealBoxesRig
{
protected:
    // Whether signal goes to the handler SIGTERM goes to, which is the program's own.
    static bool TakenAsSigtermIs(int signal)
    {
        struct sigaction term = {};
        struct sigaction other = {};
        return sigaction(SIGTERM, nullptr, &term) == 0 && sigaction(signal, nullptr, &other) == 0 &&
               term.sa_handler != SIG_DFL && term.sa_handler != SIG_IGN && other.sa_handler == term.sa_handler;
    }

    void SetUp() override { StartOnline(); }
    void TearDown() override
    {
        StopShowing();
        Stop();
    }
};

// The close waits until the link has given the store up, and then says on standard error what did
// not finish, as for any end request of the system, rather than let the signal end the process.
TEST_F(HangUpMidStore, ClosesOnceTheStoreEndedAndSaysWhatDidNotFinish)
{
    // The hang-up is the terminal's, which a program started from it has at the system's default,
    // whatever this suite was started with (nohup ignores it).
    ASSERT_NE(std::signal(SIGHUP, SIG_DFL), SIG_ERR);
    CQuitSignal watcher([this] { m_pFrame->CloseThen([this] { m_bEnded = true; }); });
    ASSERT_TRUE(watcher.IsWatching());
    // Raised untaken, the signal would end this process rather than the test.
    ASSERT_TRUE(TakenAsSigtermIs(SIGHUP)) << "the program was ended by SIGHUP: nothing takes it";
    ASSERT_NO_FATAL_FAILURE(StoreAndQuit(UnfinishedStores[0], nullptr, [] {}));

    ASSERT_EQ(::raise(SIGHUP), 0);

    ASSERT_TRUE(WaitFor([this] { return m_atClose.m_bClosed; })) << "the program did not end";
    EXPECT_TRUE(m_bEnded);
    EXPECT_TRUE(!m_atClose.m_bLinkUp || m_atClose.m_bStoreClosed);
    EXPECT_FALSE(Told(UnfinishedStoreText)) << "a box nobody may answer";
    EXPECT_TRUE(Logged(UnfinishedStoreLine));
}

} // namespace
