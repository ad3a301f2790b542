/*
 * Builds the about dialog. It shows the program's name, the software version and the device's tag,
 * and paints its mark in the picture box. The device tag is copied from the shared bytes under
 * DataLock and shown as Latin-1 text. Quit closes the dialog; the Help button, created hidden,
 * does nothing.
 */
#include "app/VersionDlg.h"

#include "link/DeviceLink.h"
#include "link/KTVCommand.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "platform/ui/ColorRef.h"
#include "res/SharedUiResources.h"
#include "res/UiFonts.h"

#include <QPainter>
#include <QString>
#include <QWidget>

#include <mutex>

namespace {

// Template 269: Arial 9 points, 220 by 92 dialog units; the picture on the left, the lines beside it.
constexpr int TemplateWidth = 220;
constexpr int TemplateHeight = 92;
constexpr int TemplateFontPoints = 9;
const QRect PictureRect(8, 8, 48, 48);
const QRect TextRect(66, 8, 146, 12);
const QRect SoftwareRect(66, 24, 146, 12);
const QRect DeviceRect(66, 40, 146, 12);
const QRect SpareRect(66, 56, 146, 12);
// The link and the Help button share the bottom row with Quit, but they are created with only
// WS_CHILD, so they stay hidden.
const QRect LinkRect(8, 72, 60, 12);
const QRect HelpRect(84, 72, 50, 14);
const QRect QuitRect(162, 72, 50, 14);

constexpr TextPair CaptionText{"关于", "About"};
constexpr TextPair HelpText{"帮助", "Help"};
constexpr TextPair QuitText{"退出", "Quit"};
constexpr TextPair SoftwarePrefix{"软件版本 ", "Software version "};
constexpr TextPair DevicePrefix{"设备版本 ", "Device version "};
constexpr char ProgramText[] = "VYJ-W58T";

// The two colours are the rounded tile's fill and the wave drawn on it.
constexpr COLORREF PictureColor = RGB(40, 52, 72);
constexpr COLORREF PictureMark = RGB(120, 200, 255);

} // namespace

CVersionDlg::CVersionDlg() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

void CVersionDlg::CreateControls()
{
    // Each rectangle is in dialog units and is turned into pixels here, so the layout scales with
    // the template's font.
    m_picture.Create(this, IDC_PICTURE, MapDialogRect(PictureRect));
    m_link.Create(this, IDC_LINK, MapDialogRect(LinkRect), WS_CHILD);
    m_stText.Create(this, IDC_TEXT, MapDialogRect(TextRect));
    m_btnHelp.Create(this, IDC_HELP, MapDialogRect(HelpRect), WS_CHILD);
    m_stSoftware.Create(this, IDC_SOFTWARE_VERSION, MapDialogRect(SoftwareRect));
    m_stDevice.Create(this, IDC_DEVICE_VERSION, MapDialogRect(DeviceRect));
    m_stSpare.Create(this, IDC_SPARE, MapDialogRect(SpareRect));
    m_btnQuit.Create(this, IDC_QUIT, MapDialogRect(QuitRect));
    m_stText.SetText(ProgramText);
}

BOOL CVersionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // This is the same global flag that the update dialog's Update and Quit buttons read.
    UpdateInProgress = 0;
    SetWindowText(UiText(CaptionText));
    m_btnHelp.SetWindowText(UiText(HelpText));
    m_btnQuit.SetWindowText(UiText(QuitText));
    // The device line is read once, when the dialog opens.
    ShowDeviceValues();
    m_stSoftware.SetText(UiText(SoftwarePrefix) + std::string(HardwareVersionTag));
    return TRUE;
}

void CVersionDlg::ShowDeviceValues()
{
    m_stDevice.SetText(UiText(DevicePrefix) + DeviceTagText());
}

// Latin-1, byte for byte: a device that reports odd bytes shows them as odd characters, never as
// broken text.
std::string CVersionDlg::DeviceTagText()
{
    std::string bytes;
    {
        std::lock_guard lock(DataLock);
        // The copy stops at the first zero byte, or at DEVICE_TAG_LEN - 1 bytes when the tag has
        // no zero.
        for (int i = 0; i < DEVICE_TAG_LEN - 1 && DeviceTagBytes[i] != 0; ++i)
            bytes.push_back(char(DeviceTagBytes[i]));
    }
    // Trailing spaces are cut: "AB  " shows as "AB".
    while (!bytes.empty() && bytes.back() == ' ')
        bytes.pop_back();
    // Each byte becomes the character of the same code; a byte of 0xE9 turns into two bytes of
    // UTF-8.
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).toStdString();
}

BOOL CVersionDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
    case IDC_QUIT:
        OnOK();
        return TRUE;
    case IDC_HELP:
        // The Help command is taken and does nothing.
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

// The background in the dialog colour, and the picture: the program's mark.
void CVersionDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.fillRect(GetClientRect(), DlgBkBrush ? *DlgBkBrush : QBrush(ColorFromRef(DlgBkColor)));
    // When the picture control has no window, the rectangle is empty and nothing visible is drawn.
    const QRect picture = m_picture.GetSafeHwnd() ? m_picture.GetSafeHwnd()->geometry() : QRect();
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setBrush(ColorFromRef(PictureColor));
    dc.setPen(Qt::NoPen);
    dc.drawRoundedRect(picture, 6, 6);
    QPen mark(ColorFromRef(PictureMark));
    mark.setWidth(3);
    dc.setPen(mark);
    // The wave is inset by a fifth of the width and a quarter of the height. A 96 by 96 pixel
    // picture leaves a 58 by 48 area.
    const QRect inner = picture.adjusted(picture.width() / 5, picture.height() / 4, -picture.width() / 5, -picture.height() / 4);
    const int steps = 6;
    QPolygon wave;
    for (int i = 0; i <= steps; ++i)
        wave << QPoint(inner.left() + inner.width() * i / steps, i % 2 ? inner.top() : inner.bottom());
    dc.drawPolyline(wave);
}
