#pragma once
// The up-down control beside a numeric field (its buddy). It owns the range of the pair, keeps
// its own copy of the code, steps it by its arrows, by the Up and Down keys in the field and by
// the field's step button, and writes every result into the field. It tells its parent with
// WM_COMMAND under its own id, and delay spins also post WM_NUMSPIN_DELTA with the step. While the
// mouse is held on an arrow it steps silently and reports at most every 400 ms, so that a long
// press does not flood the device link.

#include "platform/ui/Wnd.h"

#include <memory>

class CNumEdit;

// Styles of the control: Up and Down in the buddy step it; it sits at the buddy's right edge.
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ARROWKEYS = 0x0020;

// Step modes beside the plain one: delay codes, frequencies, compression ratios.
constexpr int NUMSPIN_STEP_DELAY = 2;
constexpr int NUMSPIN_STEP_RATIO = 40;

class CNumSpin : public CWnd
{
public:
    CNumSpin();
    ~CNumSpin() override;

    // The buddy field and the range of the pair (the field's code becomes the bottom).
    virtual void SetBuddy(CNumEdit* pBuddy);
    virtual CNumEdit* GetBuddy() const;
    virtual void GetRange32(int& nLower, int& nUpper) const;
    virtual void SetRange(int nMin, int nMax);
    void SetStepMode(int nMode);

    // The code: read from the field (typed text first), or set with a range check that asks the
    // user what to do with a code outside the range (FALSE: restore the default data).
    virtual int GetValue();
    virtual BOOL SetValueChecked(int nCode);
    virtual BOOL IsBuddyChanged() const;
    int GetBuddyType() const;
    int CommitBuddyDelay();

    // One step from the field's step button.
    void StepBy(int nDelta);

    // The control's own position, and a free index for the owner.
    void SetPos(int nPos);
    int GetPos() const;
    void SetUserIndex(int nIndex);
    int GetUserIndex() const;

protected:
    void PreSubclassWindow() override;

    // Handlers.
    virtual void OnDeltaPos(int nDelta);
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnTimer(UINT nIDEvent) override;

private:
    class CBuddyKeys;

    int StepCode(int nCode, int nDelta) const;
    int Limited(long long nCode) const;
    void SnapToFreqTable();
    void ApplyDelayStep(int nBefore, int nDelta);
    void ReportStep(int nBefore, int nDelta);
    void NotifyParent();
    int ArrowAt(QPoint point) const;
    void AutoRepeat();
    void WatchBuddyKeys();

    // The pair: buddy field, the spin's copy of the code, the range, how a step is taken.
    CNumEdit* m_pBuddy = nullptr;
    int m_nValue = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    int m_nStepMode = 0;
    // Holding the mouse: report period, held and dirty flags, the arrow held and the pointer.
    UINT m_nRepeatPeriod = 400;
    BOOL m_bHeld = FALSE;
    BOOL m_bDirty = FALSE;
    int m_nArrow = 0;
    QPoint m_ptMouse;
    // The control's position and the owner's index.
    int m_nPos = 0;
    int m_nUserIndex = -1;
    // Up and Down in the buddy.
    std::unique_ptr<CBuddyKeys> m_pBuddyKeys;
};
