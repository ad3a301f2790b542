#pragma once
// The transfer-progress window: a small pop-up over the main form while whole parameter sets go
// to or come from the device. Its status text blinks dark blue and red while TransferActive is
// set, the command engine moves its bar from the worker (through ProgressBarPtr), and it hides
// itself at the first tick after the transfer ended. The user cannot close it: Enter, Escape and
// the window manager's close all do nothing.

#include "controls/FontStatic.h"
#include "controls/GradientProgressCtrl.h"
#include "platform/ui/Dialog.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class CDisplayDlg : public CDialog
{
public:
    static constexpr UINT IDD = 104;
    // The controls of the template.
    static constexpr UINT IDC_STATUS = 1433;
    static constexpr UINT IDC_BAR = 2777;
    // The blink timer.
    static constexpr UINT BlinkTimer = 8;
    static constexpr UINT BlinkPeriod = 200;
    // Where the window is first moved before it is centred on the main window.
    static constexpr int FirstX = 500;
    static constexpr int FirstY = 400;

    explicit CDisplayDlg(CWnd* pParentWnd);

    // Showing and hiding: mode 0 disables the main view while shown, any other mode nothing, or,
    // in factory-reset mode, the open advanced settings dialog; while the machine-preset list runs,
    // the list is disabled instead, whatever the mode. Whatever is disabled, the modal dialogs open
    // over it are held too, but for those kept usable through transfers. Hiding gives them back
    // with their focus and ends factory-reset mode.
    void ShowTransferProgress(int mode);
    void HideProgress();
    void SetFactoryReset(BOOL bFactoryReset);
    BOOL IsFactoryReset() const;

    // The bar the engine moves and the status line.
    CGradientProgressCtrl m_progress;
    CFontStatic m_status;

    // The state the timer works on.
    int GetBlinkPhase() const;
    int GetDisableMode() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnTimer(UINT nIDEvent) override;
    void OnClose() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;

private:
    // A modal dialog held while the window is shown, and the control that had its focus.
    struct HeldDialog
    {
        QPointer<QWidget> m_pWindow;
        QPointer<QWidget> m_pFocus;
    };

    void CentreOnOwner();
    void DisableWhileShown(CWnd* owner);
    void Hold(const HeldDialog& dialog);
    void GiveBackHeld();
    static std::vector<QWidget*> OpenModalDialogs();
    static bool KeepsUsable(const QWidget* dialog);

    // The background, the two status texts, the blink phase, the last show's mode and the window
    // it disabled.
    COLORREF m_crBack = 0;
    std::string m_strChinese;
    std::string m_strEnglish;
    int m_nBlinkPhase = 0;
    int m_nDisableMode = 0;
    BOOL m_bFactoryReset = FALSE;
    // The window the last show disabled and the dialogs it held; they may have gone by the time
    // the transfer ends.
    QPointer<QWidget> m_pDisabled;
    std::vector<HeldDialog> m_held;
};
