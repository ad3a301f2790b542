/*
 * Runs the program with its view connected to a simulated device and starts a preset store. The
 * device is made to leave a write unanswered and the link's reopening is held; the rig then quits
 * by the given means and records what held when the frame was hidden. The event filter on the
 * frame and the view takes that closing snapshot and counts paints between the quit and the close.
 * EndProgram removes the filter before the frame is destroyed.
 */
#include "tests/gui/QuitMidStoreRig.h"

#include "app/MainFrm.h"
#include "app/TRN470View.h"
#include "link/DeviceLink.h"
#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "platform/ui/Dialog.h"
#include "protocol/FrameFormat.h"
#include "tests/gui/ViewInFrame.h"

#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

using quitrig::StoredPreset;

void CQuitMidStoreRig::StartOnline(int lostReplyMs)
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
    // Zero keeps the receive timeout of the quick limits; any other value replaces it.
    if (lostReplyMs != 0)
        limits.m_nNetRecvTimeoutMs = lostReplyMs;
    m_pView->Link().SetIoLimits(limits);
    ASSERT_TRUE(ShowViewInFrame(*m_pFrame, std::move(view)));
    m_pView->SendMessage(WM_AUTO_CONNECT);
    ASSERT_TRUE(WaitFor([this] { return IsOnline(); }));
    // The filters go on only once the link is online. EndProgram takes them off before the frame
    // goes, because eventFilter reads m_pFrame and m_pView.
    m_pFrame->GetSafeHwnd()->installEventFilter(this);
    m_pView->GetSafeHwnd()->installEventFilter(this);
}

void CQuitMidStoreRig::Stop()
{
    EndProgram();
    CDialog::SetModalHook(nullptr);
    Restore();
}

void CQuitMidStoreRig::EndProgram()
{
    // This returns at once when the frame is already gone, so Stop can still run after QuitAndEnd.
    if (!m_pFrame)
        return;
    m_pFrame->GetSafeHwnd()->removeEventFilter(this);
    m_pView->GetSafeHwnd()->removeEventFilter(this);
    m_pFrame.reset();
}

bool CQuitMidStoreRig::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first Hide of the frame is recorded, with the link's connected state and the stored
    // preset's bracket state at that moment.
    if (watched == m_pFrame->GetSafeHwnd() && event->type() == QEvent::Hide && !m_atClose.m_bClosed)
        m_atClose = {true, m_pView->Link().m_bConnected != 0, BracketClosedOn(StoredPreset)};
    if (event->type() == QEvent::Paint && m_bQuit && !m_atClose.m_bClosed)
        ++m_nPaintsWhileWaiting;
    return false;
}

void CQuitMidStoreRig::Quit(const quitrig::QuitCase& quit)
{
    m_bQuit = true;
    quit.m_quit(*m_pFrame, *m_pView, m_bEnded);
}

bool CQuitMidStoreRig::WriteLeftUnanswered() const
{
    for (const CSimFrame& frame : m_device.Frames())
        if (frame.m_bLeftUnanswered && frame.m_byCmd == SIM_WRITE)
            return true;
    return false;
}

// The link's reopening to send the lost write again is held until the quit has been made, so that
// the store is still in flight then however slowly the machine runs.
bool CQuitMidStoreRig::QuitAndEnd(const quitrig::QuitCase& quit, int lostWrite, const std::function<void()>& whileInFlight)
{
    m_device.LoseWrite(lostWrite);
    HoldReopeningsAfter(0);
    StorePreset(StoredPreset, "Quit3");
    // The store counts as in flight only when both hold: a write has been left unanswered and the
    // reopening is being held.
    if (!WaitFor([this] { return WriteLeftUnanswered() && IsReopeningHeld(); }))
        return false;
    if (whileInFlight)
        whileInFlight();
    Quit(quit);
    ReleaseReopenings();
    const bool closed = WaitFor([this] {
        // Each poll asks the view to repaint, so paints made while waiting for the close reach the
        // counter.
        m_pView->GetSafeHwnd()->update();
        return m_atClose.m_bClosed;
    });
    EndProgram();
    return closed;
}
