/*
 * Simulates the device end of the link for tests. Receive takes raw bytes and counts preamble
 * pairs, then m_framer cuts the bytes into frames; each frame is recorded with its arrival time
 * and answered through Answer. Answer applies the armed faults, and Dispatch then reads or writes
 * the per-preset images and the item map. The fault setters only store counters under m_mutex, and
 * the Take helpers consume those counters one frame or reply at a time. Update steps fill the
 * received DSP and MCU images and queue restarts, which Receive hands to the restart handler only
 * after releasing the lock.
 */
#include "tests/devicesim/SimDevice.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {

// The device-wide items as the device keeps them: item and payload length. 65 and 96 are
// commands that carry no data to keep.
const std::map<int, int> StoredItemBytes = {{2, 8}, {5, 8}, {6, 8}, {7, 8}, {8, 8},
                                            {52, 1}, {64, 98}, {97, 8}, {98, 8}};
// The stored items a read may ask for.
const int ReadableItems[] = {2, 5, 6, 7, 8, 52, 64};
// Firmware-update steps, answered with their own code in the item byte.
const int UpdateSteps[] = {0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0xFF};
// The preamble's pair, 32 of them to a report; a DSP record's address and image bytes.
constexpr std::uint8_t PreambleFirst = 0x43;
constexpr std::uint8_t PreambleSecond = 0x11;
constexpr int PairsPerReport = 32;
constexpr std::size_t AddressBytes = 4;

bool Contains(const int* begin, const int* end, int value)
{
    return std::find(begin, end, value) != end;
}

} // namespace

// Builds the factory state directly. No other thread can reach the device yet, and FactoryReset
// itself never takes the lock.
CSimDevice::CSimDevice()
{
    FactoryReset();
}

// A fresh device: each image filled with its own pattern and named, the items set to values
// that differ from one another and that a unit can hold.
void CSimDevice::FactoryReset()
{
    // Images run from 0, the live one, to PresetCount, which is the same range Dispatch accepts
    // for a frame's preset.
    for (int preset = 0; preset <= PresetCount; ++preset)
    {
        SimBytes& image = m_images[preset];
        image.resize(ImageBytes);
        for (int i = 0; i < ImageBytes; ++i)
            image[i] = std::uint8_t(i * 7 + preset * 31 + 1);
        std::string name = preset == 0 ? "SIM LIVE" : "SIM PRESET " + std::to_string(preset);
        // The name area is zeroed before the name goes in, so a shorter name ends in zeros.
        std::fill_n(image.begin(), NameBytes, 0);
        std::copy(name.begin(), name.end(), image.begin());
    }
    m_items.clear();
    for (const auto& [item, bytes] : StoredItemBytes)
    {
        SimBytes& value = m_items[item];
        for (int i = 0; i < bytes; ++i)
            value.push_back(std::uint8_t(item + i));
    }
    // The current preset starts at 0, the live image.
    m_items[ItemCurPreset] = {0};
    // The master level as a unit holds it (a code of 0 to 66 in two bytes): one out of range would
    // be put right by the program at every read, a write the unit never sees from a program that
    // only reads it.
    m_items[5][0] = 40;
    m_items[5][1] = 0;
    // This calls StoreTag rather than SetTag because FactoryReset also runs from a write while
    // m_mutex is held, and SetTag would lock it again.
    StoreTag("MPQX-HV1.00");
}

// Sleeps for the update steps' busy time after the frames are handled and the lock is released, so
// the answer comes as late as the device would give it.
std::vector<SimBytes> CSimDevice::Receive(const std::uint8_t* data, std::size_t n)
{
    int delayMs = 0;
    std::vector<SimBytes> pieces = Receive(data, n, delayMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    return pieces;
}

// A restart happens after the answer was made, outside the lock, so that its handler may pull the
// device out and plug it in again.
std::vector<SimBytes> CSimDevice::Receive(const std::uint8_t* data, std::size_t n, int& replyDelayMs)
{
    std::unique_lock lock(m_mutex);
    // Preamble pairs are counted on the raw bytes, before framing.
    CountPreamble(data, n);
    SimBytes stream;
    replyDelayMs = 0;
    // All frames from this one call share one arrival time.
    const auto received = std::chrono::steady_clock::now();
    for (const CSimFrame& frame : m_framer.Feed(data, n))
    {
        m_frames.push_back(frame);
        m_frames.back().m_tReceived = received;
        // This wakes WaitForFrames and WaitForUpdatesApplied. A waiter can test its condition only
        // after the lock is released below, and by then this whole batch, update steps included,
        // has been answered.
        m_frameArrived.notify_all();
        // Waits add up over the batch: two DSP records with a 10 ms write wait give 20 ms.
        replyDelayMs += UpdateWaitMs(frame);
        SimBytes reply = Answer(frame);
        // Only a frame that got a reply counts towards the cut. A 20-byte reply is cut to its
        // first 10 bytes.
        const bool cut = !reply.empty() && TakeCountdown(m_nCutReplyCountdown);
        if (cut)
            reply.resize(reply.size() / 2);
        // The countdown is evaluated first, so it ticks on every reply even when a reset is
        // already due. The flag stays set until TakeReset clears it.
        m_bResetDue = (!reply.empty() && TakeCountdown(m_nResetCountdown)) || m_bResetDue;
        // A cut reply is also recorded as unanswered.
        m_frames.back().m_bLeftUnanswered = reply.empty() || cut;
        stream.insert(stream.end(), reply.begin(), reply.end());
    }
    // Restarts and the handler are taken under the lock and run after it, so the handler may call
    // back into the device.
    const std::vector<Restart> restarts = std::exchange(m_restartsDue, {});
    const RestartHandler onRestart = m_onRestart;
    lock.unlock();
    if (onRestart)
        for (Restart restart : restarts)
            onRestart(restart);
    std::vector<SimBytes> pieces;
    // Without a piece size the stream goes out as one piece, and the max with 1 keeps the step
    // above zero. A 30-byte stream in 8-byte pieces gives 8, 8, 8 and 6 bytes; an empty stream
    // gives no pieces.
    std::size_t step = m_nPieceBytes > 0 ? std::size_t(m_nPieceBytes) : std::max<std::size_t>(stream.size(), 1);
    for (std::size_t at = 0; at < stream.size(); at += step)
        pieces.emplace_back(stream.begin() + at, stream.begin() + std::min(at + step, stream.size()));
    return pieces;
}

SimBytes CSimDevice::Answer(const CSimFrame& frame)
{
    // A silence armed on a read starts at that read itself, because m_nSilence is set before it is
    // tested below. The trigger is then spent.
    if (frame.m_byCmd == SIM_READ && frame.m_byType == m_nSilenceFromType && frame.m_byItem == m_nSilenceFromChannel)
    {
        m_nSilence = Always;
        m_nSilenceFromType = m_nSilenceFromChannel = -1;
    }
    // The same applies to a write that the predicate picks, and the predicate is cleared once it
    // fires.
    if (frame.m_byCmd == SIM_WRITE && m_silenceFromWrite && m_silenceFromWrite(frame))
    {
        m_nSilence = Always;
        m_silenceFromWrite = {};
    }
    StartStepSilence(frame);
    StartNetworkDrop(frame);
    // While frames are still to wait, plain silence, Refuse and AnswerEmpty are skipped and their
    // counts are not consumed. Each frame uses up one wait, so with FaultsAfter(2) the third frame
    // is the first these faults can hit.
    const bool faultsWait = m_nFaultsWait > 0;
    if (faultsWait)
        --m_nFaultsWait;
    // When silence fires, IsLeftUnanswered is not evaluated, so the loss counters do not tick for
    // a silenced frame.
    if ((!faultsWait && TakeFault(m_nSilence)) || IsLeftUnanswered(frame))
        return {};
    // The reply keeps the frame's command, preset, type, item and parameter until Dispatch or the
    // overrides below change them.
    CSimFrame reply = frame;
    reply.m_byAddress = 1;
    reply.m_byLink = 0;
    reply.m_byReserved = 0;
    reply.m_payload.clear();
    // Only writes consume the refusal counters, and the match is tried only when the plain count
    // did not fire.
    const bool writeRefused = frame.m_byCmd == SIM_WRITE &&
                              (TakeFault(m_nRefuseWrites) || TakeMatch(m_refuseMatch, m_nRefuseMatchTimes, frame));
    // A damaged frame is refused before any refusal count is consumed. Dispatch, the only step
    // here that changes images, items or update state, runs only when every check before it has
    // passed.
    bool accepted = frame.m_bIntact && (faultsWait || !TakeFault(m_nRefuse)) && !writeRefused && Dispatch(frame, reply);
    if (!accepted)
    {
        // A failed read may already have filled the payload, so the NAK is sent without it.
        reply.m_byCmd = SIM_NAK;
        reply.m_payload.clear();
    }
    // Only data replies can be emptied.
    if (reply.m_byCmd == SIM_DATA && !faultsWait && TakeFault(m_nAnswerEmpty))
        reply.m_payload.clear();
    // These are one-shot overrides, each reset to -1 once used, for replies that name a different
    // preset or item from the one asked for.
    if (m_nReplyPreset >= 0)
        reply.m_byPreset = std::uint8_t(std::exchange(m_nReplyPreset, -1));
    if (m_nReplyItem >= 0)
        reply.m_byItem = std::uint8_t(std::exchange(m_nReplyItem, -1));
    // Glue bytes follow the reply, spoiled or not, and the first reply that is made uses them up,
    // whatever its frame.
    SimBytes bytes = Spoil(reply.Encode());
    bytes.insert(bytes.end(), m_glue.begin(), m_glue.end());
    m_glue.clear();
    return bytes;
}

// Every frame counts towards the nth lost and draws its chance of a loss at random; a write left
// unanswered counts as a silent write, and towards the write to lose or to hang up at.
bool CSimDevice::IsLeftUnanswered(const CSimFrame& frame)
{
    // Each loss counter is evaluated on every frame, read or write. The random draw uses m_random
    // only while a chance is set, so a seeded run repeats. With a one-in of 4, a frame is lost
    // when the draw divides by 4.
    const bool lostNth = TakeNth(m_nLoseEvery, m_nLoseCounted);
    const bool lostAtRandom = m_nLoseOneIn > 0 && m_random() % unsigned(m_nLoseOneIn) == 0;
    const bool lost = TakeCountdown(m_nLoseFrameCountdown) || lostNth || lostAtRandom;
    if (frame.m_byCmd == SIM_WRITE)
    {
        // The write countdown ticks first, and the match is tried only when it did not fire.
        const bool lostWrite = TakeCountdown(m_nLoseWriteCountdown) || TakeMatch(m_loseMatch, m_nLoseMatchTimes, frame);
        // Once due, the hang-up leaves every later write unanswered until TakeHangUp clears it.
        m_bHangUpDue = TakeCountdown(m_nHangUpCountdown) || m_bHangUpDue;
        if (TakeFault(m_nSilenceWrites) || lostWrite || m_bHangUpDue)
            return true;
    }
    // An ignored read must match both the type and the item.
    return lost || (frame.m_byCmd == SIM_READ && frame.m_byType == m_nIgnoredType && frame.m_byItem == m_nIgnoredItem);
}

// The length-field and check-byte faults, applied to an encoded reply.
SimBytes CSimDevice::Spoil(SimBytes bytes)
{
    // Bytes 12 and 13 hold the payload length, low byte first. The check byte is recomputed so
    // that only the length is wrong, and the fault is armed for one reply.
    if (m_nAnnouncedLength >= 0)
    {
        bytes[12] = std::uint8_t(m_nAnnouncedLength & 0xFF);
        bytes[13] = std::uint8_t(m_nAnnouncedLength >> 8);
        bytes[bytes.size() - 2] = CSimFrame::CheckOf(bytes);
        m_nAnnouncedLength = -1;
    }
    // Both counters tick on every reply before the test. XOR with 0xFF changes the check byte
    // whatever its value was.
    const bool nth = TakeNth(m_nSpoilEvery, m_nSpoilCounted);
    const bool counted = TakeCountdown(m_nSpoilReplyCountdown);
    if (TakeFault(m_nSpoilCheck) || nth || counted)
        bytes[bytes.size() - 2] ^= 0xFF;
    return bytes;
}

bool CSimDevice::Dispatch(const CSimFrame& frame, CSimFrame& reply)
{
    // Only address 1 and presets 0 to PresetCount are served, and any other command also gets a
    // NAK.
    if (frame.m_byAddress != 1 || frame.m_byPreset > PresetCount)
        return false;
    if (frame.m_byCmd == SIM_WRITE)
    {
        // The reply command is set before the work is done; Answer turns a false result into a
        // NAK.
        reply.m_byCmd = SIM_ACK;
        return Write(frame);
    }
    if (frame.m_byCmd == SIM_READ)
    {
        reply.m_byCmd = SIM_DATA;
        return Read(frame, reply.m_payload);
    }
    return false;
}

bool CSimDevice::Write(const CSimFrame& frame)
{
    if (frame.m_byType == TypeSystem)
        return WriteSystem(frame);
    return WriteBlock(frame);
}

// A single 8-byte slot, or the whole block (parameter 0 and the block's length).
bool CSimDevice::WriteBlock(const CSimFrame& frame)
{
    int offset = BlockOffset(frame.m_byType, frame.m_byItem);
    if (offset < 0)
        return false;
    const SimBytes& payload = frame.m_payload;
    SimBytes& image = m_images[frame.m_byPreset];
    // The slot case is tried first: a payload of SlotBytes with parameter 2 lands 2 * SlotBytes
    // past the block's start. Any other size or parameter is refused and leaves the image
    // unchanged.
    if (payload.size() == std::size_t(SlotBytes) && frame.m_byParam < SlotCount)
    {
        std::copy(payload.begin(), payload.end(), image.begin() + offset + frame.m_byParam * SlotBytes);
        return true;
    }
    if (payload.size() == std::size_t(BlockBytes(frame.m_byType)) && frame.m_byParam == 0)
    {
        std::copy(payload.begin(), payload.end(), image.begin() + offset);
        return true;
    }
    return false;
}

bool CSimDevice::WriteSystem(const CSimFrame& frame)
{
    int item = frame.m_byItem;
    const SimBytes& payload = frame.m_payload;
    // Update steps are accepted unless RefuseStep has armed this step. A refused step is not
    // taken, and a negative count refuses it for good.
    if (Contains(std::begin(UpdateSteps), std::end(UpdateSteps), item))
    {
        if (frame.m_byItem == m_nRefuseStep && TakeFault(m_nRefuseStepTimes))
            return false;
        TakeUpdateStep(frame);
        return true;
    }
    // The name goes to the start of the frame's preset image.
    if (item == ItemName && payload.size() == std::size_t(NameBytes))
    {
        std::copy(payload.begin(), payload.end(), m_images[frame.m_byPreset].begin());
        return true;
    }
    // A Wi-Fi reset is only acknowledged. A factory reset restores everything and queues a
    // restart, which Receive delivers after releasing the lock.
    if ((item == ItemWifiReset || item == ItemFactoryReset) && payload.size() == std::size_t(SlotBytes))
    {
        if (item == ItemFactoryReset)
        {
            FactoryReset();
            m_restartsDue.push_back(Restart::AfterFactoryReset);
        }
        return true;
    }
    // Any other item must be a stored one with exactly its length, and it replaces the stored
    // value whole.
    auto stored = StoredItemBytes.find(item);
    if (stored == StoredItemBytes.end() || payload.size() != std::size_t(stored->second))
        return false;
    // A current preset past PresetCount is refused and not stored.
    if (item == ItemCurPreset && payload[0] > PresetCount)
        return false;
    m_items[item] = payload;
    return true;
}

bool CSimDevice::Read(const CSimFrame& frame, SimBytes& payload)
{
    if (frame.m_byType == TypeSystem)
        return ReadSystem(frame, payload);
    return ReadBlock(frame, payload);
}

// Parameter 0x77 answers the block of the preset asked for; parameter 0 for a stored preset
// makes that preset's block the live one first (a recall).
bool CSimDevice::ReadBlock(const CSimFrame& frame, SimBytes& payload)
{
    int offset = BlockOffset(frame.m_byType, frame.m_byItem);
    // Only the whole-block (WholeBlock) and recall (0) parameters are read.
    if (offset < 0 || (frame.m_byParam != WholeBlock && frame.m_byParam != 0))
        return false;
    int preset = frame.m_byPreset;
    auto from = m_images[preset].begin() + offset;
    payload.assign(from, from + BlockBytes(frame.m_byType));
    // A recall copies only this one block into the live image, and parameter 0 on preset 0 just
    // reads the live block.
    if (frame.m_byParam == 0 && preset != 0)
        std::copy(payload.begin(), payload.end(), m_images[0].begin() + offset);
    return true;
}

bool CSimDevice::ReadSystem(const CSimFrame& frame, SimBytes& payload)
{
    int item = frame.m_byItem;
    // The name, list, tag and handshake are made on demand; any other item is answered only when
    // it is listed as readable.
    if (item == ItemName)
        payload.assign(m_images[frame.m_byPreset].begin(), m_images[frame.m_byPreset].begin() + NameBytes);
    else if (item == ItemList)
        payload = ItemListBytesNow();
    else if (item == ItemTag)
        payload = m_tag;
    else if (item == ItemHandshake)
        payload = {0};
    else if (Contains(std::begin(ReadableItems), std::end(ReadableItems), item))
        payload = m_items[item];
    else
        return false;
    return true;
}

// The status report: the input source, the six source levels and the master switch.
SimBytes CSimDevice::ItemListBytesNow() const
{
    // From item 2 it takes byte 0 and bytes 2 onward, each copied to the same position, and byte
    // 14 is item 5's byte 6. Bytes not filled stay zero.
    SimBytes list(ItemListBytes, 0);
    const SimBytes& source = m_items.at(2);
    list[0] = source[0];
    std::copy(source.begin() + 2, source.end(), list.begin() + 2);
    list[14] = m_items.at(5)[6];
    return list;
}

int CSimDevice::BlockOffset(int type, int channel)
{
    // Music channel 2 starts at MusicBlockAt + 2 * MusicBlockBytes. Any other type, or a channel
    // out of range, gives -1.
    if (type == TypeMusic && channel >= 0 && channel < MusicChannels)
        return MusicBlockAt + channel * MusicBlockBytes;
    if (type == TypeOutput && channel >= 0 && channel < OutputChannels)
        return OutputBlockAt + channel * OutputBlockBytes;
    return -1;
}

int CSimDevice::BlockBytes(int type)
{
    // Any type other than music gets the output size; callers reach this only after BlockOffset
    // has accepted the type.
    return type == TypeMusic ? MusicBlockBytes : OutputBlockBytes;
}

bool CSimDevice::TakeFault(int& count)
{
    // A count of 0 means no fault, and a positive count is spent at one per fault. A negative
    // count never runs down, so the fault lasts.
    if (count == 0)
        return false;
    if (count > 0)
        --count;
    return true;
}

bool CSimDevice::TakeNth(int nth, int& counted)
{
    // Fires on every nth call: with nth 3, on calls 3, 6 and 9. An nth of 0 or less never fires
    // and leaves the count alone.
    return nth > 0 && ++counted % nth == 0;
}

bool CSimDevice::TakeCountdown(int& countdown)
{
    // Fires once, on the call that takes the count from 1 to 0. With a count of 3 it fires on the
    // third call and then never again until the count is set anew.
    return countdown > 0 && --countdown == 0;
}

SimBytes CSimDevice::Image(int preset) const
{
    std::lock_guard lock(m_mutex);
    return m_images[preset];
}

void CSimDevice::SetImage(int preset, const SimBytes& image)
{
    std::lock_guard lock(m_mutex);
    m_images[preset] = image;
    // The image is resized to ImageBytes so that every block offset stays inside it.
    m_images[preset].resize(ImageBytes);
}

SimBytes CSimDevice::Block(int preset, int type, int channel) const
{
    std::lock_guard lock(m_mutex);
    int offset = BlockOffset(type, channel);
    // An unknown type or channel gives an empty block.
    if (offset < 0)
        return {};
    auto from = m_images[preset].begin() + offset;
    return SimBytes(from, from + BlockBytes(type));
}

SimBytes CSimDevice::Item(int item) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_items.find(item);
    // An item that was never stored reads as empty.
    return it == m_items.end() ? SimBytes{} : it->second;
}

void CSimDevice::SetItem(int item, const SimBytes& bytes)
{
    std::lock_guard lock(m_mutex);
    m_items[item] = bytes;
}

void CSimDevice::SetTag(const std::string& tag)
{
    std::lock_guard lock(m_mutex);
    StoreTag(tag);
}

void CSimDevice::StoreTag(const std::string& tag)
{
    // The tag is TagBytes long whatever its input: a shorter tag is padded with zeros and a longer
    // one is cut, so "MPQX-HV1.00" fills 11 bytes.
    m_tag.assign(TagBytes, 0);
    std::copy_n(tag.begin(), std::min<std::size_t>(tag.size(), TagBytes), m_tag.begin());
}

std::vector<CSimFrame> CSimDevice::Frames() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

std::size_t CSimDevice::FrameCount() const
{
    std::lock_guard lock(m_mutex);
    return m_frames.size();
}

void CSimDevice::ClearFrames()
{
    std::lock_guard lock(m_mutex);
    m_frames.clear();
}

bool CSimDevice::WaitForFrames(std::size_t count, int waitMs) const
{
    std::unique_lock lock(m_mutex);
    // The predicate also covers frames that arrived before the call, so a wait for frames that are
    // already in returns at once.
    return m_frameArrived.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return m_frames.size() >= count; });
}

void CSimDevice::Silence(int frames)
{
    SetFault(m_nSilence, frames);
    // Silence(0) also disarms every silence started by a read, a write, a step or a network drop.
    if (frames == 0)
    {
        SilenceFromRead(-1, -1);
        SilenceFromWrite({});
        SilenceFromStep(-1);
        DropNetworkAtStep(-1, 0);
    }
}

void CSimDevice::FaultsAfter(int frames)
{
    std::lock_guard lock(m_mutex);
    m_nFaultsWait = frames;
}

void CSimDevice::SilenceFromRead(int type, int channel)
{
    std::lock_guard lock(m_mutex);
    // -1 disarms, because a frame's type and channel bytes are never negative.
    m_nSilenceFromType = type;
    m_nSilenceFromChannel = channel;
}

void CSimDevice::SilenceFromWrite(FrameMatch match)
{
    std::lock_guard lock(m_mutex);
    m_silenceFromWrite = std::move(match);
}

void CSimDevice::SilenceWrites(int frames)
{
    SetFault(m_nSilenceWrites, frames);
}

void CSimDevice::IgnoreRead(int type, int item)
{
    std::lock_guard lock(m_mutex);
    m_nIgnoredType = type;
    m_nIgnoredItem = item;
}

void CSimDevice::LoseEvery(int nth)
{
    std::lock_guard lock(m_mutex);
    m_nLoseEvery = nth;
    // The count restarts, so LoseEvery(3) loses the third frame from now, then the sixth, and so
    // on.
    m_nLoseCounted = 0;
}

void CSimDevice::LoseFrame(int nth)
{
    // Loses the nth frame from now, once.
    SetFault(m_nLoseFrameCountdown, nth);
}

void CSimDevice::LoseAtRandom(int oneIn, unsigned seed)
{
    std::lock_guard lock(m_mutex);
    // A one-in of 0 turns random loss off, and the seed makes the losses repeat from run to run.
    m_nLoseOneIn = oneIn;
    m_random.seed(seed);
}

void CSimDevice::CutReply(int nth)
{
    SetFault(m_nCutReplyCountdown, nth);
}

void CSimDevice::ResetAfterReply(int nth)
{
    SetFault(m_nResetCountdown, nth);
}

bool CSimDevice::TakeReset()
{
    std::lock_guard lock(m_mutex);
    // Reports a due reset once, then clears it.
    return std::exchange(m_bResetDue, false);
}

void CSimDevice::SpoilReply(int nth)
{
    SetFault(m_nSpoilReplyCountdown, nth);
}

void CSimDevice::LoseWrite(int nth)
{
    SetFault(m_nLoseWriteCountdown, nth);
}

void CSimDevice::LoseWriteWhere(FrameMatch match, int times)
{
    std::lock_guard lock(m_mutex);
    m_loseMatch = std::move(match);
    // Loses up to times writes that the predicate picks.
    m_nLoseMatchTimes = times;
}

void CSimDevice::RefuseWriteWhere(FrameMatch match, int times)
{
    std::lock_guard lock(m_mutex);
    m_refuseMatch = std::move(match);
    m_nRefuseMatchTimes = times;
}

bool CSimDevice::TakeMatch(const FrameMatch& match, int& times, const CSimFrame& frame)
{
    // When no times are left or there is no predicate, nothing matches and nothing is spent.
    if (times <= 0 || !match || !match(frame))
        return false;
    --times;
    return true;
}

void CSimDevice::HangUpAtWrite(int nth)
{
    SetFault(m_nHangUpCountdown, nth);
}

bool CSimDevice::TakeHangUp()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_bHangUpDue, false);
}

void CSimDevice::SpoilEvery(int nth)
{
    std::lock_guard lock(m_mutex);
    m_nSpoilEvery = nth;
    // Counting restarts from the next reply.
    m_nSpoilCounted = 0;
}

void CSimDevice::Refuse(int frames)
{
    SetFault(m_nRefuse, frames);
}

void CSimDevice::RefuseWrites(int frames)
{
    SetFault(m_nRefuseWrites, frames);
}

void CSimDevice::SpoilCheck(int replies)
{
    SetFault(m_nSpoilCheck, replies);
}

void CSimDevice::AnswerEmpty(int replies)
{
    SetFault(m_nAnswerEmpty, replies);
}

void CSimDevice::SplitReplies(int pieceBytes)
{
    // A piece size of zero or less sends each stream whole.
    SetFault(m_nPieceBytes, pieceBytes);
}

void CSimDevice::GlueAfterNextReply(const SimBytes& bytes)
{
    std::lock_guard lock(m_mutex);
    // The glue waits for the next reply that is actually made; unanswered frames leave it in
    // place.
    m_glue = bytes;
}

void CSimDevice::AnnounceLength(int length)
{
    // -1 leaves the length as encoded.
    SetFault(m_nAnnouncedLength, length);
}

void CSimDevice::ReplyNumbers(int preset, int item)
{
    // -1 for either number leaves that number as it was in the frame.
    SetFault(m_nReplyPreset, preset);
    SetFault(m_nReplyItem, item);
}

// The pair's bytes may be split over two reads of the stream. Only the pairs before an update's
// HEXApply count: image records may hold the pair too.
void CSimDevice::CountPreamble(const std::uint8_t* data, std::size_t n)
{
    // m_bAfterPreambleByte carries over between calls, so one call ending in PreambleFirst and the
    // next starting with PreambleSecond count as a pair. Nothing is counted while an update runs.
    for (std::size_t i = 0; i < n && !m_bUpdating; ++i)
    {
        if (m_bAfterPreambleByte && data[i] == PreambleSecond)
        {
            m_lastPreamble = std::chrono::steady_clock::now();
            // The first pair's time is kept as the start of the span.
            if (m_nPreamblePairs++ == 0)
                m_firstPreamble = m_lastPreamble;
        }
        m_bAfterPreambleByte = data[i] == PreambleFirst;
    }
}

// A silence from a step covers that step's frame and every frame after it.
void CSimDevice::StartStepSilence(const CSimFrame& frame)
{
    if (frame.m_byType == TypeSystem && frame.m_byItem == m_nSilenceFromStep)
    {
        m_nSilence = Always;
        m_nSilenceFromStep = -1;
    }
}

void CSimDevice::StartNetworkDrop(const CSimFrame& frame)
{
    // The countdown falls only on matching frames, so nth 2 drops at the second matching step and
    // nth 0 or 1 at the first. The silence starts with the drop, and the drop stays due until
    // TakeNetworkDrop takes it.
    if (frame.m_byType != TypeSystem || frame.m_byItem != m_nDropStep || --m_nDropCountdown > 0)
        return;
    m_nSilence = Always;
    m_nDropStep = -1;
    m_dropDue = m_dropHow;
}

int CSimDevice::UpdateWaitMs(const CSimFrame& frame) const
{
    // Only system writes of the erase step or a data step make the device busy.
    if (frame.m_byType != TypeSystem || frame.m_byCmd != SIM_WRITE)
        return 0;
    if (frame.m_byItem == StepErase)
        return m_nEraseMs;
    if (frame.m_byItem == StepDspData || frame.m_byItem == StepMcuData)
        return m_nWriteMs;
    return 0;
}

// HEXApply begins an update; the erase empties the DSP image; the records fill the images;
// HEXEnd applies them and restarts the device.
void CSimDevice::TakeUpdateStep(const CSimFrame& frame)
{
    const SimBytes& payload = frame.m_payload;
    // Every update step is timed, whatever its item.
    m_stepTimes.emplace_back(frame.m_byItem, std::chrono::steady_clock::now());
    switch (frame.m_byItem)
    {
    case StepApply:
        m_bUpdating = true;
        m_dsp.clear();
        m_mcu.clear();
        m_nChecksum = -1;
        // The restart is queued here and delivered by Receive once the lock is released.
        m_restartsDue.push_back(Restart::IntoLoader);
        break;
    case StepErase:
        m_dsp.clear();
        break;
    case StepDspData:
        if (payload.size() > AddressBytes)
        {
            // The first four bytes are the record's address, low byte first. A payload of 0x10 0 0
            // 0 a b grows the image to 18 bytes and puts a and b at 16 and 17, with any gap
            // zero-filled. A record of four bytes or fewer is dropped.
            const std::size_t address = payload[0] | payload[1] << 8 | payload[2] << 16 | std::size_t(payload[3]) << 24;
            const std::size_t bytes = payload.size() - AddressBytes;
            if (m_dsp.size() < address + bytes)
                m_dsp.resize(address + bytes);
            std::copy(payload.begin() + AddressBytes, payload.end(), m_dsp.begin() + std::ptrdiff_t(address));
        }
        break;
    case StepMcuStart:
        // The MCU start step replaces whatever came before it, and the data steps append.
        m_mcu = payload;
        break;
    case StepMcuData:
        m_mcu.insert(m_mcu.end(), payload.begin(), payload.end());
        break;
    case StepEnd:
        // The checksum is the first payload byte, or -1 when there is none. A tag set with
        // SetTagAfterUpdate then replaces the current tag.
        m_nChecksum = payload.empty() ? -1 : payload[0];
        m_bUpdating = false;
        ++m_nUpdatesApplied;
        if (!m_updatedTag.empty())
            m_tag = m_updatedTag;
        m_restartsDue.push_back(Restart::IntoFirmware);
        break;
    default:
        break;
    }
}

void CSimDevice::SetUpdateWaits(int eraseMs, int writeMs)
{
    std::lock_guard lock(m_mutex);
    m_nEraseMs = eraseMs;
    m_nWriteMs = writeMs;
}

void CSimDevice::RestartWith(const SimBytes& liveImage)
{
    std::unique_lock lock(m_mutex);
    m_images[0] = liveImage;
    m_images[0].resize(ImageBytes);
    const RestartHandler onRestart = m_onRestart;
    // The handler runs outside the lock, as restarts do in Receive.
    lock.unlock();
    if (onRestart)
        onRestart(Restart::WithOtherSet);
}

void CSimDevice::SetRestartHandler(RestartHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_onRestart = std::move(handler);
}

void CSimDevice::SetTagAfterUpdate(const std::string& tag)
{
    std::lock_guard lock(m_mutex);
    m_updatedTag.assign(TagBytes, 0);
    std::copy_n(tag.begin(), std::min<std::size_t>(tag.size(), TagBytes), m_updatedTag.begin());
}

void CSimDevice::RefuseStep(int step, int times)
{
    std::lock_guard lock(m_mutex);
    m_nRefuseStep = step;
    m_nRefuseStepTimes = times;
}

void CSimDevice::SilenceFromStep(int step)
{
    std::lock_guard lock(m_mutex);
    m_nSilenceFromStep = step;
}

void CSimDevice::DropNetworkAtStep(int step, int nth, NetworkDrop how)
{
    std::lock_guard lock(m_mutex);
    m_nDropStep = step;
    m_nDropCountdown = nth;
    m_dropHow = how;
}

CSimDevice::NetworkDrop CSimDevice::TakeNetworkDrop()
{
    std::lock_guard lock(m_mutex);
    // Hands out a due drop once.
    return std::exchange(m_dropDue, NetworkDrop::None);
}

int CSimDevice::PreambleReports() const
{
    std::lock_guard lock(m_mutex);
    // Only whole reports count, so 70 pairs make 2.
    return int(m_nPreamblePairs / PairsPerReport);
}

std::chrono::steady_clock::duration CSimDevice::PreambleSpan() const
{
    std::lock_guard lock(m_mutex);
    return m_lastPreamble - m_firstPreamble;
}

std::chrono::steady_clock::time_point CSimDevice::PreambleStart() const
{
    std::lock_guard lock(m_mutex);
    return m_firstPreamble;
}

SimBytes CSimDevice::ReceivedDsp() const
{
    std::lock_guard lock(m_mutex);
    return m_dsp;
}

SimBytes CSimDevice::ReceivedMcu() const
{
    std::lock_guard lock(m_mutex);
    return m_mcu;
}

int CSimDevice::ReceivedChecksum() const
{
    std::lock_guard lock(m_mutex);
    // This is -1 from HEXApply until HEXEnd brings a checksum.
    return m_nChecksum;
}

std::vector<CSimDevice::StepTime> CSimDevice::UpdateStepTimes() const
{
    std::lock_guard lock(m_mutex);
    return m_stepTimes;
}

int CSimDevice::UpdatesApplied() const
{
    std::lock_guard lock(m_mutex);
    return m_nUpdatesApplied;
}

// HEXEnd goes unanswered over the network, so the program may report the update done before the
// device has read the frame: a test waits for the device to have applied it.
bool CSimDevice::WaitForUpdatesApplied(int count, int waitMs) const
{
    std::unique_lock lock(m_mutex);
    return m_frameArrived.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return m_nUpdatesApplied >= count; });
}

void CSimDevice::SetFault(int& fault, int value)
{
    // Every plain fault setter goes through here, so each store is made under m_mutex.
    std::lock_guard lock(m_mutex);
    fault = value;
}
