#pragma once
// The frequency-response graph: one channel's equaliser and crossover response over 20 Hz to
// 20 kHz and -12 to +12 dB, a numbered handle for every band, the selected band shaded with its
// text and, on the output page, the curves of the other outputs the user made visible. Dragging
// a handle edits its band through the band's own drag operations; the page hears of it on a
// 200 ms timer. The plot is drawn into a cached picture; the paint event shows frame and picture.
// A redraw or a drag only asks for a paint, so however many requests or moves arrive between two
// frames the plot is drawn once, at the paint or when the picture is read before it; on the output
// view a drag's drawing starts from a backdrop of what the drag leaves alone.

#include "pages/output/PlotBackdrop.h"
#include "platform/WinTypes.h"
#include "platform/ui/Wnd.h"

#include <QImage>
#include <QRect>

#include <array>

class CEffect_Data;
class CFilter;
class CKTVEQ;
class CKTV_Data;
class CKTV_OutData;
class CMIC_InData;
class CMusic_InData;
class QPainter;

class CFStatic : public CWnd
{
public:
    // Timer of the notifications, and the number of grid columns.
    static constexpr UINT NOTIFY_TIMER = 3;
    static constexpr int GRID_LINES = 27;

    CFStatic();
    ~CFStatic() override;

    // Binding to the page and the model.
    void SetNotifyWnd(CWnd* pWnd) { m_pNotifyWnd = pWnd; }
    void AttachData(CKTV_Data* pData, int nType);
    void InitLayout();

    // The source shown, and what is drawn.
    void ShowEffect();
    void ShowMicChannel(int i);
    void ShowMusicChannel(int i);
    void ShowOutputChannel(int i);
    void SetMode(int nMode);
    int GetMode() const { return m_nMode; }
    // Highlights band nBand (-1: none) at once; the plot is drawn at the next paint or read.
    void Redraw(int nBand);
    virtual void EnableGraph(BOOL bEnable);
    void EnableAndRepaint(BOOL bEnable);
    void StopTimer();

    // What the page and the tests read.
    int GetSelectedIndex() const { return m_nSelIndex; }
    int GetHighlightIndex() const { return m_nHighlight; }
    int GetSourceCode() const { return m_nSourceCode; }
    BOOL IsHit() const { return m_bHit; }
    const std::array<int, GRID_LINES>& GetGridX() const { return m_nGridX; }
    const QImage& GetPlotPicture();
    int GetPlotDraws() const { return m_nPlotDraws; }
    CKTVEQ* GetBandList() const { return m_pEQ; }

    // Geometry and the selection, which the page reads and clears.
    QRect m_rcClient;
    QRect m_rcPlot;
    QRect m_rcWindow;
    CFilter* m_pSelBand = nullptr;
    BOOL m_bReleased = FALSE;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnTimer(UINT nIDEvent) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, QPoint point) override;

private:
    // Requests of the plot, drawn when it is painted or read.
    BOOL NoteRedraw(int nBand);
    void DrawPending();
    void DrawPlot();

    // Drawing into the cached plot picture.
    void DrawFrame(QPainter& dc) const;
    void DrawOverview(QPainter& dc);
    void DrawChannelView(QPainter& dc);
    void DrawGrid(QPainter& dc, int nDivisions) const;
    void DrawPlotGround(QPainter& dc, bool bShaded);
    void DrawShade(QPainter& dc, const CFilter* band, bool output) const;
    void DrawOtherCurves(QPainter& dc);
    void DrawEditedCurve(QPainter& dc);
    void DrawInputCurve(QPainter& dc);
    void DrawBandLabels(QPainter& dc);
    void DrawSelection(QPainter& dc, int nBand);
    void ResolveSelection();
    int BandCount() const;
    const QImage& Watermark();
    BOOL KeepsPicture() const;

    // Drag steps: the plot drawn at the next paint, from the backdrop where it serves.
    void DrawDragStep();
    BOOL DrawOutputDragStep();
    CPlotBackdrop::Inputs BackdropInputs();
    void MarkDragOverlay();

    // Pointer tracking and drags.
    void TrackPointer(QPoint point);
    void ScanHandles(QPoint point, BOOL& bHit);
    void DragCrossover(QPoint point);
    void DragHandle(QPoint point, BOOL bInside, BOOL& bHit);
    BOOL DragEdge(QPoint point, int& bDragFlag, int& bHotFlag, int& bOtherHot, int& bOtherDrag, const QRect& box);
    void StartDrag(QPoint point);
    void EndDrag(QPoint point);
    void UpdateCursor();
    void NoteChange(BOOL bChanged);
    BOOL Edits() const { return m_nMode >= 1 && m_nMode <= 4; }

    // Binding.
    CWnd* m_pNotifyWnd = nullptr;
    CKTV_Data* m_pData = nullptr;
    CEffect_Data* m_pEffect = nullptr;
    CMIC_InData* m_pCurMic = nullptr;
    CMusic_InData* m_pCurMusic = nullptr;
    CKTV_OutData* m_pCurOut = nullptr;
    CKTVEQ* m_pEQ = nullptr;

    // Layout and the cached plot.
    std::array<int, GRID_LINES> m_nGridX{};
    QImage m_imgPlot;
    QImage m_imgWatermark;
    qint64 m_nWatermarkKey = 0;
    CPlotBackdrop m_backdrop;
    BOOL m_bRedrawPending = FALSE;
    BOOL m_bDragStepPending = FALSE;
    int m_nPlotDraws = 0;

    // Mouse and notification state.
    BOOL m_bHit = FALSE;
    BOOL m_bLastDrag = FALSE;
    BOOL m_bChangePending = FALSE;
    int m_nSelIndex = 0;
    int m_nHighlight = -1;

    // Source.
    int m_nMode = 0;
    int m_nKind = 0;
    int m_nSourceCode = 0;
    int m_nCurOut = 0;
};
