#pragma once
// A dialog: a window built from a template (size in dialog units, font, caption, controls), run
// modally by DoModal or created modeless, ended by EndDialog. Enter and Escape reach it as the
// OK (or default button) and Cancel commands before the focused control sees them.
//
// Tests never block on a modal dialog: a modal hook, when installed, is called with the live,
// initialised dialog instead of the modal loop; it may drive the dialog with real events, and its
// return value ends a dialog it left open.

#include "platform/ui/Wnd.h"

#include <QFont>

#include <functional>
#include <string>

class CDialog : public CWnd
{
public:
    using ModalHook = std::function<int(CDialog& dialog)>;

    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Running: modal, or modeless (a child window when the template says WS_CHILD).
    virtual int DoModal();
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);
    BOOL IsEnded() const;
    static ModalHook SetModalHook(ModalHook hook);
    // The owner of the next modal run (a member dialog is constructed before its owner's window).
    void SetParentWnd(CWnd* pParentWnd);

    // A dialog whose answer changes nothing the program holds until it returns (a name asked for, a
    // notice) may stay usable while a transfer holds its owner still; any other is held with it.
    void KeepUsableThroughTransfers();
    BOOL IsUsableThroughTransfers() const;

    // The template's dialog units and default button.
    QRect MapDialogRect(const QRect& dlu) const;
    void SetDefID(UINT nID);
    UINT GetDefID() const;

    // Enter and Escape become the default button's command and IDCANCEL.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // For dialogs that neither key closes: Enter or Escape pressed takes the focus to the dialog,
    // so a field being typed in commits its value; TRUE when pMsg was such a key.
    BOOL FocusDialogOnEnterOrEscape(const MSG* pMsg);

protected:
    // The template: client size in dialog units, font and style (WS_CHILD for a page).
    void SetTemplate(int cxDlu, int cyDlu, const QFont& font, DWORD dwStyle = 0);
    // Creates the template's controls (before OnInitDialog).
    virtual void CreateControls();

    // Handlers of the dialog.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget(QWidget* parent) override;

private:
    BOOL CreateFromTemplate(QWidget* parent);
    int RunHooked(const ModalHook& hook);
    UINT EnterCommand(const CWnd* pFocus) const;

    // Template, owner, default button and the result of the current run.
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    QSize m_templateDlu{200, 100};
    QFont m_templateFont;
    DWORD m_dwTemplateStyle = 0;
    UINT m_nDefID = IDOK;
    int m_nModalResult = -1;
    bool m_bEnded = false;
    bool m_bModal = false;
    bool m_bUsableThroughTransfers = false;
};
