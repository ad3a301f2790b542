/*
 * Keeps what a cut-short transfer left open on one unit: a preset write's bracket, the master
 * switch's value to put back, and one channel's switch with its value. CDeviceHold's constructors
 * build the holds, Open and Close apply them, and Encode writes the set fields as space-parted
 * words, always in the order bracket, switch, channel. Decode accepts only that order and that
 * spelling, and rejects a state that holds nothing.
 */
#include "app/LeftOpenState.h"

#include "app/HexText.h"
#include "protocol/ImageLayout.h"

namespace {

constexpr char BracketWord[] = "bracket=";
constexpr char SwitchWord[] = "switch=";
constexpr char ChannelWord[] = "channel=";

// The value of a word that starts with key; FALSE for another word.
BOOL ValueOf(const std::string& word, const char* key, std::string& value)
{
    const std::string prefix(key);
    if (word.compare(0, prefix.size(), prefix) != 0)
        return FALSE;
    value = word.substr(prefix.size());
    return TRUE;
}

// A number from 0 to most, written as Encode writes it: decimal digits, no leading zero.
BOOL DecodeNumber(const std::string& text, int most, int& number)
{
    // One or two digits keep number within 99 before it is checked against most, and rejecting a
    // leading zero means each number has exactly one text: "07" fails, and "12" with most 11
    // fails.
    if (text.empty() || text.size() > 2 || (text.size() > 1 && text[0] == '0'))
        return FALSE;
    number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return FALSE;
        number = number * 10 + (c - '0');
    }
    return number <= most;
}

// A value to put back: never 0, which would put nothing back.
BOOL DecodeOn(const std::string& text, BYTE& on)
{
    // A zero byte fails because Encode never writes a switch of 0.
    return CHexText::Decode(text, &on, 1) && on != 0;
}

BOOL DecodeChannel(const std::string& text, int& channel, BYTE& on)
{
    // The text before the colon is the channel and the text after it is the byte to put back, so
    // "3:" fails on the empty byte.
    const size_t colon = text.find(':');
    return colon != std::string::npos && DecodeNumber(text.substr(0, colon), OUT_CHANNEL_COUNT - 1, channel) &&
           DecodeOn(text.substr(colon + 1), on);
}

} // namespace

CDeviceHold CDeviceHold::OpensPresetWrite(int preset)
{
    return {Kind::PresetWrite, true, preset, 0};
}

CDeviceHold CDeviceHold::ClosesPresetWrite()
{
    // Closing holds carry -1 and 0 because Close looks only at the kind.
    return {Kind::PresetWrite, false, -1, 0};
}

CDeviceHold CDeviceHold::SilencesOutputs(BYTE on)
{
    return {Kind::MasterSwitch, true, -1, on};
}

CDeviceHold CDeviceHold::SoundsOutputs()
{
    return {Kind::MasterSwitch, false, -1, 0};
}

CDeviceHold CDeviceHold::MutesChannel(int channel, BYTE on)
{
    return {Kind::ChannelSwitch, true, channel, on};
}

CDeviceHold CDeviceHold::SoundsChannel()
{
    return {Kind::ChannelSwitch, false, -1, 0};
}

// A switch that was off already has nothing to put back, so turning it off leaves nothing open.
void CLeftOpenState::Open(const CDeviceHold& hold)
{
    // Open ignores closing holds and Close ignores opening ones, so a caller may pass every hold
    // to both.
    if (!hold.m_bOpens)
        return;
    switch (hold.m_kind) {
    case CDeviceHold::Kind::PresetWrite:
        m_nBracket = hold.m_nUnit;
        break;
    case CDeviceHold::Kind::MasterSwitch:
        m_bySwitch = hold.m_byOn;
        break;
    case CDeviceHold::Kind::ChannelSwitch:
        // A channel that was already off (byte 0) leaves no channel recorded.
        m_nChannel = hold.m_byOn != 0 ? hold.m_nUnit : NoChannel;
        m_byChannelOn = hold.m_byOn;
        break;
    case CDeviceHold::Kind::None:
        break;
    }
}

void CLeftOpenState::Close(const CDeviceHold& hold)
{
    if (hold.m_bOpens)
        return;
    switch (hold.m_kind) {
    case CDeviceHold::Kind::PresetWrite:
        m_nBracket = NoBracket;
        break;
    case CDeviceHold::Kind::MasterSwitch:
        m_bySwitch = 0;
        break;
    case CDeviceHold::Kind::ChannelSwitch:
        m_nChannel = NoChannel;
        m_byChannelOn = 0;
        break;
    case CDeviceHold::Kind::None:
        break;
    }
}

bool CLeftOpenState::IsEmpty() const
{
    return m_nBracket == NoBracket && m_bySwitch == 0 && m_nChannel == NoChannel;
}

std::string CLeftOpenState::Encode() const
{
    std::string text;
    // Single spaces between words, with none leading or trailing, match how the entry's words are
    // split.
    const auto add = [&text](const std::string& word) { text += (text.empty() ? "" : " ") + word; };
    if (m_nBracket != NoBracket)
        add(BracketWord + std::to_string(m_nBracket));
    if (m_bySwitch != 0)
        add(SwitchWord + CHexText::Encode(&m_bySwitch, 1));
    if (m_nChannel != NoChannel)
        add(ChannelWord + std::to_string(m_nChannel) + ":" + CHexText::Encode(&m_byChannelOn, 1));
    return text;
}

// Each word at most once and in Encode's order.
BOOL CLeftOpenState::Decode(const std::vector<std::string>& words, CLeftOpenState& state)
{
    // Reset first so that any word left out keeps its no-value marker.
    state = {};
    size_t i = 0;
    std::string value;
    if (i < words.size() && ValueOf(words[i], BracketWord, value)) {
        if (!DecodeNumber(value, MACHINE_PRESET_COUNT, state.m_nBracket))
            return FALSE;
        ++i;
    }
    if (i < words.size() && ValueOf(words[i], SwitchWord, value)) {
        if (!DecodeOn(value, state.m_bySwitch))
            return FALSE;
        ++i;
    }
    if (i < words.size() && ValueOf(words[i], ChannelWord, value)) {
        if (!DecodeChannel(value, state.m_nChannel, state.m_byChannelOn))
            return FALSE;
        ++i;
    }
    // A word left over fails, whether it is unknown, repeated or out of order. For "channel=2:01
    // bracket=3", only the channel is read and "bracket=3" remains, so the result is FALSE.
    return i == words.size() && !state.IsEmpty();
}
