#pragma once
// A progress bar painted as a run of colour bands from a start colour towards an end colour, with
// an optional percentage text. SetPos may be called from any thread (the transfer worker moves
// the bar): it stores the position and posts the repaint to the bar's own UI thread. The link
// sees the bar through ProgressSink().

#include "link/ProgressSink.h"
#include "platform/ui/Wnd.h"

#include <atomic>
#include <string>

class QPainter;

class CGradientProgressCtrl : public CWnd
{
public:
    CGradientProgressCtrl();

    // Range, step and position.
    void SetRange(int nLower, int nUpper);
    void SetRange2(int nLower, int nUpper);
    BOOL SetPos(int nPos);
    int GetPos() const;
    int GetUpperLimit() const;
    void SetStep(int nStep);
    void StepIt();

    // Colours and the percentage text.
    void SetBkColor(COLORREF color);
    void SetStartColor(COLORREF color);
    void SetEndColor(COLORREF color);
    void SetTextColor(COLORREF color);
    void ShowPercent(int bShow);

    // The percentage text of a position: whole at the top, with two decimals below it.
    static std::string PercentText(int nLower, int nUpper, int nPos);

    // The bar as the command engine moves it (ProgressBarPtr points here).
    CProgressSink* ProgressSink();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    // Hands the engine's calls to the bar; only the thread-safe members are reached.
    class CSink : public CProgressSink
    {
    public:
        explicit CSink(CGradientProgressCtrl& bar) : m_bar(bar) {}
        int GetPos() const override { return m_bar.GetPos(); }
        void SetPos(int pos) override { m_bar.SetPos(pos); }
        int GetRangeUpper() const override { return m_bar.GetUpperLimit(); }
        void SetRange(int lower, int upper) override { m_bar.SetRange(lower, upper); }

    private:
        CGradientProgressCtrl& m_bar;
    };

    void DrawGradient(QPainter& dc, const QRect& rect, int nLength) const;
    void DrawPercent(QPainter& dc, const QRect& rect) const;

    // Range and position (the position is written by other threads too).
    std::atomic<int> m_nLower{0};
    std::atomic<int> m_nUpper{100};
    int m_nStep = 10;
    std::atomic<int> m_nPos{0};
    // Colours and the percentage switch.
    COLORREF m_crStart;
    COLORREF m_crEnd;
    COLORREF m_crBack;
    COLORREF m_crText = 0;
    BOOL m_bShowPercent = FALSE;
    // What the link holds.
    CSink m_sink{*this};
};
