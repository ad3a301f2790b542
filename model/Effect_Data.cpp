/*
 * Mirrors the effect block of the live image. The constructor sets the parameter defaults and
 * builds the band list. LoadFromBlock reads the name, parameters, crossover and peaking bands from
 * a block, and WriteToImage writes them back under DataLock. The last two bands are the crossover
 * pair, so slot loading and storing cover GetBandCount() - 2 bands.
 */
#include "model/Effect_Data.h"

#include "model/BandSlots.h"
#include "model/Filter.h"
#include "model/TextFields.h"

#include <mutex>

namespace {

using DataGuard = std::lock_guard<std::recursive_mutex>;
using namespace EffectBlock;

constexpr int LAST_BAND = BAND_COUNT - 1;
constexpr int CROSSOVER_SLOT = 8;
constexpr int LOW_PASS_HZ = 20000;

// Each parameter's number, the block byte it lives in, and its value before the first load.
struct EffectParam
{
    int m_nNumber;
    int m_nOffset;
    int m_nDefault;
};

// The table is not in number order. Number 5 never appears, so m_nParam[5] keeps its zero
// initialiser. Each value occupies a single byte, so writing stores it modulo 256.
constexpr EffectParam EffectParams[] = {
    {0, 128, 20}, {1, 129, 84}, {4, 130, 50}, {2, 131, 68}, {3, 134, 0}, {7, 136, 18},
    {8, 137, 50}, {9, 138, 0},  {10, 139, 40}, {6, 140, 50}, {11, 143, 0},
};

} // namespace

CEffect_Data::CEffect_Data()
{
    for (const EffectParam& param : EffectParams)
        m_nParam[param.m_nNumber] = param.m_nDefault;
    m_EQ.BuildEffectBands(LAST_BAND, CROSSOVER_SLOT, LOW_PASS_HZ);
}

CEffect_Data::~CEffect_Data() = default;

int CEffect_Data::GetParam(int n) const
{
    // Example: GetParam(12) or GetParam(-1) returns 0 rather than reading outside the array.
    return n >= 0 && n < PARAM_COUNT ? m_nParam[n] : 0;
}

void CEffect_Data::LoadFromBlock(const BYTE* block)
{
    m_strName = CharFieldToString(reinterpret_cast<const char*>(block + NAME), NAME_LEN);
    for (const EffectParam& param : EffectParams)
        m_nParam[param.m_nNumber] = block[param.m_nOffset];
    SetCrossover(CrossoverRec::FromSlot(block + CROSSOVER));
    LoadBandSlots(m_EQ, block, GetBandCount() - 2);
}

void CEffect_Data::SetCrossover(const CrossoverRec& rec)
{
    LoadCrossoverBands(m_EQ, rec);
}

void CEffect_Data::WriteToImage()
{
    DataGuard guard(DataLock);
    BYTE* block = Block();
    StringToCharField(reinterpret_cast<char*>(block + NAME), NAME_LEN, m_strName);
    for (const EffectParam& param : EffectParams)
        block[param.m_nOffset] = static_cast<BYTE>(m_nParam[param.m_nNumber]);
    // The peaking bands go into their slots first; WriteCrossover then builds the crossover record
    // from the band list and takes DataLock again, which the recursive mutex allows.
    StoreBandSlots(m_EQ, block, GetBandCount() - 2);
    WriteCrossover();
}

void CEffect_Data::WriteCrossover()
{
    DataGuard guard(DataLock);
    CrossoverOfBands(m_EQ).ToSlot(Block() + CROSSOVER);
}

void CEffect_Data::SetAllPending(int value)
{
    m_bNamePending = value;
    m_bParamsAPending = value;
    m_bParamsBPending = value;
    StepAllBands(m_EQ, value);
}

int CEffect_Data::IsAnyPending() const
{
    const bool pending = m_bNamePending || m_bParamsAPending || m_bParamsBPending;
    // The block is pending if any of the three flags is set or any band is pending.
    return pending || AnyBandPending(m_EQ);
}
