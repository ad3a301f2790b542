// The response graph under a drag: one mouse-move step with every output's curve visible, from
// the event to the finished repaint; four moves that fall into one frame and that frame's repaint;
// and one full redraw of the plot. Each with only the edited output shaped by its bands (the
// others flat lines, which cost next to nothing to stroke) and with every output shaped.

#include "model/Filter.h"
#include "model/GlobalsUi.h"
#include "model/KTVEQ.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "pages/output/CFStatic.h"
#include "tests/gui/NoSessionBus.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// An output page's graph on a window of its own, with all twelve curves on.
struct GraphBench
{
    // shaped: every output gets bands of its own, so that no curve is a flat line.
    explicit GraphBench(bool shaped = false)
    {
        top.Create(nullptr, 0, QRect(0, 0, 1000, 400), WS_VISIBLE);
        graph.Create(&top, 4000, QRect(0, 0, 960, 330));
        graph.AttachData(&model, 4);
        graph.ShowOutputChannel(0);
        graph.SetMode(4);
        for (int i = 0; i < 12; ++i)
            ChannelLineVisible[i] = 1;
        for (int ch = 0; shaped && ch < 12; ++ch) {
            CKTVEQ& eq = model.GetOutData(ch)->GetEQ();
            for (int i = 0; i < 6; ++i)
                eq.GetAt(3 + 5 * i)->SetGainStep(200 + ((i + ch) % 5 - 2) * 30 + 10);
        }
        band = model.GetOutData(0)->GetEQ().GetAt(17);
        band->SetGainStep(260);
        graph.Redraw(17);
        const GraphPoint c = band->GetHandleRect().CenterPoint();
        grab = QPoint(c.x, c.y);
        // A repaint paints only once the window is on the screen.
        QWindow* window = top.GetSafeHwnd()->windowHandle();
        while (!window->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    void Move(QPoint at, Qt::MouseButtons buttons)
    {
        QWidget* w = graph.GetSafeHwnd();
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void Press(QPoint at)
    {
        QWidget* w = graph.GetSafeHwnd();
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    CKTV_Data model;
    CWnd top;
    CFStatic graph;
    CFilter* band = nullptr;
    QPoint grab;
};

void BM_DragStep(benchmark::State& state)
{
    GraphBench bench(state.range(0) != 0);
    state.SetLabel(state.range(0) != 0 ? "every curve shaped" : "only the edited curve shaped");
    bench.Move(bench.grab, Qt::NoButton);
    bench.Press(bench.grab);
    int dy = 0;
    for (auto _ : state) {
        // Up and down three rows at a time (about 0.25 dB), so that every step changes the band.
        dy = (dy + 1) % 20;
        bench.Move(bench.grab + QPoint(0, 3 * (dy < 10 ? dy : 20 - dy)), Qt::LeftButton);
        bench.graph.GetSafeHwnd()->repaint(bench.graph.m_rcPlot);
    }
}
BENCHMARK(BM_DragStep)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// A pointer reports moves faster than the screen shows frames: four moves, then the frame.
void BM_FourMovesOneFrame(benchmark::State& state)
{
    GraphBench bench(true);
    bench.Move(bench.grab, Qt::NoButton);
    bench.Press(bench.grab);
    int dy = 0;
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            dy = (dy + 1) % 20;
            bench.Move(bench.grab + QPoint(0, 3 * (dy < 10 ? dy : 20 - dy)), Qt::LeftButton);
        }
        bench.graph.GetSafeHwnd()->repaint(bench.graph.m_rcPlot);
    }
}
BENCHMARK(BM_FourMovesOneFrame)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw(benchmark::State& state)
{
    GraphBench bench(state.range(0) != 0);
    state.SetLabel(state.range(0) != 0 ? "every curve shaped" : "only the edited curve shaped");
    // A request only marks the picture stale: the read draws it.
    for (auto _ : state) {
        bench.graph.Redraw(-1);
        benchmark::DoNotOptimize(bench.graph.GetPlotPicture().constBits());
    }
}
BENCHMARK(BM_FullRedraw)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepOffSessionBus();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
