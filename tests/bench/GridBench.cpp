// A grid of 10 000 rows: one scroll step and the repaint of the screen it brings, at the top, in
// the middle and at the end of the rows, and one full repaint of a screen. The target is a screen
// in under 5 ms.

#include "controls/GridCtrl.h"
#include "platform/Messages.h"
#include "platform/ui/DrawText.h"
#include "tests/gui/NoSessionBus.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 10 000 rows under a heading row, a number column and four text columns, on a window of
// 640 x 480 pixels, the cells centred on one line as the preset list has them.
struct GridBench
{
    static constexpr int Rows = 10000;

    GridBench()
    {
        top.Create(nullptr, 0, QRect(0, 0, 660, 500), WS_VISIBLE);
        grid.Create(&top, 1, QRect(10, 10, 640, 480), WS_CHILD | WS_VISIBLE);
        grid.SetRowCount(Rows + 1);
        grid.SetColumnCount(5);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int r = 0; r <= Rows; ++r) {
            grid.SetItemText(r, 0, std::to_string(r));
            for (int c = 1; c < 5; ++c) {
                grid.SetItemText(r, c, "Preset " + std::to_string(r * 5 + c));
                grid.SetItemFormat(r, c, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            }
        }
        grid.SetColumnWidth(0, 60);
        for (int c = 1; c < 5; ++c)
            grid.SetColumnWidth(c, 140);
        grid.UpdateScrollBars();
        grid.SetSelectedRange(5, 1, 5, 4);
        QCoreApplication::processEvents();
        client = static_cast<QAbstractScrollArea*>(grid.GetSafeHwnd())->viewport();
    }

    CWnd top;
    CGridCtrl grid;
    QWidget* client = nullptr;
};

// One line down and the repaint it asks for, from the row given by the argument (in thousands).
void BM_ScrollLineAndPaint(benchmark::State& state)
{
    GridBench bench;
    const int startRow = int(state.range(0)) * 1000;
    bench.grid.EnsureVisible(std::max(1, startRow), 1);
    bool down = true;
    for (auto _ : state) {
        bench.grid.SendMessage(WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP);
        bench.client->repaint();
        down = !down;
    }
}
BENCHMARK(BM_ScrollLineAndPaint)->Arg(0)->Arg(5)->Arg(9)->Unit(benchmark::kMicrosecond);

// A page down and the whole screen painted again.
void BM_ScrollPageAndPaint(benchmark::State& state)
{
    GridBench bench;
    for (auto _ : state) {
        bench.grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
        if (bench.grid.GetScrollPosition(SB_VERT) == bench.grid.GetScrollLimit(SB_VERT))
            bench.grid.SendMessage(WM_VSCROLL, SB_TOP);
        bench.client->repaint();
    }
}
BENCHMARK(BM_ScrollPageAndPaint)->Unit(benchmark::kMicrosecond);

// The paint of one full screen near the end of the rows, into a picture of its own.
void BM_PaintScreen(benchmark::State& state)
{
    GridBench bench;
    bench.grid.EnsureVisible(GridBench::Rows - 20, 1);
    QImage picture(bench.client->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter dc(&picture);
        bench.grid.DrawGrid(dc, picture.rect());
    }
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMicrosecond);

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
