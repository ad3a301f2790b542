#pragma once
// The whole-set transfers, a collaborator of the main view: writing the current set into the
// device's live set or a stored preset, writing all six stored presets, reading the live set or
// recalling a stored preset, and single output channels as whole blocks. Each only builds packets
// and queues them in order on the view's device link; the worker sends them and the engine stores
// the replies, moves the progress bar and reports the end. The bulk transfers number their packets
// (m_nPacketSeq) so that the bar advances, show the progress dialog through the form
// (CTransferHost), and are recorded until they end (CTransferRecord), so that one the link drops is
// told of and what it left open on the device is closed again.
//
// Everything here runs on the user-interface thread and may hold DataLock while it queues.

#include "app/TransferRecord.h"
#include "link/KTVCommand.h"
#include "platform/RecordFolder.h"
#include "platform/WinTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDeviceLink;
class CKTV_Data;
class CSendData;
class CSettingsStore;
class CTransferHost;

class CTransferManager
{
public:
    // What a cut leaves is recorded in recordFolder (the state folder the environment names, unless
    // said otherwise).
    CTransferManager(CDeviceLink& link, CKTV_Data& data, CTransferHost& host, CSettingsStore& settings,
                     const std::string& recordFolder = CRecordFolder::DefaultPath());
    CTransferManager(const CTransferManager&) = delete;
    CTransferManager& operator=(const CTransferManager&) = delete;

    // The bulk transfers. Writing the live set (n 0) is the user's work named by work: a preset
    // file loaded (file: its name), unless said otherwise; writing into preset n is always a store.
    // All six presets are written as the all-presets file named file is loaded.
    void SendAllToDevice(int n, BOOL full, TransferWork work = TransferWork::PresetFileLoad, const std::string& file = {});
    void SendAllPresetsToDevice(const std::string& file = {});
    void ReadPresetFromDevice(int n, int unused = 0);
    BOOL ReadAllPresetsFromDevice();

    // A single output channel as a whole block, muted while it is replaced (with muteFirst, after a
    // mute of its own, as the output page sends it), and its mute alone.
    void SendOutputBlock(int ch, BOOL muteFirst = FALSE);
    void SendOutputBlockLocked(int ch, int unused = 0);
    void SendOutputMute(int ch);
    void ResetOutputEqFreqs();
    void ResetChannelEqFreqs(int ch);

    // The device's outputs are silent while whole blocks are written: FALSE saves the master
    // switch and sends it off, TRUE sends the saved switch back.
    void HoldMasterVolume(BOOL restore);

    // The connection-failure notice of the link named by InterfaceType (or of the type given, for
    // a link already closed), and the USB one.
    void ShowConnectFailed();
    void ShowConnectFailed(int interfaceType);
    void ShowUsbConnectFailed();
    void ResetTransferProgress(int unused = 0);
    // The form's progress dialog hidden, when the link goes.
    void HideTransferProgress();

    // The transfers in flight: one done (WM_TRANSFER_DONE); and the queue taken from the link,
    // every transfer on it ending with it, worded for the user's notice (empty when none of the
    // user's was among them).
    void OnTransferDone(int transfer);
    std::string DropQueue();
    // Whether a whole-set transfer chosen now (its dialog or question answered) may start: with no
    // link open, or while the device is being read (a link opened or reopened, a recall), it is
    // refused with a word, as it would be queued behind the read, which then shows other values.
    // RefuseWhileReading alone lets a preset file be loaded into the form while offline.
    BOOL RefusesTransfer() const;
    BOOL RefuseWhileReading() const;
    // What a transfer cut short left open on the unit just read (a bracket, the outputs silenced, a
    // channel muted), undone once the connection's read is done, before anything else is written,
    // over the values the unit has just returned, and the user told which work did not finish on
    // it; nothing for a unit that is not the one.
    void CloseLeftOpen();
    // The worker asked to send a packet that waits until its unit's record says what it may leave
    // open (WM_PACKET_CLEARANCE).
    void GiveClearance();

    // Queueing: as it is (with what it opens or closes on the device), as a numbered progress
    // packet, and as the last one, which shares the range's end value. A transfer's packets are
    // recorded as they come and queued together once it is recorded whole.
    void Queue(std::unique_ptr<CSendData> packet, const CDeviceHold& hold = {});
    CSendData* QueueProgress(std::unique_ptr<CSendData> packet);
    CSendData* QueueLastProgress(std::unique_ptr<CSendData> packet);

    // The progress number the next packet of a transfer gets.
    int m_nPacketSeq = 0;

    // Whether work the device has not finished waits on a link that is up: a whole-set transfer from
    // its queueing until the packet that ends it is answered, or, until the device is read, what an
    // earlier one left open.
    BOOL WorkInFlight() const;

    // For tests: called on this thread after each packet a transfer queues, with its place in it.
    static void SetQueuedHook(std::function<void(int index)> hook);

private:
    // A transfer recorded from its first packet to its end: every packet queued meanwhile carries
    // its number, and all go to the link's queue at its end.
    void BeginRecording(TransferWork work, int preset = 0, const std::string& file = {});
    void EndRecording();
    // The undoings of what is still open on the unit just read.
    CLeftOpenState StillOpen(const CLeftOpenState& left) const;
    void QueueUndoings(const CLeftOpenState& open);

    // The bracket around a preset's blocks, and the blocks themselves.
    void QueuePresetWrite(BYTE start, int n);
    void QueuePendingEdits();
    void QueueBlocks(int n, BOOL fromLive, BOOL markLast);
    void QueueBlockReads(int n, BOOL recall);
    void FinishBulk(int mode);
    void SendOutputBlockSteps(int ch, BOOL muteFirst);
    void QueueOutputMute(int ch);
    // The user told, once the handler is done, that what a cut may leave open cannot be kept.
    void TellIfUnkept();

    CDeviceLink& m_link;
    CKTV_Data& m_linkData;
    CTransferHost& m_host;
    BYTE m_bySavedMaster = 0;
    CTransferRecord m_record;
    int m_nRecording = 0;
    std::vector<std::shared_ptr<CSendData>> m_recorded;
};
