#pragma once
// The program's own message box: every notice, warning and yes/no question of the program is
// shown in it, never in a system box. The selector (third argument of AfxMessageBox, or the time
// of MessageBoxTimeoutShim) picks the caption and whether the box closes itself:
//    0                the caller's caption, waits
//   -2 / -3           "提示" / "Prompting", waits
//   -4 / -5           "警告" / "Warning", waits
//   2000 / 2001       prompt / warning caption in the current language, closes after that many ms
//   other n > 0       the caller's caption, closes after n ms
//   other n < 0       the caller's caption, waits

#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

#include <string>

class CMessageDlg : public CDialog
{
public:
    CMessageDlg(const std::string& text, UINT type, const std::string& caption, int selector);

    // The answer: IDOK, IDCANCEL, IDYES or IDNO by the button set and the way the box closed;
    // DoModal returns it too.
    int GetResult() const;

    // The controls, as the template places them.
    CButton& GetOkButton();
    CButton& GetCancelButton();
    CStatic& GetTextControl();

    // The template's id and the auto-close timer's id.
    static constexpr UINT IDD = 115;
    static constexpr UINT IDC_TEXT = 1001;
    static constexpr UINT CloseTimerId = 300;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT nIDEvent) override;

private:
    bool HasIcon() const;
    UINT ButtonSet() const;
    int OkResult() const;
    int CancelResult() const;
    void FitTextHeight();
    void ApplyCaption();
    void ApplyButtonTexts();
    void ApplyButtonLayout();
    void CentreButton(CButton& button);

    // The controls of the template.
    CButton m_btnCancel;
    CButton m_btnOK;
    CStatic m_text;
    // What the caller asked for, and the answer.
    std::string m_strText;
    UINT m_nType;
    std::string m_strCaption;
    int m_nSelector;
    int m_nResult = 0;
};

// The application's message-box road: shows the box with the program's title as caption and
// returns its answer. Called off the UI thread, it shows the box later on the UI thread and
// answers IDOK at once, for no other thread may wait on the user.
int ShowMessageDlg(const std::string& prompt, UINT type, int selector);

// Routes AfxMessageBox (and so MessageBoxTimeoutShim) to ShowMessageDlg.
void InstallMessageDlg();
