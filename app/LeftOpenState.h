#pragma once
// What may be left open on one unit of the device, and what a packet does to it. A transfer opens
// at most one preset write's bracket at a time, silences the outputs with the master switch, or
// mutes one output channel while its block is replaced; each is closed again by a later packet of
// the same transfer. What is kept is what its undoing needs: the bracket's preset, the switch's and
// the channel's value to put back.
//
// Kept in its unit's record as words of its own ("bracket=3 switch=01 channel=4:01"): only an
// undoing this program makes is read back, anything else refuses the whole entry.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

// What a packet does to the device beyond its values: opens a state the device must not be left in,
// or closes it again.
struct CDeviceHold
{
    enum class Kind
    {
        None,
        PresetWrite,
        MasterSwitch,
        ChannelSwitch,
    };

    // A preset write's bracket opened or closed; the master switch turned off (on: the value it had)
    // or back on; an output channel muted (on: its value) or back on.
    static CDeviceHold OpensPresetWrite(int preset);
    static CDeviceHold ClosesPresetWrite();
    static CDeviceHold SilencesOutputs(BYTE on);
    static CDeviceHold SoundsOutputs();
    static CDeviceHold MutesChannel(int channel, BYTE on);
    static CDeviceHold SoundsChannel();

    Kind m_kind = Kind::None;
    bool m_bOpens = false;
    int m_nUnit = -1;
    BYTE m_byOn = 0;
};

class CLeftOpenState
{
public:
    static constexpr int NoBracket = -1;
    static constexpr int NoChannel = -1;

    // A packet's hold: its opening, once the packet may have reached the device; its closing, once
    // the device has answered it.
    void Open(const CDeviceHold& hold);
    void Close(const CDeviceHold& hold);

    bool IsEmpty() const;
    bool operator==(const CLeftOpenState&) const = default;

    // The record's words, and reading them back: FALSE refuses the words, which must be
    // exactly what Encode makes of a state that holds something.
    std::string Encode() const;
    static BOOL Decode(const std::vector<std::string>& words, CLeftOpenState& state);

    // The bracket's preset (0 to 6), the switch's value, the muted channel (0 to 11) and its value;
    // a value of 0 has nothing to put back.
    int m_nBracket = NoBracket;
    BYTE m_bySwitch = 0;
    int m_nChannel = NoChannel;
    BYTE m_byChannelOn = 0;
};
