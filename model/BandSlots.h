#pragma once
// Moving a channel's bands between its band list and the 8-byte slots of its block: the
// equaliser bands one record per slot, the high-pass and low-pass bands together in one
// crossover slot. Shared by every channel kind.

#include "model/DataDefine.h"

class CFilter;
class CKTVEQ;

// Equaliser bands 0..count-1 from or into slots 0..count-1. Loading leaves the bands not pending.
void LoadBandSlots(CKTVEQ& eq, const BYTE* block, int count);
void StoreBandSlots(CKTVEQ& eq, BYTE* block, int count);
void StoreBandSlot(CKTVEQ& eq, BYTE* block, int band);

// Every band's next device step (see CFilter::StepDeviceFreq), and whether any band is pending.
void StepAllBands(CKTVEQ& eq, int pendingIfEqual);
bool AnyBandPending(const CKTVEQ& eq);

// The crossover bands that close every band list: the high-pass second to last, the low-pass
// last (null while the list has fewer than two bands).
CFilter* HighPassBand(const CKTVEQ& eq);
CFilter* LowPassBand(const CKTVEQ& eq);

// The crossover record of the list's last two bands as the device has them (device frequency,
// alignment, slope), and back: the record becomes both bands' frequency and device frequency,
// and neither band is left pending.
CrossoverRec CrossoverOfBands(const CKTVEQ& eq);
void LoadCrossoverBands(CKTVEQ& eq, const CrossoverRec& rec);
