// Switching the output channel on the main window as a strip's select button does it: the view
// reloads the output page (31 band columns, crossovers, car plan) and the graph, and the page is
// painted. Each switch is timed from the message to the finished repaint, on twelve channels
// that all hold different values, so every control changes on every switch. It prints the median,
// the 95th and 99th percentiles and the slowest switch. Goal: the 99th percentile under 16 ms (one
// frame) and the slowest under 33 ms (two frames) in a Release build.

#include "app/MainFrm.h"
#include "app/TRN470Doc.h"
#include "app/TRN470View.h"
#include "link/ProgramState.h"
#include "model/DefaultData.h"
#include "model/Filter.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "platform/Messages.h"
#include "tests/doubles/HidFakeBackend.h"
#include "tests/doubles/SettingsStoreMemory.h"
#include "tests/gui/GuiTestStartup.h"
#include "tests/gui/ViewInFrame.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Switches = 600;
constexpr int WarmUp = 24;

// Every channel its own curve: band gains, frequencies and bandwidths, crossovers and mode.
void GiveChannelsTheirOwnValues(CKTV_Data& model)
{
    for (int ch = 0; ch < 12; ++ch) {
        CKTV_OutData& out = *model.GetOutData(ch);
        for (int i = 0; i < 31; ++i) {
            CFilter& band = *out.GetBand(i);
            band.SetGainStep(80 + (ch * 37 + i * 11) % 240);
            band.SetBandwidthStep((ch * 13 + i * 7) % 295);
            band.SetFreq(band.GetFreq() + (i < 15 ? ch : -ch), FALSE);
        }
        out.GetHPF()->SetFreq(20 + ch * 15, FALSE);
        out.GetHPF()->SetSlope(ch % 9, FALSE);
        out.GetLPF()->SetFreq(20000 - ch * 900, FALSE);
        out.GetLPF()->SetSlope((ch + 4) % 9, FALSE);
        out.SetEqMode(BYTE(ch % 3 == 2 ? 1 : 0));
    }
}

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    CGuiTestStartup startup(argc, argv);
    ResetProgramState();
    InitDefaultData();
    LanguageName = "English";
    CHidFakeBackend hid;
    CSettingsStoreMemory settings;
    auto document = std::make_unique<CTRN470Doc>();
    auto frame = std::make_unique<CMainFrame>();
    auto owned = std::make_unique<CTRN470View>(*document, hid, settings);
    CTRN470View* view = owned.get();
    if (!ShowViewInFrame(*frame, std::move(owned)))
        return 1;
    view->SelectPage(1, TRUE);
    GiveChannelsTheirOwnValues(document->Data());
    QWidget* page = view->Form().m_OutputDlg.GetSafeHwnd();
    QCoreApplication::processEvents();

    std::vector<double> times;
    for (int n = 0; n < WarmUp + Switches; ++n) {
        // Next channel each time, never the current one.
        const int channel = (CurOutChannel + 1 + n % 5) % 12;
        const Clock::time_point start = Clock::now();
        view->SendMessage(WM_STRIP_SELECT, WPARAM(channel), 0);
        page->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const Clock::duration took = Clock::now() - start;
        if (n >= WarmUp)
            times.push_back(Milliseconds(took));
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p95 = times[times.size() * 95 / 100];
    const double p99 = times[times.size() * 99 / 100];
    const double slowest = times.back();
    std::printf("channel switch over %zu switches: median %.2f ms, 95th percentile %.2f ms, 99th percentile "
                "%.2f ms, max %.2f ms (goal: 99th percentile under 16 ms, max under 33 ms)\n",
                times.size(), median, p95, p99, slowest);
    frame.reset();
    return 0;
}
