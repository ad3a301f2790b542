/*
 * Drives the real main frame and view against a simulated device for GUI tests. Prepare starts the
 * simulator and swaps in a message-box handler that records each notice, along with whether the
 * progress dialog was showing. Start builds the frame and view, attaches the view's link and posts
 * the auto-connect message; Restore tears the frame down before giving back the old handler. The
 * remaining helpers read shared link globals and view state, or edit and inspect the simulator's
 * preset images.
 */
#include "tests/gui/FormOnSimDevice.h"

#include "app/DisplayDlg.h"
#include "app/MainFormControls.h"
#include "app/MainFrm.h"
#include "app/TRN470View.h"
#include "link/DeviceLink.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/DataDefine.h"
#include "platform/Messages.h"
#include "platform/ui/Dialog.h"
#include "presets/LoadSaveDlg.h"
#include "presets/SaveDlg.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "tests/gui/MachinePresetHarness.h"
#include "tests/gui/ViewInFrame.h"

#include <QTest>

#include <cstring>
#include <mutex>

CFormOnSimDevice::CFormOnSimDevice() = default;
CFormOnSimDevice::~CFormOnSimDevice() = default;

bool CFormOnSimDevice::Prepare()
{
    // On failure the handler has not been swapped yet, so there is nothing to put back.
    if (!Serve())
        return false;
    // Every box is answered with IDOK at once, so code waiting on it carries on without a user.
    m_oldBox = SetMessageBoxHandler([this](const std::string& text, UINT, int) {
        m_notices.push_back(text);
        m_progressAtNotice.push_back(Progress().IsWindowVisible());
        return IDOK;
    });
    UiChinese = 0;
    return true;
}

// The frame goes while the notices are still caught, so that none it shows as it closes reaches a
// real box.
void CFormOnSimDevice::Restore()
{
    m_pFrame.reset();
    SetMessageBoxHandler(m_oldBox);
}

bool CFormOnSimDevice::Start(bool pingAnswers)
{
    // The language is set before the frame is built. The raw view pointer is kept while ownership
    // passes to the frame, and the link is attached before the auto-connect message is sent.
    LanguageName = m_pLanguage;
    m_pFrame = std::make_unique<CMainFrame>();
    auto view = std::make_unique<CTRN470View>(m_document, m_backend, *m_pSettings);
    m_pView = view.get();
    Attach(m_pView->Link(), pingAnswers);
    if (!ShowViewInFrame(*m_pFrame, std::move(view)))
        return false;
    m_pView->SendMessage(WM_AUTO_CONNECT);
    return true;
}

CDisplayDlg& CFormOnSimDevice::Progress()
{
    return *m_pView->Form().m_pProgressDlg;
}

std::string CFormOnSimDevice::StateText()
{
    return m_pView->Form().m_ShowLink.GetWindowText();
}

bool CFormOnSimDevice::StartOnline()
{
    return Start(true) && WaitFor([this] { return IsOnline(); });
}

void CFormOnSimDevice::EndAsKilled()
{
    // Drops the frame and zeroes the link globals directly, leaving them as if the program had
    // ended.
    m_pFrame.reset();
    InterfaceType = 0;
    OnlineFlag = 0;
    LinkUp = 0;
    TransferActive = 0;
}

bool CFormOnSimDevice::IsOnline()
{
    // All five conditions must hold together: the online flag is 1, no transfer is running, the
    // command queue is empty, the view is enabled and the progress dialog is hidden.
    return OnlineFlag == 1 && TransferActive == 0 && m_pView->Link().m_KTVCommand.GetCount() == 0 &&
           m_pView->IsWindowEnabled() && !Progress().IsWindowVisible();
}

bool CFormOnSimDevice::IsLost()
{
    // Needs at least one caught notice, as well as interface type 0, no connection and no I/O
    // thread.
    return !m_notices.empty() && InterfaceType == 0 && !m_pView->Link().m_bConnected &&
           !m_pView->Link().HasIoThread();
}

std::size_t CFormOnSimDevice::Handshakes() const
{
    return CountFrames([](const CSimFrame& f) {
        return f.m_byCmd == SIM_READ && f.m_byType == TYPE_SYSTEM && f.m_byItem == SYS_HANDSHAKE;
    });
}

void CFormOnSimDevice::HoldReopeningsAfter(int reopenings)
{
    // The threshold is the calls so far plus the reopenings allowed. With 3 calls and reopenings 2
    // it is 5, and IsReopeningHeld turns true once a 6th call is recorded.
    m_nPingsBeforeHold = m_ping.Calls().size() + std::size_t(reopenings);
    m_ping.HoldCallsAfter(reopenings);
}

bool CFormOnSimDevice::IsReopeningHeld() const
{
    return m_ping.Calls().size() > m_nPingsBeforeHold;
}

void CFormOnSimDevice::ReleaseReopenings()
{
    m_ping.Release();
}

void CFormOnSimDevice::StorePreset(int n, const std::string& name, const std::function<void(CSaveDlg&)>& nameAsked)
{
    // The hook must be set before the clicks that open the dialog. It acts only on a CSaveDlg:
    // Ctrl+A selects the old name so that typing replaces it. Preset n is 1-based, hence index
    // n-1.
    CDialog::SetModalHook([name, nameAsked](CDialog& dialog) {
        if (auto* save = dynamic_cast<CSaveDlg*>(&dialog)) {
            if (nameAsked)
                nameAsked(*save);
            QWidget* edit = save->m_editName.GetSafeHwnd();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, QString::fromStdString(name));
            presetharness::ClickOn(save->m_btnOk);
        }
        return IDCANCEL;
    });
    presetharness::ClickOn(m_pView->Form().m_btnPresetSaveMode);
    presetharness::ClickOn(m_pView->Form().m_LoadSaveDlg.m_btnPresets[n - 1]);
}

void CFormOnSimDevice::SetPresetApart(int n)
{
    SimBytes other = m_device.Image(n);
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        other[std::size_t(OutBlockOffset(ch) + OutChannelBlock::GAIN)] ^= 0x55;
    m_device.SetImage(n, other);
}

bool CFormOnSimDevice::BracketClosedOn(int n) const
{
    const SimBytes bracket = m_device.Item(SYS_PRESET_WRITE);
    // The bracket counts as closed when its first byte is 0 and its second byte is the preset
    // number.
    return bracket.size() > 1 && bracket[0] == 0 && bracket[1] == n;
}

std::int16_t CFormOnSimDevice::DeviceGain(int ch) const
{
    // Image 0 holds the device's live settings.
    return GetInt16(m_device.Image(0).data() + OutBlockOffset(ch) + OutChannelBlock::GAIN);
}

bool CFormOnSimDevice::DeviceHoldsTheLiveSet(int preset) const
{
    const SimBytes image = m_device.Image(preset);
    // DataLock is held while ParamImage is read. The first output or music block that differs ends
    // the check with false.
    std::lock_guard lock(DataLock);
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
        if (std::memcmp(image.data() + OutBlockOffset(ch), ParamImage + OutBlockOffset(ch), OutChannelBlock::SIZE))
            return false;
    for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
        if (std::memcmp(image.data() + MusicBlockOffset(i), ParamImage + MusicBlockOffset(i), MusicBlock::SIZE))
            return false;
    return true;
}
