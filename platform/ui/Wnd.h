#pragma once
// A window of the program: a Qt widget driven the way the program's handlers expect. Qt events
// arrive as numbered messages through WindowProc (the message map), posted messages travel
// through Qt's event queue, and timers, child ids, focus and key pre-translation behave as the
// handlers assume. A CWnd can exist without its widget (a member of a page before creation).

#include "platform/MsgTarget.h"
#include "platform/ui/MsgParams.h"

#include <QPointer>
#include <QRect>

#include <memory>
#include <string>

class CWndBridge;
class QEvent;
class QFont;
class QWidget;

class CWnd : public CMsgTarget
{
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Creation and destruction of the widget.
    BOOL Create(CWnd* pParentWnd, UINT nID, const QRect& rect, DWORD dwStyle = WS_CHILD | WS_VISIBLE);
    BOOL Attach(QWidget* widget, UINT nID);
    void DestroyWindow();
    QWidget* GetSafeHwnd() const;
    static CWnd* FromWidget(const QWidget* widget);

    // Messages (CMsgTarget). Sending from another thread posts instead and returns 0.
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) override;
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) override;

    // Timers: re-armed until killed; setting an id again replaces it; id 0 gets a free id, which
    // SetTimer answers and WM_TIMER carries; at least 10 ms.
    UINT SetTimer(UINT nIDEvent, UINT nElapse);
    BOOL KillTimer(UINT nIDEvent);

    // Family: parent and child controls by id.
    UINT GetDlgCtrlID() const;
    void SetDlgCtrlID(UINT nID);
    CWnd* GetParent() const;
    CWnd* GetDlgItem(UINT nID) const;
    void SetDlgItemText(UINT nID, const std::string& text);
    std::string GetDlgItemText(UINT nID) const;

    // Visibility, enabling and focus.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    void SetCapture();
    static void ReleaseCapture();

    // Geometry: client rectangles are at (0,0); window rectangles are in screen coordinates.
    void MoveWindow(const QRect& rect, BOOL bRepaint = TRUE);
    QRect GetClientRect() const;
    QRect GetWindowRect() const;
    QPoint ClientToScreen(const QPoint& point) const;
    QPoint ScreenToClient(const QPoint& point) const;
    QRect ScreenToClient(const QRect& rect) const;

    // Text, font and style.
    virtual void SetWindowText(const std::string& text);
    virtual std::string GetWindowText() const;
    void SetFont(const QFont& font);
    void SetFont(const QFont* pFont);
    QFont GetFont() const;
    DWORD GetStyle() const;
    void ModifyStyle(DWORD dwRemove, DWORD dwAdd);

    // Painting.
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(const QRect& rect, BOOL bErase = TRUE);
    void UpdateWindow();
    // While OnPaint runs, the bounding rectangle of what it must paint; empty otherwise.
    QRect GetPaintRect() const;
    // Repaints the window's area in its parent first, so a window without a background of its own
    // is drawn again over what lies under it.
    void RefreshParentArea();

    // Key pre-translation: sees key messages before the focused window, from the focused window
    // up to its top-level window. TRUE swallows the key.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    // The widget this window lives in; a control overrides it to bring its own Qt control.
    virtual QWidget* CreateWidget(QWidget* parent);
    // Called once the widget exists and is attached.
    virtual void PreSubclassWindow();
    // Brings the widget in line with the style bits (after creation and every ModifyStyle).
    virtual void ApplyStyle();

    // The message map: every message, posted, sent or made from a Qt event, arrives here.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The Qt widget's own handling of the event being handled (nothing for a message).
    void Default();

    // Handlers of the standard messages; each base version does the default processing.
    virtual void OnTimer(UINT nIDEvent);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnPaint();
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnClose();
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnMouseMove(UINT nFlags, QPoint point);
    virtual void OnLButtonDown(UINT nFlags, QPoint point);
    virtual void OnLButtonUp(UINT nFlags, QPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, QPoint point);
    virtual void OnRButtonDown(UINT nFlags, QPoint point);
    virtual void OnRButtonUp(UINT nFlags, QPoint point);
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, QPoint point);
    virtual void OnMouseHover(UINT nFlags, QPoint point);
    virtual void OnMouseLeave();

private:
    friend class CWndBridge;
    LRESULT DispatchStandard(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DispatchMouse(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DispatchKey(UINT message, WPARAM wParam, LPARAM lParam);
    static void DetachTree(QWidget* widget);
    void Detach();

    // The widget, the Qt side (events, posted messages, timers), the control id and style.
    QPointer<QWidget> m_hWnd;
    std::unique_ptr<CWndBridge> m_pBridge;
    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
};
