#include "pages/output/CFStatic.h"

#include "model/Effect_Data.h"
#include "model/Filter.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTVEQ.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/MIC_InData.h"
#include "model/Music_InData.h"
#include "model/ValueTables.h"
#include "pages/GlobalsPages.h"
#include "pages/output/CurveStroke.h"
#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/MsgParams.h"
#include "res/ResourceIds.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QWidget>

#include <algorithm>

namespace {

// Colours of the plot (COLORREF 0x00BBGGRR).
constexpr COLORREF PlotFill = 0x5E5D5F;
constexpr COLORREF GridInk = 0x969696;
constexpr COLORREF LabelInk = 0xFAFAFA;
constexpr COLORREF SelectedShade = 0x1D211F;
constexpr COLORREF InputShade = 0x625644;
constexpr COLORREF InputBorder = 0x00B400;
constexpr COLORREF Red = 0x0000FF;
constexpr COLORREF White = 0xFFFFFF;

// Where the watermark's top-left corner lies on the output view.
const QPoint WatermarkAt(208, 25);

// The grid's frequencies: 20..100 Hz in tens, to 1 kHz in hundreds, to 10 kHz in thousands.
constexpr std::array<int, CFStatic::GRID_LINES> GridFreqs = {
    20,   30,   40,   50,   60,   70,   80,   90,   100,  200,  300,  400,  500,  600,
    700,  800,  900,  1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

constexpr int CurvePenWidth = 2;
constexpr QImage::Format PlotFormat = QImage::Format_RGB32;
constexpr int MusicPickableBands = 15;

QRect ToQRect(const GraphRect& r)
{
    return QRect(QPoint(r.left, r.top), QSize(r.Width(), r.Height()));
}

GraphRect ToGraphRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool IsCrossover(const CFilter* band)
{
    return band->GetType() == FILTER_HPF || band->GetType() == FILTER_LPF;
}

// The graph's text face: 8.5-point Arial.
QFont GraphFont()
{
    QFont font = ArialPointFont(8);
    font.setPointSizeF(font.pointSizeF() * 8.5 / 8.0);
    return font;
}

// An output's curve. Stroked as a polyline it gives the very pixels a path through the same points
// gives, without building the path first.
QPolygonF Polyline(const std::array<GraphPointF, GRAPH_POINTS>& points)
{
    QPolygonF line;
    line.reserve(GRAPH_POINTS);
    for (const GraphPointF& p : points)
        line << QPointF(p.x, p.y);
    return line;
}

// The input views' curve: the 241 points as 80 cubic segments.
QPainterPath Bezier(const std::array<GraphPointF, GRAPH_POINTS>& points)
{
    QPainterPath path(QPointF(points[0].x, points[0].y));
    for (int i = 1; i + 2 < GRAPH_POINTS; i += 3)
        path.cubicTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y);
    return path;
}

// The selected band's shade: its own curve closed on the 0 dB line.
QPolygon BandOutline(const CFilter* band)
{
    const auto& curve = band->GetBandCurve();
    QPolygon outline;
    outline.reserve(int(curve.size()));
    for (const GraphPoint& p : curve)
        outline << QPoint(p.x, p.y);
    return outline;
}

} // namespace

CFStatic::CFStatic() = default;

CFStatic::~CFStatic()
{
    m_pNotifyWnd = nullptr;
}

void CFStatic::AttachData(CKTV_Data* pData, int nType)
{
    m_pData = pData;
    m_pEffect = pData ? pData->GetEffect() : nullptr;
    InitLayout();
    if (!pData)
        return;
    if (nType == 3)
        pData->LayoutMusicCurves(ToGraphRect(m_rcPlot));
    else if (nType == 4)
        pData->LayoutOutputCurves(ToGraphRect(m_rcPlot));
}

void CFStatic::InitLayout()
{
    m_rcWindow = GetWindowRect();
    m_rcClient = GetClientRect();
    m_rcPlot = m_rcClient.adjusted(GRAPH_LEFT_MARGIN, GRAPH_TOP_MARGIN, -GRAPH_RIGHT_MARGIN, -GRAPH_BOTTOM_MARGIN);
    for (int i = 0; i < GRID_LINES; ++i)
        m_nGridX[i] = FreqToX(GridFreqs[i], m_rcPlot.width()) + GRAPH_LEFT_MARGIN;
    // A picture asked for on the layout before is drawn on this one at its paint.
    m_imgPlot = QImage();
    m_bRedrawPending = FALSE;
    SetTimer(NOTIFY_TIMER, 200);
}

void CFStatic::ShowEffect()
{
    if (!m_pEffect)
        return;
    m_pEQ = &m_pEffect->GetEQ();
    // Nothing else lays the effect's bands out for this plot.
    m_pEQ->Layout(ToGraphRect(m_rcPlot));
    m_nMode = 1;
    m_nKind = 0;
    m_nSourceCode = 0;
    m_pSelBand = nullptr;
    Redraw(-1);
}

void CFStatic::ShowMicChannel(int i)
{
    m_pCurMic = m_pData ? m_pData->GetMicIn(i) : nullptr;
    if (!m_pCurMic)
        return;
    m_pEQ = &m_pCurMic->GetEQ();
    m_pEQ->Layout(ToGraphRect(m_rcPlot));
    m_nMode = 2;
    m_nKind = 1;
    m_nSourceCode = 256 + i;
    m_pSelBand = nullptr;
    Redraw(-1);
}

void CFStatic::ShowMusicChannel(int i)
{
    m_pCurMusic = m_pData ? m_pData->GetMusicIn(i) : nullptr;
    if (!m_pCurMusic)
        return;
    m_pEQ = &m_pCurMusic->GetEQ();
    m_nMode = 3;
    m_nKind = 2;
    m_nSourceCode = i;
    m_pSelBand = nullptr;
    Redraw(-1);
}

void CFStatic::ShowOutputChannel(int i)
{
    m_pCurOut = m_pData ? m_pData->GetOutData(i) : nullptr;
    if (!m_pCurOut)
        return;
    m_pEQ = &m_pCurOut->GetEQ();
    m_nMode = 4;
    m_nKind = 3;
    m_nSourceCode = 768 + i;
    m_nCurOut = i;
    m_pSelBand = nullptr;
    Redraw(-1);
}

void CFStatic::SetMode(int nMode)
{
    m_nMode = nMode;
    Redraw(-1);
}

// The watermark in the plot picture's own pixel format, so that each redraw copies it unconverted.
const QImage& CFStatic::Watermark()
{
    const QImage picture = CSkinStore::Instance().Image(IDB_GRAPH_WATERMARK);
    if (picture.cacheKey() != m_nWatermarkKey) {
        m_nWatermarkKey = picture.cacheKey();
        m_imgWatermark = picture.convertToFormat(PlotFormat);
    }
    return m_imgWatermark;
}

int CFStatic::BandCount() const
{
    return m_pEQ ? m_pEQ->GetSize() : 0;
}

// The output view follows the main form's variant; otherwise the last picture, drawn or still to
// be drawn, stays.
BOOL CFStatic::KeepsPicture() const
{
    return m_nMode == 4 && AppMode != 1 && AppMode != 2 && (!m_imgPlot.isNull() || m_bRedrawPending);
}

void CFStatic::Redraw(int nBand)
{
    if (NoteRedraw(nBand))
        GetSafeHwnd()->update(m_rcPlot);
}

// Takes the request's highlight and the selection it makes, and marks the picture stale; FALSE
// where there is nothing to draw.
BOOL CFStatic::NoteRedraw(int nBand)
{
    // An index past the band list would select nothing that exists: it means no band.
    const int highlight = nBand >= 0 && nBand < BandCount() ? nBand : -1;
    if (!GetSafeHwnd() || m_rcPlot.isEmpty()) {
        m_nHighlight = highlight;
        return FALSE;
    }
    if (KeepsPicture()) {
        // The picture kept is the one asked for before, with that request's highlight.
        if (m_bRedrawPending)
            DrawPlot();
        m_nHighlight = highlight;
        return FALSE;
    }
    m_nHighlight = highlight;
    m_bRedrawPending = TRUE;
    // The page reads the selection the highlight makes as soon as it has asked.
    if (m_pEQ && (m_nMode == 3 || m_nMode == 4))
        ResolveSelection();
    return TRUE;
}

// A whole redraw makes a drag step still to be drawn moot.
void CFStatic::DrawPending()
{
    if (m_bRedrawPending)
        DrawPlot();
    else if (m_bDragStepPending)
        DrawDragStep();
}

void CFStatic::DrawPlot()
{
    m_bRedrawPending = FALSE;
    m_bDragStepPending = FALSE;
    m_backdrop.ForgetComposition();
    if (m_imgPlot.size() != m_rcPlot.size())
        m_imgPlot = QImage(m_rcPlot.size(), PlotFormat);
    QPainter dc(&m_imgPlot);
    dc.translate(-m_rcPlot.topLeft());
    if (m_nMode == 0 || !m_pEQ)
        DrawOverview(dc);
    else
        DrawChannelView(dc);
    ++m_nPlotDraws;
}

void CFStatic::EnableGraph(BOOL bEnable)
{
    Invalidate(FALSE);
    EnableWindow(bEnable);
}

void CFStatic::EnableAndRepaint(BOOL bEnable)
{
    m_pSelBand = nullptr;
    EnableGraph(bEnable);
    Redraw(m_nHighlight);
    UpdateWindow();
}

void CFStatic::StopTimer()
{
    KillTimer(NOTIFY_TIMER);
}

const QImage& CFStatic::GetPlotPicture()
{
    DrawPending();
    return m_imgPlot;
}

void CFStatic::OnPaint()
{
    // A picture lost to a new layout is drawn again.
    if (m_imgPlot.isNull() && !m_bRedrawPending)
        NoteRedraw(m_nHighlight);
    DrawPending();
    QPainter dc(GetSafeHwnd());
    // A repaint of the plot alone, as a drag step asks for, leaves the frame as it was painted.
    if (m_imgPlot.size() != m_rcPlot.size() || !m_rcPlot.contains(GetPaintRect()))
        DrawFrame(dc);
    if (!m_imgPlot.isNull())
        dc.drawImage(m_rcPlot.topLeft(), m_imgPlot);
}

void CFStatic::DrawFrame(QPainter& dc) const
{
    dc.fillRect(m_rcClient, ColorFromRef(PlotFill));
    dc.setFont(GraphFont());
    dc.setPen(ColorFromRef(LabelInk));
    const int h = m_rcPlot.height();
    const int w = m_rcPlot.width();
    const int eighth = h / 8;
    const auto text = [&dc](int x, int y, const char* s) {
        dc.drawText(QRect(x, y, 60, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::fromLatin1(s));
    };
    text(6, m_rcClient.top() + 5, "+12");
    text(6, eighth * 2 + 3, "+6");
    text(6, eighth * 4 + 3, "0dB");
    text(6, eighth * 6 + 3, "-6");
    text(6, h, "-12");
    const int y = m_rcPlot.top() + m_rcPlot.height();
    text(FreqToX(100, w) + GRAPH_LEFT_MARGIN - 10, y, "100");
    text(FreqToX(1000, w) + GRAPH_LEFT_MARGIN - 8, y, "1K");
    text(FreqToX(10000, w) + GRAPH_LEFT_MARGIN - 10, y, "10K");
    text(FreqToX(20000, w) + GRAPH_LEFT_MARGIN - 15, y, "20K");
}

void CFStatic::DrawGrid(QPainter& dc, int nDivisions) const
{
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setPen(QPen(ColorFromRef(GridInk), 1));
    const int top = m_rcPlot.top();
    const int bottom = m_rcPlot.bottom();
    for (int i = 1; i < GRID_LINES; ++i)
        dc.drawLine(m_nGridX[i], top, m_nGridX[i], bottom);
    const double h = m_rcPlot.height();
    for (int i = 1; i <= 8; ++i) {
        const int y = top + int(h / nDivisions * i);
        dc.drawLine(m_rcPlot.left(), y, m_rcPlot.right(), y);
    }
}

// Nothing marks outputs for the overview, so it is the empty plot and its grid.
void CFStatic::DrawOverview(QPainter& dc)
{
    dc.fillRect(m_rcPlot, Qt::black);
    dc.setPen(QPen(Qt::white, 1));
    dc.drawRect(m_rcPlot.adjusted(0, 0, -1, -1));
    DrawGrid(dc, 12);
}

void CFStatic::ResolveSelection()
{
    if (m_nHighlight >= 0) {
        m_pSelBand = m_pEQ->GetAt(m_nHighlight);
        m_nSelIndex = m_nHighlight;
    }
}

void CFStatic::DrawChannelView(QPainter& dc)
{
    const bool output = m_nMode == 4;
    const bool music = m_nMode == 3;
    // The effect and microphone views only draw the highlight; on the others the request made it
    // the selection.
    CFilter* selected = m_pSelBand;
    if (!output && !music && m_nHighlight >= 0)
        selected = m_pEQ->GetAt(m_nHighlight);
    DrawPlotGround(dc, false);
    if (selected)
        DrawShade(dc, selected, output);
    DrawGrid(dc, output || music ? 8 : 12);
    if (output) {
        DrawOtherCurves(dc);
        m_pCurOut->UpdateCurve();
        DrawEditedCurve(dc);
    } else {
        DrawInputCurve(dc);
    }
    DrawBandLabels(dc);
    DrawSelection(dc, m_nHighlight);
}

// Fill, frame and, on the output view, the watermark; or, for the drag backdrop, the output's
// selected-band shade in their place.
void CFStatic::DrawPlotGround(QPainter& dc, bool bShaded)
{
    const bool output = m_nMode == 4;
    const bool music = m_nMode == 3;
    if (bShaded) {
        dc.fillRect(m_rcPlot, ColorFromRef(SelectedShade));
        return;
    }
    const QColor border = ColorFromRef(output || music ? GridInk : InputBorder);
    dc.fillRect(m_rcPlot, output ? ColorFromRef(PlotFill) : QColor(Qt::black));
    dc.setPen(QPen(border, 1));
    dc.drawRect(m_rcPlot.adjusted(0, 0, -1, -1));
    if (output) {
        dc.save();
        dc.setClipRect(m_rcPlot);
        // On a plot too narrow for the picture at its place, the picture's middle (where its
        // text is centred) moves left onto the plot's middle.
        const QImage& watermark = Watermark();
        const int x = std::min(WatermarkAt.x(), m_rcPlot.center().x() - watermark.width() / 2);
        dc.drawImage(QPoint(x, WatermarkAt.y()), watermark);
        dc.restore();
    }
}

void CFStatic::DrawShade(QPainter& dc, const CFilter* band, bool output) const
{
    const QColor shade = ColorFromRef(output ? SelectedShade : InputShade);
    dc.setPen(QPen(shade, 1));
    dc.setBrush(shade);
    dc.drawPolygon(BandOutline(band));
    dc.setBrush(Qt::NoBrush);
}

// The visible other outputs in their own colours, under the edited one.
void CFStatic::DrawOtherCurves(QPainter& dc)
{
    if (!m_pData)
        return;
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setClipRect(m_rcPlot);
    dc.setBrush(Qt::NoBrush);
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
        CKTV_OutData* out = m_pData->GetOutData(i);
        if (i == m_nCurOut || !ChannelLineVisible[i] || !out)
            continue;
        out->UpdateCurve();
        CCurveStroke::Polyline(dc, Polyline(out->GetCurve().GetPointsF()),
                               QPen(ColorFromArgb(out->GetGdipColor()), CurvePenWidth));
    }
    dc.restore();
}

// The edited output on top in the edit colour.
void CFStatic::DrawEditedCurve(QPainter& dc)
{
    CKTV_OutData* out = m_pData ? m_pData->GetOutData(m_nCurOut) : nullptr;
    if (!out)
        return;
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setClipRect(m_rcPlot);
    dc.setBrush(Qt::NoBrush);
    CCurveStroke::Polyline(dc, Polyline(out->GetCurve().GetPointsF()), QPen(ColorFromArgb(CurrentCurveColor), CurvePenWidth));
    dc.restore();
}

void CFStatic::DrawInputCurve(QPainter& dc)
{
    ArgbColor colour = CurrentCurveColor;
    if (m_nMode == 3) {
        m_pCurMusic->UpdateCurve();
    } else {
        m_pEQ->SumResponseRowsF();
        colour = m_nMode == 1 ? EffectCurveColor : MicCurveColor;
    }
    const auto& points = m_nMode == 3 ? m_pCurMusic->GetCurve().GetPointsF() : m_pEQ->GetCurveF();
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setClipRect(m_rcPlot);
    dc.setBrush(Qt::NoBrush);
    dc.setPen(QPen(ColorFromArgb(colour), CurvePenWidth));
    dc.drawPath(Bezier(points));
    dc.restore();
}

void CFStatic::DrawBandLabels(QPainter& dc)
{
    const bool redLabels = m_nMode >= 3;
    if (redLabels)
        dc.setFont(GraphFont());
    const int plotRight = m_rcPlot.left() + m_rcPlot.width();
    for (int i = BandCount() - 1; i >= 0; --i) {
        CFilter* band = m_pEQ->GetAt(i);
        QString text = QString::number(i + 1);
        if (band->GetType() == FILTER_HPF)
            text = QStringLiteral("H");
        else if (band->GetType() == FILTER_LPF)
            text = QStringLiteral("L");
        const bool highlighted = m_nHighlight >= 0 ? i == m_nHighlight : band == m_pSelBand;
        dc.setPen(ColorFromRef(redLabels && highlighted ? Red : White));
        const GraphRect& box = band->GetHandleRect();
        int align = Qt::AlignHCenter;
        if (box.right == plotRight)
            align = Qt::AlignLeft;
        else if (band->GetFreq() <= 20)
            align = Qt::AlignRight;
        else if (band->GetFreq() >= 20000)
            align = Qt::AlignLeft;
        dc.drawText(ToQRect(box), align | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
}

void CFStatic::DrawSelection(QPainter& dc, int nBand)
{
    CFilter* info = nBand >= 0 ? m_pEQ->GetAt(nBand) : m_pSelBand;
    CFilter* edges = (m_nMode >= 3) ? m_pSelBand : info;
    const bool fixedCounts = m_nMode >= 3;
    if (edges && edges->GetType() == FILTER_PEQ && !(fixedCounts && edges->IsFixedFreq())) {
        const QColor fill = ColorFromRef(m_nMode >= 3 ? SelectedShade : InputShade);
        dc.setPen(QPen(ColorFromRef(Red), 1));
        dc.setBrush(fill);
        for (const GraphRect& r : {edges->GetLowEdgeRect(), edges->GetHighEdgeRect()})
            dc.drawRect(ToQRect(r).adjusted(0, 0, -1, -1));
        dc.setBrush(Qt::NoBrush);
    }
    if (!info)
        return;
    dc.setFont(GraphFont());
    dc.setPen(ColorFromRef(m_nMode >= 3 ? Red : White));
    dc.drawText(ToQRect(info->GetLabelRect()), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                QString::fromStdString(info->GetInfoText()));
}

// The mouse ----------------------------------------------------------------------------------

// No explicit capture: while the button is held Qt keeps delivering the moves to this window,
// inside it or not, as a captured window got them.
void CFStatic::OnLButtonDown(UINT, QPoint point)
{
    SetFocus();
    if (Edits())
        StartDrag(point);
    m_bReleased = FALSE;
    UpdateCursor();
    Default();
}

void CFStatic::OnLButtonUp(UINT, QPoint point)
{
    m_bReleased = TRUE;
    if (Edits())
        EndDrag(point);
    UpdateCursor();
    Default();
}

void CFStatic::OnMouseMove(UINT, QPoint point)
{
    if (Edits() && (AppMode == 1 || AppMode == 2))
        TrackPointer(point);
    UpdateCursor();
    Default();
}

BOOL CFStatic::OnMouseWheel(UINT nFlags, short zDelta, QPoint point)
{
    // The graph has no use for the wheel: it goes to the page, as the default handling did.
    if (CWnd* parent = GetParent())
        return BOOL(parent->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(int(nFlags), zDelta),
                                        MAKELPARAM(point.x(), point.y())));
    return FALSE;
}

void CFStatic::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    if (m_pNotifyWnd)
        m_pNotifyWnd->PostMessage(WM_EQGRAPH_KILLFOCUS, 0, 0);
}

void CFStatic::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != NOTIFY_TIMER || !m_pNotifyWnd)
        return;
    // However many drag steps fell in the period, the page hears of them once.
    if (m_bChangePending) {
        m_bChangePending = FALSE;
        m_pNotifyWnd->PostMessage(WM_EQGRAPH_CHANGED, WPARAM(m_nSelIndex), LPARAM(m_nSourceCode));
    } else if (m_bReleased) {
        m_pNotifyWnd->PostMessage(WM_EQGRAPH_CHANGED, WPARAM(m_nSelIndex), LPARAM(m_nSourceCode));
    }
}

void CFStatic::NoteChange(BOOL bChanged)
{
    m_bLastDrag = bChanged;
    if (bChanged) {
        m_bChangePending = TRUE;
        m_nHighlight = -1;
        m_bDragStepPending = TRUE;
        if (QWidget* widget = GetSafeHwnd())
            widget->update(m_rcPlot);
    }
}

void CFStatic::DrawDragStep()
{
    m_bDragStepPending = FALSE;
    if (!DrawOutputDragStep() && NoteRedraw(-1))
        DrawPlot();
}

// The output view's drag step from the backdrop; FALSE where only a full redraw will do.
BOOL CFStatic::DrawOutputDragStep()
{
    if (m_nMode != 4 || !m_pEQ || !m_pData || !m_pCurOut || m_rcPlot.isEmpty() || m_imgPlot.size() != m_rcPlot.size())
        return FALSE;
    m_nHighlight = -1;
    if (KeepsPicture())
        return TRUE;
    m_backdrop.Follow(BackdropInputs(), [this](QPainter& dc, bool shaded) {
        DrawPlotGround(dc, shaded);
        DrawGrid(dc, 8);
        DrawOtherCurves(dc);
    });
    m_backdrop.Compose(m_imgPlot, m_pSelBand ? BandOutline(m_pSelBand) : QPolygon());
    QPainter dc(&m_imgPlot);
    dc.translate(-m_rcPlot.topLeft());
    m_pCurOut->UpdateCurve();
    DrawEditedCurve(dc);
    DrawBandLabels(dc);
    DrawSelection(dc, m_nHighlight);
    MarkDragOverlay();
    return TRUE;
}

// Everything the drag step's own drawing may reach: the edited curve with its pen, the band
// labels and the selection, whose text may run past its box on either side.
void CFStatic::MarkDragOverlay()
{
    const auto& points = m_pCurOut->GetCurve().GetPointsF();
    const int pad = CurvePenWidth + 1;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const QRectF segment = QRectF(QPointF(points[i].x, points[i].y), QPointF(points[i + 1].x, points[i + 1].y)).normalized();
        m_backdrop.MarkOverlay(segment.toAlignedRect().adjusted(-pad, -pad, pad, pad));
    }
    for (int i = 0; i < BandCount(); ++i)
        m_backdrop.MarkOverlay(ToQRect(m_pEQ->GetAt(i)->GetHandleRect()).adjusted(-1, -1, 1, 1));
    if (!m_pSelBand)
        return;
    for (const GraphRect& edge : {m_pSelBand->GetLowEdgeRect(), m_pSelBand->GetHighEdgeRect()})
        m_backdrop.MarkOverlay(ToQRect(edge).adjusted(-1, -1, 1, 1));
    const QRect label = ToQRect(m_pSelBand->GetLabelRect());
    const int lineHeight = QFontMetrics(GraphFont()).height();
    m_backdrop.MarkOverlay(QRect(m_rcPlot.left(), label.top() - lineHeight, m_rcPlot.width(), label.height() + 2 * lineHeight));
}

CPlotBackdrop::Inputs CFStatic::BackdropInputs()
{
    CPlotBackdrop::Inputs inputs;
    inputs.m_rcPlot = m_rcPlot;
    inputs.m_nWatermarkKey = Watermark().cacheKey();
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
        CKTV_OutData* out = m_pData->GetOutData(i);
        if (i == m_nCurOut || !ChannelLineVisible[i] || !out)
            continue;
        inputs.m_nColours.push_back(out->GetGdipColor());
        const CKTVEQ& eq = out->GetEQ();
        for (int band = 0; band < eq.GetSize(); ++band)
            inputs.m_nStamps.push_back(eq.GetAt(band)->GetResponseStamp());
    }
    return inputs;
}

void CFStatic::TrackPointer(QPoint point)
{
    BOOL hit = FALSE;
    if (!m_pSelBand) {
        ScanHandles(point, hit);
    } else if (IsCrossover(m_pSelBand)) {
        DragCrossover(point);
        return;
    } else {
        CFilter* band = m_pSelBand;
        const bool inHandle = ToQRect(band->GetHandleRect()).contains(point);
        if (inHandle || band->m_bDragHandle) {
            DragHandle(point, inHandle, hit);
        } else if (band->IsFixedFreq()) {
            ScanHandles(point, hit);
        } else if (band->m_bDragLowEdge || ToQRect(band->GetLowEdgeRect()).contains(point)) {
            hit = DragEdge(point, band->m_bDragLowEdge, band->m_bHotLowEdge, band->m_bHotHighEdge,
                           band->m_bDragHighEdge, ToQRect(band->GetLowEdgeRect()));
        } else if (band->m_bDragHighEdge || ToQRect(band->GetHighEdgeRect()).contains(point)) {
            hit = DragEdge(point, band->m_bDragHighEdge, band->m_bHotHighEdge, band->m_bHotLowEdge,
                           band->m_bDragLowEdge, ToQRect(band->GetHighEdgeRect()));
        } else {
            ScanHandles(point, hit);
        }
    }
    m_bHit = hit;
}

void CFStatic::DragHandle(QPoint point, BOOL bInside, BOOL& bHit)
{
    CFilter* band = m_pSelBand;
    if (bInside) {
        band->m_bHotHandle = 1;
        band->m_bHotLowEdge = 0;
        band->m_bHotHighEdge = 0;
        bHit = TRUE;
    }
    if (band->m_bDragHandle)
        NoteChange(band->DragTo({point.x(), point.y()}));
}

BOOL CFStatic::DragEdge(QPoint point, int& bDragFlag, int& bHotFlag, int& bOtherHot, int& bOtherDrag,
                        const QRect& box)
{
    const bool inside = box.contains(point);
    if (inside) {
        m_pSelBand->m_bHotHandle = 0;
        bHotFlag = 1;
        bOtherHot = 0;
        bOtherDrag = 0;
    }
    if (bDragFlag)
        NoteChange(m_pSelBand->DragEdgeTo({point.x(), point.y()}));
    return inside;
}

void CFStatic::ScanHandles(QPoint point, BOOL& bHit)
{
    // Over overlapping handles the lower band wins.
    const int n = m_nMode == 3 ? std::min(MusicPickableBands, BandCount()) : BandCount();
    for (int i = 0; i < n; ++i) {
        CFilter* band = m_pEQ->GetAt(i);
        if (!ToQRect(band->GetHandleRect()).contains(point))
            continue;
        m_pSelBand = band;
        m_nSelIndex = i;
        band->m_bHotHandle = 1;
        bHit = TRUE;
        Redraw(-1);
        return;
    }
}

void CFStatic::DragCrossover(QPoint point)
{
    CFilter* band = m_pSelBand;
    const bool inside = ToQRect(band->GetHandleRect()).contains(point);
    if (!inside && !band->m_bDragHandle) {
        m_pSelBand = nullptr;
        m_bHit = FALSE;
        return;
    }
    // The same pointer over the box again must be able to start a drag.
    band->m_bHotHandle = 1;
    if (band->m_bDragHandle) {
        CFilter* partner = band->GetType() == FILTER_HPF ? m_pEQ->GetAt(BandCount() - 1) : m_pEQ->GetAt(BandCount() - 2);
        NoteChange(band->OnDrag({point.x(), point.y()}, partner->GetFreq()));
    }
    m_bHit = TRUE;
}

void CFStatic::StartDrag(QPoint point)
{
    if (!m_bHit || !m_pSelBand)
        return;
    CFilter* band = m_pSelBand;
    if (band->m_bHotHandle) {
        band->m_bDragHandle = 1;
        band->SetGrabOffset({point.x(), point.y()});
    } else if (band->GetType() == FILTER_PEQ && band->m_bHotLowEdge) {
        band->m_bDragLowEdge = 1;
        band->SetEdgeGrabOffset({point.x(), point.y()});
    } else if (band->GetType() == FILTER_PEQ && band->m_bHotHighEdge) {
        band->m_bDragHighEdge = 1;
        band->SetEdgeGrabOffset({point.x(), point.y()});
    }
}

void CFStatic::EndDrag(QPoint point)
{
    CFilter* band = m_pSelBand;
    if (!band)
        return;
    if (band->m_bHotHandle) {
        band->m_bHotHandle = band->m_bHotLowEdge = band->m_bHotHighEdge = 0;
        band->m_bDragHandle = band->m_bDragLowEdge = band->m_bDragHighEdge = 0;
        // A pointer still over the handle may press it again without moving first.
        band->m_bHotHandle = ToQRect(band->GetHandleRect()).contains(point);
        m_bHit = band->m_bHotHandle;
        return;
    }
    if (band->m_bHotLowEdge) {
        band->m_bDragLowEdge = band->m_bHotLowEdge = 0;
        m_bHit = FALSE;
    }
    if (band->m_bHotHighEdge) {
        band->m_bDragHighEdge = band->m_bHotHighEdge = 0;
        m_bHit = FALSE;
    }
}

void CFStatic::UpdateCursor()
{
    QWidget* widget = GetSafeHwnd();
    if (!widget)
        return;
    Qt::CursorShape shape = m_bHit ? Qt::SizeAllCursor : Qt::ArrowCursor;
    if (m_pSelBand && m_bHit) {
        if (m_pSelBand->m_bHotLowEdge || m_pSelBand->m_bHotHighEdge || IsCrossover(m_pSelBand))
            shape = Qt::SizeHorCursor;
        else if (m_pSelBand->IsFixedFreq())
            shape = Qt::SizeVerCursor;
    }
    if (widget->cursor().shape() != shape)
        widget->setCursor(shape);
}
