#include "pages/output/OutputWalk.h"

#include "pages/output/CFStatic.h"
#include "pages/output/OutBandColumns.h"
#include "pages/output/OutputDlg.h"
#include "pages/output/OutputPageHost.h"
#include "platform/Messages.h"
#include "platform/ui/MsgParams.h"
#include "platform/ui/VirtualKeys.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

namespace {

using Page = COutputDlg;

// The walk's fields in order: parametric mode the 31 frequencies, the 31 bandwidths, the 31
// gains; graphic mode the gains alone. Position -1 is the start, before the first field.
constexpr int WalkLength[2] = {3 * Page::BandCount, Page::BandCount};

int WalkPosition(int nID, bool graphic)
{
    const auto in = [nID](UINT first) { return nID >= int(first) && nID < int(first) + Page::BandCount; };
    if (nID == (graphic ? Page::WalkStartGraphic : Page::WalkStartParametric))
        return -1;
    if (in(Page::IDC_BAND_GAIN))
        return (graphic ? 0 : 2 * Page::BandCount) + nID - int(Page::IDC_BAND_GAIN);
    if (!graphic && in(Page::IDC_BAND_FREQ))
        return nID - int(Page::IDC_BAND_FREQ);
    if (!graphic && in(Page::IDC_BAND_Q))
        return Page::BandCount + nID - int(Page::IDC_BAND_Q);
    return -2;
}

int WalkField(int nPosition, bool graphic)
{
    if (nPosition < 0 || nPosition >= WalkLength[graphic ? 1 : 0])
        return 0;
    if (graphic)
        return int(Page::IDC_BAND_GAIN) + nPosition;
    const UINT rows[3] = {Page::IDC_BAND_FREQ, Page::IDC_BAND_Q, Page::IDC_BAND_GAIN};
    return int(rows[nPosition / Page::BandCount]) + nPosition % Page::BandCount;
}

int BandOfPosition(int nPosition)
{
    return nPosition % Page::BandCount;
}

bool PointerMovable()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

COutputWalk::COutputWalk(COutputPageHost& host, COutBandColumns& bands) : m_host(host), m_bands(bands)
{
}

// Escape leaves the field for the page; Enter stores what was typed and walks on (as Right in
// graphic mode); Tab and the arrows in a field walk. Every key but Enter and Tab in a field
// reaches the focused control too.
BOOL COutputWalk::PreTranslateMessage(MSG* pMsg)
{
    CWnd& page = m_host.PageWindow();
    if (pMsg->message != WM_KEYDOWN || !page.GetSafeHwnd())
        return FALSE;
    const UINT key = UINT(pMsg->wParam);
    if (key == VK_ESCAPE) {
        page.SetFocus();
        return TRUE;
    }
    auto* field = dynamic_cast<CNumEdit*>(pMsg->hwnd);
    if (key == VK_RETURN) {
        // A field stores its text when it loses the focus: it gives the focus up for a moment.
        if (field) {
            page.SetFocus();
            field->SetFocus();
            const BOOL graphic = m_bands.GraphicMode();
            page.PostMessage(graphic ? WM_EDIT_NAVIGATE : WM_EDIT_ENTER, WPARAM(field->GetDlgCtrlID()),
                             graphic ? VK_RIGHT : 0);
        }
        return TRUE;
    }
    if (field && (key == VK_TAB || key == VK_RIGHT || key == VK_LEFT))
        page.PostMessage(WM_EDIT_NAVIGATE, WPARAM(field->GetDlgCtrlID()), key == VK_LEFT ? VK_LEFT : VK_RIGHT);
    return key == VK_TAB && field;
}

// From anywhere but a field the walk starts at the first field of the mode.
void COutputWalk::FocusFirstBandEdit()
{
    CWnd& page = m_host.PageWindow();
    if (!page.GetSafeHwnd())
        return;
    if (const QWidget* focus = QApplication::focusWidget()) {
        if (focus->inherits("QLineEdit") || focus->inherits("QTextEdit") || focus->inherits("QPlainTextEdit"))
            return;
    }
    const int start = m_bands.GraphicMode() ? Page::WalkStartGraphic : Page::WalkStartParametric;
    page.PostMessage(WM_EDIT_NAVIGATE, WPARAM(start), VK_RIGHT);
    m_bands.HighlightBandField(0, 0, FALSE);
}

void COutputWalk::OnEditNavigate(int nID, int nKey)
{
    if (nKey == VK_LEFT)
        NavigateLeft(nID);
    else if (nKey == VK_RIGHT)
        NavigateRight(nID);
    MovePointerOffGraph();
}

void COutputWalk::NavigateRight(int nID)
{
    if (nID == int(Page::IDC_HPF_FREQ)) {
        FocusField(Page::IDC_LPF_FREQ);
        m_host.Graph().Redraw(32);
        return;
    }
    if (nID == int(Page::IDC_LPF_FREQ)) {
        m_bands.ClearBandMarks();
        return;
    }
    const bool graphic = m_bands.GraphicMode() != 0;
    const int from = WalkPosition(nID, graphic);
    const int to = from < -1 ? 0 : WalkField(from + 1, graphic);
    if (!to)
        return;
    FocusField(to);
    m_bands.SelectBandLabel(BandOfPosition(from + 1));
}

void COutputWalk::NavigateLeft(int nID)
{
    if (nID == int(Page::IDC_HPF_FREQ)) {
        m_bands.ClearBandMarks();
        m_host.FocusGainField();
        return;
    }
    if (nID == int(Page::IDC_LPF_FREQ)) {
        FocusField(Page::IDC_HPF_FREQ);
        m_host.Graph().Redraw(31);
        return;
    }
    const bool graphic = m_bands.GraphicMode() != 0;
    const int from = WalkPosition(nID, graphic);
    const int to = from < 0 ? 0 : WalkField(from - 1, graphic);
    if (!to)
        return;
    FocusField(to);
    m_bands.SelectBandLabel(BandOfPosition(from - 1));
}

// Enter in parametric mode goes down the band's column, from its gain to the next band's
// frequency; anywhere else it walks as Right.
void COutputWalk::OnEditEnter(int nID)
{
    const auto in = [nID](UINT first) { return nID >= int(first) && nID < int(first) + Page::BandCount; };
    if (m_bands.GraphicMode()) {
        NavigateRight(nID);
    } else if (in(Page::IDC_BAND_FREQ)) {
        FocusField(Page::IDC_BAND_Q + UINT(nID) - Page::IDC_BAND_FREQ);
        m_bands.SelectBandLabel(nID - int(Page::IDC_BAND_FREQ));
    } else if (in(Page::IDC_BAND_Q)) {
        FocusField(Page::IDC_BAND_GAIN + UINT(nID) - Page::IDC_BAND_Q);
        m_bands.SelectBandLabel(nID - int(Page::IDC_BAND_Q));
    } else if (in(Page::IDC_BAND_GAIN) && nID < int(Page::IDC_BAND_GAIN) + Page::BandCount - 1) {
        FocusField(Page::IDC_BAND_FREQ + 1 + UINT(nID) - Page::IDC_BAND_GAIN);
        m_bands.SelectBandLabel(nID - int(Page::IDC_BAND_GAIN) + 1);
    } else {
        NavigateRight(nID);
    }
}

void COutputWalk::FocusField(UINT nID)
{
    if (CWnd* field = m_host.PageWindow().GetDlgItem(nID))
        field->SetFocus();
}

// A pointer resting on the graph would keep lighting the band under it while the keys walk
// the fields: it goes to the graph's left edge just below it. Where the platform does not let a
// program move the pointer (Wayland), it stays.
void COutputWalk::MovePointerOffGraph()
{
    QWidget* graph = m_host.Graph().GetSafeHwnd();
    if (!graph || !PointerMovable())
        return;
    const QRect onScreen(graph->mapToGlobal(QPoint(0, 0)), graph->size());
    if (onScreen.contains(QCursor::pos()))
        QCursor::setPos(onScreen.left(), onScreen.bottom() + 1);
}
