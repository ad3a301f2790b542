// The connection state as the user sees it on the main form, in real pixels and in both
// languages: the connection-state field (steady "Connected device" while a device is connected,
// "Not connected devices" blinking otherwise) and the connection button's picture, over the life
// of a link to the simulated device: offline at start, connected at start-up, the link lost,
// connected again by the button, and the language switched online and offline. The field's
// place in the title bar is its own. No real HID device is ever opened; the network is 127.0.0.1.

#include "app/MainFrm.h"
#include "app/TRN470Doc.h"
#include "app/TRN470View.h"
#include "controls/Show_Link.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "platform/ui/DialogUnits.h"
#include "res/MainMenus.h"
#include "res/ResourceIds.h"
#include "res/SkinStore.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/PrivateStateHome.h"
#include "tests/gui/ViewInFrame.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

QImage Plain(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// Pixels dark enough to be writing on the light title bar.
int InkIn(const QImage& image, const QRect& region)
{
    int ink = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 140;
    return ink;
}

// What the form shows of the link at one moment: the field in both blink phases (the phase it
// was in, then the other after one tick of its timer) and the connection button, both as they
// appear on the form.
struct Look
{
    QImage m_field;
    QImage m_fieldAfterTick;
    QImage m_button;
};

// The steps of a user's session.
enum class Step
{
    StartWithoutDevice,
    StartWithUsbDevice,
    StartOnTheNetwork,
    DeviceFallsSilent,
    DeviceProgramEnds,
    PressConnect,
    SwitchLanguage,
};

struct Situation
{
    const char* name;
    std::vector<Step> steps;
    bool connected;
    bool lostWithNotice;
};

using Param = std::tuple<Situation, bool>;

class ConnectionState : public ::testing::TestWithParam<Param>, protected CSimRig
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Serve());
        m_oldBox = SetMessageBoxHandler([this](const std::string& text, UINT, int) {
            m_notices.push_back(text);
            m_atNotice.push_back(LookNow());
            m_onlineAtNotice.push_back(OnlineFlag);
            return IDNO;
        });
        // The device holds the program's own defaults, so the read brings nothing to ask about.
        HoldProgramsSet(m_model);
    }

    void TearDown() override
    {
        m_pReference.reset();
        m_pFrame.reset();
        SetMessageBoxHandler(m_oldBox);
    }

    // The program's form in its frame, in the language asked for; the start-up connect runs as
    // the start-up timer would run it.
    void Start(bool chinese, bool pingAnswers)
    {
        LanguageName = chinese ? "Chinese" : "English";
        m_pFrame = std::make_unique<CMainFrame>();
        auto view = std::make_unique<CTRN470View>(m_document, m_backend, m_store);
        m_pView = view.get();
        Attach(m_pView->Link(), pingAnswers);
        ASSERT_TRUE(ShowViewInFrame(*m_pFrame, std::move(view)));
        ASSERT_EQ(UiChinese.load(), chinese ? 1 : 0);
        // The references are drawn by a field of the form's own kind and font, never shown.
        m_pReference = std::make_unique<CShowLink>();
        ASSERT_TRUE(
            m_pReference->Create(m_pView, 0, m_pView->Form().m_ShowLink.GetSafeHwnd()->geometry(), WS_CHILD | WS_DISABLED));
        m_pView->SendMessage(WM_AUTO_CONNECT);
    }

    bool WaitOnline()
    {
        return WaitFor([this] {
            return OnlineFlag == 1 && TransferActive == 0 && m_pView->Link().m_KTVCommand.GetCount() == 0 &&
                   m_pView->IsWindowEnabled();
        });
    }

    bool WaitLost()
    {
        return WaitFor([this] {
            return !m_notices.empty() && InterfaceType == 0 && !m_pView->Link().m_bConnected && !m_pView->Link().HasIoThread();
        });
    }

    void Run(Step step, bool chinese)
    {
        switch (step) {
        case Step::StartWithoutDevice:
            Start(chinese, false);
            break;
        case Step::StartWithUsbDevice:
            PlugUsb();
            Start(chinese, false);
            ASSERT_TRUE(WaitOnline());
            ASSERT_EQ(InterfaceType, 1);
            break;
        case Step::StartOnTheNetwork:
            Start(chinese, true);
            ASSERT_TRUE(WaitOnline());
            ASSERT_EQ(InterfaceType, 2);
            break;
        case Step::DeviceFallsSilent:
            m_device.Silence(CSimDevice::Always);
            ASSERT_TRUE(WaitLost());
            break;
        case Step::DeviceProgramEnds:
            m_server.Stop();
            ASSERT_TRUE(WaitLost());
            break;
        case Step::PressConnect:
            m_device.Silence(0);
            m_pView->SendMessage(WM_COMMAND, CConnectionManager::ConnectButtonId, 0);
            ASSERT_TRUE(WaitOnline());
            break;
        case Step::SwitchLanguage:
            m_pView->SendMessage(WM_COMMAND, ID_LANGUAGE, 0);
            break;
        }
    }

    QImage OnForm(const CWnd& control) const
    {
        return Plain(m_pView->GetSafeHwnd()->grab(control.GetSafeHwnd()->geometry()).toImage());
    }

    Look LookNow()
    {
        Look look;
        look.m_field = OnForm(m_pView->Form().m_ShowLink);
        m_pView->Form().m_ShowLink.SendMessage(WM_TIMER, CShowLink::BlinkTimer);
        look.m_fieldAfterTick = OnForm(m_pView->Form().m_ShowLink);
        look.m_button = OnForm(m_pView->Form().m_btnConnect);
        return look;
    }

    // The field as it looks with this text, steady, and in the second blink colour.
    std::pair<QImage, QImage> FieldReferences(const std::string& text)
    {
        CShowLink& reference = *m_pReference;
        reference.SetText(text);
        reference.StopBlink();
        const QImage steady = Plain(reference.GetSafeHwnd()->grab().toImage());
        reference.StartBlink();
        reference.SendMessage(WM_TIMER, CShowLink::BlinkTimer);
        const QImage red = Plain(reference.GetSafeHwnd()->grab().toImage());
        reference.StopBlink();
        return {steady, red};
    }

    // The state the user must see: the field's text in the language, steady while connected and
    // blinking otherwise, and the connection button's picture of that state.
    void ExpectShows(const Look& look, bool connected, bool chinese)
    {
        const char* text = connected ? (chinese ? "已连接设备" : "Connected device")
                                     : (chinese ? "未连接设备" : "Not connected devices");
        const auto [steady, red] = FieldReferences(text);
        ASSERT_NE(steady, red);
        if (connected) {
            EXPECT_EQ(look.m_field, steady) << "steady \"" << text << "\" on the form";
            EXPECT_EQ(look.m_fieldAfterTick, steady) << "a connected field does not blink";
        } else {
            const bool whiteFirst = look.m_field == steady;
            EXPECT_TRUE(whiteFirst || look.m_field == red) << "\"" << text << "\" on the form";
            EXPECT_EQ(look.m_fieldAfterTick, whiteFirst ? red : steady) << "the field blinks";
        }
        const UINT picture = connected ? (chinese ? IDB_CONNECT_ON_ZH : IDB_CONNECT_ON_EN)
                                       : (chinese ? IDB_CONNECT_OFF_ZH : IDB_CONNECT_OFF_EN);
        EXPECT_EQ(look.m_button, Plain(CSkinStore::Instance().Image(picture, chinese)))
            << "the connection button's " << (connected ? "connected" : "not-connected") << " picture";
    }

    // The document and its model, which the view shows.
    // The view keeps its records of cut transfers in a state folder of the fixture's own.
    CPrivateStateHome m_stateHome;
    CTRN470Doc m_document;
    CKTV_Data& m_model = m_document.Data();
    std::unique_ptr<CMainFrame> m_pFrame;
    CTRN470View* m_pView = nullptr;
    std::unique_ptr<CShowLink> m_pReference;
    std::vector<std::string> m_notices;
    // What the form showed, and whether edits were still marked for sending, as each notice came.
    std::vector<Look> m_atNotice;
    std::vector<int> m_onlineAtNotice;
    MessageBoxHandler m_oldBox;
};

TEST_P(ConnectionState, FormShowsTheLinkAsItIs)
{
    const auto& [situation, startChinese] = GetParam();
    bool chinese = startChinese;
    for (const Step step : situation.steps) {
        ASSERT_NO_FATAL_FAILURE(Run(step, chinese));
        if (step == Step::SwitchLanguage)
            chinese = !chinese;
    }
    ASSERT_EQ(bool(UiChinese.load()), chinese);
    EXPECT_TRUE(m_pView->Form().m_ShowLink.IsWindowVisible());
    ExpectShows(LookNow(), situation.connected, chinese);
    if (situation.lostWithNotice) {
        // The link shows lost before its notice waits for the user.
        ASSERT_EQ(m_atNotice.size(), 1u) << ::testing::PrintToString(m_notices);
        ExpectShows(m_atNotice.front(), false, chinese);
        EXPECT_EQ(m_onlineAtNotice.front(), 0);
    }
}

const Situation Situations[] = {
    {"OfflineAtStart", {Step::StartWithoutDevice}, false, false},
    {"ConnectedAtStartUp", {Step::StartWithUsbDevice}, true, false},
    {"ConnectedOverTheNetworkAtStartUp", {Step::StartOnTheNetwork}, true, false},
    {"UsbLinkLost", {Step::StartWithUsbDevice, Step::DeviceFallsSilent}, false, true},
    {"NetworkLinkLost", {Step::StartOnTheNetwork, Step::DeviceProgramEnds}, false, true},
    {"ReconnectedByTheButton", {Step::StartWithUsbDevice, Step::DeviceFallsSilent, Step::PressConnect}, true, false},
    {"LanguageSwitchedWhileOnline", {Step::StartWithUsbDevice, Step::SwitchLanguage}, true, false},
    {"LanguageSwitchedWhileOffline", {Step::StartWithoutDevice, Step::SwitchLanguage}, false, false},
};

INSTANTIATE_TEST_SUITE_P(Sessions, ConnectionState, ::testing::Combine(::testing::ValuesIn(Situations), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Chinese" : "_English");
                         });

// The title bar leaves the field's place to the field: no writing of the background reaches into
// it or right beside it, and the program's description stands in the free stretch between the
// connection button and the field.
TEST(ConnectionStateField, TitleBarLeavesTheFieldsPlaceFree)
{
    // The background is copied to x 2 of the form.
    const QPoint formToPicture(-2, 0);
    const QRect field = DialogUnitsToPixels(QRect(526, 0, 130, 14), Arial8BaseUnits).translated(formToPicture);
    const QRect connect = DialogUnitsToPixels(QRect(187, 4, 30, 12), Arial8BaseUnits).translated(formToPicture);
    constexpr int ConnectPictureWidth = 68;
    const QRect stretch(connect.left() + ConnectPictureWidth, 0, field.left() - connect.left() - ConnectPictureWidth, 30);
    for (const bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        const QImage back = CSkinStore::Instance().Image(chinese ? IDB_FORM_BACK_CHINESE : IDB_FORM_BACK_ENGLISH);
        EXPECT_EQ(InkIn(back, field.adjusted(-8, 0, 8, 0)), 0);
        EXPECT_GT(InkIn(back, stretch), 40);
    }
}

} // namespace
