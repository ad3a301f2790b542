#pragma once
// One of the device's four music inputs, mirroring its block of the live image: the equaliser
// and crossover bands, switch, polarity, EQ mode, delay, gain, threshold, the three further
// values of slot 34, its name and its response curve. Its values come from the device or a preset
// file and go back with the whole block; only the threshold (the noise gate) is edited on its own.
// The pending-change scan asks it for the write packets of its main group, its threshold and its
// bands; the values the scan reads and the flags are atomic.

#include "model/BandSlots.h"
#include "model/ChannelCurve.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/KTVEQ.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CFilter;
class CSendData;

class CMusic_InData
{
public:
    CMusic_InData();
    ~CMusic_InData();
    CMusic_InData(const CMusic_InData&) = delete;
    CMusic_InData& operator=(const CMusic_InData&) = delete;

    // Set-up by the music route.
    void BuildBands(int lastPeq, int xoverSlot, int lpfHz);
    void SetName(const std::string& name);
    std::string GetName() const { return m_strName; }
    void SetColor(COLORREF color) { m_crColor = color; }
    COLORREF GetColor() const { return m_crColor; }
    void SetGdipColor(ArgbColor color) { m_gdipColor = color; }
    ArgbColor GetGdipColor() const { return m_gdipColor; }
    void SetIndex(int index); // 0..3; any other index is refused
    int GetIndex() const { return m_nIndex; }
    // Stores the gain code and marks the main group; no comparison, no range check. The gain as
    // the device is sent it: 0 while the input is switched off.
    void SetGain(int code);
    int GetSentGain() const { return m_nSwitch ? m_nGain.load() : 0; }
    // The noise-gate threshold (slot 33): stored and marked, whatever the old value.
    void SetThreshold(int code);
    int GetThreshold() const { return m_nThreshold; }

    // Equaliser mode (0 parametric, 1 graphic; the mode pins or frees the bands' frequencies and
    // marks the main group), and the bypass of all bands at once.
    int GetEqMode() const { return m_nEqMode; }
    void SetEqMode(int mode);
    int IsAllBypassed();
    void SetBypassAll(int on);

    // Send-pending flags: main group (slot 31), threshold (slot 33), and all of them with every
    // band's next device step.
    void SetPending(int value) { m_bMainPending = value; }
    int IsPending() const { return m_bMainPending; }
    void SetThresholdPending(int value) { m_bThresholdPending = value; }
    int IsThresholdPending() const { return m_bThresholdPending; }
    void SetAllPending(int value);

    // Bands: 0..30 the equaliser, 31 the high-pass, 32 the low-pass.
    CKTVEQ& GetEQ() { return m_EQ; }
    CFilter* GetBand(int i) const { return m_EQ.GetAt(i); }
    CFilter* GetHPF() const { return HighPassBand(m_EQ); }
    CFilter* GetLPF() const { return LowPassBand(m_EQ); }

    // Model to image: each writer writes its slot of the live block and, with makePacket, returns
    // the slot's write packet (else null).
    std::unique_ptr<CSendData> StoreParams(int makePacket);
    std::unique_ptr<CSendData> StoreThreshold(int makePacket);
    std::unique_ptr<CSendData> StoreSlot34(int makePacket);
    std::unique_ptr<CSendData> StoreCrossover(int makePacket);
    std::unique_ptr<CSendData> StoreBand(int band, int slotNo);
    // The whole input, name included, without packets.
    void StoreBands();

    // Image to model, marking nothing; the name stays as it is.
    void LoadFromBlock(const BYTE* block);
    void SetMainParams(const BYTE* slot);
    void SetThresholdFromSlot(const BYTE* slot);
    void SetSlot34(const BYTE* slot);
    void SetCrossover(const CrossoverRec& rec);

    // The response curve on the graph.
    void Layout(const GraphRect& plot);
    void UpdateCurve();
    const CChannelCurve& GetCurve() const { return m_Curve; }

private:
    // The input's block of the live image, one of its slots, and a slot's packet.
    BYTE* Block() const;
    std::unique_ptr<CSendData> SlotPacket(int slot, int makePacket) const;
    void ApplyEqMode();

    // Curve, bands and identity.
    CChannelCurve m_Curve;
    CKTVEQ m_EQ;
    std::string m_strName;
    int m_nIndex = 0;
    COLORREF m_crColor = 0;
    ArgbColor m_gdipColor = 0xFF000000;

    // Values, as the scan reads them.
    std::atomic<int> m_nSwitch = 1;
    std::atomic<int> m_nPolarity = 0;
    std::atomic<int> m_nGain = 600;
    std::atomic<int> m_nEqMode = 1;
    std::atomic<int> m_nDelay = 0;
    std::atomic<int> m_nThreshold = 40;
    std::atomic<int> m_nSlot34Word = 500;
    std::atomic<int> m_nSlot34Byte2 = 0;
    std::atomic<int> m_nSlot34Byte3 = 0;
    int m_bAllBypassed = 0;

    // Send-pending flags; the name's and slot 34's are never sent on their own.
    std::atomic<int> m_bMainPending = 0;
    std::atomic<int> m_bNamePending = 0;
    std::atomic<int> m_bThresholdPending = 0;
    std::atomic<int> m_bSlot34Pending = 0;
};
