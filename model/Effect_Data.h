#pragma once
// The device's effect block, mirroring its block of the live image: eleven one-byte effect
// parameters, a name and an equaliser of its own (three peaking bands, a high-pass and a
// low-pass). Nothing edits it and no frame carries it: it is loaded from the image and written
// back into it, so its values stay as the device holds them.

#include "model/BandSlots.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/KTVEQ.h"

#include <array>
#include <atomic>
#include <string>

class CFilter;

class CEffect_Data
{
public:
    // Parameters are numbered 0..11; number 5 does not exist.
    static constexpr int PARAM_COUNT = 12;

    CEffect_Data();
    ~CEffect_Data();
    CEffect_Data(const CEffect_Data&) = delete;
    CEffect_Data& operator=(const CEffect_Data&) = delete;

    // The block's name, parameter n (0 for a number without a parameter) and curve colour.
    std::string GetName() const { return m_strName; }
    int GetParam(int n) const;
    ArgbColor GetGdipColor() const { return m_gdipColor; }

    // Bands: 0..2 peaking, 3 the high-pass, 4 the low-pass.
    CKTVEQ& GetEQ() { return m_EQ; }
    int GetBandCount() const { return m_EQ.GetSize(); }
    CFilter* GetHPF() const { return HighPassBand(m_EQ); }
    CFilter* GetLPF() const { return LowPassBand(m_EQ); }

    // Image to model and back; loading marks nothing.
    void LoadFromBlock(const BYTE* block);
    void SetCrossover(const CrossoverRec& rec);
    void WriteToImage();
    void WriteCrossover();

    // Send-pending flags, kept but never sent: the scan does not visit the effect block.
    void SetAllPending(int value);
    int IsAnyPending() const;

private:
    BYTE* Block() const { return ParamImage + IMAGE_EFFECT_BLOCK; }

    std::string m_strName = "Effect";
    std::array<int, PARAM_COUNT> m_nParam{};
    CKTVEQ m_EQ;
    ArgbColor m_gdipColor = EffectCurveColor;

    // Send-pending flags of the name and the two parameter groups.
    std::atomic<int> m_bNamePending = 0;
    std::atomic<int> m_bParamsAPending = 0;
    std::atomic<int> m_bParamsBPending = 0;
};
