// Arbitrary received bytes through the command engine's framer and reply dispatch. The first byte
// of an input chooses how the rest arrives (its low six bits: the piece size; bit 6: a handshake is
// pending; bit 7: the pieces come as HID input reports); the engine keeps a few packets queued,
// among them transfer and firmware-update steps, so that every dispatch path can run. Besides the
// sanitizers' findings, a write to the one byte of the device tag that no reply may touch stops
// the run.

#include "link/KTVCommand.h"
#include "link/ProgressSink.h"
#include "link/StatusTextSink.h"
#include "model/GlobalsLink.h"
#include "platform/MsgTarget.h"
#include "protocol/SendData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

class CQuietTarget : public CMsgTarget
{
public:
    BOOL PostMessage(UINT, WPARAM, LPARAM) override { return TRUE; }
    LRESULT SendMessage(UINT, WPARAM, LPARAM) override { return 0; }
};

class CQuietBar : public CProgressSink
{
public:
    int GetPos() const override { return m_nPos; }
    void SetPos(int pos) override { m_nPos = pos; }
    int GetRangeUpper() const override { return 50; }
    void SetRange(int, int) override {}

private:
    int m_nPos = 0;
};

class CQuietTip : public CStatusTextSink
{
public:
    void SetText(const std::string&) override {}
};

constexpr int PIECE_MASK = 0x3F;
constexpr int HANDSHAKE_FLAG = 0x40;
constexpr int REPORT_FLAG = 0x80;
constexpr int QUEUED = 4;

// Refills the queue: a plain packet, a transfer's last read and write steps, a firmware step.
void Refill(CKTVCommand& engine, int round)
{
    static const int stepCodes[] = {0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C};
    while (engine.GetCount() < QUEUED) {
        auto packet = std::make_unique<CSendData>();
        packet->AllocFrame(24);
        switch (round++ % 4) {
        case 1:
            packet->SetProgress(round);
            packet->SetLastOfRead(1);
            break;
        case 2:
            packet->SetProgress(round);
            packet->SetLastOfWrite(1);
            break;
        case 3:
            packet->SetProgress(1);
            packet->SetStepCode(stepCodes[round % 7]);
            break;
        default:
            break;
        }
        engine.AddPacket(std::move(packet));
    }
}

BOOL FeedPiece(CKTVCommand& engine, const std::uint8_t* data, int n, bool asReport)
{
    if (!asReport) {
        BYTE piece[HidReportDataBytes];
        std::memcpy(piece, data, static_cast<size_t>(n));
        return engine.OnNetData(piece, n);
    }
    BYTE report[HidReportBytes] = {};
    std::memcpy(report + 1, data, static_cast<size_t>(n));
    return engine.OnUsbReport(report, HidReportBytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static CQuietTarget owner;
    static CQuietBar bar;
    static CQuietTip tip;
    ProgressBarPtr = &bar;
    UpdateProgressPtr = &bar;
    m_pCurHexUpTip = &tip;
    HidReadHandle = 1;
    InterfaceType = 1;
    HandshakePending = (data[0] & HANDSHAKE_FLAG) ? 1 : 0;
    DeviceTagBytes[DEVICE_TAG_LEN - 1] = 0;

    CKTVCommand engine;
    engine.SetOwner(&owner);
    const int piece = (data[0] & PIECE_MASK) % HidReportDataBytes + 1;
    const bool asReport = (data[0] & REPORT_FLAG) != 0;
    int round = 0;
    for (std::size_t at = 1; at < size; at += static_cast<std::size_t>(piece)) {
        Refill(engine, round++);
        const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(piece), size - at));
        FeedPiece(engine, data + at, n, asReport);
    }

    if (DeviceTagBytes[DEVICE_TAG_LEN - 1] != 0)
        __builtin_trap();
    return 0;
}
