#pragma once
// What the band tests share: a slider that records what it is told, a flatness check, and a guard
// that gives the online state and the language back as they were.

#include "model/Filter.h"
#include "model/FilterResponse.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/SliderNotify.h"

#include <algorithm>
#include <string>
#include <vector>

class CRecordingSlider : public CSliderNotify
{
public:
    void SetFrequency(int hz) override { m_calls.push_back("freq " + std::to_string(hz)); }
    void SetValue(int value) override { m_calls.push_back("value " + std::to_string(value)); }

    std::vector<std::string> m_calls;
};

inline bool IsFlat(const ResponseRow& row)
{
    return std::all_of(row.begin(), row.end(), [](double v) { return v == 0.0; });
}

inline bool IsFlat(const CFilter& band)
{
    return IsFlat(band.GetResponse());
}

// Sets the online state and the language for a test and restores them after it.
class CModelStateGuard
{
public:
    CModelStateGuard(int online, int chinese) : m_nOnline(OnlineFlag), m_nChinese(UiChinese)
    {
        OnlineFlag = online;
        UiChinese = chinese;
    }
    ~CModelStateGuard()
    {
        OnlineFlag = m_nOnline;
        UiChinese = m_nChinese;
    }
    CModelStateGuard(const CModelStateGuard&) = delete;
    CModelStateGuard& operator=(const CModelStateGuard&) = delete;

private:
    int m_nOnline;
    int m_nChinese;
};
