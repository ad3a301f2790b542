#pragma once
// The whole-set transfers the user started and the device has not yet finished. Each is done once
// the device has answered the last of its packets (WM_TRANSFER_DONE, naming the transfer): a
// refused packet sent again, or a transfer's end announced before its last packets, ends nothing
// early. When a link is given up, or a device that may have restarted is read afresh, the queue
// goes with whatever was in it: the record then words what did not finish, so that the user is
// told and can do it again, instead of the work looking done.
//
// Runs on the user-interface thread.

#include <deque>
#include <string>

// What a transfer does for the user; the device's own read at a connection, and the close of a
// bracket a dropped transfer left open, are not the user's work and are never told of.
enum class TransferWork
{
    DeviceRead,
    BracketClose,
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
    // A transfer about to be queued (preset: the machine preset it stores or recalls, else 0): the
    // number its packets carry, never 0; and a transfer done.
    int Begin(TransferWork work, int preset = 0);
    void Done(int transfer);
    // Whether a transfer other than the device's own read still waits for the device.
    bool AwaitsDevice() const;

    // Taking the record: the notice's text in the interface language, one line for each transfer
    // that did not finish, empty when none of the user's did.
    std::string TakeUnfinishedText();

private:
    struct CTransfer
    {
        int m_nNumber;
        TransferWork m_work;
        int m_nPreset;
    };
    static std::string Describe(const CTransfer& transfer);

    std::deque<CTransfer> m_inFlight;
    int m_nLastNumber = 0;
};
