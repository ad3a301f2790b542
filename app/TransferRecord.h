#pragma once
// The whole-set transfers the user started and the device has not yet finished, in the order they
// were queued: each ends with the device's answer to its last packet (WM_TRANSFER_END, which comes
// in the same order). When a link is given up, or a device that may have restarted is read afresh,
// the queue goes with whatever was in it: the record then words what did not finish, so that the
// user is told and can do it again, instead of the work looking done.
//
// Runs on the user-interface thread.

#include <deque>
#include <string>

// What a transfer does for the user; the device's own read at a connection is not the user's
// work and is never told of.
enum class TransferWork
{
    DeviceRead,
    PresetStore,
    PresetRecall,
    PresetFileLoad,
    AllPresetsFileLoad,
    AllPresetsFileSave,
    FactoryOutputs,
};

class CTransferRecord
{
public:
    // A transfer queued (preset: the machine preset it stores or recalls, else 0), and the oldest
    // one ended.
    void Begin(TransferWork work, int preset = 0);
    void End();

    // Taking the record: the notice's text in the interface language, one line for each transfer
    // that did not finish, empty when none of the user's did.
    std::string TakeUnfinishedText();

private:
    struct CTransfer
    {
        TransferWork m_work;
        int m_nPreset;
    };
    static std::string Describe(const CTransfer& transfer);

    std::deque<CTransfer> m_inFlight;
};
