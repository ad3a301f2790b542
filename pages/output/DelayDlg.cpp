#include "pages/output/DelayDlg.h"

#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "platform/ui/MsgParams.h"
#include "platform/ui/VirtualKeys.h"
#include "res/ResourceIds.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

#include <array>

namespace {

// Template 103: a child panel in Arial 8 points, 130 by 211 pixels.
constexpr int TemplateWidth = 87;
constexpr int TemplateHeight = 120;
constexpr int TemplateFontPoints = 8;

// The background pictures, Chinese and English.
constexpr UINT IDB_DELAY_BACK_ZH = 873;
constexpr UINT IDB_DELAY_BACK_EN = 1005;

// Where the buttons sit on the panel.
const QRect MsRect(12, 30, 106, 26);
const QRect CmRect(12, 62, 106, 26);
const QRect InchRect(12, 94, 106, 26);
const QRect ResetRect(12, 134, 106, 22);
const QRect LinkRect(12, 162, 106, 22);
const QRect SpareRect(12, 186, 106, 22);

// A unit button's pictures: grey, blue and green in that order, from the first id of its set.
struct UnitPictures
{
    UINT m_nChinese;
    UINT m_nEnglish;
};
constexpr UnitPictures MsPictures{4330, 4320};
constexpr UnitPictures CmPictures{4333, 4323};
constexpr UnitPictures InchPictures{4336, 4326};

// Chosen: green at rest and under the pointer, grey pressed; otherwise grey, blue hover, green pressed.
void ShowUnitState(CBitButton& button, const UnitPictures& pictures, int nFlag)
{
    const UINT grey = UiChinese ? pictures.m_nChinese : pictures.m_nEnglish;
    const UINT blue = grey + 1;
    const UINT green = grey + 2;
    if (nFlag)
        button.SetBitmaps(green, green, grey);
    else
        button.SetBitmaps(grey, blue, green);
}

// The fixed buttons' pictures (normal, hover, pressed, checked normal, hover, pressed) by language;
// a check-set id of 0 takes the clear set's.
struct FixedButton
{
    CBitButton CDelayDlg::*m_pButton;
    std::array<UINT, 6> m_chinese;
    std::array<UINT, 6> m_english;
};
const FixedButton FixedButtons[] = {
    {&CDelayDlg::m_btnReset, {1166, 1167, 1168, 0, 0, 0}, {1169, 1170, 1171, 0, 0, 0}},
    {&CDelayDlg::m_btnSpare, {1146, 1150, 1156, 1160, 1161, 1146}, {1157, 1158, 1159, 1162, 1163, 1157}},
    {&CDelayDlg::m_btnLink, {1138, 1139, 1140, 1140, 1141, 1138}, {1142, 1143, 1144, 1144, 1145, 1142}},
};

} // namespace

CDelayDlg::CDelayDlg() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
}

void CDelayDlg::CreateControls()
{
    m_btnReset.Create(this, IDC_RESET, ResetRect, WS_CHILD | WS_VISIBLE);
    m_btnLink.Create(this, IDC_LINK, LinkRect, WS_CHILD | WS_VISIBLE);
    m_btnSpare.Create(this, IDC_SPARE, SpareRect, WS_CHILD);
    m_btnSpare.EnableWindow(FALSE);
    m_btnMs.Create(this, IDC_UNIT_MS, MsRect, WS_CHILD | WS_VISIBLE);
    m_btnCm.Create(this, IDC_UNIT_CM, CmRect, WS_CHILD | WS_VISIBLE);
    m_btnInch.Create(this, IDC_UNIT_IN, InchRect, WS_CHILD | WS_VISIBLE);
}

BOOL CDelayDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetMsState(m_nMs);
    SetCmState(m_nCm);
    SetInchState(m_nInch);
    SetFixedButtons();
    return TRUE;
}

void CDelayDlg::SetMsState(int nFlag)
{
    m_nMs = nFlag;
    if (m_btnMs.GetSafeHwnd())
        ShowUnitState(m_btnMs, MsPictures, nFlag);
}

void CDelayDlg::SetCmState(int nFlag)
{
    m_nCm = nFlag;
    if (m_btnCm.GetSafeHwnd())
        ShowUnitState(m_btnCm, CmPictures, nFlag);
}

void CDelayDlg::SetInchState(int nFlag)
{
    m_nInch = nFlag;
    if (m_btnInch.GetSafeHwnd())
        ShowUnitState(m_btnInch, InchPictures, nFlag);
}

void CDelayDlg::SetUnits(int nMs, int nCm, int nInch)
{
    SetMsState(nMs);
    SetCmState(nCm);
    SetInchState(nInch);
    SetFixedButtons();
}

void CDelayDlg::SetFixedButtons()
{
    if (!m_btnReset.GetSafeHwnd())
        return;
    const bool zh = UiChinese != 0;
    for (const FixedButton& fixed : FixedButtons) {
        const std::array<UINT, 6>& ids = zh ? fixed.m_chinese : fixed.m_english;
        CBitButton& button = this->*fixed.m_pButton;
        button.SetBitmaps(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
    }
}

BOOL CDelayDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_UNIT_MS: ChooseUnit(1); return TRUE;
    case IDC_UNIT_CM: ChooseUnit(2); return TRUE;
    case IDC_UNIT_IN: ChooseUnit(3); return TRUE;
    case IDC_RESET:
    case IDC_SPARE:
    case IDC_LINK: return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

// The chosen unit turns green and the others grey; choosing it again tells the page again.
void CDelayDlg::ChooseUnit(int nUnit)
{
    SetMsState(nUnit == 1 ? 1 : 0);
    SetCmState(nUnit == 2 ? 1 : 0);
    SetInchState(nUnit == 3 ? 1 : 0);
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_OPTION_SELECTED, GetDlgCtrlID(), LPARAM(nUnit));
}

BOOL CDelayDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) {
        SetFocus();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CDelayDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(UiChinese ? IDB_DELAY_BACK_ZH : IDB_DELAY_BACK_EN));
}

void CDelayDlg::OnOK()
{
}

void CDelayDlg::OnCancel()
{
}
