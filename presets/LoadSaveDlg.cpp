#include "presets/LoadSaveDlg.h"

#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

namespace {

// Template 1221: a child bar in Arial 8 points, 471 by 27 pixels.
constexpr int TemplateWidth = 314;
constexpr int TemplateHeight = 15;
constexpr int TemplateFontPoints = 8;

constexpr UINT BarBackground = 1272;

} // namespace

CLoadSaveDlg::CLoadSaveDlg(CWnd* pParentWnd) : CDialog(IDD, pParentWnd), m_nBackBitmap(BarBackground)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
}

void CLoadSaveDlg::SetMode(int nMode)
{
    m_nMode = nMode;
}

int CLoadSaveDlg::GetMode() const
{
    return m_nMode;
}

void CLoadSaveDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(m_nBackBitmap));
}

void CLoadSaveDlg::OnOK()
{
}

void CLoadSaveDlg::OnCancel()
{
}
