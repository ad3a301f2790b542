#include "pages/input/MixInPutCom.h"

#include "model/GlobalsUi.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

namespace {

// Template 965: a pop-up without caption or border in Arial 10 points.
constexpr int TemplateWidth = 647;
constexpr int TemplateHeight = 350;
constexpr int TemplateFontPoints = 10;

// The panel's skin, Chinese and English.
constexpr UINT SkinChinese = 993;
constexpr UINT SkinEnglish = 994;

} // namespace

CMixInPutCom::CMixInPutCom() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

void CMixInPutCom::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(UiChinese ? SkinChinese : SkinEnglish));
}
