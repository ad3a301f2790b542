#include "pages/input/MixInPutCom.h"

#include "model/GlobalsUi.h"
#include "platform/ui/DialogUnits.h"
#include "res/ResourceIds.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QWidget>

namespace {

// Template 965: a pop-up without caption or border in Arial 10 points. Its units are taken at
// the font's 96 DPI base units, whatever font the system finds for Arial, so that the panel comes
// to its skin's size (1130 by 700 pixels) and stays inside the main window.
constexpr int TemplateWidth = 647;
constexpr int TemplateHeight = 350;
constexpr int TemplateFontPoints = 10;
const QRect CloseRect(629, 2, 11, 11);

// The panel's skin, Chinese and English.
constexpr UINT SkinChinese = 993;
constexpr UINT SkinEnglish = 994;

} // namespace

CMixInPutCom::CMixInPutCom() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

QWidget* CMixInPutCom::CreateWidget(QWidget* parent)
{
    QWidget* widget = CDialog::CreateWidget(parent);
    widget->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    widget->setFixedSize(DialogUnitsToPixels(QRect(0, 0, TemplateWidth, TemplateHeight), Arial10BaseUnits).size());
    return widget;
}

void CMixInPutCom::CreateControls()
{
    m_CloseButton.Create(this, IDOK, DialogUnitsToPixels(CloseRect, Arial10BaseUnits));
    m_CloseButton.SetBitmaps(IDB_EXIT, IDB_EXIT_HOT, IDB_EXIT_HOT);
}

// Qt places a dialog allowing for the title bar it expects, which the panel has not: it opens
// centred on the main window instead, inside it.
BOOL CMixInPutCom::OnInitDialog()
{
    CDialog::OnInitDialog();
    QWidget* widget = GetSafeHwnd();
    if (const QWidget* owner = widget->parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        widget->move(area.x() + (area.width() - widget->width()) / 2, area.y() + (area.height() - widget->height()) / 2);
    }
    return TRUE;
}

void CMixInPutCom::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.drawImage(0, 0, CSkinStore::Instance().Image(UiChinese ? SkinChinese : SkinEnglish));
}
