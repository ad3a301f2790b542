// Every caption the main form and its output page show fits where it is written: the captions
// controls write on themselves, the texts the skin's painters write into the form's pictures and
// the texts of the line fields, each measured with its own font's metrics against the room it was
// given, and against the surface that shows it. In both languages, with the left/right link off
// and on (the strips' role buttons disabled), and with every speaker role the role menu offers
// standing on a strip. The windows the form opens (its dialogs and the message boxes they raise)
// are measured the same way, their labels and push buttons too, and no text of theirs may touch
// the edge of its window.

#include "app/INIT.h"
#include "app/TRN470View.h"
#include "app/UpgradeDlg.h"
#include "app/VersionDlg.h"
#include "controls/MessageBox.h"
#include "controls/ComBoxBtn.h"
#include "model/DataDefine.h"
#include "model/GlobalsUi.h"
#include "model/SpeakerRoles.h"
#include "platform/MessageBoxHook.h"
#include "platform/ui/CaptionText.h"
#include "platform/ui/Menu.h"
#include "pages/input/DefSourceDlg.h"
#include "pages/input/InputNoise.h"
#include "pages/input/MixInPutCom.h"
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

// One caption as measured: where the font's metrics put the text in its room.
struct Written
{
    CaptionPlacement m_placement;
    QRectF m_box;
};

bool IsPicture(const QPaintDevice* surface)
{
    return surface && surface->devType() == QInternal::Image;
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
            (IsPicture(p.m_pSurface) ? m_pictures : m_controls).push_back({p, box});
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
        // The opened windows' numeric fields are left to their own tests.
        const auto* line = qobject_cast<QLineEdit*>(&widget);
        if (line && widget.window() == m_pFrame->GetSafeHwnd())
            MeasureLine(name, *line);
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

    // The pictures, one drawing at a time: each text inside its room and on the picture.
    void MeasurePictures()
    {
        for (size_t first = 0; first < m_pictures.size();) {
            size_t end = first;
            while (end < m_pictures.size() && m_pictures[end].m_placement.m_pSurface == m_pictures[first].m_placement.m_pSurface)
                ++end;
            const std::vector<Written> drawing(m_pictures.begin() + long(first), m_pictures.begin() + long(end));
            Measure("picture " + Describe(drawing.front().m_placement.m_surface), drawing, drawing.front().m_placement.m_surface);
            first = end;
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

    void MeasureLine(const std::string& name, const QLineEdit& line)
    {
        const QRect room = TextRoomOf(line);
        const QFontMetricsF metrics(line.font());
        const QSizeF needs(metrics.horizontalAdvance(line.text()), metrics.height());
        if (needs.width() > room.width() || needs.height() > room.height())
            Report(name + " field \"" + line.text().toStdString() + "\" needs " + std::to_string(needs.width()) + "x" +
                   std::to_string(needs.height()) + ", room " + Describe(room));
    }

    void Report(const std::string& misfit)
    {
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

// A window the form opens, and how the user opens it: a command of the settings menu, or the
// mixer button (command 0).
struct OpenedWindow
{
    const char* name;
    UINT command;
    const char* kind;
};

const OpenedWindow OpenedWindows[] = {
    {"mixer", 0, typeid(CMixInPutCom).name()},
    {"advanced settings", ID_ADVANCED, typeid(CInputNoise).name()},
    {"firmware update", ID_FIRMWARE_UPDATE, typeid(CUpgradeDlg).name()},
    {"boot default source", ID_DEFAULT_SOURCE, typeid(CDefSourceDlg).name()},
    {"factory settings", ID_FACTORY_RESET, typeid(CINIT).name()},
    {"about", ID_ABOUT, typeid(CVersionDlg).name()},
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

    std::vector<std::string> m_kinds;
    int m_boxes = 0;
};

TEST_P(WindowCaptionFitTest, EveryCaptionOfTheWindowsTheFormOpensFitsItsRoom)
{
    const FitCase& c = GetParam();
    UiChinese = c.m_bChinese;
    m_pView->SetLanguage(FALSE);
    CDialog::SetModalHook([this](CDialog& dialog) { return MeasureWindow(dialog); });
    const MessageBoxHandler oldBox = SetMessageBoxHandler(ShowMessageDlg);
    for (const OpenedWindow& window : OpenedWindows) {
        const size_t before = m_kinds.size();
        m_pView->SendMessage(WM_COMMAND, window.command ? window.command : UINT(CTRN470View::IDC_MIXER), 0);
        ASSERT_GT(m_kinds.size(), before) << window.name << " did not open";
        EXPECT_EQ(m_kinds[before], window.kind) << window.name;
    }
    SetMessageBoxHandler(oldBox);
    MeasurePictures();
    EXPECT_EQ(m_boxes, 2) << "the factory-settings notice and the update's quit question";

    std::string report;
    for (const std::string& misfit : m_misfits)
        report += "\n  " + misfit;
    EXPECT_TRUE(m_misfits.empty()) << m_misfits.size() << " captions do not fit:" << report;
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowCaptionFitTest,
                         ::testing::Values(FitCase{"English", 0, false}, FitCase{"Chinese", 1, false}),
                         casenames::CaseName());

} // namespace
