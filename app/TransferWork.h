#pragma once
// What a transfer does for the user, as the notices name it: the one a link drops, and the one a
// cut left unfinished on a unit, found with its entry at the next connection to that unit.

// The user's work a transfer does; the device's own read at a connection, and the undoing of what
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
    OutputEqReset,
    OutputChannelWrite,
};

#include <string>

// The user's work a cut stopped: the work and the machine preset it stores or recalls, or the
// output channel it writes (else 0), and the name of the file a load sends (else empty).
struct CUnfinishedWork
{
    TransferWork m_work = TransferWork::PresetFileLoad;
    int m_nPreset = 0;
    std::string m_strFile;

    bool operator==(const CUnfinishedWork&) const = default;
};
