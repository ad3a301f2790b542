#pragma once
// The start-up report: with VYJ_STARTUP_REPORT set in the environment, the program prints one
// line to standard output once the main form has painted its first frame. It tells how long
// start-up took and how the main window came out (size in logical and device pixels, position,
// visible region, pixel density, the pixel size of a shared font, the display platform), so
// tests of the built program and the start-up benchmark can see it without a screen to look at.
// Without the variable nothing is printed. Before that, start-up names each step it has got
// through, so a test can act at a known moment of it. What start-up leaves until its first frame
// is on screen runs once the frame is (AfterFirstFrame), after the line.

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <string>

class CStartupReport : public QObject
{
public:
    // Watches the form's widget inside the main window; the clock started when the program did.
    CStartupReport(QWidget* form, QWidget* mainWindow, QElapsedTimer clock);
    // Runs the action once the first frame is on screen.
    void AfterFirstFrame(std::function<void()> action);

    static bool IsWanted();
    // When the report is wanted, one line as start-up gets through a step: "startup-stage <step>".
    static void ReportStage(const char* step);
    // When the report is wanted, one line each time the link's state changes: "link-report
    // state=<connected|disconnected|online> interface=<0|1|2>".
    static void ReportLinkState(const char* state, int interfaceType);
    // The line, as it is printed.
    std::string ReportLine() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Print();

    QWidget* m_pForm;
    QWidget* m_pMainWindow;
    QElapsedTimer m_clock;
    qint64 m_nFirstFrameMs = -1;
    std::function<void()> m_afterFirstFrame;
};
