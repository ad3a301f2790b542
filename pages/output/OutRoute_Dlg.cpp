#include "pages/output/OutRoute_Dlg.h"

#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/SpeakerRoles.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

namespace {

// Template 110: a child strip in Arial 7 points; the view places it at 89 by 218 pixels.
constexpr int TemplateWidth = 98;
constexpr int TemplateHeight = 173;
constexpr int TemplateFontPoints = 7;

// The link-button pictures of link slots 1..12: eight in one run, four in another.
constexpr UINT LinkBitmapZhFirst = 1020, LinkBitmapZhLater = 1101;
constexpr UINT LinkBitmapEnFirst = 1028, LinkBitmapEnLater = 1105;
constexpr int LinkBitmapFirstRun = 8;

} // namespace

COutRoute_Dlg::COutRoute_Dlg() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
}

BOOL COutRoute_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int slot = 0; slot < 12; ++slot) {
        const bool first = slot < LinkBitmapFirstRun;
        const int step = first ? slot : slot - LinkBitmapFirstRun;
        m_nLinkBitmapZh[slot] = (first ? LinkBitmapZhFirst : LinkBitmapZhLater) + step;
        m_nLinkBitmapEn[slot] = (first ? LinkBitmapEnFirst : LinkBitmapEnLater) + step;
    }
    return TRUE;
}

void COutRoute_Dlg::SetBackgroundBitmap(UINT nID, int, int, int)
{
    m_nBackBitmap = nID;
    const QSize size = CSkinStore::Instance().Size(nID);
    m_nBackWidth = size.width();
    m_nBackHeight = size.height();
    if (GetSafeHwnd())
        Invalidate();
}

UINT COutRoute_Dlg::GetBackgroundBitmap() const
{
    return m_nBackBitmap;
}

// The select button and the gain slider are the strip's own controls, which come with the strip;
// their pictures are chosen by the view and kept by them.
void COutRoute_Dlg::SetSelectButtonBitmaps(UINT, UINT, UINT)
{
}

void COutRoute_Dlg::SetGainSliderChannelBitmaps(UINT, UINT, BOOL, COLORREF, int, int)
{
}

void COutRoute_Dlg::SetGainSliderThumbBitmaps(UINT, UINT, BOOL, COLORREF, int, int)
{
}

void COutRoute_Dlg::SetSelected(BOOL bSelected)
{
    m_bSelected = bSelected ? TRUE : FALSE;
}

BOOL COutRoute_Dlg::SetHighlight(BOOL)
{
    return TRUE;
}

BOOL COutRoute_Dlg::IsSelected() const
{
    return m_bSelected;
}

void COutRoute_Dlg::SetGain(int nCode)
{
    m_nLastGain = nCode;
}

void COutRoute_Dlg::SetDelay(int nCode)
{
    m_nDelay = nCode;
}

int COutRoute_Dlg::GetDelay() const
{
    return m_nDelay;
}

void COutRoute_Dlg::SetDelayUnit(int nValueType)
{
    m_nDelayUnit = nValueType;
}

int COutRoute_Dlg::GetDelayUnit() const
{
    return m_nDelayUnit;
}

void COutRoute_Dlg::SetLinkButtonBitmaps(UINT nID)
{
    m_nLinkBitmap = nID;
}

void COutRoute_Dlg::SetLinkCheckedBitmap(UINT nID)
{
    m_nLinkCheckedBitmap = nID;
}

UINT COutRoute_Dlg::GetLinkButtonBitmap() const
{
    return m_nLinkBitmap;
}

UINT COutRoute_Dlg::GetLinkCheckedBitmap() const
{
    return m_nLinkCheckedBitmap;
}

void COutRoute_Dlg::SetPolarity(int bPolarity)
{
    m_bPolarity = bPolarity;
}

void COutRoute_Dlg::SetMute(int bOn)
{
    m_bOn = bOn;
}

void COutRoute_Dlg::SetLanguage(int bChinese)
{
    m_bChinese = bChinese;
}

void COutRoute_Dlg::UpdateRoleText()
{
    if (m_nChannel < 0 || m_nChannel >= SPEAKER_ROLE_CHANNELS)
        return;
    const int role = SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + m_nChannel];
    const TextPair& name = SpeakerRoleName(role);
    m_strRoleText = UiChinese ? name.Chinese : name.English;
}

const std::string& COutRoute_Dlg::GetRoleText() const
{
    return m_strRoleText;
}

void COutRoute_Dlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(m_nBackBitmap));
}

void COutRoute_Dlg::OnOK()
{
}

void COutRoute_Dlg::OnCancel()
{
}
