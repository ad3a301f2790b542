#include "pages/input/MixInPutCom.h"

#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "platform/ui/DialogUnits.h"
#include "res/InputArt.h"
#include "res/ResourceIds.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Template 965: a pop-up without caption or border in Arial 10 points, whose units are taken at
// the font's 96 DPI base units. The panel is as large as its skin (1130 by 700 pixels), which keeps
// it narrower than the main window.
constexpr int TemplateWidth = 647;
constexpr int TemplateHeight = 350;
constexpr int TemplateFontPoints = 10;
const QRect CloseRect(629, 2, 11, 11);
const QRect CancelRect(477, 0, 50, 14);

// The drag zone reaches past the skin's width; only its top 30 pixels count.
constexpr int DragZoneWidth = 1140;

} // namespace

CMixInPutCom::CMixInPutCom() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

int CMixInPutCom::DoModal()
{
    const int result = CDialog::DoModal();
    for (CRouteMixCom& strip : m_Strip)
        strip.ReleaseSkin();
    return result;
}

QWidget* CMixInPutCom::CreateWidget(QWidget* parent)
{
    QWidget* widget = CDialog::CreateWidget(parent);
    widget->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    widget->setFixedSize(CInputArt::PanelWidth, CInputArt::PanelHeight);
    return widget;
}

void CMixInPutCom::CreateControls()
{
    m_CloseButton.Create(this, IDOK, DialogUnitsToPixels(CloseRect, Arial10BaseUnits));
    m_CancelButton.Create(this, IDCANCEL, DialogUnitsToPixels(CancelRect, Arial10BaseUnits), WS_CHILD | WS_DISABLED);
    m_CancelButton.SetWindowText("Cancel");
}

// Qt places a dialog allowing for the title bar it expects, which the panel has not: it opens
// centred on the main window instead, on the main window's screen.
BOOL CMixInPutCom::OnInitDialog()
{
    CDialog::OnInitDialog();
    QWidget* widget = GetSafeHwnd();
    widget->setFixedSize(CInputArt::PanelWidth, CInputArt::PanelHeight);
    m_rcDragZone = QRect(0, 0, DragZoneWidth, CInputArt::TitleBandHeight);
    m_bDragging = FALSE;
    m_CloseButton.SetBitmaps(IDB_EXIT, IDB_EXIT_HOT, IDB_EXIT_HOT);
    for (int i = 0; i < StripCount; ++i) {
        CRouteMixCom& strip = m_Strip[std::size_t(i)];
        strip.Create(CRouteMixCom::IDD, this);
        strip.m_pOutData = m_pData ? m_pData->GetOutData(i) : nullptr;
        strip.InitControls();
        strip.MoveWindow(CInputArt::PanelStripRect(i));
        strip.ShowWindow(SW_SHOW);
    }
    RefreshStrips();
    if (const QWidget* owner = widget->parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        widget->move(OnScreen(QPoint(area.x() + (area.width() - widget->width()) / 2,
                                     area.y() + (area.height() - widget->height()) / 2)));
    }
    return TRUE;
}

BOOL CMixInPutCom::RefreshStrips()
{
    for (CRouteMixCom& strip : m_Strip)
        strip.RefreshLevels();
    return TRUE;
}

void CMixInPutCom::ShowDeviceValues()
{
    RefreshStrips();
}

// Escape asks for Cancel, which is there but disabled: the panel stays open.
void CMixInPutCom::OnCancel()
{
    if (m_CancelButton.GetSafeHwnd() && !m_CancelButton.IsWindowEnabled())
        return;
    CDialog::OnCancel();
}

void CMixInPutCom::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(UiChinese ? CInputArt::IDB_MIX_PANEL_ZH : CInputArt::IDB_MIX_PANEL_EN));
}

// A press in the title band starts a drag. Where the window system moves windows itself
// (Wayland, where a window may not place itself), it is asked to.
void CMixInPutCom::OnLButtonDown(UINT nFlags, QPoint point)
{
    if (m_rcDragZone.contains(point)) {
        QWindow* handle = GetSafeHwnd()->windowHandle();
        const bool systemMove = QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
        if (!systemMove || !handle || !handle->startSystemMove()) {
            SetCapture();
            m_ptGrab = point;
            m_bDragging = TRUE;
        }
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CMixInPutCom::OnMouseMove(UINT nFlags, QPoint point)
{
    if (m_bDragging)
        GetSafeHwnd()->move(OnScreen(ClientToScreen(point) - m_ptGrab));
    CDialog::OnMouseMove(nFlags, point);
}

void CMixInPutCom::OnLButtonUp(UINT nFlags, QPoint point)
{
    m_bDragging = FALSE;
    ReleaseCapture();
    CDialog::OnLButtonUp(nFlags, point);
}

QPoint CMixInPutCom::OnScreen(QPoint topLeft) const
{
    const QWidget* widget = GetSafeHwnd();
    const QWidget* owner = widget->parentWidget();
    const QScreen* screen = owner ? owner->window()->screen() : widget->screen();
    if (!screen)
        return topLeft;
    const QRect room = screen->availableGeometry();
    const QSize size = widget->frameGeometry().size();
    return QPoint(std::clamp(topLeft.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())),
                  std::clamp(topLeft.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
}
