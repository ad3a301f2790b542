#pragma once
// A row of 12 lamps used as a level meter: nine green ones lit as a bar from the left, then a
// yellow, an orange and a red single lamp. SetState takes the meter's flags value.

#include "platform/ui/Static.h"

#include <array>

class QPainter;

class CSLamp : public CStatic
{
public:
    static constexpr int LampCount = 12;
    static constexpr int BarLamps = 9;

    CSLamp();

    // Layout from the window's size; call after creating or resizing the row.
    void UpdateLayout();

    // Flags: low nibble 0..9 lights that many bar lamps (10..15 keep them), 0x10 the red lamp,
    // 0x20 the orange one, 0x40 the yellow one. The row repaints at once when a lamp changed.
    void SetState(DWORD dwFlags);
    void Reset();
    BOOL IsLit(int nLamp) const;

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void DrawLamps(QPainter& dc);
    void DrawIfChanged();

    // Geometry: the client rectangle and one lamp's size.
    QRect m_rcClient;
    QSize m_szCell;
    // Lamp states now and when last drawn, and whether they differ.
    std::array<BYTE, LampCount> m_states;
    std::array<BYTE, LampCount> m_drawn;
    BOOL m_bChanged = TRUE;
};
