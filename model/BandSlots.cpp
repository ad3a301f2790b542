/*
 * Copies bands between a CKTVEQ list and a block of fixed-size slots: slot i holds equaliser band
 * i, and the list's last two entries form the crossover, read and written as one CrossoverRec.
 * Loading goes through the bands' setters and StepDeviceFreq, storing writes each record in its
 * slot form, and the pending helpers walk every band in the list, crossover bands included.
 */
#include "model/BandSlots.h"

#include "model/Filter.h"
#include "model/KTVEQ.h"

#include <cassert>

namespace {

void LoadCrossoverBand(CFilter& band, int freq, int align, int slope)
{
    band.SetFreq(freq, 0);
    band.SetAlign(align, 0);
    band.SetSlope(slope, 0);
    band.StepDeviceFreq(0);
}

} // namespace

void LoadBandSlots(CKTVEQ& eq, const BYTE* block, int count)
{
    // Band i's slot starts at i times SLOT_SIZE: with 8-byte slots, band 3 starts at byte 24.
    for (int i = 0; i < count; ++i)
        eq.SetBandParams(EqBandRec::FromSlot(block + i * SLOT_SIZE), i);
}

void StoreBandSlots(CKTVEQ& eq, BYTE* block, int count)
{
    for (int i = 0; i < count; ++i)
        StoreBandSlot(eq, block, i);
}

void StoreBandSlot(CKTVEQ& eq, BYTE* block, int band)
{
    // A band the list does not have leaves its slot as it was.
    if (const EqBandRec* rec = eq.GetBandParams(band))
        rec->ToSlot(block + band * SLOT_SIZE);
}

void StepAllBands(CKTVEQ& eq, int pendingIfEqual)
{
    for (int i = 0; i < eq.GetSize(); ++i)
        eq.GetAt(i)->StepDeviceFreq(pendingIfEqual);
}

bool AnyBandPending(const CKTVEQ& eq)
{
    for (int i = 0; i < eq.GetSize(); ++i) {
        if (eq.GetAt(i)->IsPending())
            return true;
    }
    return false;
}

CFilter* HighPassBand(const CKTVEQ& eq)
{
    // The last two entries are the crossover: in a list of 5 bands, index 3 is the high-pass and 4
    // the low-pass. The assert lets a null band through.
    CFilter* band = eq.GetAt(eq.GetSize() - 2);
    assert(band == nullptr || band->GetType() == FILTER_HPF);
    return band;
}

CFilter* LowPassBand(const CKTVEQ& eq)
{
    CFilter* band = eq.GetAt(eq.GetSize() - 1);
    assert(band == nullptr || band->GetType() == FILTER_LPF);
    return band;
}

CrossoverRec CrossoverOfBands(const CKTVEQ& eq)
{
    CrossoverRec rec;
    const CFilter* hpf = HighPassBand(eq);
    const CFilter* lpf = LowPassBand(eq);
    // If either crossover band is missing, the record is returned as default-constructed.
    if (hpf == nullptr || lpf == nullptr)
        return rec;
    // The device frequency is narrowed to 16 bits and the alignment to a byte, the widths the
    // record holds.
    rec.m_nHpfFreq = static_cast<std::int16_t>(hpf->GetDeviceFreq());
    rec.m_byHpfAlign = static_cast<BYTE>(hpf->GetAlign());
    rec.m_byHpfSlope = hpf->GetSlopeByte();
    rec.m_nLpfFreq = static_cast<std::int16_t>(lpf->GetDeviceFreq());
    rec.m_byLpfAlign = static_cast<BYTE>(lpf->GetAlign());
    rec.m_byLpfSlope = lpf->GetSlopeByte();
    return rec;
}

void LoadCrossoverBands(CKTVEQ& eq, const CrossoverRec& rec)
{
    CFilter* hpf = HighPassBand(eq);
    CFilter* lpf = LowPassBand(eq);
    if (hpf == nullptr || lpf == nullptr)
        return;
    LoadCrossoverBand(*hpf, rec.m_nHpfFreq, rec.m_byHpfAlign, rec.m_byHpfSlope);
    LoadCrossoverBand(*lpf, rec.m_nLpfFreq, rec.m_byLpfAlign, rec.m_byLpfSlope);
}
