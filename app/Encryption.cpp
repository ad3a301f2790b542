#include "app/Encryption.h"

#include "model/GlobalsUi.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

namespace {

// Template 1134: a child window without border or caption, no controls.
constexpr int TemplateWidth = 457;
constexpr int TemplateHeight = 278;
constexpr int TemplateFontPoints = 10;

constexpr UINT CoverChinese = 1135;
constexpr UINT CoverEnglish = 1136;

} // namespace

CEncryption::CEncryption(CWnd* pParentWnd) : CDialog(IDD, pParentWnd)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints), WS_CHILD);
}

BOOL CEncryption::OnInitDialog()
{
    m_nBmpChinese = CoverChinese;
    m_nBmpEnglish = CoverEnglish;
    return TRUE;
}

void CEncryption::OnPaint()
{
    // The picture at the window's origin in its own size; whatever lies beyond is clipped.
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(UiChinese ? m_nBmpChinese : m_nBmpEnglish));
}

void CEncryption::OnOK()
{
}

void CEncryption::OnCancel()
{
}
