#include "pages/input/InputNoise.h"

#include "model/DataDefine.h"
#include "res/UiFonts.h"

namespace {

// Template 1189: a pop-up with caption and close box (the layer's default) in Arial 7 points.
constexpr int TemplateWidth = 196;
constexpr int TemplateHeight = 91;
constexpr int TemplateFontPoints = 7;

// The bytes behind the four fields, in field order.
constexpr int LevelByte = 3;
constexpr int ModeFieldBytes[3] = {6, 7, 1};
constexpr int FieldCount = 4;

} // namespace

CInputNoise* AdvancedDlgPtr = nullptr;

CInputNoise::CInputNoise() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

CInputNoise::~CInputNoise()
{
    if (AdvancedDlgPtr == this)
        AdvancedDlgPtr = nullptr;
}

int CInputNoise::DoModal()
{
    const int result = CDialog::DoModal();
    AdvancedDlgPtr = nullptr;
    return result;
}

BOOL CInputNoise::OnInitDialog()
{
    CDialog::OnInitDialog();
    AdvancedDlgPtr = this;
    RefreshValues();
    return TRUE;
}

void CInputNoise::RefreshValues()
{
    m_nFieldValue[0] = system_data[LevelByte];
    for (int i = 0; i < 3; ++i)
        m_nFieldValue[i + 1] = ModeBytes[ModeFieldBytes[i]];
}

int CInputNoise::GetFieldValue(int nField) const
{
    return nField >= 0 && nField < FieldCount ? m_nFieldValue[nField] : 0;
}
