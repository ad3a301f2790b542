/*
 * Puts the program state back group by group: first each model group's own reset, then the derived
 * tables and the link's own flags and buffers reset here, then every reset the window layer added.
 * The added resets live in a vector built on first use, so an AddStateReset call made while
 * statics are still being set up finds the vector ready.
 */
#include "link/ProgramState.h"

#include "link/DeviceLink.h"
#include "link/FirmwareTransfer.h"
#include "link/KTVCommand.h"
#include "link/Net_Socket.h"
#include "model/ChannelLayout.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/PendingFlags.h"
#include "model/SourceMatrix.h"
#include "model/SpeakerRoles.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

// The tables the defaults and the role rules fill in.
void ResetDerivedTables()
{
    std::memset(SpeakerRoleState, 0, sizeof SpeakerRoleState);
    std::memset(SpeakerRoleDefaults, 0, sizeof SpeakerRoleDefaults);
    ChannelLayout.Reset();
    SourceMatrix.Reset();
    std::fill(std::begin(ChannelPairs), std::end(ChannelPairs), ChannelPairRec{});
    std::fill(std::begin(OrderedChannelPairs), std::end(OrderedChannelPairs), ChannelPairRec{});
    std::fill(std::begin(SystemReadList), std::end(SystemReadList), 0);
    LastSentPresetName.clear();
}

// The link's own flags, buffers and the progress windows the worker moves.
void ResetLinkOwnState()
{
    UsbOpen = 0;
    std::memset(HidInReport, 0, sizeof HidInReport);
    std::memset(HidOutReport, 0, sizeof HidOutReport);
    std::memset(NetRecvBuffer, 0, sizeof NetRecvBuffer);
    JustUpdated = 0;
    HandshakePending = 0;
    DeviceNeedsUpdate = 0;
    UpdateAborting = 0;
    std::memset(DeviceTagBytes, 0, sizeof DeviceTagBytes);
    ExchangeStartCount = 0;
    UpdateInProgress = 0;
    LastUpdateStep = 0;
    // The progress-window pointers are cleared under DataLock, the lock the table in
    // ProgramState.h names for them.
    std::lock_guard<std::recursive_mutex> guard(DataLock);
    ProgressBarPtr = nullptr;
    UpdateProgressPtr = nullptr;
    m_pCurHexUpTip = nullptr;
}

// The window layer's resets, added while the program starts.
std::vector<void (*)()>& AddedResets()
{
    static std::vector<void (*)()> resets;
    return resets;
}

} // namespace

void AddStateReset(void (*reset)())
{
    AddedResets().push_back(reset);
}

void ResetProgramState()
{
    ResetDeviceArrays();
    ResetLinkGlobals();
    ResetScanFlags();
    ResetUiState();
    ResetTextState();
    ResetDerivedTables();
    ResetLinkOwnState();
    // Added resets run last, in the order they were added, so a window group's reset finds the
    // core's groups already reset.
    for (void (*reset)() : AddedResets())
        reset();
}
