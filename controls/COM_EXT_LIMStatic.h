#pragma once
// The limiter curve of one output channel: output level against input level, both from -30 dBu
// to +12 dBu (threshold codes 0..420), rising 1:1 from the lower left corner to the threshold and
// flat above it, with the threshold marked by a yellow dot. The dot can be dragged up and down;
// the model's threshold changes only when the owner attached the threshold fields that follow
// the drag, otherwise the drag moves only the curve's own copy. The curve reads the model and
// tells its parent nothing.

#include "model/KTV_OutData.h"
#include "platform/ui/Wnd.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>

class CKTV_Data;
class CNumEdit;
class CNumSpin;

class COM_EXT_LIMStatic : public CWnd
{
public:
    // The mode in which the curve paints and takes the mouse.
    static constexpr int ActiveMode = 3;
    // The top of the threshold codes, +12 dBu.
    static constexpr int ThresholdMax = 420;

    COM_EXT_LIMStatic();

    // Set-up, in this order: layout, mode, model, channel.
    void InitLayout();
    void SetMode(int nMode);
    void SetData(CKTV_Data* pData);
    void SelectChannel(int nChannel);
    // The channel's limiter read again and drawn.
    void Refresh();
    // Draws the whole control at once, whatever the mode.
    void DrawCurve();

    // The threshold spins and fields a drag keeps in step (second pair optional).
    void SetLevelControls(CNumSpin* pSpin, CNumEdit* pField);
    void SetLevelControls2(CNumSpin* pSpin, CNumEdit* pField);
    // The ratio drag: the compressor ratio of the pointer's height between the threshold and the
    // plot's top, snapped as the ratio controls step (1..191), shown on the attached ratio spin.
    void SetRatioControl(CNumSpin* pSpin) { m_pRatioSpin = pSpin; }
    void DragRatio(QPoint point);

    // What a look at the control finds: the plot, the threshold as drawn and its hit box.
    QRect GetPlotRect() const { return m_rcPlot; }
    int GetShownThreshold() const { return m_limiter.m_nThreshold; }
    QPointF GetThresholdPoint() const { return m_ptThreshold; }
    QRect GetThresholdBox() const { return m_rcThresholdBox; }
    BOOL IsOverThreshold() const { return m_bOver; }
    BOOL IsDragging() const { return m_bDragging; }

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;

private:
    // Drawing into the control's picture: background, labels, frame, grid, the curve.
    void Render();
    void DrawLabels(QPainter& dc) const;
    void DrawFrameAndGrid(QPainter& dc) const;
    void DrawTransferCurve(QPainter& dc);
    // The plot's right and bottom edges, exclusive.
    int PlotRight() const { return m_rcPlot.x() + m_rcPlot.width(); }
    int PlotBottom() const { return m_rcPlot.y() + m_rcPlot.height(); }

    // The pointer: over the dot, dragging it, and the cursor that says so.
    void TrackPointer(QPoint point);
    void DragThreshold(QPoint point);
    void UpdateCursor();

    // The model, the channel shown and the copy of its limiter that is drawn and dragged.
    CKTV_Data* m_pData = nullptr;
    CKTV_OutData* m_pChannel = nullptr;
    LimiterRec m_limiter;
    int m_nChannel = 0;
    ArgbColor m_channelColor = 0xFF000000;

    // Geometry: client and plot rectangles, scales (pixels a code), the curve's three points and
    // the dot's hit box.
    QRect m_rcClient;
    QRect m_rcPlot;
    double m_sx = 0.0;
    double m_sy = 0.0;
    QPointF m_ptStart;
    QPointF m_ptThreshold;
    QPointF m_ptFlatEnd;
    QRect m_rcThresholdBox;

    // State: mode, over and dragging flags.
    int m_nMode = 0;
    BOOL m_bOver = FALSE;
    BOOL m_bDragging = FALSE;

    // The threshold controls a drag keeps in step, and the ratio spin of the ratio drag.
    CNumSpin* m_pLevelSpin1 = nullptr;
    CNumSpin* m_pLevelSpin2 = nullptr;
    CNumEdit* m_pLevelField1 = nullptr;
    CNumEdit* m_pLevelField2 = nullptr;
    CNumSpin* m_pRatioSpin = nullptr;

    // The label font and the last picture drawn.
    QFont m_font;
    QImage m_picture;
};
