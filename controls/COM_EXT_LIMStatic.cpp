#include "controls/COM_EXT_LIMStatic.h"

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "model/GlobalsTexts.h"
#include "model/KTV_Data.h"
#include "model/ValueTables.h"
#include "platform/ui/ColorRef.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

#include <algorithm>

namespace {

// The plot inside the client rectangle.
constexpr int PlotInsetLeft = 20;
constexpr int PlotInsetTop = 5;
constexpr int PlotInsetRight = 10;
constexpr int PlotInsetBottom = 15;

// Colours: labels, frame, grid, and the dot.
const QColor LabelInk(200, 200, 200);
const QColor FrameInk(0, 180, 0);
const QColor GridInk(21, 100, 21);
const QColor DotColour(255, 255, 0);

constexpr int LabelFontHeight = 14;
constexpr int CurvePenWidth = 2;
constexpr int DotPenWidth = 2;
constexpr int DotBox = 6;

// The threshold codes of the grid lines and labels: -20, -10 and 0 dBu.
constexpr int GridCodes[3] = {100, 200, 300};

} // namespace

COM_EXT_LIMStatic::COM_EXT_LIMStatic() : m_font(ArialCellFont(LabelFontHeight)) {}

void COM_EXT_LIMStatic::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    GetSafeHwnd()->setMouseTracking(true);
}

void COM_EXT_LIMStatic::InitLayout()
{
    m_rcClient = GetClientRect();
    m_rcPlot = m_rcClient.adjusted(PlotInsetLeft, PlotInsetTop, -PlotInsetRight, -PlotInsetBottom);
}

void COM_EXT_LIMStatic::SetMode(int nMode)
{
    m_nMode = nMode;
    if (nMode == ActiveMode) {
        m_sy = m_rcPlot.height() / double(ThresholdMax);
        m_sx = m_rcPlot.width() / double(ThresholdMax);
    }
}

void COM_EXT_LIMStatic::SetData(CKTV_Data* pData)
{
    m_pData = pData;
}

void COM_EXT_LIMStatic::SelectChannel(int nChannel)
{
    m_nChannel = nChannel;
    m_pChannel = m_pData && nChannel >= 0 && nChannel < OUT_CHANNEL_COUNT ? m_pData->GetOutData(nChannel) : nullptr;
    if (m_pChannel)
        m_limiter = m_pChannel->GetLimiter();
    m_ptStart = QPointF(m_rcPlot.x(), PlotBottom() - 2);
    if (nChannel >= 0 && nChannel < 8)
        m_channelColor = ChannelCurveColor[nChannel];
    DrawCurve();
}

void COM_EXT_LIMStatic::Refresh()
{
    if (m_pChannel)
        m_limiter = m_pChannel->GetLimiter();
    DrawCurve();
}

void COM_EXT_LIMStatic::SetLevelControls(CNumSpin* pSpin, CNumEdit* pField)
{
    m_pLevelSpin1 = pSpin;
    m_pLevelField1 = pField;
}

void COM_EXT_LIMStatic::SetLevelControls2(CNumSpin* pSpin, CNumEdit* pField)
{
    m_pLevelSpin2 = pSpin;
    m_pLevelField2 = pField;
}

// ---- Drawing ----

void COM_EXT_LIMStatic::DrawCurve()
{
    Render();
    if (QWidget* widget = GetSafeHwnd())
        widget->update();
}

// Outside the active mode the control does not draw on a paint; what was drawn last stays.
void COM_EXT_LIMStatic::OnPaint()
{
    if (m_nMode == ActiveMode)
        Render();
    if (m_picture.isNull())
        return;
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, m_picture);
}

void COM_EXT_LIMStatic::Render()
{
    if (m_rcClient.isEmpty())
        return;
    if (m_picture.size() != m_rcClient.size())
        m_picture = QImage(m_rcClient.size(), QImage::Format_RGB32);
    m_picture.fill(Qt::black);
    QPainter dc(&m_picture);
    DrawLabels(dc);
    DrawFrameAndGrid(dc);
    if (m_pChannel)
        DrawTransferCurve(dc);
}

void COM_EXT_LIMStatic::DrawLabels(QPainter& dc) const
{
    dc.setFont(m_font);
    dc.setPen(LabelInk);
    const auto text = [&dc](int x, int y, const char* label) {
        dc.drawText(QRect(x, y, 100, LabelFontHeight + 4), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(label));
    };
    // Output levels down the left side; the texts keep their leading blanks.
    const int top = m_rcPlot.y();
    text(2, top - 5, " 12");
    text(2, top + int(120 * m_sy - 7), "  0");
    text(2, top + int(220 * m_sy - 7), "-10");
    text(2, top + int(320 * m_sy - 7), "-20");
    text(2, top + int(420 * m_sy - 7), "-30");
    // Input levels under the plot.
    const int left = m_rcPlot.x();
    const int under = top + int(420 * m_sy);
    text(left + int(100 * m_sx) - 8, under, "-20");
    text(left + int(200 * m_sx) - 8, under, "-10");
    text(left + int(300 * m_sx) - 3, under, "0");
    text(left + int(420 * m_sx) - 7, under, "12");
}

void COM_EXT_LIMStatic::DrawFrameAndGrid(QPainter& dc) const
{
    dc.fillRect(m_rcPlot, Qt::black);
    dc.setPen(FrameInk);
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(m_rcPlot.adjusted(0, 0, -1, -1));
    // The grid at 0, -10 and -20 dBu out and -20, -10 and 0 dBu in; the numbers are the plot's
    // top and left insets.
    dc.setPen(GridInk);
    for (int k : {120, 220, 320}) {
        const int y = int(k * m_sy) + PlotInsetTop;
        dc.drawLine(m_rcPlot.x(), y, PlotRight() - 2, y);
    }
    for (int k : GridCodes) {
        const int x = int(k * m_sx) + PlotInsetLeft;
        dc.drawLine(x, PlotBottom() - 1, x, m_rcPlot.y() + 1);
    }
}

void COM_EXT_LIMStatic::DrawTransferCurve(QPainter& dc)
{
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setClipRect(m_rcClient);
    const double t = m_limiter.m_nThreshold;
    m_ptThreshold = QPointF(m_rcPlot.x() + t * m_sx, PlotBottom() - t * m_sy);
    m_ptFlatEnd = QPointF(PlotRight(), PlotBottom() - t * m_sy);

    dc.setPen(QPen(ColorFromArgb(m_channelColor), CurvePenWidth));
    dc.drawLine(m_ptStart, m_ptThreshold);
    dc.drawLine(m_ptThreshold, m_ptFlatEnd);

    m_rcThresholdBox = QRect(int(m_ptThreshold.x() - 3), int(m_ptThreshold.y() - 3), DotBox, DotBox);
    dc.setPen(QPen(DotColour, DotPenWidth));
    dc.setBrush(DotColour);
    dc.drawEllipse(m_rcThresholdBox);
}

// ---- The mouse ----

void COM_EXT_LIMStatic::OnLButtonDown(UINT nFlags, QPoint point)
{
    SetFocus();
    SetCapture();
    if (m_nMode == ActiveMode && m_bOver)
        m_bDragging = TRUE;
    CWnd::OnLButtonDown(nFlags, point);
}

void COM_EXT_LIMStatic::OnLButtonUp(UINT nFlags, QPoint point)
{
    ReleaseCapture();
    if (m_nMode == ActiveMode && m_bOver)
        m_bDragging = FALSE;
    CWnd::OnLButtonUp(nFlags, point);
}

void COM_EXT_LIMStatic::OnMouseMove(UINT nFlags, QPoint point)
{
    if (m_nMode == ActiveMode)
        TrackPointer(point);
    CWnd::OnMouseMove(nFlags, point);
}

// While dragging the over flag stays as it was, so the drag follows the pointer anywhere.
void COM_EXT_LIMStatic::TrackPointer(QPoint point)
{
    if (m_bDragging) {
        if (m_bOver)
            DragThreshold(point);
        return;
    }
    m_bOver = m_rcThresholdBox.contains(point);
    UpdateCursor();
}

// The pointer's height alone gives the threshold. Without attached fields only the copy moves,
// shown at the next paint; with them the model takes it (and its linked channels) at once.
void COM_EXT_LIMStatic::DragThreshold(QPoint point)
{
    if (m_sy <= 0.0)
        return;
    const int v = std::clamp(int((PlotBottom() - point.y()) / m_sy), 0, ThresholdMax);
    if (v == m_limiter.m_nThreshold)
        return;
    m_limiter.m_nThreshold = std::int16_t(v);
    if (!m_pLevelSpin1)
        return;
    for (CNumSpin* spin : {m_pLevelSpin1, m_pLevelSpin2})
        if (spin)
            spin->SetValueChecked(v);
    for (CNumEdit* field : {m_pLevelField1, m_pLevelField2})
        if (field)
            field->SetFocusMark(TRUE);
    if (m_pChannel)
        m_pChannel->SetLimitThreshold(std::int16_t(v));
    DrawCurve();
}

// The ratio is how much higher the threshold stands above the plot's top than above the pointer:
// the pointer at the plot's top is 1:1, halfway up 2:1; at or below the threshold the steepest.
// The model keeps no compressor ratio, so only the attached spin shows it.
void COM_EXT_LIMStatic::DragRatio(QPoint point)
{
    constexpr int RatioMin = 1, RatioMax = 191;
    const double rise = m_ptThreshold.y() - m_rcPlot.top();
    double span = m_ptThreshold.y() - point.y();
    if (span <= 0.0)
        span = 1.0;
    const double ratio = rise / span;
    const int code = std::clamp(SnapRatioCode(SaturateToInt(ratio * 10.0 - 9.0)), RatioMin, RatioMax);
    if (!m_pRatioSpin)
        return;
    m_pRatioSpin->SetValueChecked(code);
    DrawCurve();
}

void COM_EXT_LIMStatic::UpdateCursor()
{
    if (QWidget* widget = GetSafeHwnd())
        widget->setCursor(m_bOver ? Qt::SizeBDiagCursor : Qt::ArrowCursor);
}
