#pragma once
// One of the device's twelve output channels, mirroring its block of the live image: the
// equaliser and crossover bands, on/off, polarity, gain, delay, EQ mode, speaker role, mix levels
// of the sixteen input sources, the limiter codes and the channel's response curve.
// A setter stores its value and marks its group pending (with OnlineFlag, so nothing is marked
// offline); the pending-change scan on the I/O worker later copies the group into its slot of the
// image and builds the write packet. The values the scan reads and the flags are atomic; a setter
// stores its value before it marks the group, and the scan clears a flag before it copies the
// group, so an edit made meanwhile goes out now or with a later packet.

#include "model/BandSlots.h"
#include "model/ChannelCurve.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/KTVEQ.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CFilter;
class CSendData;

// The limiter codes of slot 35: threshold (dBu = code * 0.1 - 30), attack, release.
struct LimiterRec
{
    std::int16_t m_nThreshold = 0;
    std::int16_t m_nAttack = 0;
    std::int16_t m_nRelease = 0;
};

class CKTV_OutData
{
public:
    static constexpr int MIX_SOURCES = 16;
    static constexpr int MIX_SLOT_SOURCES = 8;

    CKTV_OutData();
    ~CKTV_OutData();
    CKTV_OutData(const CKTV_OutData&) = delete;
    CKTV_OutData& operator=(const CKTV_OutData&) = delete;

    // Set-up by the output route: bands, index (the block and the packets' channel), colours, name.
    void BuildBands(int lastPeq, int xoverSlot, int hpfDragMode, int hpfHz, int lpfHz);
    void SetChannelIndex(BYTE i); // 0..11; any other index is refused
    BYTE GetChannelIndex() const { return m_byChannel; }
    void SetColor(COLORREF color) { m_crColor = color; }
    COLORREF GetColor() const { return m_crColor; }
    void SetGdipColor(ArgbColor color) { m_gdipColor = color; }
    ArgbColor GetGdipColor() const { return m_gdipColor; }
    void SetName(const std::string& name);
    std::string GetName() const { return m_strName; }

    // Main group (slot 31): every call marks the group, whatever the old value; no range checks.
    void SetGain(std::int16_t code);
    void SetDelay(std::int16_t code);
    void SetChannelOn(BYTE on);
    void SetPolarity(BYTE polarity);
    void SetEqMode(BYTE mode);
    std::int16_t GetGain() const;
    int IsGainMin() const { return m_bGainMin; }
    std::int16_t GetDelay() const { return m_nDelay; }
    BYTE GetChannelOn() const { return m_byOn; }
    BYTE GetPolarity() const { return m_byPolarity; }
    BYTE GetEqMode() const { return m_byEqMode; }

    // Speaker role: the role alone (with the high-pass drag mode), or with its default crossover.
    void SetSpeakerRole(BYTE role);
    void ApplySpeakerRole(BYTE role);
    void SetDefaultCrossover(int role);
    BYTE GetSpeakerRole() const { return m_bySpeakerRole; }

    // Limiter (slot 35): each setter marks the slot only when the code changes. The attack stays
    // with this channel (the phase dialog keeps its phase there); a new threshold or release goes
    // to the linked outputs with the whole limiter, each marked pending.
    void SetLimiter(const LimiterRec& limiter);
    LimiterRec GetLimiter() const { return {m_nLimitThreshold, m_nLimitAttack, m_nLimitRelease}; }
    void SetLimitThreshold(std::int16_t code);
    void SetLimitAttack(std::int16_t code);
    std::int16_t GetLimitAttack() const { return m_nLimitAttack; }
    std::int16_t GetLimitRelease() const { return m_nLimitRelease; }
    std::int16_t GetLimitThreshold() const { return m_nLimitThreshold; }
    void SetLimitRelease(std::int16_t code);

    // Mix level of input source 1..16 into this output (slots 33 and 34); storing the level the
    // source already has marks nothing. The numbered forms are the same for one source each.
    void SetMixLevel(int source, BYTE level);
    BYTE GetMixLevel(int source) const;
    void SetMixLevelsA(const BYTE* levels); // sources 1..8 from a slot, marking nothing
    void SetMixLevelsB(const BYTE* levels); // sources 9..16
    void SetMixLevel1(BYTE level) { SetMixLevel(1, level); }
    void SetMixLevel2(BYTE level) { SetMixLevel(2, level); }
    void SetMixLevel3(BYTE level) { SetMixLevel(3, level); }
    void SetMixLevel4(BYTE level) { SetMixLevel(4, level); }
    void SetMixLevel5(BYTE level) { SetMixLevel(5, level); }
    void SetMixLevel6(BYTE level) { SetMixLevel(6, level); }
    void SetMixLevel7(BYTE level) { SetMixLevel(7, level); }
    void SetMixLevel8(BYTE level) { SetMixLevel(8, level); }
    void SetMixLevel9(BYTE level) { SetMixLevel(9, level); }
    void SetMixLevel10(BYTE level) { SetMixLevel(10, level); }
    void SetMixLevel11(BYTE level) { SetMixLevel(11, level); }
    void SetMixLevel12(BYTE level) { SetMixLevel(12, level); }
    void SetMixLevel13(BYTE level) { SetMixLevel(13, level); }
    void SetMixLevel14(BYTE level) { SetMixLevel(14, level); }
    void SetMixLevel15(BYTE level) { SetMixLevel(15, level); }
    void SetMixLevel16(BYTE level) { SetMixLevel(16, level); }
    BYTE GetMixLevel1() const { return GetMixLevel(1); }
    BYTE GetMixLevel2() const { return GetMixLevel(2); }
    BYTE GetMixLevel3() const { return GetMixLevel(3); }
    BYTE GetMixLevel4() const { return GetMixLevel(4); }
    BYTE GetMixLevel5() const { return GetMixLevel(5); }
    BYTE GetMixLevel6() const { return GetMixLevel(6); }
    BYTE GetMixLevel7() const { return GetMixLevel(7); }
    BYTE GetMixLevel8() const { return GetMixLevel(8); }
    BYTE GetMixLevel9() const { return GetMixLevel(9); }
    BYTE GetMixLevel10() const { return GetMixLevel(10); }
    BYTE GetMixLevel11() const { return GetMixLevel(11); }
    BYTE GetMixLevel12() const { return GetMixLevel(12); }
    BYTE GetMixLevel13() const { return GetMixLevel(13); }
    BYTE GetMixLevel14() const { return GetMixLevel(14); }
    BYTE GetMixLevel15() const { return GetMixLevel(15); }
    BYTE GetMixLevel16() const { return GetMixLevel(16); }

    // Send-pending flags of the groups; the crossover's are its two bands' own.
    void SetNamePending(int value) { m_bNamePending = value; }
    void SetMainPending(int value) { m_bMainPending = value; }
    void SetLimiterPending(int value) { m_bLimiterPending = value; }
    void SetMixAPending(int value) { m_bMixAPending = value; }
    void SetMixBPending(int value) { m_bMixBPending = value; }
    int IsNamePending() const { return m_bNamePending; }
    int IsMainPending() const { return m_bMainPending; }
    int IsLimiterPending() const { return m_bLimiterPending; }
    int IsMixAPending() const { return m_bMixAPending; }
    int IsMixBPending() const { return m_bMixBPending; }
    // True when either crossover band was pending; each such band takes its next device step.
    bool TakeCrossoverPending();
    // Every flag but the name's, and every band's next device step.
    void SetAllPending(int value);

    // Bands: 0..30 the equaliser, then the high-pass and the low-pass.
    CKTVEQ& GetEQ() { return m_EQ; }
    int GetBandCount() const { return m_EQ.GetSize(); }
    CFilter* GetBand(int i) const { return m_EQ.GetAt(i); }
    CFilter* GetHPF() const { return HighPassBand(m_EQ); }
    CFilter* GetLPF() const { return LowPassBand(m_EQ); }
    int GetHPFIndex() const { return GetBandCount() - 2; }
    int GetLPFIndex() const { return GetBandCount() - 1; }
    void SetAllBypass(int on);
    int UpdateAllBypass();
    // Takes another channel's bands and EQ mode, marking nothing; the caller sends the block.
    void CopyEqFrom(const CKTV_OutData& source);

    // Model to image: each writer writes its slot of the live block and, with makePacket, returns
    // the slot's write packet (else null).
    std::unique_ptr<CSendData> WriteMainParams(int makePacket);
    std::unique_ptr<CSendData> WriteCrossover(int makePacket);
    std::unique_ptr<CSendData> WriteMixLevelsA(int makePacket);
    std::unique_ptr<CSendData> WriteMixLevelsB(int makePacket);
    std::unique_ptr<CSendData> WriteLimiter(int makePacket);
    std::unique_ptr<CSendData> WriteBand(int band, int slotNo);
    // The crossover at its set frequencies at once, without octave steps (a speaker-role change).
    std::unique_ptr<CSendData> CommitCrossover();
    // Slot 36 as the image holds it: the device's name text, lock marker and password.
    std::unique_ptr<CSendData> MakeNamePacket();
    // Slots 0..35 without packets; slot 36 stays as it is. WriteBlock also answers the whole
    // block's write packet.
    void WriteToImage();
    std::unique_ptr<CSendData> WriteBlock();

    // Image to model, marking nothing and leaving the curve as it is.
    void LoadFromBlock(const BYTE* block);
    void SetMainParams(const BYTE* slot);
    void SetCrossover(const CrossoverRec& rec);
    CrossoverRec GetCrossover() const;

    // The response curve on the graph.
    void Layout(const GraphRect& plot);
    void UpdateCurve();
    const CChannelCurve& GetCurve() const { return m_Curve; }

private:
    // The channel's block of the live image, one of its slots, and a slot's packet.
    BYTE* Block() const;
    BYTE* Slot(int slot) const { return Block() + slot * SLOT_SIZE; }
    std::unique_ptr<CSendData> SlotPacket(int slot, int makePacket) const;
    void MarkMain() { m_bMainPending = OnlineFlag.load(); }
    void CopyLimiterToLinked();
    void ApplyEqMode();
    void StoreMixLevels(const BYTE* levels, int first);
    void WriteMixLevels(int slot, int first);

    // Curve and identity.
    CChannelCurve m_Curve;
    std::string m_strName;
    CKTVEQ m_EQ;
    BYTE m_byChannel = 0;
    COLORREF m_crColor = 0;
    ArgbColor m_gdipColor = 0xFF000000;
    int m_bAllBypass = 0;

    // Main group, limiter and mix levels, as the scan reads them.
    std::atomic<BYTE> m_byPolarity = 0;
    std::atomic<BYTE> m_byOn = 1;
    std::atomic<std::int16_t> m_nGain = 600;
    std::atomic<int> m_bGainMin = 0;
    std::atomic<std::int16_t> m_nDelay = 0;
    std::atomic<BYTE> m_byEqMode = 0;
    std::atomic<BYTE> m_bySpeakerRole = 0;
    std::atomic<std::int16_t> m_nLimitThreshold = 420;
    std::atomic<std::int16_t> m_nLimitAttack = 20;
    std::atomic<std::int16_t> m_nLimitRelease = 20;
    std::atomic<BYTE> m_byMixLevel[MIX_SOURCES];

    // Send-pending flags.
    std::atomic<int> m_bNamePending = 0;
    std::atomic<int> m_bMainPending = 0;
    std::atomic<int> m_bLimiterPending = 0;
    std::atomic<int> m_bMixBPending = 0;
    std::atomic<int> m_bMixAPending = 0;
};
