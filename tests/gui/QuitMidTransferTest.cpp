// Quitting in the middle of a store to preset 3, on the main form in its frame against the
// simulated device on 127.0.0.1: the main window closed, the exit button, or the system's end
// request. The store is caught in flight by a write the device leaves unanswered (a block, or the
// close that ends the store), so that the link has to reopen and send it again before the store
// can go on. The window stays up, painting, until the store has ended, the device holding the live
// set in preset 3 with its write closed; a device that falls silent there instead lets the program
// end once the link's own limits give it up, and one read afresh has the store closed first.

#include "app/MainFormControls.h"
#include "app/MainFrm.h"
#include "app/TRN470View.h"
#include "link/DeviceLink.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "platform/Messages.h"
#include "platform/ui/Dialog.h"
#include "presets/LoadSaveDlg.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/FormOnSimDevice.h"
#include "tests/gui/MachinePresetHarness.h"
#include "tests/gui/ViewInFrame.h"

#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using casenames::PrintTo;
using presetharness::ClickOn;

constexpr int StoredPreset = 3;
// The store's writes: its open, the preset's name, the two role items, the live name, the current
// preset, the four input blocks and the twelve output blocks, its close.
constexpr int FifthBlockWrite = 11;
constexpr int CloseWrite = 23;
const char UnfinishedStoreText[] = "This did not finish, please do it again:\nStoring to preset 3";

// How the user, or the system, ends the program.
struct QuitCase
{
    const char* name;
    std::function<void(CMainFrame&, CTRN470View&, bool&)> m_quit; // sets the flag once the end came
};

const QuitCase QuitCases[] = {
    {"WindowClosed", [](CMainFrame& frame, CTRN470View&, bool&) { frame.GetSafeHwnd()->close(); }},
    {"ExitButton", [](CMainFrame&, CTRN470View& view, bool&) { view.SendMessage(WM_COMMAND, CTRN470View::IDC_EXIT, 0); }},
    {"EndRequested", [](CMainFrame& frame, CTRN470View&, bool& ended) { frame.CloseThen([&ended] { ended = true; }); }},
};

// What held when the main window went: whether the link was up and the device's store closed.
struct AtClose
{
    bool m_bClosed = false;
    bool m_bLinkUp = false;
    bool m_bStoreClosed = false;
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

class QuitMidStoreRig : protected CFormOnSimDevice, public QObject
{
protected:
    // The form started as CFormOnSimDevice::Start does; a reply lost is taken as lost after
    // lostReplyMs, or after the rig's short wait.
    void StartOnline(int lostReplyMs = 0)
    {
        ASSERT_TRUE(Prepare());
        HoldProgramsSet(m_document.Data());
        SetPresetApart(StoredPreset);
        LanguageName = "English";
        m_pFrame = std::make_unique<CMainFrame>();
        auto view = std::make_unique<CTRN470View>(m_document, m_backend, m_store);
        m_pView = view.get();
        Attach(m_pView->Link(), true);
        DeviceIoLimits limits = QuickLimits();
        if (lostReplyMs != 0)
            limits.m_nNetRecvTimeoutMs = lostReplyMs;
        m_pView->Link().SetIoLimits(limits);
        ASSERT_TRUE(ShowViewInFrame(*m_pFrame, std::move(view)));
        m_pView->SendMessage(WM_AUTO_CONNECT);
        ASSERT_TRUE(WaitFor([this] { return IsOnline(); }));
        m_pFrame->GetSafeHwnd()->installEventFilter(this);
        m_pView->GetSafeHwnd()->installEventFilter(this);
    }

    void Stop()
    {
        EndProgram();
        CDialog::SetModalHook(nullptr);
        Restore();
    }

    // The frame goes as the program's end takes it down.
    void EndProgram()
    {
        if (!m_pFrame)
            return;
        m_pFrame->GetSafeHwnd()->removeEventFilter(this);
        m_pView->GetSafeHwnd()->removeEventFilter(this);
        m_pFrame.reset();
    }

    // The state the moment the main window hides, and the paints it got while a close waited.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_pFrame->GetSafeHwnd() && event->type() == QEvent::Hide && !m_atClose.m_bClosed)
            m_atClose = {true, m_pView->Link().m_bConnected != 0, BracketClosedOn(StoredPreset)};
        if (event->type() == QEvent::Paint && m_pFrame->IsClosePending())
            ++m_nPaintsWhileWaiting;
        return false;
    }

    // The lost write reached the device and went unanswered: the store is in flight.
    bool WriteLeftUnanswered() const
    {
        for (const CSimFrame& frame : m_device.Frames())
            if (frame.m_bLeftUnanswered && frame.m_byCmd == SIM_WRITE)
                return true;
        return false;
    }

    // Quits as the case says while the store is in flight, waits for the window to go and ends.
    bool QuitAndEnd(const QuitCase& quit, int lostWrite, const std::function<void()>& whileInFlight = {})
    {
        m_device.LoseWrite(lostWrite);
        StorePreset(StoredPreset, "Quit3");
        if (!WaitFor([this] { return WriteLeftUnanswered(); }))
            return false;
        if (whileInFlight)
            whileInFlight();
        quit.m_quit(*m_pFrame, *m_pView, m_bEnded);
        const bool closed = WaitFor([this] {
            if (m_pFrame->IsClosePending())
                m_pView->GetSafeHwnd()->update();
            return m_atClose.m_bClosed;
        });
        EndProgram();
        return closed;
    }

    bool m_bEnded = false;
    AtClose m_atClose;
    int m_nPaintsWhileWaiting = 0;
};

// The store cannot end before the link has taken the lost reply as lost: this long, so that the
// quit comes while it is in flight however slowly the window thread gets to it.
constexpr int LostReplyMs = 2000;

class QuitMidStore : public ::testing::TestWithParam<std::tuple<QuitCase, LostWriteCase>>, protected QuitMidStoreRig
{
protected:
    void SetUp() override { StartOnline(LostReplyMs); }
    void TearDown() override { Stop(); }
};

class QuitMidStoreOnAFaultyDevice : public ::testing::TestWithParam<QuitCase>, protected QuitMidStoreRig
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
            GetParam().m_quit(*m_pFrame, *m_pView, m_bEnded);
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

} // namespace
