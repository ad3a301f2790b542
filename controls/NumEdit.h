#pragma once
// The numeric field of every page: an edit control that holds one raw device code and shows it as
// text in its unit, as its value type says. Typed text becomes a code again when the field loses
// the focus, or silently when the code is asked for first. The field tells its parent with
// WM_COMMAND under its own id on every click, after a commit of typed text and after StepBy.
// A spin control (CNumSpin) usually owns the range and steps the code; a read-only field can carry
// a step button (CSpinBtn) over it; a bitmap slider can share its focus look.

#include "controls/FocusMarkBuddy.h"
#include "controls/NumEditValueType.h"
#include "controls/SpinBtn.h"
#include "platform/ui/Edit.h"

class CNumSpin;
class QFont;

class CNumEdit : public CEdit, public CFocusMarkBuddy
{
public:
    CNumEdit();

    // The font the field is made with, when told before it is made (null: the default font). A
    // page that gives its fields their font at once spares each the change from the default.
    void SetCreationFont(const QFont* pFont);

    // Partners: the embedded step button and the spin it steps, the slider sharing the focus look.
    void CreateSpinButton(UINT nID);
    CSpinBtn* GetSpinButton();  // null until created
    void SetSpinTarget(UINT nID, CNumSpin* pSpin);
    void SetBuddySlider(CFocusMarkBuddy* pSlider);

    // How the code is written: value type with unit text, display step, offset, air temperature;
    // all of it, with the code and its range, as one record.
    void SetValueType(int nType, const std::string& strUnit);
    int GetValueType() const;
    void SetStep(double dStep);
    void SetOffset(double dOffset);
    void SetTemperature(int nCode);
    const NumEditData& GetData() const;

    // The code and its range. SetValue ignores a code outside the range.
    void SetRange(int nMin, int nMax);
    void SetValue(int nValue);
    int GetValue();
    void StepBy(int nDelta);
    int CommitDelayText();

    // Typed text that the code has not been read from yet.
    BOOL IsChanged() const;
    void SetChanged(BOOL bChanged);

    // Look: the text of the code, the focus look, the language of the words, read-only state.
    virtual BOOL RefreshText();
    void SetFocusMark(BOOL bOn) override;
    void ApplyLanguage();
    void SetReadOnly(BOOL bReadOnly);

protected:
    void PreSubclassWindow() override;

    // Handlers.
    void OnUpdate() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonDblClk(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;

private:
    void ParsePendingText();
    void CommitTypedText();
    void NotifyParent();
    void ApplyColours();
    void RepaintInParent();

    // Partners.
    CFocusMarkBuddy* m_pBuddySlider = nullptr;
    CSpinBtn m_SpinBtn;
    BOOL m_bSpinBtn = FALSE;
    // The code, its range and what its text depends on.
    NumEditData m_data;
    int m_nValueType = 0;
    BOOL m_bChanged = FALSE;
    // The font the field is made with.
    const QFont* m_pCreationFont = nullptr;
    // The focus look.
    COLORREF m_crFocus;
    BOOL m_bFocusMark = FALSE;
};
