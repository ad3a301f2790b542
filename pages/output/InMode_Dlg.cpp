/*
 * Builds the input selector panel from a table of connector rows: each row gives a button id, the
 * input number a click chooses, the first English and Chinese image ids and the x place. Buttons
 * are created in table order, so m_buttons[i] always belongs to Connectors[i], and Button(id)
 * finds one by a linear search of the same table. ShowForMode, ClearChecks and the checked-button
 * lookups read the global AuxChannelMode (0, 1 or 2) to choose which AUX connectors are in play,
 * and map the global CurInputSource onto a button of that layout. A click checks the chosen
 * connector and posts its input number in lParam to m_pTarget.
 */
#include "pages/output/InMode_Dlg.h"

#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "res/InputPageArt.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

#include <vector>

namespace {

// The connectors: id, the input a click chooses, English and Chinese first images (normal, hover,
// pressed from there; 0: the English ones in both languages), place on the panel.
struct ConnectorRec
{
    UINT m_nId;
    int m_nKind;
    UINT m_nEnglish;
    UINT m_nChinese;
    int m_nX;
};
// Several rows share an input and an x place: AUX1 in the 2-, 4- and 6-channel layouts all choose
// input 3 at x 316, so the layouts stack on one spot and visibility decides which one is seen.
constexpr ConnectorRec Connectors[CInMode_Dlg::ButtonCount] = {
    {CInMode_Dlg::IDC_DIGITAL, 0, 673, 4448, 10},   {CInMode_Dlg::IDC_HI_LEVEL, 1, 676, 4451, 112},
    {CInMode_Dlg::IDC_PHONE, 2, 688, 4454, 214},    {CInMode_Dlg::IDC_AUX1_2CH, 3, 655, 4430, 316},
    {CInMode_Dlg::IDC_AUX2_2CH, 4, 658, 4433, 418}, {CInMode_Dlg::IDC_AUX3_2CH, 5, 661, 4436, 520},
    {CInMode_Dlg::IDC_AUX1_4CH, 3, 667, 4439, 316}, {CInMode_Dlg::IDC_AUX2_4CH, 4, 700, 4442, 418},
    {CInMode_Dlg::IDC_AUX3_4CH, 5, 703, 0, 520},    {CInMode_Dlg::IDC_AUX1_6CH, 3, 670, 4445, 316},
    {CInMode_Dlg::IDC_AUX2_6CH, 4, 710, 0, 418},
};
// Every connector is 96 by 120 pixels with its top at this y.
constexpr int ButtonTop = 28;

// Template 653: a child panel; its size is set to the background picture's.
constexpr int TemplateWidth = 100;
constexpr int TemplateHeight = 40;

} // namespace

CInMode_Dlg::CInMode_Dlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    // The template size holds only until OnInitDialog resizes the panel to its art.
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(8), WS_CHILD);
}

void CInMode_Dlg::CreateControls()
{
    for (int i = 0; i < ButtonCount; ++i) {
        m_buttons[std::size_t(i)].Create(this, Connectors[i].m_nId, QRect(Connectors[i].m_nX, ButtonTop, 96, 120));
        // The connectors of the 8-channel layouts stay hidden, as the template has them.
        if (Connectors[i].m_nId == IDC_AUX3_4CH || Connectors[i].m_nId == IDC_AUX2_6CH)
            m_buttons[std::size_t(i)].ShowWindow(SW_HIDE);
    }
}

BOOL CInMode_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // From here on the panel's size is the panel art's size, not the template's.
    GetSafeHwnd()->resize(CInputPageArt::PanelSize);
    // The target is cleared here, so a page must set it after the panel exists, as the input page
    // does right after Create.
    m_pTarget = nullptr;
    InitButtons();
    return TRUE;
}

void CInMode_Dlg::InitButtons()
{
    for (int i = 0; i < ButtonCount; ++i) {
        const ConnectorRec& c = Connectors[i];
        CBtnPng& button = m_buttons[std::size_t(i)];
        // Images are consecutive: n normal, n+1 hover, n+2 pressed.
        button.SetImages(c.m_nEnglish, c.m_nEnglish + 1, c.m_nEnglish + 2);
        // A zero Chinese id sets no Chinese faces, so that connector keeps its English images in
        // both languages.
        if (c.m_nChinese)
            button.SetSixImages(c.m_nChinese, c.m_nChinese + 1, c.m_nChinese + 2, c.m_nChinese + 2, c.m_nChinese + 2,
                                c.m_nChinese + 2);
        // A checked connector shows the English pressed image in every state.
        button.SetCheckedImages(c.m_nEnglish + 2, c.m_nEnglish + 2, c.m_nEnglish + 2);
    }
}

// Returns nullptr for an id not in the table; every caller in this file passes a table id.
CBtnPng* CInMode_Dlg::Button(UINT nId)
{
    for (int i = 0; i < ButtonCount; ++i)
        if (Connectors[i].m_nId == nId)
            return &m_buttons[std::size_t(i)];
    return nullptr;
}

void CInMode_Dlg::ShowForMode()
{
    // Mode 0 shows the three 2-channel connectors, 1 the two 4-channel ones, 2 the single
    // 6-channel one; the two always-hidden connectors are never shown here.
    const int mode = AuxChannelMode;
    const auto show = [this](UINT id, bool visible) { Button(id)->ShowWindow(visible ? SW_SHOW : SW_HIDE); };
    for (UINT id : {IDC_AUX1_2CH, IDC_AUX2_2CH, IDC_AUX3_2CH})
        show(id, mode == 0);
    for (UINT id : {IDC_AUX1_4CH, IDC_AUX2_4CH})
        show(id, mode == 1);
    show(IDC_AUX1_6CH, mode == 2);
}

void CInMode_Dlg::ClearChecks()
{
    // Any mode other than 0 or 1 takes the 6-channel list; each list includes its layout's hidden
    // connector.
    const std::vector<UINT> aux = AuxChannelMode == 0   ? std::vector<UINT>{IDC_AUX1_2CH, IDC_AUX2_2CH, IDC_AUX3_2CH}
                                  : AuxChannelMode == 1 ? std::vector<UINT>{IDC_AUX1_4CH, IDC_AUX2_4CH, IDC_AUX3_4CH}
                                                        : std::vector<UINT>{IDC_AUX1_6CH, IDC_AUX2_6CH};
    for (UINT id : {IDC_DIGITAL, IDC_HI_LEVEL, IDC_PHONE})
        Button(id)->SetCheck(0);
    for (UINT id : aux)
        Button(id)->SetCheck(0);
}

CBtnPng* CInMode_Dlg::CheckedButtonOf(int nSource)
{
    const int mode = AuxChannelMode;
    // Inputs 0..5 map to a button of the current layout; any other input, and input 5 in layout 2,
    // give nullptr, which the callers skip.
    switch (nSource) {
    case 0: return Button(IDC_DIGITAL);
    case 1: return Button(IDC_HI_LEVEL);
    case 2: return Button(IDC_PHONE);
    case 3: return Button(mode == 0 ? IDC_AUX1_2CH : mode == 1 ? IDC_AUX1_4CH : IDC_AUX1_6CH);
    case 4: return Button(mode == 0 ? IDC_AUX2_2CH : mode == 1 ? IDC_AUX2_4CH : IDC_AUX1_6CH);
    case 5: return mode == 0 ? Button(IDC_AUX3_2CH) : mode == 1 ? Button(IDC_AUX1_4CH) : nullptr;
    default: return nullptr;
    }
}

CBtnPng* CInMode_Dlg::UncheckedButtonOf(int nSource)
{
    const int mode = AuxChannelMode;
    // For inputs 4 and 5 the layout's own AUX2 and AUX3 connectors are unchecked; input 6 maps to
    // a connector only in layout 0; everything else defers to CheckedButtonOf.
    switch (nSource) {
    case 4: return Button(mode == 0 ? IDC_AUX2_2CH : mode == 1 ? IDC_AUX2_4CH : IDC_AUX2_6CH);
    case 5: return mode == 0 ? Button(IDC_AUX3_2CH) : mode == 1 ? Button(IDC_AUX3_4CH) : nullptr;
    case 6: return mode == 0 ? Button(IDC_AUX1_2CH) : nullptr;
    default: return CheckedButtonOf(nSource);
    }
}

void CInMode_Dlg::CheckCurrentInput()
{
    // Clearing first leaves at most one checked connector.
    ClearChecks();
    if (CBtnPng* button = CheckedButtonOf(CurInputSource))
        button->SetCheck(1);
}

void CInMode_Dlg::UncheckCurrentInput()
{
    if (CBtnPng* button = UncheckedButtonOf(CurInputSource))
        button->SetCheck(0);
}

void CInMode_Dlg::ShowPhoneButton(int nCmdShow)
{
    Button(IDC_PHONE)->ShowWindow(nCmdShow);
}

void CInMode_Dlg::ShowDigitalButton(int nCmdShow)
{
    Button(IDC_DIGITAL)->ShowWindow(nCmdShow);
}

void CInMode_Dlg::RedrawButtons()
{
    for (CBtnPng& button : m_buttons)
        button.Redraw();
}

// The page's handler sets the input; a click on the current input still tells it.
void CInMode_Dlg::OnInputButton(int nButton)
{
    // nButton is a table index, kind the input it chooses; clicking IDC_AUX2_4CH (index 7) gives
    // kind 4.
    const int kind = Connectors[nButton].m_nKind;
    // Only a different input moves the check; the old one is unchecked before the new one is
    // checked.
    if (CurInputSource != kind) {
        UncheckCurrentInput();
        m_buttons[std::size_t(nButton)].SetCheck(1);
    }
    if (m_pTarget)
        m_pTarget->PostMessage(WM_INPUT_MODE_CHOSEN, 0, kind);
}

BOOL CInMode_Dlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the control id; ids outside the table go to the base class.
    const UINT id = LOWORD(wParam);
    for (int i = 0; i < ButtonCount; ++i)
        if (Connectors[i].m_nId == id) {
            OnInputButton(i);
            return TRUE;
        }
    return CDialog::OnCommand(wParam, lParam);
}

// The page's background shows through around the panel's own picture.
void CInMode_Dlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(CInputPageArt::IDP_PANEL_BACK));
}

BOOL CInMode_Dlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter, Escape and Tab are consumed here with focus set to the panel itself, so they never
    // reach the dialog's default handling.
    if (pMsg->message == WM_KEYDOWN && GetSafeHwnd() &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_TAB)) {
        SetFocus();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
