/*
 * Builds the pair link question's controls from the rectangles below, giving them the template's
 * texts. On init it checks the radio matching m_nChoice and, for a pair index of 0 to 2, takes the
 * radio texts and caption from Pairs. Radio clicks and OK store the checked radio's index in
 * m_nChoice, which is 0 for the pair's first channel and 1 for its second.
 */
#include "pages/input/CH_Link_Dlg.h"

#include "platform/Messages.h"
#include "res/DialogArt.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

#include <iterator>

namespace {

// Template 370: Arial 9 points, 166 by 96 dialog units, captioned "Link".
constexpr int TemplateWidth = 166;
constexpr int TemplateHeight = 96;
constexpr int TemplateFontPoints = 9;

const QRect PromptRect(6, 11, 150, 14);
const QRect FirstRect(6, 33, 101, 8);
const QRect SecondRect(6, 49, 97, 8);
const QRect OkRect(56, 79, 50, 14);
const QRect CancelRect(112, 79, 50, 14);

// The texts of each pair, in English only as the program has them.
struct PairTexts
{
    const char* m_pFirst;
    const char* m_pSecond;
    const char* m_pTitle;
};
const PairTexts Pairs[] = {
    {"CH1 be applied?", "CH2 be applied? ", "Linking of CH1 and CH2 channel"},
    {"CH3 be applied? ", "CH4 be applied? ", "Linking of CH3 and CH4 channel"},
    {"CH5 be applied? ", "CH6 be applied? ", "Linking of CH5 and CH6 channel"},
};

} // namespace

CCH_Link_Dlg::CCH_Link_Dlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

void CCH_Link_Dlg::CreateControls()
{
    m_stPrompt.Create(this, IDC_PROMPT, MapDialogRect(PromptRect));
    m_rdFirst.Create(this, IDC_FIRST, MapDialogRect(FirstRect));
    m_rdSecond.Create(this, IDC_SECOND, MapDialogRect(SecondRect));
    m_btnOk.Create(this, IDOK, MapDialogRect(OkRect));
    m_btnCancel.Create(this, IDCANCEL, MapDialogRect(CancelRect));
    // The template's own texts, which a pair index outside 0..2 leaves.
    SetWindowText("Link");
    m_stPrompt.SetWindowText("Which channel data should be applied? ");
    m_rdFirst.SetWindowText(Pairs[0].m_pFirst);
    m_rdSecond.SetWindowText(Pairs[0].m_pSecond);
    m_btnOk.SetWindowText("OK");
    m_btnCancel.SetWindowText("Cancel");
    m_rdFirst.SetTextColor(CDialogArt::TextRef());
    m_rdSecond.SetTextColor(CDialogArt::TextRef());
}

BOOL CCH_Link_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    DoDataExchange(false);
    // The bounds check keeps Pairs from being read out of range. For example, m_nPair 3 keeps the
    // "Link" caption and pair 0's radio texts from CreateControls.
    if (m_nPair >= 0 && m_nPair < int(std::size(Pairs))) {
        const PairTexts& pair = Pairs[m_nPair];
        m_rdFirst.SetWindowText(pair.m_pFirst);
        m_rdSecond.SetWindowText(pair.m_pSecond);
        SetWindowText(pair.m_pTitle);
    }
    return TRUE;
}

// Only the save branch reads the radios. The first radio wins if both are checked, and neither
// checked leaves m_nChoice unchanged.
void CCH_Link_Dlg::DoDataExchange(bool bSave)
{
    if (!bSave) {
        m_rdFirst.SetCheck(m_nChoice == 0);
        m_rdSecond.SetCheck(m_nChoice == 1);
    } else if (m_rdFirst.GetCheck()) {
        m_nChoice = 0;
    } else if (m_rdSecond.GetCheck()) {
        m_nChoice = 1;
    }
}

void CCH_Link_Dlg::OnOK()
{
    // Saving before the base OnOK ends the dialog makes m_nChoice match the last shown check.
    DoDataExchange(true);
    CDialog::OnOK();
}

BOOL CCH_Link_Dlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Each radio click saves at once, so m_nChoice already holds a choice even if the dialog is
    // cancelled.
    if (id == IDC_FIRST || id == IDC_SECOND) {
        DoDataExchange(true);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CCH_Link_Dlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    CDialogArt::DrawQuestionBackground(dc, GetClientRect());
}
