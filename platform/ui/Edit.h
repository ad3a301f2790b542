#pragma once
// The edit control: one line of text the user types into, on a Qt line edit; with the ES_PASSWORD
// style it shows a mark for each character.

#include "platform/ui/Wnd.h"

class QLineEdit;

class CEdit : public CWnd
{
public:
    // Text. Setting the text clears the modify flag; typing sets it.
    void SetWindowText(const std::string& text) override;
    std::string GetWindowText() const override;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    void SetLimitText(UINT nMax);

    // Selection (nEndChar -1: to the end) and caret.
    void SetSel(int nStartChar, int nEndChar);
    void GetSel(int& nStartChar, int& nEndChar) const;

    // Read-only state (the ES_READONLY style).
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    BOOL IsReadOnly() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void ApplyStyle() override;
    // The user changed the text (the control's own update notification).
    virtual void OnUpdate();

private:
    QLineEdit* Line() const;
};
