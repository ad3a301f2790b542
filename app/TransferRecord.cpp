#include "app/TransferRecord.h"

#include "model/GlobalsTexts.h"
#include "platform/SettingsStore.h"
#include "protocol/FrameBuilders.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

constexpr TextPair UnfinishedHeading{"以下操作未完成,请重新操作:", "This did not finish, please do it again:"};

// Where the settings file keeps what may be left open on the device: the closing packets as
// "item:payload" in hexadecimal, separated by spaces, and the tag of the device.
constexpr char LeftOpenKey[] = "Device";
constexpr char LeftOpenValue[] = "LeftOpen";
constexpr char LeftOpenTagValue[] = "LeftOpenTag";

const char* WorkText(TransferWork work)
{
    switch (work) {
    case TransferWork::PresetStore: return UiText({"存储到预置 ", "Storing to preset "});
    case TransferWork::PresetRecall: return UiText({"调用预置 ", "Loading preset "});
    case TransferWork::PresetFileLoad: return UiText({"加载场景文件", "Loading the preset file"});
    case TransferWork::AllPresetsFileLoad: return UiText({"加载整机场景文件", "Loading the all presets file"});
    case TransferWork::AllPresetsFileSave: return UiText({"保存整机场景文件", "Saving the all presets file"});
    case TransferWork::FactoryOutputs: return UiText({"恢复输出出厂数据", "Restoring the outputs' factory data"});
    case TransferWork::DeviceRead:
    case TransferWork::LeftOpenUndo: break;
    }
    return "";
}

bool IsUsersWork(TransferWork work)
{
    return work != TransferWork::DeviceRead && work != TransferWork::LeftOpenUndo;
}

std::string Hex(const BYTE* bytes, size_t n)
{
    std::string text;
    char pair[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// Strict: an odd length or anything but hexadecimal digits refuses the whole text.
bool Unhex(const std::string& text, std::vector<BYTE>& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char c = text[k];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0)
                return false;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        bytes.push_back(static_cast<BYTE>(value));
    }
    return true;
}

std::string TagText(const BYTE* tag)
{
    return Hex(tag, DEVICE_TAG_REPLY_LEN);
}

template <typename T>
void AddOnce(std::vector<T>& list, const T& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

} // namespace

CTransferRecord::CTransferRecord(CSettingsStore& settings) : m_settings(settings)
{
    Load();
}

int CTransferRecord::Begin(TransferWork work, int preset)
{
    m_inFlight.push_back({++m_nLastNumber, work, preset, 0, false, {}, {}});
    return m_nLastNumber;
}

CTransferRecord::CTransfer* CTransferRecord::Find(int transfer)
{
    auto it = std::find_if(m_inFlight.begin(), m_inFlight.end(),
                           [transfer](const CTransfer& t) { return t.m_nNumber == transfer; });
    return it == m_inFlight.end() ? nullptr : &*it;
}

// Openings and closings nest: a closing closes the opening before it still open, or, with none,
// something an earlier transfer left open.
void CTransferRecord::Queued(int transfer, const CSendData& packet, DeviceHold hold)
{
    CTransfer* t = Find(transfer);
    if (!t)
        return;
    const int index = t->m_nQueued++;
    if (hold == DeviceHold::Opens) {
        t->m_openings.push_back(index);
    } else if (hold == DeviceHold::Closes) {
        const int item = packet.GetBuf()[FRAME_ITEM];
        const BYTE* payload = packet.GetBuf() + FRAME_HEADER_LEN;
        CHold closed{-1, index, {static_cast<BYTE>(item), {payload, payload + SystemPayloadLen(item)}}};
        if (!t->m_openings.empty()) {
            closed.m_nOpenedAt = t->m_openings.back();
            t->m_openings.pop_back();
        }
        t->m_holds.push_back(std::move(closed));
    }
}

void CTransferRecord::QueuedWhole(int transfer)
{
    if (CTransfer* t = Find(transfer))
        t->m_bWhole = true;
    Save();
}

// A transfer done after the record was taken belongs to nothing in it.
void CTransferRecord::Done(int transfer)
{
    std::erase_if(m_inFlight, [transfer](const CTransfer& t) { return t.m_nNumber == transfer; });
    Save();
}

bool CTransferRecord::AwaitsDevice() const
{
    return std::any_of(m_inFlight.begin(), m_inFlight.end(),
                       [](const CTransfer& t) { return t.m_work != TransferWork::DeviceRead; });
}

bool CTransferRecord::HoldsLeftOpen() const
{
    return !m_leftOpen.empty();
}

std::string CTransferRecord::Drop(const CSendDataQueue& dropped)
{
    std::string text;
    for (const CTransfer& transfer : m_inFlight) {
        KeepLeftOpen(transfer, dropped);
        if (IsUsersWork(transfer.m_work))
            text += "\n" + Describe(transfer);
    }
    m_inFlight.clear();
    Save();
    return text.empty() ? text : UiText(UnfinishedHeading) + text;
}

// The queue loses packets at its head alone, so the transfer's packets still in it are the last it
// queued: those before them were answered, and the first of them may have reached the device if it
// went out, whole or in part. What was opened by then and not yet closed is left open.
void CTransferRecord::KeepLeftOpen(const CTransfer& transfer, const CSendDataQueue& dropped)
{
    int left = 0;
    bool firstWentOut = false;
    for (const std::shared_ptr<CSendData>& packet : dropped) {
        if (packet->GetTransfer() != transfer.m_nNumber)
            continue;
        if (left++ == 0)
            firstWentOut = packet->GetTries() > 0 || packet->GetSendPos() > 0;
    }
    const int answered = transfer.m_nQueued - left;
    const int reached = answered + (firstWentOut ? 1 : 0);
    for (const CHold& hold : transfer.m_holds)
        if (hold.m_nOpenedAt < reached && hold.m_nClosedAt >= answered)
            AddOnce(m_leftOpen, hold.m_closing);
}

std::vector<std::unique_ptr<CSendData>> CTransferRecord::TakeLeftOpen(const BYTE* tag)
{
    std::vector<std::unique_ptr<CSendData>> packets;
    if (!m_strTag.empty() && m_strTag != TagText(tag))
        return packets;
    for (const CClosing& closing : std::exchange(m_leftOpen, {}))
        packets.push_back(MakeSystemWrite(closing.m_byItem, 0, closing.m_payload.data()));
    return packets;
}

std::string CTransferRecord::Describe(const CTransfer& transfer)
{
    std::string line = WorkText(transfer.m_work);
    if (transfer.m_nPreset != 0)
        line += std::to_string(transfer.m_nPreset);
    return line;
}

// ---- The settings file's copy ----

// Of a transfer still going out, any of its closings may be needed: which have gone out is the
// worker's to know, and the file must hold them before the first can reach the device.
std::vector<CTransferRecord::CClosing> CTransferRecord::MayBeLeftOpen() const
{
    std::vector<CClosing> closings = m_leftOpen;
    for (const CTransfer& transfer : m_inFlight)
        if (transfer.m_bWhole)
            for (const CHold& hold : transfer.m_holds)
                AddOnce(closings, hold.m_closing);
    return closings;
}

void CTransferRecord::Save()
{
    const std::vector<CClosing> closings = MayBeLeftOpen();
    const std::string text = Encode(closings);
    if (text == m_strSaved)
        return;
    m_strSaved = text;
    if (closings.empty()) {
        m_strTag.clear();
        m_settings.DeleteKey(LeftOpenKey);
        return;
    }
    if (m_strTag.empty())
        m_strTag = TagText(DeviceTagBytes);
    m_settings.CreateKey(LeftOpenKey);
    m_settings.WriteValue(LeftOpenKey, LeftOpenTagValue, m_strTag);
    m_settings.WriteValue(LeftOpenKey, LeftOpenValue, text);
}

// A value that is not what Save writes is dropped whole: nothing read from the file is sent to the
// device unless it is a closing this program could have made.
void CTransferRecord::Load()
{
    std::string text;
    std::string tag;
    if (!m_settings.ReadValue(LeftOpenKey, LeftOpenValue, text) ||
        !m_settings.ReadValue(LeftOpenKey, LeftOpenTagValue, tag))
        return;
    std::vector<BYTE> tagBytes;
    if (!Decode(text, m_leftOpen) || !Unhex(tag, tagBytes) || tagBytes.size() != DEVICE_TAG_REPLY_LEN) {
        m_leftOpen.clear();
        m_settings.DeleteKey(LeftOpenKey);
        return;
    }
    m_strTag = tag;
    m_strSaved = text;
}

std::string CTransferRecord::Encode(const std::vector<CClosing>& closings)
{
    std::string text;
    for (const CClosing& closing : closings) {
        if (!text.empty())
            text += ' ';
        text += Hex(&closing.m_byItem, 1) + ":" + Hex(closing.m_payload.data(), closing.m_payload.size());
    }
    return text;
}

bool CTransferRecord::Decode(const std::string& text, std::vector<CClosing>& closings)
{
    closings.clear();
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        const size_t colon = word.find(':');
        std::vector<BYTE> item;
        CClosing closing;
        if (colon == std::string::npos || !Unhex(word.substr(0, colon), item) || item.size() != 1 ||
            !Unhex(word.substr(colon + 1), closing.m_payload))
            return false;
        closing.m_byItem = item[0];
        const bool closes = closing.m_byItem == SYS_PRESET_WRITE || closing.m_byItem == SYS_ADVANCED;
        if (!closes || closing.m_payload.size() != static_cast<size_t>(SystemPayloadLen(closing.m_byItem)))
            return false;
        closings.push_back(std::move(closing));
    }
    return !closings.empty();
}
