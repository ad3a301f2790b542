#pragma once
// The device's microphone input, mirroring its block of the live image: nine equaliser bands
// with a high-pass and a low-pass, level, polarity, switch, delay, gain, threshold, the values of
// slot 12 and an 8-byte name. Nothing edits it and no frame carries its block: it is loaded with
// the model and written back with it, so the block survives every reload.

#include "model/BandSlots.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/KTVEQ.h"

#include <array>
#include <atomic>
#include <string>

class CFilter;

class CMIC_InData
{
public:
    CMIC_InData();
    ~CMIC_InData();
    CMIC_InData(const CMIC_InData&) = delete;
    CMIC_InData& operator=(const CMIC_InData&) = delete;

    // Set-up by the microphone route.
    void BuildBands(int lastPeq, int xoverSlot);
    // The first 8 bytes of the name as the device stores it, unterminated when it has 8 or more.
    void SetName(const std::string& name);
    std::string GetName() const;
    void SetChannelIndex(int index); // there is one microphone: any index but 0 is refused
    void SetColor(COLORREF color) { m_crColor = color; }
    COLORREF GetColor() const { return m_crColor; }
    void SetGdipColor(ArgbColor color) { m_gdipColor = color; }
    ArgbColor GetGdipColor() const { return m_gdipColor; }

    // Bands: 0..8 the equaliser (a low shelf, peaking bands, a high shelf), 9 the high-pass,
    // 10 the low-pass.
    CKTVEQ& GetEQ() { return m_EQ; }
    CFilter* GetHPF() const { return HighPassBand(m_EQ); }
    CFilter* GetLPF() const { return LowPassBand(m_EQ); }

    // The gain code, and whether it is at its bottom (0).
    int GetGain() const { return m_nGain; }
    int IsMuted() const { return m_bMuted; }

    // Send-pending flags, kept for the groups but never sent: the scan does not visit the
    // microphone.
    void SetAllPending(int value);
    int IsAnyPending() const;

    // Image to model and back. The name slot is read, never written.
    void LoadFromBlock(const BYTE* block);
    void WriteToImage();
    void WriteMainParams();
    void WriteCrossover();
    void WriteSlot12();
    void WriteThreshold();

private:
    // The microphone's block of the live image.
    BYTE* Block() const { return ParamImage + IMAGE_MIC_BLOCK + MicBlock::SIZE * m_byChannel; }

    // Bands and identity.
    CKTVEQ m_EQ;
    std::array<char, MicBlock::NAME_LEN> m_szName{};
    BYTE m_byChannel = 0;
    COLORREF m_crColor = 0;
    ArgbColor m_gdipColor = 0xFF000000;

    // Values.
    int m_nLevel = 0;
    int m_nSwitch = 1;
    int m_nParam74 = 1;
    int m_nPolarity = 0;
    int m_nDelay = 0;
    int m_nGain = 400;
    int m_bMuted = 0;
    int m_nThreshold = 40;
    int m_nSlot12Word = 500;
    int m_nSlot12Byte2 = 0;
    int m_nSlot12Byte3 = 0;

    // Send-pending flags of the main group, the name, the threshold and slot 12.
    std::atomic<int> m_bMainPending = 0;
    std::atomic<int> m_bNamePending = 0;
    std::atomic<int> m_bThresholdPending = 0;
    std::atomic<int> m_bSlot12Pending = 0;
};
