#pragma once
// The work the device has not finished, owned in one place: the whole-set transfers still going
// out, and what a transfer cut short has left open on the device (a preset write's bracket, the
// outputs silenced by the master switch).
//
// Each transfer is done once the device has answered the packet that ends it (WM_TRANSFER_DONE,
// naming the transfer). Its packets are counted as they are queued, and those that open a state on
// the device are paired with the packet that closes it again. When the queue goes (a link given
// up, closed or opened anew, a device read afresh), every transfer on it ends with it: the record
// words what did not finish, so that the user is told and can do it again, and keeps the closing
// packets of whatever the dropped packets leave open, to be sent right after the tag at the next
// connection to the device. What may be left open is kept in the settings file as well, from the
// moment a transfer that opens something is queued until the device has answered its closing, so
// that a program ended mid-transfer, even killed, has the next start close it.
//
// Runs on the user-interface thread.

#include "link/KTVCommand.h"
#include "platform/WinTypes.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class CSendData;
class CSettingsStore;

// What a transfer does for the user; the device's own read at a connection, and the closing of what
// a transfer cut short left open, are not the user's work and are never told of.
enum class TransferWork
{
    DeviceRead,
    LeftOpenUndo,
    PresetStore,
    PresetRecall,
    PresetFileLoad,
    AllPresetsFileLoad,
    AllPresetsFileSave,
    FactoryOutputs,
};

// What a packet does to the device beyond its values: it opens a state the device must not be left
// in, or closes the state opened last.
enum class DeviceHold
{
    None,
    Opens,
    Closes,
};

class CTransferRecord
{
public:
    explicit CTransferRecord(CSettingsStore& settings);

    // A transfer about to be queued (preset: the machine preset it stores or recalls, else 0): the
    // number its packets carry, never 0; each packet queued for it; the transfer queued whole; and
    // a transfer done.
    int Begin(TransferWork work, int preset = 0);
    void Queued(int transfer, const CSendData& packet, DeviceHold hold);
    void QueuedWhole(int transfer);
    void Done(int transfer);
    // Whether a transfer other than the device's own read still waits for the device, and whether
    // anything is left open on the device to be closed.
    bool AwaitsDevice() const;
    bool HoldsLeftOpen() const;

    // The queue gone: every transfer on it ends. What the dropped packets leave open is kept to be
    // closed; the answer is the notice's text in the interface language, one line for each transfer
    // of the user's that did not finish, empty when none did.
    std::string Drop(const CSendDataQueue& dropped);
    // The closing packets for what is left open, once the device (tag: DEVICE_TAG_LEN bytes) is
    // known to be the one it was left open on; none for another.
    std::vector<std::unique_ptr<CSendData>> TakeLeftOpen(const BYTE* tag);

private:
    // A packet that closes what an earlier one of the same transfer opened (at -1 for one whose
    // opening went out in an earlier transfer), as its item and payload.
    struct CClosing
    {
        BYTE m_byItem = 0;
        std::vector<BYTE> m_payload;
        bool operator==(const CClosing&) const = default;
    };
    struct CHold
    {
        int m_nOpenedAt = -1;
        int m_nClosedAt = -1;
        CClosing m_closing;
    };
    struct CTransfer
    {
        int m_nNumber;
        TransferWork m_work;
        int m_nPreset;
        int m_nQueued = 0;
        bool m_bWhole = false;
        std::vector<CHold> m_holds;
        std::vector<int> m_openings;
    };

    CTransfer* Find(int transfer);
    void KeepLeftOpen(const CTransfer& transfer, const CSendDataQueue& dropped);
    static std::string Describe(const CTransfer& transfer);

    // The settings file's copy: what may be left open now, with the device's tag.
    std::vector<CClosing> MayBeLeftOpen() const;
    void Save();
    void Load();
    static std::string Encode(const std::vector<CClosing>& closings);
    static bool Decode(const std::string& text, std::vector<CClosing>& closings);

    CSettingsStore& m_settings;
    std::deque<CTransfer> m_inFlight;
    int m_nLastNumber = 0;
    // What the queues dropped left open, the tag of the device it is open on, and the settings
    // file's copy as last written.
    std::vector<CClosing> m_leftOpen;
    std::string m_strTag;
    std::string m_strSaved;
};
