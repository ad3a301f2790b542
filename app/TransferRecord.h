#pragma once
// The work the device has not finished, owned in one place: the whole-set transfers still going
// out, and what a transfer cut short has left open on a unit of the device (a preset write's
// bracket, the outputs silenced by the master switch, an output channel muted).
//
// Each transfer is done once the device has answered the packet that ends it (WM_TRANSFER_DONE,
// naming the transfer). Its packets are recorded with what each opens or closes on the device before
// any of them is queued. When the queue goes (a link given up or closed, a device read afresh),
// every transfer on it ends with it: the record words what did not finish, so that the user is told
// and can do it again, and keeps exactly what the dropped packets leave open.
//
// What may be left open is kept in a record of its own for the unit it may be left on
// (CLeftOpenRecords), one entry for the unit, from before it can reach the device until the device
// has answered its undoing: at most the one bracket whose opening may have gone out and the switches that may be
// off. The transfers on one queue go out one after another, so what may be open is what the packet
// at the head of the queue may leave. A packet that changes it, the first of a transfer while
// anything may be open, and a packet that writes what marks the unit while anything may be open,
// wait to go out until the record says so (the worker asks, GiveClearance writes): by then every
// packet before it was answered, and the unit's marks are what it holds with what that packet
// writes. What the unit holds follows every write of a name or a role it answered (the engine
// keeps them), whoever queued it. The next connection to a unit, in this run or the next, finds its
// entry by what the unit holds once it is read (CUnitMarks), and undoes it before anything else is
// written, the user told which work the cut stopped (the entry names it); another unit is never
// sent an undoing not its own. While a preset write's bracket may be open, the names the unit's
// presets held when it opened mark the unit too: a unit that lost its power with the bracket open
// comes back with them. Where the record cannot be written, the user is told once.
//
// Runs on the user-interface thread.

#include "app/LeftOpenRecords.h"
#include "app/LeftOpenState.h"
#include "app/TransferWork.h"
#include "app/UnitMarks.h"
#include "link/KTVCommand.h"
#include "platform/WinTypes.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CSendData;
class CSettingsStore;

class CTransferRecord
{
public:
    // The records kept in recordFolder; the entries an earlier version kept in the settings file
    // are moved there.
    CTransferRecord(CSettingsStore& settings, CKTVCommand& engine, const std::string& recordFolder);

    // A transfer about to be queued (preset: the machine preset it stores or recalls, the output
    // channel it writes, else 0; file: the name of the file a load sends): the number its packets
    // carry, never 0; each packet recorded for it with what it opens or closes; the transfer
    // recorded whole, before any of it is queued; and a transfer done.
    int Begin(TransferWork work, int preset = 0, const std::string& file = {});
    void Queued(int transfer, const std::shared_ptr<CSendData>& packet, const CDeviceHold& hold);
    void QueuedWhole(int transfer);
    void Done(int transfer);

    // The worker asked to send a packet held back: the record is written and the packet let go.
    void GiveClearance();

    // Whether a transfer other than the device's own read still waits for the device, and whether
    // any record holds anything left open, on any unit.
    bool AwaitsDevice() const;
    bool HoldsLeftOpen() const;
    // Whether what may be left open could not be recorded: answered TRUE once in a run, so that the
    // user is told once.
    bool TakeUnkeptNotice();

    // The queue gone: every transfer on it ends. What the dropped packets leave open is kept; the
    // answer is the notice's text in the interface language, one line for each transfer of the
    // user's that did not finish, empty when none did.
    std::string Drop(const CSendDataQueue& dropped);

    // A unit just read at a connection: the one the transfers from now on go to; what an entry left
    // open on it holds, if one was; the undoing of that entry begun, a transfer like the others that
    // starts from what is open and takes the entry over, or the entry forgotten with nothing to undo.
    void UnitRead(const CUnitMarks& unit);
    std::optional<CLeftOpenState> FindLeftOpen(const CUnitMarks& unit);
    int BeginUndo(const CLeftOpenState& open);
    void ForgetLeftOpen();
    // The notice's text, in the interface language, of the work the cut whose entry was just found
    // did not finish on the unit (one the entry does not name, worded as a transfer to the device);
    // empty for an entry this run kept as it told the user of its cut.
    std::string FoundUnfinished() const;

private:
    struct CPacket
    {
        std::shared_ptr<CSendData> m_packet;
        CDeviceHold m_hold;
    };
    struct CTransfer
    {
        int m_nNumber = 0;
        TransferWork m_work = TransferWork::DeviceRead;
        int m_nPreset = 0;
        // The user's work as the unit's entry names it: its own, or for an undoing the work the
        // cut it undoes stopped.
        std::optional<CUnfinishedWork> m_named;
        std::vector<CPacket> m_packets;
        // What was open before the transfer, and for each packet what may be open once it may have
        // reached the device.
        CLeftOpenState m_start;
        std::vector<CLeftOpenState> m_mayBeOpen;
    };

    CTransfer* Find(int transfer);
    static std::string Describe(const CUnfinishedWork& work);

    // The states of a transfer recorded whole, and the packets that wait for the record.
    void TakeStates(CTransfer& transfer);
    void HoldForRecord(CTransfer& transfer, bool mayBeHeld);
    bool MayLeaveOpen(const CTransfer& transfer) const;
    // What is open once a transfer's first count packets were answered, and what one cut short
    // leaves open, by the packets still in the queue.
    static CLeftOpenState Answered(const CTransfer& transfer, size_t count);
    static CLeftOpenState LeftOpen(const CTransfer& transfer, const CSendDataQueue& dropped);

    // The unit the link is open to: as read at the connection, with the writes it answered since,
    // and with a packet's write that may have reached it.
    CUnitMarks& Unit();
    void TakeAnswered();
    CUnitMarks MarksWith(const CSendData& packet);
    // A notice of an entry not kept: waiting to be told, and told already in this run.
    struct CNotice
    {
        bool m_bPending = false;
        bool m_bTold = false;
    };

    // The unit's entry written as state (removed when nothing is open), marked as the unit may be
    // found; a notice taken once.
    void WriteEntry(const CUnitMarks& marks, const CLeftOpenState& state);
    CUnitMarks MarksOfEntry(const CUnitMarks& marks, const CLeftOpenState& state);
    static void NoteOnce(CNotice& notice);
    // What was kept of the unit's entry forgotten, for the next unit's.
    void ForgetUnitsEntry();

    CLeftOpenRecords m_records;
    CKTVCommand& m_engine;
    std::deque<CTransfer> m_inFlight;
    int m_nLastNumber = 0;
    std::optional<CUnitMarks> m_unit;
    // The unit's entry: this copy's record of it (empty while none was written); the entry found on
    // the unit just read, and where it stands while its undoing has not taken it over; what is open
    // once every transfer queued is answered.
    std::string m_strRecord;
    CLeftOpenFound m_found;
    CLeftOpenPlace m_takenOver;
    CLeftOpenState m_chainEnd;
    // The unit's marks as they were when the bracket open now was opened (the bracket's preset, else
    // NoBracket).
    CUnitMarks m_bracketMarks;
    int m_nMarkedBracket = CLeftOpenState::NoBracket;
    // The work the unit's entry names: the transfer's whose packet last wrote it; and the records
    // dropped queues left as the user was told of them.
    std::optional<CUnfinishedWork> m_entryWork;
    std::vector<std::string> m_toldRecords;
    bool m_bHeldInRecords = false;
    // A write that failed.
    CNotice m_unwritten;
};
