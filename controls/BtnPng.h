#pragma once
// A push button whose face is a picture with transparency over whatever its parent shows behind
// it. It has the state looks of the bitmap button (normal, hover, pressed, the same three while
// its own check flag is set, a disabled look for each), an optional second set shown instead
// while the interface is Chinese, hover partners, an owner value, the link cursor and
// WM_CTRL_MOUSEMOVE. It draws no caption. A picture given is only noted (its id, in the language
// of the moment); the first paint fixes what every look shows, and each look's picture is drawn
// when that look is first shown. Later paints show that picture again without loading anything.

#include "platform/ui/Button.h"

#include <QImage>
#include <QPoint>
#include <QTransform>

#include <array>
#include <initializer_list>
#include <optional>

class CBtnPng : public CButton
{
public:
    CBtnPng();

    // Pictures (resource ids). The first set's normal picture, or the first disabled one, gives
    // the button its size and puts it above its siblings.
    void SetImages(UINT nNormal, UINT nHover, UINT nPressed);
    void SetCheckedImages(UINT nNormal, UINT nHover, UINT nPressed);
    void SetTwoImages(UINT nDisabled, UINT nCheckDisabled);
    void SetSixImages(UINT nNormal, UINT nHover, UINT nPressed, UINT nCheckNormal, UINT nCheckHover,
                      UINT nCheckPressed);
    // Turns and flips applied to the pictures as they are fixed (0: none; 1..3: quarter turns
    // clockwise; 4: mirrored left to right; 6: upside down).
    void SetRotateFlip(int nType);
    void Redraw();

    // State, owner data and partners.
    void SetCheck(int nCheck);
    int GetCheck() const;
    void SetHover(BOOL bHover);
    void SetPartners(CBtnPng* pFirst, CBtnPng* pSecond);
    void SetUserValue(int nValue);
    int GetUserValue() const;
    void SetMarkFlag(BOOL bNotify);
    BOOL ShowWindow(int nCmdShow);

    // Fixes, unturned, the looks that are not fixed yet.
    void PrepareLooks();

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnMouseHover(UINT nFlags, QPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnTimer(UINT nIDEvent) override;

private:
    // Looks in cache order: first set (6), disabled (2), second set (6).
    static constexpr int LookCount = 14;
    static constexpr int DisabledLook = 6;
    static constexpr int SecondSet = 8;
    // A picture as given: its id, the language it was given in, and the turn it is drawn with.
    struct Face
    {
        UINT m_nId = 0;
        bool m_bChinese = false;
        int m_nRotateFlip = 0;
    };
    int CurrentLook() const;
    void FixLooks(bool bRotate);
    const QImage& Picture(int nLook);
    void Note(int nFirstLook, std::initializer_list<UINT> ids);
    void Resize(int nLook);
    void HandPartnersHover(BOOL bHover);
    void Leave();

    // The pictures given, the ones each look shows since the first paint, and those drawn so far.
    std::array<Face, LookCount> m_given;
    std::array<std::optional<Face>, LookCount> m_fixed;
    std::array<std::optional<QImage>, LookCount> m_cache;
    BOOL m_bSecondSet = FALSE;
    int m_nRotateFlip = 0;
    QSize m_size;
    // State.
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bCheck = FALSE;
    // Owner data, notifications and partners.
    int m_nUserValue = -1;
    BOOL m_bMoveNotify = FALSE;
    QPoint m_ptLastNotified{-1, -1};
    CBtnPng* m_pPartners[2] = {};
};
