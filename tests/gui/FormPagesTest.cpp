// The pages, strips and dialogs the main view holds, as far as the view relies on them now:
// created as children and placed, painting their pictures, and keeping what the view shows in
// them.

#include "app/Encryption.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/SpeakerRoles.h"
#include "pages/input/InputNoise.h"
#include "pages/input/MixInPutCom.h"
#include "pages/output/GainDlg.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/OutputDlg.h"
#include "platform/ui/Dialog.h"
#include "res/ResourceIds.h"
#include "res/SkinStore.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A plain window standing in for the main view.
class FormHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host is shown as well as created, so that the children's grabs below paint their
        // pictures.
        m_host.Create(nullptr, 0, QRect(0, 0, 1228, 732), 0);
        m_host.GetSafeHwnd()->show();
    }
    void TearDown() override
    {
        // Puts back the language flag read when the fixture was made, and copies m_savedRoles over
        // the role table, for tests that change either.
        UiChinese = m_savedChinese;
        std::memcpy(SpeakerRoleState, m_savedRoles, sizeof m_savedRoles);
    }
    // Renders the window's widget into an image, so a test can compare painted pixels with the
    // skin's picture.
    QImage Grab(CWnd& wnd) { return wnd.GetSafeHwnd()->grab().toImage(); }

    CWnd m_host;
    int m_savedChinese = UiChinese;
    // SaveRoles fills this copy; a test calls it before it writes into SpeakerRoleState.
    BYTE m_savedRoles[SPEAKER_ROLE_TABLE_SIZE] = {};
    void SaveRoles() { std::memcpy(m_savedRoles, SpeakerRoleState, sizeof m_savedRoles); }
};

} // namespace

TEST_F(FormHost, StripIsPlacedAtItsRectangleAndPaintsItsBackground)
{
    COutRoute_Dlg strip;
    ASSERT_TRUE(strip.Create(COutRoute_Dlg::IDD, &m_host));
    strip.SetBackgroundBitmap(IDB_STRIP_BACK_ENGLISH);
    // Slot 11 lands at x = 103 + 93 * 11 = 1126, the left edge checked below.
    const int i = 11;
    strip.MoveWindow(QRect(103 + 93 * i, 71, 89, 218));
    strip.ShowWindow(SW_SHOW);

    EXPECT_EQ(strip.GetSafeHwnd()->parentWidget(), m_host.GetSafeHwnd());
    EXPECT_EQ(strip.GetSafeHwnd()->geometry(), QRect(1126, 71, 89, 218));
    const QImage shown = Grab(strip);
    const QImage picture = CSkinStore::Instance().Image(IDB_STRIP_BACK_ENGLISH, false);
    ASSERT_EQ(shown.size(), picture.size());
    // Three points spread over the picture's height are compared rather than every pixel.
    for (const QPoint p : {QPoint(5, 5), QPoint(44, 100), QPoint(80, 200)})
        EXPECT_EQ(shown.pixel(p), picture.pixel(p)) << p.x() << "," << p.y();
}

TEST_F(FormHost, StripKeepsWhatTheViewShowsInIt)
{
    COutRoute_Dlg strip;
    ASSERT_TRUE(strip.Create(COutRoute_Dlg::IDD, &m_host));
    strip.SetSelected(TRUE);
    strip.SetGain(537);
    strip.SetDelay(960);
    strip.SetMute(0);
    strip.SetPolarity(1);
    EXPECT_TRUE(strip.IsSelected());
    // The gain is read back from m_nLastGain, the value the view uses to work out a linked gain
    // change.
    EXPECT_EQ(strip.m_nLastGain, 537) << "the view takes a linked gain change from the last gain shown";
    EXPECT_EQ(strip.GetDelay(), 960);
    EXPECT_EQ(strip.m_bOn, 0);
    EXPECT_EQ(strip.m_bPolarity, 1);
    strip.SetSelected(FALSE);
    EXPECT_FALSE(strip.IsSelected());
}

TEST_F(FormHost, StripLinkPicturesRunInTwoBlocksPerLanguage)
{
    COutRoute_Dlg strip;
    ASSERT_TRUE(strip.Create(COutRoute_Dlg::IDD, &m_host));
    // Within a language the slots of a block run consecutively (slot 0 to 7 is 7 apart, 8 to 11 is
    // 3 apart), so checking the ends of each block covers the block.
    const struct { int slot; UINT zh, en; } cases[] = {{0, 1020, 1028}, {7, 1027, 1035}, {8, 1101, 1105}, {11, 1104, 1108}};
    for (const auto& c : cases) {
        EXPECT_EQ(strip.m_nLinkBitmapZh[c.slot], c.zh) << "slot " << c.slot;
        EXPECT_EQ(strip.m_nLinkBitmapEn[c.slot], c.en) << "slot " << c.slot;
    }
}

TEST_F(FormHost, StripCaptionsItsChannelsRoleInTheCurrentLanguage)
{
    // Saved first, so TearDown writes back the role table this test changes.
    SaveRoles();
    COutRoute_Dlg strip;
    strip.m_nChannel = 3;
    SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + 3] = 1;
    UiChinese = 1;
    // The caption comes from the role entry at SPEAKER_ROLE_OF_CHANNEL plus the strip's channel,
    // in the language UiChinese names when UpdateRoleText runs.
    strip.UpdateRoleText();
    EXPECT_EQ(strip.GetRoleText(), "前置左高频");
    UiChinese = 0;
    SpeakerRoleState[SPEAKER_ROLE_OF_CHANNEL + 3] = 24;
    strip.UpdateRoleText();
    EXPECT_EQ(strip.GetRoleText(), "Subwoofer");
}

TEST_F(FormHost, GainStripKeepsItsValueWithinItsRangeAndItsListSelection)
{
    CGainDlg gain;
    ASSERT_TRUE(gain.Create(CGainDlg::IDD, &m_host));
    gain.SetValue(60);
    EXPECT_EQ(gain.GetValue(), 60);
    // Each refused value leaves the earlier 60 in place instead of being clamped to an end.
    for (const int refused : {-1, 67, 600}) {
        gain.SetValue(refused);
        EXPECT_EQ(gain.GetValue(), 60) << refused << " lies outside 0..66";
    }
    gain.SetValue(0);
    EXPECT_EQ(gain.GetValue(), 0);

    EXPECT_EQ(gain.GetListSel(), -1) << "nothing is selected in an empty list";
    for (const char* item : {"毫秒", "厘米", "英寸"})
        gain.AddListItem(item);
    gain.SetListSel(0);
    EXPECT_EQ(gain.GetListSel(), 0);
    // With three items, index 7 is past the end and the selection lands on the last item, index 2.
    gain.SetListSel(7);
    EXPECT_EQ(gain.GetListSel(), 2);
}

TEST_F(FormHost, GainStripPaintsTheBackgroundItWasGiven)
{
    CGainDlg gain;
    // Here the background is set before Create, while the route strip's test sets it after.
    gain.SetBackgroundBitmap(IDB_GAIN_BACK_CHINESE);
    ASSERT_TRUE(gain.Create(CGainDlg::IDD, &m_host));
    gain.MoveWindow(QRect(10, 72, 86, 172));
    gain.ShowWindow(SW_SHOW);
    const QImage shown = Grab(gain);
    const QImage picture = CSkinStore::Instance().Image(IDB_GAIN_BACK_CHINESE, true);
    EXPECT_EQ(shown.pixel(40, 10), picture.pixel(40, 10));
    EXPECT_EQ(shown.pixel(40, 120), picture.pixel(40, 120));
}

TEST_F(FormHost, LockCoverShowsThePictureOfTheCurrentLanguage)
{
    const QColor chinese(200, 30, 30), english(30, 30, 200);
    QImage zh(40, 30, QImage::Format_ARGB32), en(40, 30, QImage::Format_ARGB32);
    zh.fill(chinese);
    en.fill(english);
    // Solid single-colour pictures stand in under these ids, so one pixel's colour tells which
    // language's picture the cover painted.
    CSkinStore::Instance().Register(1135, zh);
    CSkinStore::Instance().Register(1136, en);

    CEncryption cover(&m_host);
    ASSERT_TRUE(cover.Create(CEncryption::IDD, &m_host));
    cover.MoveWindow(QRect(2, 291, 100, 80));
    cover.ShowWindow(SW_SHOW);
    // The cover is not made again: only the flag changes between the two grabs, so the picture is
    // chosen at paint time.
    UiChinese = 1;
    EXPECT_EQ(QColor(Grab(cover).pixel(10, 10)), chinese);
    UiChinese = 0;
    EXPECT_EQ(QColor(Grab(cover).pixel(10, 10)), english);

    // The registrations are dropped so that later tests draw the skin's own pictures.
    CSkinStore::Instance().Forget(1135);
    CSkinStore::Instance().Forget(1136);
}

TEST(FormDialogs, AdvancedDialogShowsItsBytesAgainWhenAsked)
{
    // The level byte and all eight mode bytes are saved here and written back at the end, since
    // the test changes shared device data.
    const BYTE savedLevel = system_data[3];
    BYTE savedMode[8];
    std::memcpy(savedMode, ModeBytes, sizeof savedMode);
    system_data[3] = 44;
    ModeBytes[6] = 6;
    ModeBytes[7] = 7;
    ModeBytes[1] = 11;

    CInputNoise dialog;
    // The hook runs in place of the dialog's modal loop, while the dialog is up; its return value
    // ends DoModal.
    const CDialog::ModalHook previous = CDialog::SetModalHook([&](CDialog&) {
        EXPECT_EQ(dialog.GetFieldValue(0), 44);
        // The level is changed while the dialog is open, so the second read proves
        // ShowDeviceValues reads the bytes again.
        system_data[3] = 45;
        dialog.ShowDeviceValues();
        EXPECT_EQ(dialog.GetFieldValue(0), 45);
        // Fields 1, 2 and 3 come from ModeBytes at 6, 7 and 1, in that order.
        EXPECT_EQ(dialog.GetFieldValue(1), 6);
        EXPECT_EQ(dialog.GetFieldValue(2), 7);
        EXPECT_EQ(dialog.GetFieldValue(3), 11);
        return IDCANCEL;
    });
    dialog.DoModal();
    CDialog::SetModalHook(previous);

    system_data[3] = savedLevel;
    std::memcpy(ModeBytes, savedMode, sizeof savedMode);
}

TEST_F(FormHost, MixPanelRunsOwnedByTheWindowTheViewNames)
{
    CMixInPutCom panel;
    panel.SetParentWnd(&m_host);
    QWidget* owner = nullptr;
    const CDialog::ModalHook previous = CDialog::SetModalHook([&](CDialog& dialog) {
        // The owner is caught while the dialog exists, since it is gone once DoModal returns.
        owner = dialog.GetSafeHwnd()->parentWidget();
        return IDCANCEL;
    });
    EXPECT_EQ(panel.DoModal(), IDCANCEL);
    CDialog::SetModalHook(previous);
    EXPECT_EQ(owner, m_host.GetSafeHwnd());
}

TEST(FormModel, OutputPageStoresOnAndPolarityFlagsInTheChannel)
{
    // The defaults are loaded first, so the new model's channels start from them.
    InitDefaultData();
    auto model = std::make_unique<CKTV_Data>();
    COutputDlg page;
    page.SetData(model.get());
    CKTV_OutData* channel = model->GetOutData(5);

    page.SetChannelOn(5, 0);
    page.SetChannelPolarity(5, 1);
    EXPECT_EQ(channel->GetChannelOn(), 0);
    EXPECT_EQ(channel->GetPolarity(), 1);
    page.SetChannelOn(5, 1);
    EXPECT_EQ(channel->GetChannelOn(), 1);
    // The two indexes lie just outside the channels at either end.
    for (const int outside : {-1, OUT_CHANNEL_COUNT})
        page.SetChannelOn(outside, 0); // an index outside the channels reaches no channel
    // The first and last channels, next to those indexes, still read on.
    EXPECT_EQ(model->GetOutData(0)->GetChannelOn(), 1);
    EXPECT_EQ(model->GetOutData(11)->GetChannelOn(), 1);
}
