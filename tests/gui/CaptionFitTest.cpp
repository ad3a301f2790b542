// Every caption the main form and its output page show fits where it is written: the captions
// controls write on themselves, the texts the skin's painters write into the form's pictures and
// the texts of the line fields, each measured with its own font's metrics against the room it was
// given, and against the surface that shows it. In both languages, with the left/right link off
// and on (the strips' role buttons disabled), and with every speaker role the role menu offers
// standing on a strip. Every window the program opens (its dialogs, the panels and pages it holds,
// the questions they raise and every text a message box of the program carries) is measured the
// same way, its labels and push buttons too, and no text of theirs may touch the edge of its
// window. A numeric field must hold the widest text of its whole range, not only the one it shows.

#include "app/DisplayDlg.h"
#include "app/Encryption.h"
#include "app/GlobalsWindows.h"
#include "app/INIT.h"
#include "app/TRN470View.h"
#include "app/UnEncryptionDlg.h"
#include "app/UpgradeDlg.h"
#include "app/VersionDlg.h"
#include "controls/MessageBox.h"
#include "controls/ComBoxBtn.h"
#include "controls/NumEdit.h"
#include "controls/NumEditValueType.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/SpeakerRoles.h"
#include "platform/MessageBoxHook.h"
#include "platform/ui/CaptionText.h"
#include "platform/ui/Menu.h"
#include "pages/input/Adv_Seting.h"
#include "pages/input/All_Link_Dlg.h"
#include "pages/input/CH_Link_Dlg.h"
#include "pages/input/ChangeGroupNum.h"
#include "pages/input/DefSourceDlg.h"
#include "pages/input/InputNoise.h"
#include "pages/input/MixInPutCom.h"
#include "pages/input/ReMap_Dlg.h"
#include "pages/output/CurSYSDlg.h"
#include "pages/output/InPutDlg.h"
#include "pages/output/InputPageHost.h"
#include "pages/output/JoDeSet_Dlg.h"
#include "pages/output/LevelDelayHost.h"
#include "pages/output/Level_Delay_Dlg.h"
#include "pages/output/OutputDlg.h"
#include "pages/output/PhaseSettingDlg.h"
#include "presets/AddSet_Dlg.h"
#include "presets/Add_PW_Dlg.h"
#include "presets/DataViewDlg.h"
#include "presets/PresetPanelHost.h"
#include "presets/ProgramDlg.h"
#include "presets/SaveDlg.h"
#include "res/MainMenus.h"
#include "res/SkinStore.h"
#include "res/SpeakerRoleMenus.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/ViewHarness.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using casenames::PrintTo;

std::string Describe(const QRectF& r)
{
    std::ostringstream out;
    out << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
    return out.str();
}

// One caption as measured: where the font's metrics put the text in its room, and on a picture,
// the drawing of the picture it was written in.
struct Written
{
    CaptionPlacement m_placement;
    QRectF m_box;
    qint64 m_nDrawing = 0;
};

bool IsPicture(const QPaintDevice* surface)
{
    return surface && surface->devType() == QInternal::Image;
}

// Tells one drawing of a picture from another. Not the picture's address: a picture freed and the
// next one drawn may stand at the same address (they do in a build without AddressSanitizer's
// quarantine), and two drawings would be measured as one. The image's key is never given to
// another image, and a drawing does not change it.
qint64 DrawingOf(const QPaintDevice* picture)
{
    return static_cast<const QImage*>(picture)->cacheKey();
}

// The roles a user can choose: the command ids of the role menu, in both languages.
std::vector<int> RolesOfTheMenu()
{
    std::set<int> roles;
    const auto walk = [&roles](auto&& self, CMenu& menu) -> void {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            if (CMenu* sub = menu.GetSubMenu(i)) {
                self(self, *sub);
                continue;
            }
            const UINT id = menu.GetMenuItemID(i);
            if (id >= SPEAKER_ROLE_MENU_ID_BASE && id < SPEAKER_ROLE_MENU_ID_BASE + SPEAKER_ROLE_COUNT)
                roles.insert(int(id - SPEAKER_ROLE_MENU_ID_BASE));
        }
    };
    for (const bool chinese : {true, false}) {
        CMenu menu;
        menu.CreatePopupMenu();
        BuildSpeakerRoleMenu(menu, chinese);
        walk(walk, menu);
    }
    return {roles.begin(), roles.end()};
}

// The part of a line field its text is written in: inside the style's frame, the field's text
// margins and the two pixels the field keeps on each side.
QRect TextRoomOf(const QLineEdit& line)
{
    constexpr int LineFieldMargin = 2;
    QStyleOptionFrame option;
    option.initFrom(&line);
    option.lineWidth = line.hasFrame() ? line.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &line) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = line.style()->subElementRect(QStyle::SE_LineEditContents, &option, &line);
    return contents.marginsRemoved(line.textMargins()).adjusted(LineFieldMargin, 0, -LineFieldMargin, 0);
}

struct FitCase
{
    const char* name;
    int m_bChinese;
    bool m_bLRLink;
};

class CaptionFitTest : public viewharness::ViewFixture, public ::testing::WithParamInterface<FitCase>
{
protected:
    // The watcher is there before the form is built, so that every picture the form asks for
    // is drawn under it.
    void SetUp() override
    {
        CSkinStore::Instance().ForgetDrawn();
        SetCaptionWatcher([this](const CaptionPlacement& p) {
            const QFontMetricsF metrics(p.m_font, const_cast<QPaintDevice*>(p.m_pSurface));
            const QRectF box = p.m_bMark ? p.m_room : metrics.boundingRect(p.m_room, p.m_nFlags, p.m_text);
            if (IsPicture(p.m_pSurface))
                m_pictures.push_back({p, box, DrawingOf(p.m_pSurface)});
            else
                m_controls.push_back({p, box});
            if (!p.m_bMark)
                m_measured.insert(p.m_text.toStdString());
        });
        ViewFixture::SetUp();
    }

    void TearDown() override
    {
        SetCaptionWatcher(nullptr);
        CSkinStore::Instance().ForgetDrawn();
        ViewFixture::TearDown();
    }

    // Every visible window of the frame is painted once on its own and what it wrote on itself
    // is measured against what shows of it (a control shows only what its parents leave visible);
    // a drop-down is painted with each of its choices.
    void MeasureControls() { MeasureControls(*m_pFrame->GetSafeHwnd()); }

    // An opened window is measured with what it writes on itself.
    void MeasureControls(QWidget& window)
    {
        QCoreApplication::processEvents();
        QList<QWidget*> widgets = window.findChildren<QWidget*>();
        if (&window != m_pFrame->GetSafeHwnd())
            widgets.prepend(&window);
        for (QWidget* widget : widgets) {
            if (widget->window() != &window || !widget->isVisibleTo(&window) || widget->visibleRegion().isEmpty())
                continue;
            auto* choices = dynamic_cast<CComBoxBtn*>(CWnd::FromWidget(widget));
            if (!choices || choices->GetCount() == 0) {
                MeasureControl(*widget);
                continue;
            }
            const int chosen = choices->GetCurSel();
            for (int i = 0; i < choices->GetCount(); ++i) {
                choices->SetCurSel(i);
                MeasureControl(*widget);
            }
            choices->SetCurSel(chosen);
        }
    }

    // The control's face pictures are drawn afresh while it paints: the marks on a face drawn at
    // the control's size stand where the control's captions are written.
    void MeasureControl(QWidget& widget)
    {
        CSkinStore::Instance().ForgetDrawn();
        m_controls.clear();
        const size_t firstPicture = m_pictures.size();
        QImage canvas(widget.size(), QImage::Format_ARGB32_Premultiplied);
        widget.render(&canvas, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        std::vector<Written> own;
        for (const Written& w : m_controls)
            if (w.m_placement.m_pSurface == &widget)
                own.push_back(w);
        for (size_t i = firstPicture; i < m_pictures.size(); ++i)
            if (m_pictures[i].m_placement.m_bMark && m_pictures[i].m_placement.m_surface.size() == widget.size())
                own.push_back(m_pictures[i]);
        const CWnd* wnd = CWnd::FromWidget(&widget);
        const std::string name = "control " + Describe(QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size())) +
                                 " \"" + (wnd ? wnd->GetWindowText() : std::string()) + "\"";
        Measure(name, own, widget.visibleRegion().boundingRect());
        if (const auto* line = qobject_cast<QLineEdit*>(&widget))
            MeasureLine(name, *line, dynamic_cast<const CNumEdit*>(wnd));
        if (const auto* label = qobject_cast<QLabel*>(&widget))
            MeasureLabel(name, *label);
        if (const auto* button = qobject_cast<QPushButton*>(&widget))
            MeasureButton(name, *button);
    }

    // A label's text, laid out as the label lays it out, inside what shows of the label and clear
    // of its window's edges.
    void MeasureLabel(const std::string& name, const QLabel& label)
    {
        if (label.text().isEmpty())
            return;
        const QRect room = label.contentsRect();
        const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
        const QRectF box = QFontMetricsF(label.font()).boundingRect(QRectF(room), flags, label.text());
        const std::string where = name + " label \"" + label.text().toStdString() + "\"";
        if (!QRectF(room).contains(box) || !QRectF(label.visibleRegion().boundingRect()).contains(box))
            Report(where + " needs " + Describe(box) + ", room " + Describe(room) + ", shown " +
                   Describe(label.visibleRegion().boundingRect()));
        KeepOffTheWindowEdges(where, label, box);
    }

    // A push button's text on one line inside the button's contents.
    void MeasureButton(const std::string& name, const QPushButton& button)
    {
        if (button.text().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(&button);
        const QRect room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
        const QFontMetricsF metrics(button.font());
        const QString text = QString(button.text()).remove(QLatin1Char('&'));
        if (metrics.horizontalAdvance(text) > room.width() || metrics.height() > room.height())
            Report(name + " button \"" + text.toStdString() + "\" needs " + std::to_string(metrics.horizontalAdvance(text)) +
                   "x" + std::to_string(metrics.height()) + ", room " + Describe(room));
    }

    // A text written flush against the border of its window reads as cut off.
    void KeepOffTheWindowEdges(const std::string& where, const QWidget& surface, const QRectF& box)
    {
        constexpr double EdgeGap = 3.0;
        const QWidget* window = surface.window();
        if (window == m_pFrame->GetSafeHwnd())
            return;
        const QRectF inWindow = box.translated(surface.mapTo(window, QPoint(0, 0)));
        const QRectF inside = QRectF(window->rect()).adjusted(EdgeGap, EdgeGap, -EdgeGap, -EdgeGap);
        if (!inside.contains(inWindow))
            Report(where + " " + Describe(inWindow) + " touches the edge of its window " + Describe(window->rect()));
    }

    // The pictures, one drawing at a time, in the order they were drawn: each text inside its room
    // and on the picture.
    void MeasurePictures()
    {
        std::vector<qint64> order;
        std::map<qint64, std::vector<Written>> drawings;
        for (const Written& w : m_pictures) {
            std::vector<Written>& drawing = drawings[w.m_nDrawing];
            if (drawing.empty())
                order.push_back(w.m_nDrawing);
            drawing.push_back(w);
        }
        for (const qint64 key : order) {
            const std::vector<Written>& drawing = drawings[key];
            Measure("picture " + Describe(drawing.front().m_placement.m_surface), drawing, drawing.front().m_placement.m_surface);
        }
        m_pictures.clear();
    }

    // Each text inside its room and on what shows of its surface, and clear of the other texts
    // and the marks of that surface.
    void Measure(const std::string& surface, const std::vector<Written>& written, const QRect& shown)
    {
        for (size_t i = 0; i < written.size(); ++i) {
            const Written& w = written[i];
            if (w.m_placement.m_bMark || w.m_placement.m_text.isEmpty())
                continue;
            const std::string where = surface + ": \"" + w.m_placement.m_text.toStdString() + "\"";
            if (!w.m_placement.m_room.contains(w.m_box) || !QRectF(shown).contains(w.m_box))
                Report(where + " needs " + Describe(w.m_box) + ", room " + Describe(w.m_placement.m_room) + ", shown " +
                       Describe(shown));
            for (size_t j = 0; j < written.size(); ++j) {
                const Written& other = written[j];
                const bool neighbour = other.m_placement.m_bMark || (j < i && !other.m_placement.m_text.isEmpty());
                if (neighbour && other.m_box.intersects(w.m_box))
                    Report(where + " " + Describe(w.m_box) + " runs into " +
                           (other.m_placement.m_bMark ? std::string("a mark") : "\"" + other.m_placement.m_text.toStdString() + "\"") +
                           " " + Describe(other.m_box));
            }
        }
    }

    // A field's widest text inside its text room: a numeric field's over every code of its range,
    // in the language shown, any other field's the text it holds.
    void MeasureLine(const std::string& name, const QLineEdit& line, const CNumEdit* numeric)
    {
        const QRect room = TextRoomOf(line);
        const QFontMetricsF metrics(line.font());
        QString widest = line.text();
        for (const QString& text : TextsOfRange(numeric))
            if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
                widest = text;
        const QSizeF needs(metrics.horizontalAdvance(widest), metrics.height());
        if (needs.width() > room.width() || needs.height() > room.height())
            Report(name + " field \"" + widest.toStdString() + "\" needs " + std::to_string(needs.width()) + "x" +
                   std::to_string(needs.height()) + ", room " + Describe(room));
    }

    // Every text a numeric field can show: one for each code of its range.
    static std::vector<QString> TextsOfRange(const CNumEdit* field)
    {
        std::vector<QString> texts;
        if (!field)
            return texts;
        NumEditData data = field->GetData();
        for (long long code = data.m_nMin; code <= data.m_nMax; ++code) {
            data.m_nValue = int(code);
            if (const auto text = FormatNumEditText(field->GetValueType(), data, UiChinese))
                texts.push_back(QString::fromStdString(*text));
        }
        return texts;
    }

    // A misfit, named with the window being measured when there is one.
    void Report(const std::string& what)
    {
        const std::string misfit = m_strWindow.empty() ? what : m_strWindow + ": " + what;
        if (std::find(m_misfits.begin(), m_misfits.end(), misfit) == m_misfits.end())
            m_misfits.push_back(misfit);
    }

    // The roles go straight onto the strips' captions: which roles the rules let stand together
    // is not what is measured here.
    void ShowRoles(const std::vector<int>& roles)
    {
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
            SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + ch] = BYTE(roles[size_t(ch) % roles.size()]);
            m_pView->Form().m_OutRouteDlg[ch].UpdateRoleText();
        }
    }

    std::vector<Written> m_pictures;
    std::vector<Written> m_controls;
    std::vector<std::string> m_misfits;
    std::string m_strWindow;
    // Every text written, so that the walk is known to have reached what it should.
    std::set<std::string> m_measured;
};

TEST_P(CaptionFitTest, EveryCaptionOfTheFormAndTheOutputPageFitsItsRoom)
{
    const FitCase& c = GetParam();
    ShowOutputPage();
    UiChinese = c.m_bChinese;
    m_pView->SetLanguage(FALSE);
    if (c.m_bLRLink) {
        m_nModalAnswer = IDOK;
        m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_LR_LINK);
        ASSERT_EQ(LRLinkLit, 1);
        ASSERT_FALSE(m_pView->Form().m_OutRouteDlg[0].m_btnRole.IsWindowEnabled());
    }

    const std::vector<int> roles = RolesOfTheMenu();
    ASSERT_EQ(roles.size(), size_t(SPEAKER_ROLE_COUNT));
    for (size_t first = 0; first < roles.size(); first += OUT_CHANNEL_COUNT) {
        ShowRoles(std::vector<int>(roles.begin() + long(first),
                                   roles.begin() + long(std::min(roles.size(), first + OUT_CHANNEL_COUNT))));
        MeasureControls();
    }
    MeasurePictures();

    for (const int role : roles) {
        const TextPair& name = SpeakerRoleName(role);
        EXPECT_EQ(m_measured.count(c.m_bChinese ? name.Chinese : name.English), 1u) << "role " << role << " was not measured";
    }
    std::string report;
    for (const std::string& misfit : m_misfits)
        report += "\n  " + misfit;
    EXPECT_TRUE(m_misfits.empty()) << m_misfits.size() << " captions do not fit:" << report;
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndLink, CaptionFitTest,
                         ::testing::Values(FitCase{"English", 0, false}, FitCase{"EnglishLinked", 0, true},
                                           FitCase{"Chinese", 1, false}, FitCase{"ChineseLinked", 1, true}),
                         casenames::CaseName());

} // namespace

namespace {

// The hosts the held windows are given, answering as an unconnected view would; nothing they are
// asked here reaches the device.
class CQuietPanelHost : public CPresetPanelHost
{
public:
    int PromptConnection() override { return 0; }
    int IsConnected() const override { return 0; }
    void ReadPresetFromDevice(int) override {}
    void ApplyLanguage() override {}
    int IsTransferShowing() const override { return 0; }
};

class CQuietLevelDelayHost : public CLevelDelayHost
{
public:
    void MarkAdvancedPending(int) override {}
    void SendSystemItem(int) override {}
};

class CQuietInputPageHost : public CInputPageHost
{
public:
    void SendSystemItem(int) override {}
    void SendMusicInputBlock(int) override {}
    void ResetMusicInputEqFreqs(int) override {}
};

// A window the program opens: how it comes up (a command of the form or of a menu, or the call
// its owner makes) and the kind of window that must come up first.
struct OpenedWindow
{
    const char* name;
    std::function<void()> open;
    const char* kind;
};

// A message box the program shows: its text in both languages, its buttons and caption selector.
struct ShownBox
{
    const char* name;
    TextPair text;
    UINT type;
    int selector;
};

// Every distinct text a message box of the program carries, each with the buttons it has there.
const ShownBox ShownBoxes[] = {
    {"not connected", DeviceNotConnectedText, MB_OK, 0},
    {"USB connection failed", UsbConnectFailText, MB_OK, 2000},
    {"network connection failed", WifiConnectFailText, MB_OK, 2000},
    {"bypass all equalisers", BypassAllEqText, MB_YESNO, 0},
    {"restore all equalisers", RestoreAllEqText, MB_YESNO, 0},
    {"reset all equalisers", ResetAllEqText, MB_YESNO, 0},
    {"parametric to graphic", PeqToGeqText, MB_YESNO, 0},
    {"graphic to parametric", GeqToPeqText, MB_YESNO, 0},
    {"no connection to open", {"没有连接可以打开", "No connection can be opened"}, MB_OK, 2000},
    {"no left/right pair", {"没有左右通道可以联调!", "No link L&R output !"}, MB_OK, -3},
    {"update failed", {"固件更新失败", "The firmware update failed"}, MB_OK, 2001},
    {"update needed", {"设备异常 请更新固件!", "Please Update the Firmware!"}, MB_OK, 2001},
    {"no udev rule",
     {"设备已插入, 但当前用户无权打开它。\n请安装 udev 规则 70-vyj-w58t.rules (见 README), 然后重新插入设备。",
      "The device is plugged in, but this user may not open it.\nInstall the udev rule 70-vyj-w58t.rules "
      "(see README), then plug the device in again."},
     MB_OK, 2001},
    {"port out of range", {"请输入 1 到 65535 之间的整数。", "Please enter an integer between 1 and 65535."}, MB_OK, 0},
    {"panel connection failed",
     {"连接失败  请检查USB线缆是否插好或重启计算机和设备后再尝试连接!", "Connection failure!"}, MB_OK, 0},
    {"panel password wrong", {"密码错误!", "Password error!"}, MB_OK, 0},
    {"help file missing", {"没有发现帮助文件!", "Not find help file!"}, MB_OK, 0},
    {"name too long", {"字符长度错误!", "Char len error!"}, MB_OK, -3},
    {"lock password mismatch",
     {"输入密码与加密文件密码不匹配!", "Password and enter the password to encrypt the file does not match!"}, MB_OK, 2000},
    {"password format", {"输入格式异常,请输入6位数密码!", "The password error, Please enter a 6-digit password!"}, MB_OK, 2000},
    {"restore defaults", {"数据异常,是否恢复默认数据?", "Data exception, do you want to restore the default data?"}, MB_YESNO, -3},
    {"preset name empty", {"请输入场景名!", "Please enter a preset name!"}, MB_OK, 2000},
    {"preset list name empty", {"机器预置场景名不能为空!", "The machine preset name can not be empty!"}, MB_OK, -3},
    {"preset name blank", {"机器预置场景名不能全为空格!", "The machine preset name can not be all spaces!"}, MB_OK, -3},
    {"preset name taken", {"已有相同的机器预置场景名!", "Have been the same machine preset name!"}, MB_OK, -3},
    {"delete preset", {"是否删除第6组场景?", "Are you delete No.6 preset?"}, MB_YESNO, -3},
    {"update done", {"更新完成", "Update successfully"}, MB_OK, 2000},
    // A firmware file's name is cut to 33 characters in the notice, as a preset file's is.
    {"update file refused",
     {"更新文件错误!\nW58T firmware, s… the dealers.bin: WDSP 段不完整: 文件被截短了。",
      "Update file error!\nW58T firmware, s… the dealers.bin: The WDSP section is cut short: the file is incomplete."},
     MB_OK, -3},
    // A preset file's name is cut to 33 characters in the notice.
    {"preset file refused",
     {"读整机场景文件错误!\nsettings-of-the-blue-car-in…2026.json: 符号链接形成循环",
      "Read all presets file error!\nsettings-of-the-blue-car-in…2026.json: its symbolic links go round in a loop"},
     MB_OK, -3},
    // The link editor names every other channel of the group it asks about.
    {"join the group's other channels",
     {"通道1与通道2 通道3 通道4 通道5 通道6 通道7 通道8 通道9 通道10 通道11 通道12 联调，是否添加未选中的联调项？",
      "Channel1与Channel2 Channel3 Channel4 Channel5 Channel6 Channel7 Channel8 Channel9 Channel10 Channel11 Channel12  "
      "joint debugging, whether to add unselected joint debugging item?"},
     MB_YESNO, 0},
};

class WindowCaptionFitTest : public CaptionFitTest
{
protected:
    // Each window is measured as it shows; the questions it raises come up inside it and are
    // measured in turn. The factory-settings question is answered yes, for the notice behind it;
    // the update dialog is asked to quit while an update runs, for the question that guards it.
    int MeasureWindow(CDialog& dialog)
    {
        m_kinds.push_back(typeid(dialog).name());
        m_boxes += dynamic_cast<CMessageDlg*>(&dialog) ? 1 : 0;
        MeasureControls(*dialog.GetSafeHwnd());
        if (auto* update = dynamic_cast<CUpgradeDlg*>(&dialog)) {
            UpdateInProgress = 1;
            update->OnQuit();
            UpdateInProgress = 0;
        }
        if (dynamic_cast<CMessageDlg*>(&dialog))
            return IDNO;
        return dynamic_cast<CINIT*>(&dialog) ? IDOK : IDCANCEL;
    }

    // A window that lives inside another: given a window of its own as the program would give it
    // the form, shown and measured there.
    template <typename Panel>
    void MeasurePanel(Panel& panel, UINT templateId, const QSize& room)
    {
        CWnd top;
        ASSERT_TRUE(top.Create(nullptr, 0, QRect(QPoint(0, 0), room), WS_VISIBLE));
        ASSERT_TRUE(panel.Create(templateId, &top));
        panel.ShowWindow(SW_SHOW);
        m_kinds.push_back(typeid(panel).name());
        MeasureControls(*top.GetSafeHwnd());
        panel.DestroyWindow();
        top.DestroyWindow();
    }

    void OpenModal(CDialog& dialog) { dialog.DoModal(); }

    void Command(UINT command) { m_pView->SendMessage(WM_COMMAND, command, 0); }

    std::vector<OpenedWindow> Windows()
    {
        COutputDlg& output = m_pView->Form().m_OutputDlg;
        return {
            {"mixer", [this] { Command(CTRN470View::IDC_MIXER); }, typeid(CMixInPutCom).name()},
            {"advanced settings", [this] { Command(ID_ADVANCED); }, typeid(CInputNoise).name()},
            {"firmware update", [this] { Command(ID_FIRMWARE_UPDATE); }, typeid(CUpgradeDlg).name()},
            {"boot default source", [this] { Command(ID_DEFAULT_SOURCE); }, typeid(CDefSourceDlg).name()},
            {"factory settings", [this] { Command(ID_FACTORY_RESET); }, typeid(CINIT).name()},
            {"about", [this] { Command(ID_ABOUT); }, typeid(CVersionDlg).name()},
            {"preset list to load", [this] { Command(ID_MACHINE_PRESET_LOAD); }, typeid(CProgramDlg).name()},
            {"preset list to save", [this] { Command(ID_MACHINE_PRESET_SAVE_AS); }, typeid(CProgramDlg).name()},
            {"preset list to delete", [this] { Command(ID_MACHINE_PRESET_DELETE); }, typeid(CProgramDlg).name()},
            {"preset save", [this] { CSaveDlg save; save.m_nPresetNo = 1; OpenModal(save); }, typeid(CSaveDlg).name()},
            {"lock password", [this] { Password(CUnEncryptionDlg::ModeLock); }, typeid(CUnEncryptionDlg).name()},
            {"unlock password", [this] { Password(CUnEncryptionDlg::ModeUnlock); }, typeid(CUnEncryptionDlg).name()},
            {"phase setting", [this] { Phase(); }, typeid(CPhaseSettingDlg).name()},
            {"new link group", [&output] { output.RunLinkEditor(0, 0); }, typeid(CJoDeSet_Dlg).name()},
            {"join link group", [&output] { output.RunLinkEditor(0, 1); }, typeid(CJoDeSet_Dlg).name()},
            {"left/right link", [this] { Command(CTRN470View::IDC_LR_LINK); }, typeid(CAll_Link_Dlg).name()},
            {"output map reset", [this] { Command(CTRN470View::IDC_MAP_RESET); }, typeid(CReMap_Dlg).name()},
            {"pair link", [this] { CCH_Link_Dlg pair; OpenModal(pair); }, typeid(CCH_Link_Dlg).name()},
            {"group number", [this] { CChangeGroupNum group; OpenModal(group); }, typeid(CChangeGroupNum).name()},
            {"system", [this] { Command(CTRN470View::IDC_SYSTEM); }, typeid(CCurSYSDlg).name()},
            {"parameter list", [this] { m_pView->ShowParameterList(); }, typeid(CDataViewDlg).name()},
            {"held advanced settings", [this] { HeldAdvancedSettings(); }, typeid(CAdv_Seting).name()},
            {"compact preset panel", [this] { PresetPanel(); }, typeid(CAddSet_Dlg).name()},
            {"compact panel password", [this] { CAdd_PW_Dlg code; OpenModal(code); }, typeid(CAdd_PW_Dlg).name()},
            {"level and delay panel", [this] { LevelDelayPanel(); }, typeid(CLevel_Delay_Dlg).name()},
            {"input equaliser page", [this] { InputPage(); }, typeid(CInPutDlg).name()},
            {"data lock cover", [this] { LockCover(); }, typeid(CEncryption).name()},
            {"transfer progress", [this] { TransferProgress(); }, typeid(CDisplayDlg).name()},
        };
    }

    // The page that covers the output page while the data are locked, on the form.
    void LockCover()
    {
        CEncryption& cover = m_pView->Form().m_EncryptionDlg;
        cover.ShowWindow(SW_SHOW);
        m_kinds.push_back(typeid(cover).name());
        MeasureControls();
        cover.ShowWindow(SW_HIDE);
    }
    // The progress window of a whole-set transfer, over the form.
    void TransferProgress()
    {
        ASSERT_NE(ProgressDlgPtr, nullptr);
        CDisplayDlg& progress = *ProgressDlgPtr;
        progress.ShowTransferProgress(1);
        m_kinds.push_back(typeid(progress).name());
        MeasureControls(*progress.GetSafeHwnd()->window());
        progress.HideProgress();
    }

    void Password(int mode)
    {
        CUnEncryptionDlg password;
        password.m_nMode = mode;
        OpenModal(password);
    }
    void Phase()
    {
        CPhaseSettingDlg phase;
        phase.m_nChannel = 0;
        phase.m_pOutData = &Out(0);
        phase.m_strName = Out(0).GetName();
        OpenModal(phase);
    }
    void HeldAdvancedSettings()
    {
        CAdv_Seting settings;
        settings.m_pView = &m_pView->AdvancedSettings();
        settings.m_pModel = m_pData;
        OpenModal(settings);
    }
    void PresetPanel()
    {
        CQuietPanelHost host;
        CAddSet_Dlg panel;
        panel.m_pHost = &host;
        OpenModal(panel);
    }
    void LevelDelayPanel()
    {
        CQuietLevelDelayHost host;
        CLevel_Delay_Dlg panel;
        panel.m_pHost = &host;
        panel.m_pData = m_pData;
        MeasurePanel(panel, CLevel_Delay_Dlg::IDD, QSize(1290, 680));
    }
    void InputPage()
    {
        CQuietInputPageHost host;
        CInPutDlg page;
        page.SetHost(&host);
        CWnd top;
        m_pData->LoadFromImage(ParamImage, 0);
        ASSERT_TRUE(top.Create(nullptr, 0, QRect(0, 0, 1100, 660), WS_VISIBLE));
        ASSERT_TRUE(page.Create(CInPutDlg::IDD, &top));
        page.SetData(m_pData);
        page.ApplyLanguage();
        page.RefreshInput();
        page.ShowWindow(SW_SHOW);
        m_kinds.push_back(typeid(page).name());
        MeasureControls(*top.GetSafeHwnd());
        page.DestroyWindow();
        top.DestroyWindow();
    }

    std::string Misfits() const
    {
        std::string report;
        for (const std::string& misfit : m_misfits)
            report += "\n  " + misfit;
        return report;
    }

    std::vector<std::string> m_kinds;
    int m_boxes = 0;
};

TEST_P(WindowCaptionFitTest, EveryCaptionOfTheWindowsTheProgramOpensFitsItsRoom)
{
    const FitCase& c = GetParam();
    UiChinese = c.m_bChinese;
    m_pView->SetLanguage(FALSE);
    ShowOutputPage();
    m_nModalAnswer = IDCANCEL;
    CDialog::SetModalHook([this](CDialog& dialog) { return MeasureWindow(dialog); });
    const MessageBoxHandler oldBox = SetMessageBoxHandler(ShowMessageDlg);
    for (const OpenedWindow& window : Windows()) {
        const size_t before = m_kinds.size();
        m_strWindow = window.name;
        window.open();
        MeasurePictures();
        ASSERT_GT(m_kinds.size(), before) << window.name << " did not open";
        EXPECT_EQ(m_kinds[before], window.kind) << window.name;
    }
    SetMessageBoxHandler(oldBox);
    EXPECT_GE(m_boxes, 2) << "the factory-settings notice and the update's quit question";

    EXPECT_TRUE(m_misfits.empty()) << m_misfits.size() << " captions do not fit:" << Misfits();
}

TEST_P(WindowCaptionFitTest, EveryMessageBoxTextFitsItsBox)
{
    const FitCase& c = GetParam();
    UiChinese = c.m_bChinese;
    m_pView->SetLanguage(FALSE);
    CDialog::SetModalHook([this](CDialog& dialog) { return MeasureWindow(dialog); });
    for (const ShownBox& box : ShownBoxes) {
        m_strWindow = box.name;
        ShowMessageDlg(UiText(box.text), box.type, box.selector);
        MeasurePictures();
    }
    EXPECT_EQ(m_boxes, int(std::size(ShownBoxes)));

    EXPECT_TRUE(m_misfits.empty()) << m_misfits.size() << " captions do not fit:" << Misfits();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowCaptionFitTest,
                         ::testing::Values(FitCase{"English", 0, false}, FitCase{"Chinese", 1, false}),
                         casenames::CaseName());

} // namespace
