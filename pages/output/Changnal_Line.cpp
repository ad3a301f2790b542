#include "pages/output/Changnal_Line.h"

#include "model/GlobalsUi.h"
#include "pages/output/OutputDlg.h"
#include "res/LineToggleArt.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

namespace {

// Template 967: a child column; its toggles are 37 by 15 pixels, one under the other, 16 apart.
constexpr int TemplateFontPoints = 10;
constexpr int ToggleLeft = 2, ToggleTop = 2, TogglePitch = 16;
const QSize ToggleSize(37, 15);

constexpr UINT ToggleIds[CChangnal_Line::ChannelCount] = {2839, 2840, 2819, 2820, 2821, 2822,
                                                          2823, 2824, 2825, 2826, 2827, 2828};

} // namespace

CChangnal_Line::CChangnal_Line() : CDialog(IDD)
{
    SetTemplate(0, 0, ArialPointFont(TemplateFontPoints), WS_CHILD);
}

void CChangnal_Line::CreateControls()
{
    for (int k = 0; k < ChannelCount; ++k)
        m_btnLine[std::size_t(k)].Create(this, ToggleIds[k], QRect(QPoint(ToggleLeft, ToggleTop + TogglePitch * k), ToggleSize),
                                         WS_CHILD | WS_VISIBLE);
}

// The toggles start as the flags stand: a page made again finds the curves the user chose.
BOOL CChangnal_Line::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int k = 0; k < ChannelCount; ++k) {
        CBitButton& toggle = m_btnLine[std::size_t(k)];
        const CLineToggleArt::Faces faces = CLineToggleArt::FacesOf(k);
        toggle.SetBitmaps(faces.m_nNormal, faces.m_nHover, faces.m_nPressed, faces.m_nPressed, faces.m_nPressed,
                          faces.m_nPressed);
        toggle.SetCheck(ChannelLineVisible[k]);
    }
    return TRUE;
}

void CChangnal_Line::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(CLineToggleArt::IDB_LINE_BACK));
}

BOOL CChangnal_Line::OnCommand(WPARAM wParam, LPARAM lParam)
{
    for (int k = 0; k < ChannelCount; ++k) {
        if (LOWORD(wParam) == ToggleIds[k]) {
            OnLineToggle(k);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CChangnal_Line::OnOK()
{
}

void CChangnal_Line::OnCancel()
{
}

// The current channel's curve is always drawn, so its own toggle changes nothing on the graph.
void CChangnal_Line::OnLineToggle(int nChannel)
{
    CBitButton& toggle = m_btnLine[std::size_t(nChannel)];
    ChannelLineVisible[nChannel] = toggle.GetCheck() ? 0 : 1;
    toggle.SetCheck(ChannelLineVisible[nChannel]);
    if (nChannel != CurOutChannel && m_pOwner)
        m_pOwner->RefreshChannel();
}
