/*
 * Draws a slider from skin pictures: a channel that may show an active form before the thumb, a
 * thumb whose active form loads only when first drawn, and a mark in place of the thumb. The
 * position runs from 0 to m_nMax. The value modes turn it into the owner's numbers, and PosToPixel
 * and PixelToPos map it onto the pixels the thumb centre can travel. Presses, drags, keys and the
 * wheel move it. The parent gets posted messages with the control id and position:
 * WM_SLIDER_MOVING at most once a tick during a pressed move and on gaining focus, WM_SLIDER_MOVED
 * on release, key and wheel.
 */
#include "controls/BitmapSlider.h"

#include "controls/MemDC.h"
#include "controls/SkinMask.h"
#include "model/GlobalsUi.h"
#include "model/ValueTables.h"
#include "platform/Messages.h"
#include "platform/ui/VirtualKeys.h"
#include "res/LinkCursor.h"
#include "res/SkinStore.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Timer of the drag notifications and its period.
constexpr UINT MovingTimer = 5;
// This period also limits a pressed move to one moving notice every 50 ms.
constexpr UINT MovingPeriod = 50;
// One wheel notch; any other delta moves nothing.
constexpr int WheelNotch = 120;
// The band-gain mode puts its value 80 above the position's mirror image.
constexpr int BandGainBase = 80;
// Phase mode reads position 0 as 20 and position 5 as 25.
constexpr int PhaseBase = 20;
// Frequency mode 2 covers the top entries of the graph frequencies only.
constexpr int FrequencyTopShift = 192;

// A picture by id in a language (the current one unless told), with its transparent colour
// applied when asked.
QImage LoadPicture(UINT nID, bool bChinese, BOOL bTransparent, COLORREF crKey, int x, int y)
{
    // A null picture comes back as it is, so callers test it; the key colour and pixel go to
    // CSkinMask::Prepare unchanged.
    const QImage image = CSkinStore::Instance().Image(nID, bChinese);
    if (image.isNull() || !bTransparent)
        return image;
    return CSkinMask::Prepare(image, crKey, x, y);
}

QImage LoadPicture(UINT nID, BOOL bTransparent, COLORREF crKey, int x, int y)
{
    return LoadPicture(nID, UiChinese != 0, bTransparent, crKey, x, y);
}

// A picture and its active form (none when nActiveID is 0); false when either cannot be had.
bool LoadPicturePair(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crKey, int x, int y, QImage& picture,
                     QImage& active)
{
    // False when the main picture cannot be had, or when an active id was given and its picture
    // cannot. With id 0 the active image comes back empty and the pair still counts.
    picture = LoadPicture(nID, bTransparent, crKey, x, y);
    if (picture.isNull())
        return false;
    active = nActiveID != 0 ? LoadPicture(nActiveID, bTransparent, crKey, x, y) : QImage();
    return nActiveID == 0 || !active.isNull();
}

int RoundToInt(double value)
{
    // Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
    return int(std::lround(value));
}

} // namespace

CBitmapSlider::CBitmapSlider() = default;

QWidget* CBitmapSlider::CreateWidget(QWidget* parent)
{
    return new QWidget(parent);
}

void CBitmapSlider::PreSubclassWindow()
{
    QWidget* widget = GetSafeHwnd();
    widget->setCursor(LoadLinkCursor());
    widget->setFocusPolicy(Qt::ClickFocus);
    CWnd::PreSubclassWindow();
}

// ---- range, position and value -------------------------------------------------------------------

void CBitmapSlider::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    SetRangeMin(nMin, FALSE);
    SetRangeMax(nMax, bRedraw);
}

// Every owner counts its positions from 0; the bottom stays there whatever it is told.
void CBitmapSlider::SetRangeMin(int, BOOL bRedraw)
{
    m_nMin = 0;
    if (bRedraw)
        Repaint();
}

void CBitmapSlider::SetRangeMax(int nMax, BOOL bRedraw)
{
    // The position is not pulled into the new range here; the next SetPos does that.
    m_nMax = nMax;
    if (bRedraw)
        Repaint();
}

int CBitmapSlider::GetRangeMax() const
{
    return m_nMax;
}

int CBitmapSlider::SetPageSize(int nSize)
{
    return std::exchange(m_nPage, nSize);
}

// An empty or reversed range holds its one position at the bottom.
void CBitmapSlider::SetPos(int nPos)
{
    // With a maximum of 10, SetPos(-3) gives 0 and SetPos(15) gives 10.
    m_nPos = std::clamp(nPos, m_nMin, std::max(m_nMin, m_nMax));
    Repaint();
}

int CBitmapSlider::GetPos() const
{
    return m_nPos;
}

void CBitmapSlider::SetValue(int value)
{
    // The position is written directly, not through SetPos. The default mirror puts the largest
    // value at position 0. Band gain with a maximum of 240 turns value 120 into position 200, and
    // GetValue gives 240 - 200 + 80 = 120 back.
    switch (m_nValueMode) {
    case ModeBandGain: m_nPos = m_nMax - value + BandGainBase; break;
    case ModeDirect: m_nPos = value; break;
    case ModePhase: m_nPos = value - PhaseBase; break;
    default: m_nPos = m_nMax - value; break;
    }
    Repaint();
    UpdateWindow();
}

int CBitmapSlider::GetValue() const
{
    switch (m_nValueMode) {
    case ModeBandGain: return m_nMax - m_nPos + BandGainBase;
    case ModeDirect: return m_nPos;
    case ModePhase: return m_nPos + PhaseBase;
    default: return m_nMax - m_nPos;
    }
}

void CBitmapSlider::SetValueMode(int nMode)
{
    m_nValueMode = nMode;
}

void CBitmapSlider::SetFrequency(int hz)
{
    // In the top mode, table index 192 lands on the maximum: with a maximum of 48, index 200 gives
    // position 40. In other modes the position is only clamped and repainted.
    if (m_nValueMode == ModeFrequency)
        m_nPos = m_nMax - NearestFreqIndex(hz);
    else if (m_nValueMode == ModeFrequencyTop)
        m_nPos = m_nMax + FrequencyTopShift - NearestFreqIndex(hz);
    SetPos(m_nPos);
}

// A position whose table index falls outside the table reads as the nearest end of it.
int CBitmapSlider::GetFrequency() const
{
    const int shift = m_nValueMode == ModeFrequencyTop ? FrequencyTopShift : 0;
    // Reverses SetFrequency: 48 + 192 - 40 = 200 reads entry 200.
    const int index = std::clamp(m_nMax + shift - m_nPos, 0, GRAPH_POINTS - 1);
    return int(FreqTable241[std::size_t(index)]);
}

int CBitmapSlider::GetInvertedPos() const
{
    return m_nMax - m_nPos;
}

void CBitmapSlider::SetInvertedPos(int nValue)
{
    m_nPos = m_nMax - nValue;
    Repaint();
}

// ---- geometry --------------------------------------------------------------------------------------

void CBitmapSlider::SetMargins(int nLeft, int nTop, int nRight, int nBottom)
{
    SetMarginLeft(nLeft);
    SetMarginTop(nTop);
    SetMarginRight(nRight);
    SetMarginBottom(nBottom);
}

void CBitmapSlider::SetMarginLeft(int nMargin) { m_nMarginLeft = nMargin; }
void CBitmapSlider::SetMarginTop(int nMargin) { m_nMarginTop = nMargin; }
void CBitmapSlider::SetMarginRight(int nMargin) { m_nMarginRight = nMargin; }
void CBitmapSlider::SetMarginBottom(int nMargin) { m_nMarginBottom = nMargin; }

void CBitmapSlider::SetVertical(BOOL bVertical)
{
    m_bVertical = bVertical;
}

int CBitmapSlider::ChannelLength() const { return m_bVertical ? m_nChannelHeight : m_nChannelWidth; }
int CBitmapSlider::ThumbLength() const { return m_bVertical ? m_nThumbHeight : m_nThumbWidth; }
int CBitmapSlider::LowMargin() const { return m_bVertical ? m_nMarginTop : m_nMarginLeft; }
int CBitmapSlider::HighMargin() const { return m_bVertical ? m_nMarginBottom : m_nMarginRight; }
int CBitmapSlider::Along(QPoint point) const { return m_bVertical ? point.y() : point.x(); }
int CBitmapSlider::RangeSpan() const { return m_nMax - m_nMin; }

int CBitmapSlider::Travel() const
{
    // The pixels the thumb centre can move: a 200-pixel channel with margins 5 and 5 and a
    // 20-pixel thumb gives 170.
    return ChannelLength() - LowMargin() - HighMargin() - ThumbLength();
}

// Both directions take the nearest pixel or position, so that a position's pixel reads back as
// the position wherever the travel has a pixel for every position, and a pixel's position as the
// pixel wherever it has not. A travel or range of nothing puts everything at the low end.
int CBitmapSlider::PosToPixel(int nPos) const
{
    const int low = LowMargin() + ThumbLength() / 2;
    const int travel = Travel();
    const int span = RangeSpan();
    if (travel <= 0 || span <= 0)
        return low;
    // With that channel and a maximum of 10, position 3 lies at 15 + round(170 * 3 / 10) = 66.
    return low + RoundToInt(double(travel) * (nPos - m_nMin) / span);
}

int CBitmapSlider::PixelToPos(int nPixel) const
{
    const int travel = Travel();
    const int span = RangeSpan();
    if (travel <= 0 || span <= 0)
        return m_nMin;
    // Pixel 66 reads back as round(51 * 10 / 170) = 3. A pixel outside the track gives a position
    // outside the range, so callers clamp the pixel first.
    return m_nMin + RoundToInt(double(nPixel - LowMargin() - ThumbLength() / 2) * span / travel);
}

int CBitmapSlider::ClampPixel(int nPixel) const
{
    const int low = LowMargin() + ThumbLength() / 2;
    const int high = ChannelLength() - HighMargin() - ThumbLength() / 2;
    // With the example the centre stays between 15 and 185; a track too short for the thumb pins
    // every pixel to the low end.
    return std::clamp(nPixel, low, std::max(low, high));
}

// ---- pictures ----------------------------------------------------------------------------------------

BOOL CBitmapSlider::SetChannelBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crKey, int x, int y)
{
    // Both images are cleared first, so a failed load leaves no channel rather than the old one.
    // Id 0 removes the channel and succeeds.
    m_channel = QImage();
    m_channelActive = QImage();
    if (nID == 0)
        return TRUE;
    QImage channel, active;
    if (!LoadPicturePair(nID, nActiveID, bTransparent, crKey, x, y, channel, active))
        return FALSE;
    m_channel = channel;
    m_channelActive = active;
    // The channel's size becomes both the track length and the control's size.
    m_nChannelWidth = channel.width();
    m_nChannelHeight = channel.height();
    m_bChannelTransparent = bTransparent;
    if (QWidget* widget = GetSafeHwnd()) {
        widget->resize(channel.size());
        widget->update();
    }
    return TRUE;
}

// The active picture is only noted: the skin tells whether it has it without drawing it.
BOOL CBitmapSlider::SetThumbBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crKey, int x, int y)
{
    // The same nonzero id again reloads nothing, even with another active id or key colour.
    if (int(nID) == m_nThumbId && nID != 0)
        return TRUE;
    m_thumb = QImage();
    m_thumbActive = QImage();
    m_thumbActiveSource = {};
    // -1 until a load succeeds, so a failed id is tried again next time.
    m_nThumbId = -1;
    if (nID == 0)
        return TRUE;
    const QImage thumb = LoadPicture(nID, bTransparent, crKey, x, y);
    // The active picture is only checked for a size here; either failure leaves no thumb and
    // returns FALSE.
    if (thumb.isNull() || (nActiveID != 0 && CSkinStore::Instance().Size(nActiveID).isEmpty()))
        return FALSE;
    m_thumb = thumb;
    // The language in force now is kept, so the later load uses it even if the language changes
    // meanwhile.
    m_thumbActiveSource = {nActiveID, UiChinese != 0, bTransparent, crKey, QPoint(x, y)};
    m_nThumbWidth = thumb.width();
    m_nThumbHeight = thumb.height();
    m_bThumbTransparent = bTransparent;
    m_nThumbId = int(nID);
    // Without a channel the whole control is the track.
    if (m_channel.isNull()) {
        // The client size at this call; a later resize does not change the track.
        const QRect client = GetClientRect();
        m_nChannelWidth = client.width();
        m_nChannelHeight = client.height();
    }
    Invalidate(TRUE);
    return TRUE;
}

// The disabled thumb is see-through where it has the colour of its top-left pixel.
void CBitmapSlider::SetMarkBitmap(UINT nID)
{
    m_thumbMark = LoadPicture(nID, TRUE, CSkinMask::KeyFromPixel, 0, 0);
}

// ---- behaviour -----------------------------------------------------------------------------------------

void CBitmapSlider::Enable(BOOL bEnable)
{
    m_bEnabled = bEnable;
    // OnLButtonUp ignores a disabled slider, so a drag cut off by disabling releases the mouse
    // here.
    if (!bEnable && m_bDragging) {
        m_bDragging = FALSE;
        ReleaseCapture();
        m_bCaptured = FALSE;
    }
    Repaint();
}

BOOL CBitmapSlider::IsEnabledSlider() const
{
    return m_bEnabled;
}

void CBitmapSlider::SetDrawFocusRect(BOOL bDraw, BOOL bRedraw)
{
    m_bDrawFocusRect = bDraw;
    if (bRedraw)
        Repaint();
}

void CBitmapSlider::EnableMoveNotify(BOOL bNotify)
{
    m_bMoveNotify = bNotify;
}

void CBitmapSlider::SetBuddyEdit(CFocusMarkBuddy* pEdit)
{
    m_pBuddy = pEdit;
}

void CBitmapSlider::SetFocusMark(BOOL bOn)
{
    if (bOn == m_bFocusMark)
        return;
    m_bFocusMark = bOn;
    Repaint();
}

void CBitmapSlider::Repaint()
{
    Invalidate(FALSE);
}

void CBitmapSlider::NotifyParent(UINT message)
{
    // Posted, so the parent gets the position as it was when posted.
    if (CWnd* parent = GetParent())
        parent->PostMessage(message, GetDlgCtrlID(), m_nPos);
}

// ---- messages ----------------------------------------------------------------------------------------------

LRESULT CBitmapSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SLIDER_TAKEFOCUS)
        return CWnd::WindowProc(message, wParam, lParam);
    SetFocus();
    m_bFocusMark = TRUE;
    Repaint();
    return 0;
}

void CBitmapSlider::OnLButtonDown(UINT, QPoint point)
{
    // A disabled slider takes no capture and no focus.
    if (!m_bEnabled)
        return;
    SetCapture();
    m_bCaptured = TRUE;
    SetFocus();
    m_bDragging = TRUE;
    const int along = Along(point);
    const int d = along - PosToPixel(m_nPos);
    // A press within half a thumb of its centre keeps that offset, so the grabbed thumb does not
    // jump. With a 20-pixel thumb centred at 66, a press at 72 keeps offset 6 and drags with no
    // move. A press at 100 gets offset 0, steps from 3 to 4 and ends the drag.
    m_nDragOffset = std::abs(d) <= ThumbLength() / 2 ? d : 0;
    const int target = ClampPixel(along - m_nDragOffset);
    if (PosToPixel(m_nPos) != target) {
        // A press beside the thumb moves it one step toward the pointer and starts no drag.
        SetPos(m_nPos > PixelToPos(target) ? m_nPos - 1 : m_nPos + 1);
        m_bDragging = FALSE;
        m_bMoved = TRUE;
    }
    // The timer runs from any enabled press to its release, step presses included.
    SetTimer(MovingTimer, MovingPeriod);
    Repaint();
}

void CBitmapSlider::OnMouseMove(UINT nFlags, QPoint point)
{
    if (m_bDragging && m_bEnabled) {
        // The position follows the clamped pointer, and m_bMoved waits for the timer; no move
        // notice goes out during a drag.
        const int target = ClampPixel(Along(point) - m_nDragOffset);
        if (PosToPixel(m_nPos) != target) {
            SetPos(PixelToPos(target));
            m_bMoved = TRUE;
        }
        return;
    }
    // Outside a drag, each new point is sent to the parent, synchronously, while move notices are
    // on.
    if (m_bMoveNotify && point != m_ptLastNotified) {
        m_ptLastNotified = point;
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_CTRL_MOUSEMOVE, nFlags, GetDlgCtrlID());
    }
}

void CBitmapSlider::OnLButtonUp(UINT, QPoint)
{
    if (!m_bEnabled)
        return;
    if (m_bCaptured)
        ReleaseCapture();
    m_bCaptured = FALSE;
    m_bDragging = FALSE;
    Repaint();
    // The moved notice goes out on every release, moved or not. Clearing m_bMoved after it drops a
    // moving notice still due.
    NotifyParent(WM_SLIDER_MOVED);
    m_bMoved = FALSE;
    KillTimer(MovingTimer);
}

void CBitmapSlider::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != MovingTimer)
        return;
    if (m_bMoved) {
        NotifyParent(WM_SLIDER_MOVING);
        m_bMoved = FALSE;
    }
}

void CBitmapSlider::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!m_bEnabled) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // SetPos clamps each key's step, so position 2 with a page of 5 and Page Up gives 0. Other
    // keys go to the base class and report nothing.
    switch (nChar) {
    case VK_LEFT:
    case VK_UP: SetPos(m_nPos - 1); break;
    case VK_RIGHT:
    case VK_DOWN: SetPos(m_nPos + 1); break;
    case VK_HOME: SetPos(m_nMin); break;
    case VK_END: SetPos(m_nMax); break;
    case VK_PRIOR: SetPos(m_nPos - m_nPage); break;
    case VK_NEXT: SetPos(m_nPos + m_nPage); break;
    default: CWnd::OnKeyDown(nChar, nRepCnt, nFlags); return;
    }
    NotifyParent(WM_SLIDER_MOVED);
}

// The wheel works on a disabled slider too; every wheel message is reported, moved or not.
BOOL CBitmapSlider::OnMouseWheel(UINT, short zDelta, QPoint)
{
    // On a vertical slider a notch up lowers the position, on a horizontal one it raises it. A
    // delta other than one notch, such as 240, moves nothing.
    const int along = m_bVertical ? -1 : 1;
    if (zDelta == WheelNotch)
        SetPos(m_nPos + along);
    else if (zDelta == -WheelNotch)
        SetPos(m_nPos - along);
    NotifyParent(WM_SLIDER_MOVED);
    return TRUE;
}

void CBitmapSlider::OnSetFocus(CWnd*)
{
    if (m_pBuddy)
        m_pBuddy->SetFocusMark(TRUE);
    m_bFocusMark = TRUE;
    NotifyParent(WM_SLIDER_MOVING);
    Repaint();
}

void CBitmapSlider::OnKillFocus(CWnd*)
{
    if (m_pBuddy)
        m_pBuddy->SetFocusMark(FALSE);
    m_bFocusMark = FALSE;
    Repaint();
}

// ---- painting ------------------------------------------------------------------------------------------------

void CBitmapSlider::OnPaint()
{
    QWidget* widget = GetSafeHwnd();
    QPainter dc(widget);
    const QRect client = GetClientRect();
    // A transparent or missing channel lets the background show through; otherwise the client is
    // filled first. The dotted focus frame is drawn only in the see-through case.
    const BOOL seeThrough = m_bChannelTransparent || m_channel.isNull();
    CMemDC mem(dc, &client, seeThrough);
    if (!seeThrough)
        mem->fillRect(client, widget->palette().color(QPalette::Window));
    DrawChannel(*mem);
    DrawThumb(*mem);
    if (m_bDrawFocusRect && m_bFocusMark && m_bEnabled && seeThrough) {
        mem->setPen(QPen(widget->palette().color(QPalette::WindowText), 1, Qt::DotLine));
        mem->setBrush(Qt::NoBrush);
        mem->drawRect(client.adjusted(0, 0, -1, -1));
    }
}

// With an active look, the part of the track before the thumb's centre shows it.
void CBitmapSlider::DrawChannel(QPainter& dc) const
{
    if (m_channel.isNull())
        return;
    if (m_channelActive.isNull() || !m_bEnabled) {
        dc.drawImage(0, 0, m_channel);
        return;
    }
    // The track splits at the thumb centre: a horizontal channel 200 wide with its centre at 66
    // shows the active picture in columns 0 to 65 and the normal one from 66.
    const int split = std::clamp(PosToPixel(m_nPos), 0, ChannelLength());
    const QRect active = m_bVertical ? QRect(0, 0, m_nChannelWidth, split) : QRect(0, 0, split, m_nChannelHeight);
    const QRect normal = m_bVertical ? QRect(0, split, m_nChannelWidth, m_nChannelHeight - split)
                                     : QRect(split, 0, m_nChannelWidth - split, m_nChannelHeight);
    dc.drawImage(active.topLeft(), m_channelActive, active);
    dc.drawImage(normal.topLeft(), m_channel, normal);
}

const QImage& CBitmapSlider::ActiveThumb()
{
    const PictureSource& source = m_thumbActiveSource;
    // Loaded on first need and then kept; a failed load stays null and is tried again on the next
    // paint.
    if (m_thumbActive.isNull() && source.m_nId != 0)
        m_thumbActive = LoadPicture(source.m_nId, source.m_bChinese, source.m_bTransparent, source.m_crKey,
                                    source.m_keyPixel.x(), source.m_keyPixel.y());
    return m_thumbActive;
}

void CBitmapSlider::DrawThumb(QPainter& dc)
{
    const int centre = PosToPixel(m_nPos);
    // An enabled slider with a thumb picture draws it, in its active form while dragging or
    // focused if that form loads. Otherwise the mark stands in, scaled to the thumb's size.
    if (!m_thumb.isNull() && m_bEnabled) {
        const bool active = (m_bDragging || m_bFocusMark) && !ActiveThumb().isNull();
        const QImage& thumb = active ? m_thumbActive : m_thumb;
        const QPoint at = m_bVertical ? QPoint(m_nMarginLeft, centre - m_nThumbHeight / 2)
                                      : QPoint(centre - m_nThumbWidth / 2, m_nMarginTop);
        dc.drawImage(at, thumb);
        return;
    }
    // The disabled thumb lies where a vertical thumb would, whatever the orientation.
    if (!m_thumbMark.isNull())
        dc.drawImage(QRect(m_nMarginLeft, centre - m_nThumbHeight / 2, m_nThumbWidth, m_nThumbHeight), m_thumbMark);
}
