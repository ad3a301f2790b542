// The rule for windows another thread may call: the window's pointer is set and cleared under
// DataLock, cleared before the window goes, and the worker calls through it only while holding
// DataLock; the engine's owner is called under the engine's own lock instead, which setting it
// takes as well. Here a worker-like thread keeps calling every such window while the test thread
// keeps replacing and destroying them; a call that reaches a window after its pointer was cleared,
// or a call made without its lock (which ThreadSanitizer reports as a race), fails the test.

#include "link/KTVCommand.h"
#include "link/ProgramState.h"
#include "link/ProgressSink.h"
#include "link/StatusTextSink.h"
#include "platform/MsgTarget.h"
#include "model/DataDefine.h"
#include "model/GlobalsUi.h"
#include "protocol/FrameFormat.h"
#include "protocol/PacketHeader.h"
#include "protocol/SendData.h"
#include "tests/core/CaseNames.h"
#include "tests/core/WaitFor.h"
#include "tests/devicesim/SimIoLink.h"
#include "tests/doubles/HidFakeBackend.h"
#include "tests/doubles/SettingsStoreMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using casenames::PrintTo;
using DataGuard = std::lock_guard<std::recursive_mutex>;

// Calls that reached a window after its pointer had been cleared.
std::atomic<int> LateCalls{0};

// A window of every kind the worker calls. The mark of a cleared window and the position are
// plain on purpose: under the rule every call happens under the lock its pointer is set under,
// so they need no lock of their own. The count only tells the test thread that a call came.
class CDyingWindow : public CMsgTarget, public CProgressSink, public CStatusTextSink
{
public:
    BOOL PostMessage(UINT, WPARAM, LPARAM) override { return Called(); }
    LRESULT SendMessage(UINT, WPARAM, LPARAM) override { return Called(); }
    int GetPos() const override { return m_nPos; }
    void SetPos(int pos) override
    {
        Called();
        m_nPos = pos;
    }
    int GetRangeUpper() const override { return 100; }
    void SetRange(int, int) override {}
    void SetText(const std::string&) override { Called(); }

    std::atomic<int> m_nCalls{0};
    bool m_bCleared = false;

private:
    BOOL Called()
    {
        if (m_bCleared)
            ++LateCalls;
        ++m_nCalls;
        return TRUE;
    }

    int m_nPos = 0;
};

// The link as the worker uses it, with its post to the window TransportViewPtr names in reach.
class CPostingLink : public CSimIoLink
{
public:
    using CSimIoLink::CSimIoLink;
    using CDeviceLink::PostToView;
};

// An acknowledgement of the queued packet: the engine moves the transfer bar on it.
std::vector<BYTE> AckFrame()
{
    const std::unique_ptr<CSendData> ack = FinishPacket(PacketHeader(CMD_ACK, 0, TYPE_SYSTEM, 0, 0));
    return std::vector<BYTE>(ack->GetBuf(), ack->GetBuf() + ack->GetLen());
}

// One window pointer: how a window puts itself there (nullptr: takes itself away).
struct PointerCase
{
    const char* name;
    std::function<void(CKTVCommand& engine, CDyingWindow* window)> place;
};

const PointerCase PointerCases[] = {
    {"ProgressBarPtr", [](CKTVCommand&, CDyingWindow* w) { ProgressBarPtr = w; }},
    {"UpdateProgressPtr", [](CKTVCommand&, CDyingWindow* w) { UpdateProgressPtr = w; }},
    {"CurHexUpTip", [](CKTVCommand&, CDyingWindow* w) { m_pCurHexUpTip = w; }},
    {"EngineOwner", [](CKTVCommand& engine, CDyingWindow* w) { engine.SetOwner(w); }},
    {"TransportViewPtr", [](CKTVCommand&, CDyingWindow* w) { TransportViewPtr = w; }},
};

class WindowPointerRule : public ::testing::TestWithParam<PointerCase>
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        LateCalls = 0;
    }
    void TearDown() override { ResetProgramState(); }

    // What the worker does that reaches each window: a transfer step, the end of an update, a post
    // to the view.
    void WorkerPass()
    {
        auto packet = FinishPacket(PacketHeader(CMD_WRITE, 0, TYPE_SYSTEM, SYS_MODE, SLOT_SIZE));
        packet->SetProgress(1);
        m_link.m_KTVCommand.AddPacket(std::move(packet));
        m_link.m_KTVCommand.ParseBytes(m_ack.data(), static_cast<int>(m_ack.size()));
        m_link.m_KTVCommand.FinishUpdate();
        m_link.PostToView(WM_USER);
    }

    void Place(CDyingWindow* window)
    {
        DataGuard guard(DataLock);
        GetParam().place(m_link.m_KTVCommand, window);
    }

    // Replaces the window once it has been called, then destroys it as a closing window would.
    void ReplaceAfterUse(CDyingWindow* window)
    {
        Place(window);
        ASSERT_TRUE(WaitFor([window] { return window->m_nCalls > 0; }, FactLimitMs));
        {
            DataGuard guard(DataLock);
            GetParam().place(m_link.m_KTVCommand, nullptr);
            window->m_bCleared = true;
        }
        delete window;
    }

    CHidFakeBackend m_backend;
    CSettingsStoreMemory m_store;
    CPostingLink m_link{m_backend, m_store};
    const std::vector<BYTE> m_ack = AckFrame();
};

} // namespace

TEST_P(WindowPointerRule, NoCallReachesAWindowAfterItsPointerIsCleared)
{
    std::atomic<bool> working{true};
    std::thread worker([&] {
        while (working)
            WorkerPass();
    });
    for (int round = 0; round < 50; ++round)
        ReplaceAfterUse(new CDyingWindow);
    working = false;
    worker.join();
    EXPECT_EQ(LateCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowPointerRule, ::testing::ValuesIn(PointerCases), casenames::CaseName());
