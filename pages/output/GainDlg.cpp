#include "pages/output/GainDlg.h"

#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// Template 737: a child strip in Arial 8 points, 86 by 172 pixels.
constexpr int TemplateWidth = 57;
constexpr int TemplateHeight = 98;
constexpr int TemplateFontPoints = 8;

// The range of the strip's value, held by its spin whatever the slider shows.
constexpr int MinValue = 0;
constexpr int MaxValue = 66;

} // namespace

CGainDlg::CGainDlg() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
}

void CGainDlg::SetBackgroundBitmap(UINT nID)
{
    m_nBackBitmap = nID;
    if (GetSafeHwnd())
        Invalidate();
}

// The drop-list button and the slider are the strip's own controls, which come with the strip;
// their pictures are chosen by the view and kept by them.
void CGainDlg::SetListBitmaps(UINT, UINT)
{
}

void CGainDlg::SetSliderChannelBitmaps(UINT, UINT, BOOL, COLORREF, int, int)
{
}

void CGainDlg::SetSliderThumbBitmaps(UINT, UINT, BOOL, COLORREF, int, int)
{
}

void CGainDlg::SetSliderRange(int, int, BOOL)
{
}

void CGainDlg::AddListItem(const std::string& text)
{
    m_listItems.push_back(text);
}

void CGainDlg::SetListSel(int nIndex)
{
    if (m_listItems.empty())
        return;
    m_nListSel = std::clamp(nIndex, 0, int(m_listItems.size()) - 1);
}

int CGainDlg::GetListSel() const
{
    return m_nListSel;
}

void CGainDlg::SetValue(int nValue)
{
    // The strip's spin refuses a value outside its range and keeps the one it had.
    if (nValue >= MinValue && nValue <= MaxValue)
        m_nValue = nValue;
}

int CGainDlg::GetValue() const
{
    return m_nValue;
}

void CGainDlg::ApplyLanguage()
{
}

void CGainDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(m_nBackBitmap));
}

void CGainDlg::OnOK()
{
}

void CGainDlg::OnCancel()
{
}
