#pragma once
// The input-mix panel: the twelve outputs' mix strips side by side, sixteen sources by twelve
// outputs. A skinned window of its own without caption or border, dragged by its title band and
// closed by the cross at its top right. It keeps no levels: the strips load them from the model
// when the panel opens and store every change at once, so closing saves or cancels nothing.

#include "controls/BitButton.h"
#include "controls/DeviceValuesView.h"
#include "pages/input/RouteMixCom.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"

#include <array>

class CKTV_Data;

class CMixInPutCom : public CDialog, public CDeviceValuesView
{
public:
    static constexpr UINT IDD = 965;
    static constexpr int StripCount = 12;

    CMixInPutCom();

    // The model, set by the view before each opening.
    CKTV_Data* m_pData = nullptr;

    // Running: the strips let their pictures go once the window is gone.
    int DoModal() override;

    // Every strip loads its levels from the model.
    BOOL RefreshStrips();
    void ShowDeviceValues() override;

    // The close cross (control 1, the dialog's OK), the hidden and disabled Cancel (control 2),
    // and strip i for output channel i.
    CBitButton m_CloseButton;
    CButton m_CancelButton;
    std::array<CRouteMixCom, StripCount> m_Strip;

    // The zone a drag starts in, the drag under way and the client point it began at.
    QRect m_rcDragZone;
    BOOL m_bDragging = FALSE;
    QPoint m_ptGrab;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnPaint() override;

    // Dragging by the title band.
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;

private:
    // The panel's top-left corner kept so that the whole panel stays on its screen.
    QPoint OnScreen(QPoint topLeft) const;
};
