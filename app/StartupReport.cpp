/*
 * Measures the time until the main form's first paint has reached the screen, then prints one
 * report line if the environment asks for it. The constructor installs an event filter on the
 * form. The first paint removes the filter and queues a zero-delay timer. That timer stores the
 * elapsed time, prints the line, and runs the held action once. Every printing function flushes
 * standard output at once, so a reading process sees each line as it is written.
 */
#include "app/StartupReport.h"

#include "res/SharedUiResources.h"

#include <QEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <utility>

namespace {

// Any non-empty value turns the report on; the value itself is never read.
constexpr char ReportVariable[] = "VYJ_STARTUP_REPORT";

} // namespace

CStartupReport::CStartupReport(QWidget* form, QWidget* mainWindow, QElapsedTimer clock)
    : m_pForm(form), m_pMainWindow(mainWindow), m_clock(clock)
{
    m_pForm->installEventFilter(this);
}

void CStartupReport::AfterFirstFrame(std::function<void()> action)
{
    m_afterFirstFrame = std::move(action);
}

bool CStartupReport::IsWanted()
{
    return !qEnvironmentVariableIsEmpty(ReportVariable);
}

// The frame is on screen once the paint has been flushed, which happens before the event loop
// turns again.
bool CStartupReport::eventFilter(QObject* watched, QEvent* event)
{
    // A negative m_nFirstFrameMs, which starts at -1, means no first frame has been measured yet.
    if (watched == m_pForm && event->type() == QEvent::Paint && m_nFirstFrameMs < 0) {
        // The filter is removed at once, so later paints never queue a second measurement.
        m_pForm->removeEventFilter(this);
        // Passing this as the context drops the callback if the report object is destroyed before
        // the loop turns.
        QTimer::singleShot(0, this, [this] {
            m_nFirstFrameMs = m_clock.elapsed();
            if (IsWanted())
                Print();
            if (m_afterFirstFrame)
                std::exchange(m_afterFirstFrame, nullptr)();
        });
    }
    // Returning false lets the paint go on to the form.
    return false;
}

void CStartupReport::ReportStage(const char* step)
{
    if (!IsWanted())
        return;
    std::printf("startup-stage %s\n", step);
    std::fflush(stdout);
}

void CStartupReport::ReportLinkState(const char* state, int interfaceType)
{
    if (!IsWanted())
        return;
    std::printf("link-report state=%s interface=%d\n", state, interfaceType);
    std::fflush(stdout);
}

std::string CStartupReport::ReportLine() const
{
    const QRect window = m_pMainWindow->geometry();
    // Device pixels are the logical size times the ratio. For example, 800 wide at 1.25 prints
    // 1000.
    const qreal ratio = m_pMainWindow->devicePixelRatioF();
    const QRect mask = m_pMainWindow->mask().boundingRect();
    // The font size prints as 0 when the shared font does not exist.
    const int fontPixels = FontArial16a ? QFontInfo(*FontArial16a).pixelSize() : 0;
    // snprintf cuts off a line longer than 511 characters, such as one with a very long title,
    // instead of overrunning the buffer.
    char line[512];
    std::snprintf(line, sizeof(line),
                  "startup-report first-frame-ms=%lld window=%dx%d+%d+%d device-pixels=%dx%d "
                  "mask=%d,%d,%dx%d dpi=%d font-px=%d title=%s platform=%s",
                  static_cast<long long>(m_nFirstFrameMs), window.width(), window.height(), window.x(),
                  window.y(), qRound(window.width() * ratio), qRound(window.height() * ratio), mask.x(),
                  mask.y(), mask.width(), mask.height(), m_pMainWindow->logicalDpiY(), fontPixels,
                  qPrintable(m_pMainWindow->windowTitle()), qPrintable(QGuiApplication::platformName()));
    return line;
}

void CStartupReport::Print()
{
    std::printf("%s\n", ReportLine().c_str());
    std::fflush(stdout);
}
