#pragma once
// The root of the parameter model: the effect block, the microphone, the four music inputs, the
// twelve outputs and the live preset's name. It loads itself from an image, writes itself back
// into the live image, and answers the I/O worker's question of what to send next with the
// pending-change scan: one write packet per call for the first pending item, in a fixed order,
// or the status poll when nothing is pending.

#include "model/DataDefine.h"
#include "model/Effect_Data.h"
#include "model/GraphTypes.h"
#include "model/KTV_MicRoute.h"
#include "model/KTV_MusicRoute.h"
#include "model/KTV_OutRoute.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSendData;

// The output channels by index, for the code that applies an edit to linked channels; filled
// by CKTV_Data::InitLinkGroups, emptied when that model goes.
extern CKTV_OutData* OutChannelTable[OUT_CHANNEL_COUNT];

class CKTV_Data
{
public:
    // Builds every channel; their speaker roles come from the role table, so this runs after
    // InitDefaultData.
    CKTV_Data();
    ~CKTV_Data();
    CKTV_Data(const CKTV_Data&) = delete;
    CKTV_Data& operator=(const CKTV_Data&) = delete;

    // The channels (null for an index that does not exist).
    CEffect_Data* GetEffect() { return &m_Effect; }
    CMIC_InData* GetMicIn(int i) const { return m_MicRoute.GetAt(i); }
    CMusic_InData* GetMusicIn(int i) const { return m_MusicRoute.GetAt(i); }
    CKTV_OutData* GetOutData(int i) const { return m_OutRoute.GetAt(i); }

    // Every output in a link group of its own, OutChannelTable filled, the L&R link off.
    void InitLinkGroups();

    // Image to model (the effect only for presetNo 0 or 6), marking nothing; and the whole model
    // into the live image without packets.
    void LoadFromImage(const BYTE (&image)[PARAM_IMAGE_SIZE], int presetNo);
    void WriteToImage();

    // Lays out the curves of the outputs or of the music inputs for the graph's plot area.
    void LayoutOutputCurves(const GraphRect& plot);
    void LayoutMusicCurves(const GraphRect& plot);

    // Clears every channel's pending flags (bands still on their way take one more step), the
    // rule sends and a name send, then AdvancedPending = advanced and SourcePending = 0. On
    // connecting, disconnecting and reading the device afresh.
    void ClearAllPending(int advanced);

    // The pending-change scan, for the I/O worker when its send queue is empty: the write packet
    // of the first pending item, or the status poll. Never null. Each call clears one flag before
    // it copies that group into the live image, so an edit made meanwhile is sent now or by a
    // later call. The rule sends go first. Until the program is online (OnlineFlag) it answers the
    // poll alone and leaves everything pending as it is.
    std::unique_ptr<CSendData> NextPendingPacket();
    // The scan's first step alone: the next of the rule sends in their order (the outputs
    // silenced, the role items, crossovers set at once, whole blocks, the outputs back), null
    // when none is marked.
    std::unique_ptr<CSendData> NextRulePacket();

    // A whole set takes the live set's place in one step under DataLock (a file loaded, a machine
    // preset stored or recalled), so no edit made before it may later count as a change of it.
    // Taken: the packets of every edit still pending, rule sends first, in the scan's order, for
    // the caller to queue ahead of the set; their flags cleared, PresetModified as it was. Forgotten: the channels' flags,
    // the crossovers and blocks the rules still owe, and PresetModified cleared, when the set
    // replaces the edits (the silence of the outputs and the role items still go).
    std::vector<std::unique_ptr<CSendData>> TakePendingEdits();
    void ForgetPendingEdits();

    // Called on the worker's thread as each scan starts, before it takes DataLock: a test holds
    // the scan there to run a step of the user-interface thread against it. Set while no worker
    // runs.
    void SetScanWatcher(std::function<void()> watcher);

private:
    // The scan's edits: the first pending item of the music inputs, then of the outputs.
    std::unique_ptr<CSendData> NextEditPacket();
    // The scan's name check: the live name becomes the default name once the set has changed, the
    // view told once and no machine preset current.
    void CheckPresetName();

    CEffect_Data m_Effect;
    CKTV_MicRoute m_MicRoute;
    CKTV_MusicRoute m_MusicRoute;
    CKTV_OutRoute m_OutRoute;
    std::string m_strPresetName; // the live name as the scan last read it (I/O worker only)
    std::function<void()> m_scanWatcher;
};
