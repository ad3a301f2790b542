#include "link/FirmwareTransfer.h"

#include "link/FirmwareLink.h"
#include "link/KTVCommand.h"
#include "link/Net_Socket.h"
#include "link/StatusTextSink.h"
#include "link/DeviceLink.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "platform/HidHandle.h"
#include "platform/Messages.h"
#include "platform/MsgTarget.h"
#include "protocol/FirmwareFile.h"
#include "protocol/FirmwareFrames.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"

#include <algorithm>

std::atomic<int> LastUpdateStep{0};

namespace {

constexpr TextPair UsbLinkText{"连接Usb", "Connected Usb"};
constexpr TextPair NetLinkText{"连接网络", "Connected NetWork"};
constexpr TextPair ErasingText{"擦除中......", "Erasing......"};

// The longest single wait, so that quit is seen soon whatever the step's limit.
constexpr int WaitSliceMs = 50;
// The reply's item byte in an input report (report number, then the frame).
constexpr int ReportItemByte = 1 + FRAME_ITEM;

// The preamble report: the pair over bytes 1-64, the report number 0.
void FillPreambleReport(BYTE* report)
{
    report[0] = 0;
    for (int i = 1; i < HidReportBytes; i += 2)
    {
        report[i] = PreambleBytes[0];
        report[i + 1] = PreambleBytes[1];
    }
}

} // namespace

CFirmwareTransfer::CFirmwareTransfer(CFirmwareLink& link) : m_link(link)
{
}

CFirmwareTransfer::~CFirmwareTransfer() = default;

void CFirmwareTransfer::Begin(const CFirmwareFile& file)
{
    std::lock_guard lock(m_framesLock);
    m_pFrames = std::make_unique<CFirmwareFrames>(file);
    m_nUpdateStep = 0;
    LastUpdateStep = 0;
}

void CFirmwareTransfer::End()
{
    std::lock_guard lock(m_framesLock);
    m_pFrames.reset();
}

void CFirmwareTransfer::SetLimits(const FirmwareLimits& limits)
{
    m_limits = limits;
}

// ---- Shared pieces ----

void CFirmwareTransfer::StartExchange()
{
    m_start = Clock::now();
}

long long CFirmwareTransfer::MsSinceStart() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
}

// With nothing queued the next group is built; when the update has been sent there is none, and
// the worker idles until the view ends the update.
std::shared_ptr<CSendData> CFirmwareTransfer::TakeHeadFrame()
{
    CKTVCommand& engine = m_link.Engine();
    if (engine.GetCount() == 0)
    {
        std::lock_guard lock(m_framesLock);
        if (m_pFrames)
            for (std::unique_ptr<CSendData>& frame : m_pFrames->NextGroup())
                engine.AddPacket(std::move(frame));
    }
    std::shared_ptr<CSendData> head = engine.GetHead();
    if (!head)
    {
        m_link.Pause(m_limits.m_nNoFramePauseMs);
        return nullptr;
    }
    m_nUpdateStep = head->GetStepCode();
    LastUpdateStep = head->GetStepCode();
    return head;
}

// The attempt after the last allowed one reports the link lost, once; the worker then sleeps
// until the view stops it, instead of reporting again on every pass.
BOOL CFirmwareTransfer::CountAttempt(CSendData& frame)
{
    const int limit = frame.GetStepCode() == STEP_DSP_REQUEST_INFO ? EraseSendLimit : UpdateSendLimit;
    const int tries = frame.GetTries() + 1;
    frame.SetTries(tries);
    if (tries <= limit)
        return TRUE;
    if (tries == limit + 1)
        SuspendAndReportLost();
    return FALSE;
}

int CFirmwareTransfer::UsbLimitMs(int step) const
{
    switch (step)
    {
    case STEP_HEX_APPLY: return m_limits.m_nUsbApplyMs;
    case STEP_HEX_START: return m_limits.m_nUsbStartMs;
    case STEP_HEX_DATA: return m_limits.m_nUsbDataMs;
    case STEP_DSP_REQUEST_INFO: return m_limits.m_nUsbEraseMs;
    case STEP_DSP_DATA: return m_limits.m_nUsbDspDataMs;
    default: return m_limits.m_nUsbEndMs;
    }
}

int CFirmwareTransfer::NetLimitMs(int step) const
{
    switch (step)
    {
    case STEP_HEX_APPLY: return m_limits.m_nNetApplyMs;
    case STEP_HEX_START: return m_limits.m_nNetStartMs;
    case STEP_DSP_REQUEST_INFO: return m_limits.m_nNetEraseMs;
    case STEP_DSP_DATA: return m_limits.m_nNetDspDataMs;
    default: return m_limits.m_nNetDataMs;
    }
}

void CFirmwareTransfer::ShowTip(const TextPair& text)
{
    std::lock_guard windows(DataLock);
    if (CStatusTextSink* tip = m_pCurHexUpTip.load())
        tip->SetText(UiText(text));
}

void CFirmwareTransfer::ReportLost()
{
    std::lock_guard windows(DataLock);
    if (CMsgTarget* view = TransportViewPtr)
        view->PostMessage(WM_DEVICE_DISCONNECTED, 0, 0);
}

void CFirmwareTransfer::SuspendAndReportLost()
{
    m_link.SuspendWorker();
    ReportLost();
}

// ---- USB ----

BOOL CFirmwareTransfer::UsbFirmwareExchange()
{
    StartExchange();
    return UsbFirmwareWrite() ? UsbFirmwareRead() : FALSE;
}

// An update frame's report is waited for: one the device does not take within the limit (or one
// the writer could not even start, the previous report still in flight) would be lost without a
// trace, so the link is reported lost instead and the update ends with its notice.
BOOL CFirmwareTransfer::UsbFirmwareWrite()
{
    if (HidWriteHandle == InvalidHidHandle || !UsbOpen)
        return FALSE;
    const std::shared_ptr<CSendData> head = TakeHeadFrame();
    if (!head || !CountAttempt(*head))
        return FALSE;
    if (head->GetStepCode() == UPDATE_PREAMBLE)
        return UsbPreamble();
    head->TakeNextChunk(HidOutReport);
    if (m_link.WriteReport(HidOutReport, m_limits.m_nFrameWriteMs) != HidWait::Completed)
    {
        if (UsbOpen && !m_link.IsQuitting())
            SuspendAndReportLost();
        return FALSE;
    }
    return UsbOpen ? TRUE : FALSE;
}

// About one report every few milliseconds for the train's length; no reply is read.
BOOL CFirmwareTransfer::UsbPreamble()
{
    BYTE report[HidReportBytes];
    FillPreambleReport(report);
    for (;;)
    {
        m_link.WriteReport(report, m_limits.m_nPreambleWriteMs);
        if (!m_link.Pause(m_limits.m_nPreambleGapMs))
            return FALSE;
        ShowTip(UsbLinkText);
        if (MsSinceStart() > m_limits.m_nUsbPreambleMs)
        {
            m_link.Engine().RemoveHead();
            return FALSE;
        }
        if (!UsbOpen)
            return FALSE;
    }
}

// The device drops off USB as soon as it has answered HEXApply (into its loader) or HEXEnd (into
// the new firmware). A worker that reads late, on a busy machine, finds the node gone and the
// answer gone with it, whether the read fails on the node or the view heard of the removal first:
// that is the restart itself, and the device's coming back answers the step. Anywhere else a
// device gone loses the link.
BOOL CFirmwareTransfer::UsbFirmwareRead()
{
    const int step = m_nUpdateStep;
    const int limit = UsbLimitMs(step);
    const bool restarts = step == STEP_HEX_APPLY || step == STEP_HEX_END;
    if (step == STEP_DSP_REQUEST_INFO)
        ShowTip(ErasingText);
    for (;;)
    {
        if (!UsbOpen)
            return restarts ? RestartAnswers() : FALSE;
        switch (WaitReport(limit))
        {
        case Wait::Quit:
            return FALSE;
        case Wait::Gone:
            return restarts ? RestartAnswers() : TRUE;
        case Wait::TimedOut:
            if (!UsbOpen)
                return FALSE;
            UsbOpen = 0;
            SuspendAndReportLost();
            return step == STEP_HEX_APPLY ? ReopenAfterRestart() : TRUE;
        case Wait::Failed:
            if (restarts)
                return RestartAnswers();
            SuspendAndReportLost();
            return FALSE;
        case Wait::Completed:
            break;
        }
        if (UpdateAborting)
            return TRUE;
        const BOOL done = HidInReport[ReportItemByte] == step && m_link.Engine().OnUsbReport(HidInReport, HidReportBytes);
        if (done)
            return step == STEP_HEX_APPLY ? ReopenAfterRestart() : TRUE;
        const std::shared_ptr<CSendData> head = m_link.Engine().GetHead();
        if (head && head->GetResend())
        {
            if (step != STEP_DSP_REQUEST_INFO)
                SuspendAndReportLost();
            return FALSE;
        }
        if (MsSinceStart() > limit)
        {
            m_link.Pause(m_limits.m_nUsbLostPauseMs);
            if (UsbOpen)
                SuspendAndReportLost();
            return FALSE;
        }
    }
}

// One report, waited for up to the limit in short slices so that quit and a device given up end
// the wait early.
CFirmwareTransfer::Wait CFirmwareTransfer::WaitReport(int limitMs)
{
    const Clock::time_point begin = Clock::now();
    for (;;)
    {
        if (m_link.IsQuitting())
            return Wait::Quit;
        if (!UsbOpen)
            return Wait::Gone;
        const long long waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
        if (waited >= limitMs)
            return Wait::TimedOut;
        const int slice = static_cast<int>(std::min<long long>(WaitSliceMs, limitMs - waited));
        switch (m_link.ReadReport(HidInReport, slice))
        {
        case HidWait::Completed:
            return Wait::Completed;
        case HidWait::Failed:
            return UsbOpen ? Wait::Failed : Wait::Gone;
        case HidWait::TimedOut:
            break;
        }
    }
}

// The pause lets the device come back from its restart; the reopen finds it under its path again.
// A device not back by then loses the link.
BOOL CFirmwareTransfer::ReopenAfterRestart()
{
    if (!m_link.Pause(m_limits.m_nRestartPauseMs))
        return FALSE;
    m_link.ForgetUsbDevice();
    if (m_link.ReopenUsbDevice())
        return TRUE;
    SuspendAndReportLost();
    return FALSE;
}

// The step's answer went with the device: the device back from its restart answers it, and the
// update goes on as if the answer had been read (to its end after HEXEnd).
BOOL CFirmwareTransfer::RestartAnswers()
{
    if (!ReopenAfterRestart())
        return FALSE;
    m_link.Engine().TakeHeadAsAnswered();
    return TRUE;
}

// ---- TCP ----

BOOL CFirmwareTransfer::NetFirmwareExchange()
{
    if (!m_link.Net().m_bReachable)
    {
        m_link.Pause(m_limits.m_nUnreachablePauseMs);
        return FALSE;
    }
    StartExchange();
    return NetFirmwareWrite() ? NetFirmwareRead() : FALSE;
}

BOOL CFirmwareTransfer::NetFirmwareWrite()
{
    if (!m_link.Net().m_bReachable)
        return FALSE;
    const std::shared_ptr<CSendData> head = TakeHeadFrame();
    if (!head || !CountAttempt(*head))
        return FALSE;
    head->Rewind();
    if (head->GetStepCode() == UPDATE_PREAMBLE)
        return NetPreamble();
    return NetSendFrame(*head);
}

// The same 65-byte report as over USB, sent back to back for the train's length.
BOOL CFirmwareTransfer::NetPreamble()
{
    BYTE report[HidReportBytes];
    FillPreambleReport(report);
    CNet_Socket& net = m_link.Net();
    for (;;)
    {
        if (!net.NetSend(report, HidReportBytes))
        {
            net.NetClose();
            if (!m_link.Pause(m_limits.m_nNetResetPauseMs))
                return FALSE;
            net.NetConnect([this] { return m_link.IsQuitting() == TRUE; });
        }
        ShowTip(NetLinkText);
        if (MsSinceStart() > m_limits.m_nNetPreambleMs)
        {
            m_link.Engine().RemoveHead();
            return FALSE;
        }
        if (!net.m_bReachable || m_link.IsQuitting())
            return FALSE;
    }
}

// The frame goes out in 65-byte units as over USB. A failed send reconnects and starts the frame
// again from its first byte, once: a reconnect that fails, or a second failed send, ends the
// exchange, and the next one counts the frame's attempt. A device whose listener is gone while it
// still answers a ping (the processor behind the Wi-Fi module restarting) so uses up the frame's
// attempts and loses the link, instead of being connected to again for ever.
BOOL CFirmwareTransfer::NetSendFrame(CSendData& frame)
{
    CNet_Socket& net = m_link.Net();
    BOOL resent = FALSE;
    while (frame.TakeNextChunk(HidOutReport))
    {
        if (!net.NetSend(HidOutReport, HidReportBytes))
        {
            if (!ReconnectAfterFailedSend() || resent)
                return FALSE;
            resent = TRUE;
            frame.Rewind();
            continue;
        }
        if (!net.m_bReachable || m_link.IsQuitting())
            return FALSE;
    }
    return TRUE;
}

// TRUE when the socket is open again; an unreachable device loses the link at once.
BOOL CFirmwareTransfer::ReconnectAfterFailedSend()
{
    CNet_Socket& net = m_link.Net();
    net.NetClose();
    if (!m_link.Pause(m_limits.m_nNetSendRetryPauseMs))
        return FALSE;
    if (!net.m_bReachable)
    {
        ReportLost();
        return FALSE;
    }
    return net.NetConnect([this] { return m_link.IsQuitting() == TRUE; });
}

// HEXEnd is not answered over the network: the device may restart at once, so the update counts
// as complete once the frame went out. A receive that fails with anything but the time-out or a
// reset ends the exchange as a failure, instead of receiving again for ever.
BOOL CFirmwareTransfer::NetFirmwareRead()
{
    const int step = m_nUpdateStep;
    CKTVCommand& engine = m_link.Engine();
    if (step == STEP_HEX_END)
    {
        engine.FinishUpdate();
        return TRUE;
    }
    if (step == STEP_DSP_REQUEST_INFO)
        ShowTip(ErasingText);
    CNet_Socket& net = m_link.Net();
    BOOL reconnected = FALSE;
    for (;;)
    {
        if (!net.m_bReachable)
            return FALSE;
        int count = 0;
        const int result = ReceiveSmall(NetLimitMs(step), count);
        if (m_link.IsQuitting())
            return FALSE;
        if (result == NET_ERR_CONNRESET)
        {
            if (!m_link.Pause(m_limits.m_nNetResetPauseMs))
                return FALSE;
            if (net.m_bReachable)
                Reconnect();
            else
                ReportLost();
            return TRUE;
        }
        if (result == NET_ERR_TIMEDOUT)
        {
            if (!net.m_bReachable)
            {
                ReportLost();
                return TRUE;
            }
            Reconnect();
            reconnected = TRUE;
        }
        else if (count < 0)
        {
            SuspendAndReportLost();
            return FALSE;
        }
        if (count == 0)
            return FALSE;
        if (count > 0 && engine.OnNetData(NetRecvBuffer, count))
            return TRUE;
        if (reconnected)
            return TRUE;
    }
}

// One small receive with the step's time-out, waited for in short slices so that quit ends it.
int CFirmwareTransfer::ReceiveSmall(int limitMs, int& count)
{
    CNet_Socket& net = m_link.Net();
    net.SetRecvTimeout(WaitSliceMs);
    const Clock::time_point begin = Clock::now();
    int result = 0;
    do
        result = net.NetRecvSmall(count);
    while (count < 0 && result == NET_ERR_TIMEDOUT && !m_link.IsQuitting() &&
           std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count() < limitMs);
    return result;
}

void CFirmwareTransfer::Reconnect()
{
    CNet_Socket& net = m_link.Net();
    net.NetClose();
    net.NetConnect([this] { return m_link.IsQuitting() == TRUE; });
}
