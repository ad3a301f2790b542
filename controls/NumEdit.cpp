/*
 * Keeps one raw code in m_data and shows it as text through FormatNumEditText in RefreshText. Text
 * typed into the field returns to a code in two ways: silently in GetValue through
 * ParsePendingText when m_bChanged is set, or by CommitTypedText on focus loss and in
 * CommitDelayText. OnUpdate sets m_bChanged, and only GetValue clears it. The focus look is a
 * palette change in ApplyColours, shared with the buddy slider; since the unfocused field is
 * transparent, each change repaints the parent's area beneath it.
 */
#include "controls/NumEdit.h"

#include "controls/NumSpin.h"
#include "model/GlobalsUi.h"
#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "res/UiFonts.h"

#include <QLineEdit>
#include <QPalette>

#include <algorithm>

namespace {

// The four value fields of the Advanced dialog sit on a light background.
constexpr UINT FirstDarkTextField = 3581;
constexpr UINT LastDarkTextField = 3584;

// The step button's style: a plain push button with its text at the top.
constexpr DWORD BS_TOP = 0x0400;

// The font of a field until its page gives it one.
constexpr int DefaultFontHeight = 14;

// Only these four types are committed by CommitDelayText.
BOOL IsDelayType(int type)
{
    return type == int(NumEditValueType::DelayMs) || type == int(NumEditValueType::DelayCm) ||
           type == int(NumEditValueType::DelayInch) || type == int(NumEditValueType::DelayMsWide);
}

} // namespace

CNumEdit::CNumEdit() : m_crFocus(RGB(0x89, 0xAC, 0xD1))
{
}

void CNumEdit::SetCreationFont(const QFont* pFont)
{
    m_pCreationFont = pFont;
}

void CNumEdit::CreateSpinButton(UINT nID)
{
    // The step button is made once, and only after the field has a window; it covers the client
    // area and stays hidden until SetReadOnly(TRUE).
    if (m_bSpinBtn || !GetSafeHwnd())
        return;
    m_SpinBtn.Create(this, nID, GetClientRect(), WS_CHILD | WS_VISIBLE | BS_TOP);
    m_SpinBtn.ShowWindow(SW_HIDE);
    m_SpinBtn.SetFont(GetFont());
    m_bSpinBtn = TRUE;
}

CSpinBtn* CNumEdit::GetSpinButton()
{
    return m_bSpinBtn ? &m_SpinBtn : nullptr;
}

void CNumEdit::SetSpinTarget(UINT nID, CNumSpin* pSpin)
{
    if (m_bSpinBtn)
        m_SpinBtn.SetTarget(nID, pSpin);
}

void CNumEdit::SetBuddySlider(CFocusMarkBuddy* pSlider)
{
    m_pBuddySlider = pSlider;
}

void CNumEdit::SetValueType(int nType, const std::string& strUnit)
{
    m_nValueType = nType;
    m_data.m_strUnit = strUnit;
    RefreshText();
}

int CNumEdit::GetValueType() const
{
    return m_nValueType;
}

void CNumEdit::SetStep(double dStep)
{
    m_data.m_dStep = dStep;
}

void CNumEdit::SetOffset(double dOffset)
{
    m_data.m_dOffset = dOffset;
}

void CNumEdit::SetTemperature(int nCode)
{
    m_data.m_nTemperature = nCode;
    RefreshText();
}

const NumEditData& CNumEdit::GetData() const
{
    return m_data;
}

void CNumEdit::SetRange(int nMin, int nMax)
{
    m_data.m_nMin = nMin;
    m_data.m_nMax = nMax;
    // The code is reset to the bottom of the range and the text is not refreshed.
    m_data.m_nValue = nMin;
}

void CNumEdit::SetValue(int nValue)
{
    // A code outside the range leaves both the code and the text as they are.
    if (nValue < m_data.m_nMin || nValue > m_data.m_nMax)
        return;
    m_data.m_nValue = nValue;
    RefreshText();
}

int CNumEdit::GetValue()
{
    // Typed text is read first; a pending read that gives no code leaves the stored code.
    if (m_bChanged) {
        ParsePendingText();
        m_bChanged = FALSE;
    }
    return m_data.m_nValue;
}

void CNumEdit::StepBy(int nDelta)
{
    // Summed in long long so that a large delta cannot overflow int; the top bound max(min, max)
    // holds an inverted range at its bottom. From 95 in 0 to 100, a step of +10 gives 105, held at
    // 100.
    const long long stepped = static_cast<long long>(m_data.m_nValue) + nDelta;
    m_data.m_nValue = int(std::clamp<long long>(stepped, m_data.m_nMin, std::max(m_data.m_nMin, m_data.m_nMax)));
    RefreshText();
    NotifyParent();
}

int CNumEdit::CommitDelayText()
{
    if (IsDelayType(m_nValueType))
        CommitTypedText();
    return m_data.m_nValue;
}

BOOL CNumEdit::IsChanged() const
{
    return m_bChanged;
}

void CNumEdit::SetChanged(BOOL bChanged)
{
    m_bChanged = bChanged;
}

BOOL CNumEdit::RefreshText()
{
    // For types with a display rule, the stored code becomes the shown code (clamped for the types
    // that clamp) before the text is set; types without one keep their text. The step button
    // always mirrors the field's text.
    if (const auto text = FormatNumEditText(m_nValueType, m_data, UiChinese)) {
        m_data.m_nValue = DisplayedCode(m_nValueType, m_data);
        SetWindowText(*text);
    }
    if (m_bSpinBtn)
        m_SpinBtn.SetWindowText(GetWindowText());
    RepaintInParent();
    return TRUE;
}

void CNumEdit::SetFocusMark(BOOL bOn)
{
    // No repaint when the mark does not change.
    if (bOn == m_bFocusMark)
        return;
    m_bFocusMark = bOn;
    ApplyColours();
    RepaintInParent();
}

void CNumEdit::ApplyLanguage()
{
    // These delay types have language-dependent unit words and are rebuilt whole; every other type
    // only swaps the other language's OFF word.
    if (m_nValueType == int(NumEditValueType::DelayMs) || m_nValueType == int(NumEditValueType::DelayCm) ||
        m_nValueType == int(NumEditValueType::DelayInch)) {
        RefreshText();
        return;
    }
    const std::string text = GetWindowText();
    if (text == NumEditOffWord(!UiChinese))
        SetWindowText(NumEditOffWord(UiChinese));
}

void CNumEdit::SetReadOnly(BOOL bReadOnly)
{
    RepaintInParent();
    if (m_bSpinBtn)
        m_SpinBtn.ShowWindow(bReadOnly ? SW_SHOW : SW_HIDE);
    CEdit::SetReadOnly(bReadOnly);
}

void CNumEdit::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    auto* line = static_cast<QLineEdit*>(GetSafeHwnd());
    line->setFrame(false);
    // A click into the field takes the focus through the field's own press handling, not before it.
    line->setFocusPolicy(Qt::TabFocus);
    // Characters outside the device's single-byte set never reach the text, nor do input-method
    // compositions.
    line->setAttribute(Qt::WA_InputMethodEnabled, false);
    SetFont(m_pCreationFont ? *m_pCreationFont : ArialCellFont(DefaultFontHeight));
    ApplyColours();
}

void CNumEdit::OnUpdate()
{
    // Only a modified control marks its text as pending.
    if (GetModify())
        m_bChanged = TRUE;
}

void CNumEdit::OnSetFocus(CWnd* pOldWnd)
{
    CEdit::OnSetFocus(pOldWnd);
    m_bFocusMark = TRUE;
    ApplyColours();
    RepaintInParent();
    if (m_pBuddySlider)
        m_pBuddySlider->SetFocusMark(TRUE);
    if (IsReadOnly()) {
        if (m_bSpinBtn)
            m_SpinBtn.SetActive(TRUE);
    } else {
        // An editable field selects all its text so that typing replaces it; a read-only one
        // activates its step button.
        SetSel(0, -1);
    }
}

void CNumEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    // Typed text is committed before the focus look and the step button are turned off.
    CommitTypedText();
    if (m_bSpinBtn)
        m_SpinBtn.SetActive(FALSE);
    m_bFocusMark = FALSE;
    ApplyColours();
    RepaintInParent();
    if (m_pBuddySlider)
        m_pBuddySlider->SetFocusMark(FALSE);
}

void CNumEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Every character beyond ASCII would be a double-byte one in the device's code page.
    if (nChar >= 0x80)
        return;
    RepaintInParent();
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CNumEdit::OnLButtonDown(UINT nFlags, QPoint point)
{
    // Every click tells the parent first; the first click only takes the focus, so later clicks
    // reach the edit's own press handling.
    if (GetParent())
        NotifyParent();
    if (GetFocus() == this)
        CEdit::OnLButtonDown(nFlags, point);
    else
        SetFocus();
}

void CNumEdit::OnLButtonDblClk(UINT nFlags, QPoint point)
{
    CEdit::OnLButtonDblClk(nFlags, point);
    // The posted WM_SETFOCUS runs the focus handling again after the double-click's own selection.
    PostMessage(WM_SETFOCUS, 0, 0);
}

void CNumEdit::OnMouseMove(UINT nFlags, QPoint point)
{
    // A read-only field ignores mouse moves, so no drag selection is made.
    if (!IsReadOnly())
        CEdit::OnMouseMove(nFlags, point);
}

void CNumEdit::ParsePendingText()
{
    if (const auto code = ReadPendingNumEditText(m_nValueType, m_data, GetWindowText(), UiChinese))
        m_data.m_nValue = *code;
}

// The changed flag stays set: only GetValue, having read the text, clears it.
void CNumEdit::CommitTypedText()
{
    const auto code = CommitNumEditText(m_nValueType, m_data, GetWindowText(), m_bChanged, UiChinese);
    if (code)
        m_data.m_nValue = *code;
    // Unchanged text returns here, though types that store unchanged text have already stored a
    // code; changed text is redrawn from the stored code, and the parent is told only when a code
    // was read.
    if (!m_bChanged)
        return;
    // Typed text that stores nothing does not stay on screen as if it were the value.
    RefreshText();
    if (code)
        NotifyParent();
}

void CNumEdit::NotifyParent()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(int(GetDlgCtrlID()), 0), reinterpret_cast<LPARAM>(this));
}

void CNumEdit::ApplyColours()
{
    QWidget* widget = GetSafeHwnd();
    if (!widget)
        return;
    const UINT id = GetDlgCtrlID();
    const bool darkText = id >= FirstDarkTextField && id <= LastDarkTextField;
    QPalette palette = widget->palette();
    // Unfocused, the base is transparent so the parent's background shows through.
    palette.setColor(QPalette::Base, m_bFocusMark ? ColorFromRef(m_crFocus) : QColor(Qt::transparent));
    palette.setColor(QPalette::Text, m_bFocusMark || darkText ? QColor(Qt::black) : QColor(Qt::white));
    widget->setPalette(palette);
}

void CNumEdit::RepaintInParent()
{
    QWidget* widget = GetSafeHwnd();
    if (!widget)
        return;
    if (CWnd* parent = GetParent())
        parent->InvalidateRect(widget->geometry());
    widget->update();
}
