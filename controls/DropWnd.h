#pragma once
// The borderless top-most window a combo button opens under itself; it holds the list and hands
// a chosen item to its owner button (WM_DROPLIST_SELECT, sent, wParam the index). It hides when an
// item is chosen, when the list loses the focus and when the selection moves by the keyboard.

#include "platform/ui/Wnd.h"

#include <memory>

class CDropListBox;

class CDropWnd : public CWnd
{
public:
    CDropWnd();
    ~CDropWnd() override;

    // Makes the window (hidden, owned by pOwner's window) and its list; FALSE when it cannot.
    BOOL Create(CWnd* pOwner, UINT nID);
    CDropListBox* GetListBox() const;
    BOOL IsShown() const;
    void Hide();

    // The list's selection changed; at: the pointer in screen coordinates for a change by the
    // mouse, none for one by the keyboard.
    void OnListSelChange(const QPoint* pAt);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    // The owner button and the list.
    CWnd* m_pOwner = nullptr;
    std::unique_ptr<CDropListBox> m_pList;
};
