#pragma once
// The grid's place in drag and drop: it takes the drag events of the grid's client area and hands
// them to the grid's own drag operations (CGridCtrl::DragEnter, DragOver, DragLeave, Drop).

#include "platform/WinTypes.h"

#include <QObject>
#include <QPoint>

class CGridCtrl;
class QMimeData;
class QWidget;

class CGridDropTarget : public QObject
{
public:
    CGridDropTarget() = default;

    // Registers the grid's client area; FALSE when already registered or there is no grid.
    BOOL Register(CGridCtrl* pGridCtrl);
    void Revoke();
    BOOL IsRegistered() const { return m_bRegistered; }

    // The drag events for a window: passed to the grid when the window is the grid's client area.
    DWORD OnDragEnter(QWidget* pWnd, const QMimeData* pData, UINT keyState, QPoint point);
    DWORD OnDragOver(QWidget* pWnd, const QMimeData* pData, UINT keyState, QPoint point);
    void OnDragLeave(QWidget* pWnd);
    BOOL OnDrop(QWidget* pWnd, const QMimeData* pData, DWORD dropEffect, QPoint point);
    DWORD OnDragScroll(QWidget* pWnd, UINT keyState, QPoint point) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Client() const;

    CGridCtrl* m_pGridCtrl = nullptr;
    BOOL m_bRegistered = FALSE;
};
