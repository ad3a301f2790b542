#include "pages/output/OutputDlg.h"

#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "res/UiFonts.h"

namespace {

// Template 136: a child page in Arial 7 points; the view lays it over its page area.
constexpr int TemplateWidth = 812;
constexpr int TemplateHeight = 247;
constexpr int TemplateFontPoints = 7;

// The output channel of a page call, or none for an index outside 0..11.
CKTV_OutData* OutChannel(CKTV_Data* pData, int nChannel)
{
    if (!pData || nChannel < 0 || nChannel >= OUT_CHANNEL_COUNT)
        return nullptr;
    return pData->GetOutData(nChannel);
}

} // namespace

COutputDlg::COutputDlg() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
}

void COutputDlg::SetData(CKTV_Data* pData)
{
    m_pData = pData;
}

void COutputDlg::Show(int nCmdShow)
{
    ShowWindow(nCmdShow);
}

// The page holds no controls yet: there is nothing to reload, focus or repaint, and no value of the
// model is refused.
BOOL COutputDlg::RefreshChannel()
{
    return TRUE;
}

BOOL COutputDlg::RefreshPage()
{
    return RefreshChannel();
}

void COutputDlg::RefreshEqBands()
{
}

void COutputDlg::RefreshCrossover()
{
}

void COutputDlg::FocusFirstBandEdit()
{
}

void COutputDlg::SetChannelOn(int nChannel, int bOn)
{
    CKTV_OutData* channel = OutChannel(m_pData, nChannel);
    if (channel && channel->GetChannelOn() != BYTE(bOn))
        channel->SetChannelOn(BYTE(bOn));
}

void COutputDlg::SetChannelPolarity(int nChannel, int bPolarity)
{
    CKTV_OutData* channel = OutChannel(m_pData, nChannel);
    if (channel && channel->GetPolarity() != BYTE(bPolarity))
        channel->SetPolarity(BYTE(bPolarity));
}

void COutputDlg::HideRoleButton(int)
{
}

void COutputDlg::ShowRoleButton(int, BOOL, int)
{
}

void COutputDlg::RedrawRoleButtons(int, int)
{
}

void COutputDlg::ReadPairOnState(int)
{
}

void COutputDlg::CheckRoleView()
{
}

void COutputDlg::ApplyLanguage()
{
}

void COutputDlg::SetDelayUnit(int nValueType)
{
    m_nDelayUnit = nValueType;
}

int COutputDlg::GetDelayUnit() const
{
    return m_nDelayUnit;
}

void COutputDlg::OnOK()
{
}

void COutputDlg::OnCancel()
{
}
