// The connect button and the state field while a lost link is read again: the button wears its
// not-connected picture from the moment the link is reported lost until the device's live data are
// read again, then its connected picture; a language switch meanwhile keeps saying the link is
// being read. The link's messages are sent to the view as the worker and the engine post them.

#include "app/ConnectionManager.h"
#include "res/ResourceIds.h"
#include "res/SkinStore.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/ViewHarness.h"

#include <QImage>

namespace {

using casenames::PrintTo;
using namespace viewharness;

struct LanguageCase
{
    const char* name;
    int m_bChinese;
};

class ConnectButtonLook : public ViewFixture, public ::testing::WithParamInterface<LanguageCase>
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        UiChinese = GetParam().m_bChinese;
        m_pView->SetLanguage(FALSE);
    }

    // The button's picture for either state in the language shown, and whether the button on the
    // form shows it.
    static UINT Picture(bool connected)
    {
        if (UiChinese)
            return connected ? IDB_CONNECT_ON_ZH : IDB_CONNECT_OFF_ZH;
        return connected ? IDB_CONNECT_ON_EN : IDB_CONNECT_OFF_EN;
    }
    bool Shows(UINT picture) const
    {
        const CWnd& button = m_pView->Form().m_btnConnect;
        const QImage face = m_pView->GetSafeHwnd()->grab(button.GetSafeHwnd()->geometry()).toImage();
        const QImage expected = CSkinStore::Instance().Image(picture, UiChinese != 0);
        return face.convertToFormat(QImage::Format_RGB32) == expected.convertToFormat(QImage::Format_RGB32);
    }
    bool ShowsConnected() const { return Shows(Picture(true)); }
    bool ShowsNotConnected() const { return Shows(Picture(false)); }
    std::string StateText() const { return m_pView->Form().m_ShowLink.GetWindowText(); }
    const char* ReadingText() const { return UiChinese ? "连接中断 重新读取" : "Link lost, reading"; }
    const char* ConnectedWords() const { return UiChinese ? "已连接设备" : "Connected device"; }

    // A link opened and read: the program online, as the live read leaves it.
    void OpenedAndRead()
    {
        GoOnline();
        m_pView->Connections().ShowConnectionState(TRUE);
    }
};

TEST_P(ConnectButtonLook, ShowsNotConnectedWhileTheLostLinkIsReadAgain)
{
    OpenedAndRead();
    ASSERT_TRUE(ShowsConnected());

    m_pView->SendMessage(WM_LINK_DROPPED, 0, 0);
    EXPECT_EQ(StateText(), ReadingText());
    EXPECT_TRUE(ShowsNotConnected()) << "the button is green while the device is read again";

    m_pView->SendMessage(WM_READ_LIVE_DONE, 0, 0);
    EXPECT_EQ(OnlineFlag, 1);
    EXPECT_EQ(StateText(), ConnectedWords());
    EXPECT_TRUE(ShowsConnected()) << "the read is done";
}

TEST_P(ConnectButtonLook, ALanguageSwitchWhileReadingKeepsTheReadingLook)
{
    OpenedAndRead();
    m_pView->SendMessage(WM_LINK_DROPPED, 0, 0);

    UiChinese = !UiChinese;
    m_pView->SetLanguage(FALSE);
    EXPECT_EQ(StateText(), ReadingText());
    EXPECT_TRUE(ShowsNotConnected());

    m_pView->SendMessage(WM_READ_LIVE_DONE, 0, 0);
    EXPECT_EQ(StateText(), ConnectedWords());
    EXPECT_TRUE(ShowsConnected());
}

INSTANTIATE_TEST_SUITE_P(Languages, ConnectButtonLook,
                         ::testing::Values(LanguageCase{"English", 0}, LanguageCase{"Chinese", 1}), casenames::CaseName());

} // namespace
