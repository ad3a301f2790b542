// A dialog open over the form while the device is read afresh, on the simulated device over the
// network (127.0.0.1): the input-mix panel is held still with the form through the read, so that
// an edit tried there is refused rather than overwritten by what the read brings; once the read is
// done the panel shows what the device holds, its focus where it was, and an edit made then
// reaches the device. The other dialogs that show what the device holds, opened from the form,
// show it again after a read as well.

#include "app/DisplayDlg.h"
#include "app/MainFormControls.h"
#include "app/TRN470View.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "pages/input/DefSourceDlg.h"
#include "pages/input/MixInPutCom.h"
#include "pages/input/RouteMixCom.h"
#include "pages/output/CurSYSDlg.h"
#include "platform/Messages.h"
#include "platform/ui/Dialog.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "tests/gui/FormOnSimDevice.h"
#include "res/MainMenus.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/MachinePresetHarness.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using casenames::PrintTo;
using presetharness::ClickOn;

// The cell the user edits: source 1 into output 1.
constexpr int EditedOutput = 0;
constexpr int EditedSource = 0;

class DialogsDuringRead : public ::testing::Test, protected CFormOnSimDevice
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Prepare());
        HoldProgramsSet(m_document.Data());
    }

    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        Restore();
    }

    int DeviceMixLevel() const
    {
        return m_device.Image(0).at(std::size_t(OutBlockOffset(EditedOutput) + OutChannelBlock::MIX_LEVELS + EditedSource));
    }

    void SetDeviceMixLevel(int level)
    {
        SimBytes image = m_device.Image(0);
        image.at(std::size_t(OutBlockOffset(EditedOutput) + OutChannelBlock::MIX_LEVELS + EditedSource)) = BYTE(level);
        m_device.SetImage(0, image);
    }

    int ModelMixLevel()
    {
        return m_document.Data().GetOutData(EditedOutput)->GetMixLevel(EditedSource + 1);
    }

    // The user types a level over a row's field and leaves it with Tab, as far as the field lets.
    static void Type(CRouteMixCom::SourceRow& row, const char* text)
    {
        QWidget* field = row.m_LevelEdit.GetSafeHwnd();
        row.m_LevelEdit.SetFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    // The device is read afresh, not yet done: its values have not reached the model.
    bool ReadUnderWay()
    {
        return Handshakes() == 2 && OnlineFlag == 0 && Progress().IsWindowVisible();
    }
};

// The device holds another level than the panel shows when it hangs up and is read afresh; the
// level typed during the read goes nowhere.
TEST_F(DialogsDuringRead, MixPanelIsHeldThroughAFreshReadAndThenShowsTheDevice)
{
    ASSERT_TRUE(Start(true));
    ASSERT_TRUE(WaitFor([this] { return IsOnline(); }));
    const int shownAtOpen = ModelMixLevel();
    const int deviceLevel = shownAtOpen == 37 ? 38 : 37;
    bool seen = false;
    bool readSeen = false;
    bool heldDuringRead = false;
    int modelAfterTyping = -1;
    bool readDone = false;
    std::string shownAfterRead;
    int deviceAfterRead = -1;
    bool focusGivenBack = false;
    CDialog::SetModalHook([&](CDialog& dialog) {
        auto* panel = dynamic_cast<CMixInPutCom*>(&dialog);
        if (!panel)
            return IDCANCEL;
        seen = true;
        CRouteMixCom& strip = panel->m_Strip[std::size_t(EditedOutput)];
        CRouteMixCom::SourceRow& row = strip.m_Rows[std::size_t(EditedSource)];
        CRouteMixCom::SourceRow& next = strip.m_Rows[std::size_t(EditedSource + 1)];
        QWidget* window = panel->GetSafeHwnd();
        // Qt's off-screen platform gives the keyboard to every window shown, the transfer window's
        // too: the user goes back to the panel before typing.
        const auto activate = [window] {
            window->activateWindow();
            return WaitFor([window] { return window->isActiveWindow(); });
        };
        activate();
        next.m_LevelEdit.SetFocus();

        SetDeviceMixLevel(deviceLevel);
        m_server.DropClient();
        readSeen = WaitFor([this] { return ReadUnderWay() || Handshakes() > 2 || !m_notices.empty(); }) && ReadUnderWay();
        heldDuringRead = !window->isEnabled() && !row.m_LevelEdit.GetSafeHwnd()->isEnabled();
        activate();
        Type(row, "77");
        modelAfterTyping = ModelMixLevel();

        readDone = WaitFor([this] { return (Handshakes() == 2 && IsOnline()) || !m_notices.empty(); }) && m_notices.empty();
        shownAfterRead = row.m_LevelEdit.GetWindowText();
        deviceAfterRead = DeviceMixLevel();
        focusGivenBack = window->isEnabled() && window->focusWidget() == next.m_LevelEdit.GetSafeHwnd();

        if (activate())
            Type(row, "55");
        WaitFor([this] { return (DeviceMixLevel() == 55 && IsOnline()) || !m_notices.empty(); });
        return IDCANCEL;
    });
    ClickOn(m_pView->Form().m_btnMixer);

    ASSERT_TRUE(seen) << "the mixer button opened the panel";
    ASSERT_TRUE(readSeen) << "the device was read afresh with the panel open";
    EXPECT_TRUE(heldDuringRead) << "the panel stayed usable during the read";
    EXPECT_EQ(modelAfterTyping, shownAtOpen) << "the level typed during the read was taken";
    ASSERT_TRUE(readDone);
    EXPECT_EQ(shownAfterRead, std::to_string(deviceLevel)) << "the panel shows what the device holds";
    EXPECT_EQ(deviceAfterRead, deviceLevel);
    EXPECT_TRUE(focusGivenBack);
    EXPECT_EQ(DeviceMixLevel(), 55) << "an edit after the read reaches the device";
    EXPECT_EQ(ModelMixLevel(), 55);
    EXPECT_EQ(m_notices, std::vector<std::string>{});
}

// A dialog opened from the form: the command that opens it, how the device comes to hold another
// value than it shows (given what it shows, and returning the text it must show after a read), and
// what it shows.
struct OpenDialogCase
{
    const char* name;
    UINT m_nCommand;
    std::function<std::string(CSimDevice& device, CDialog& dialog)> m_change;
    std::function<std::string(CDialog& dialog)> m_shown;
};

class OpenDialogsAfterARead : public DialogsDuringRead, public ::testing::WithParamInterface<OpenDialogCase>
{
};

TEST_P(OpenDialogsAfterARead, ShowWhatTheDeviceHolds)
{
    const OpenDialogCase& c = GetParam();
    ASSERT_TRUE(Start(true));
    ASSERT_TRUE(WaitFor([this] { return IsOnline(); }));
    bool seen = false;
    std::string expected;
    std::string shown;
    CDialog::SetModalHook([&](CDialog& dialog) {
        if (seen)
            return IDCANCEL;
        seen = true;
        expected = c.m_change(m_device, dialog);
        m_server.DropClient();
        if (WaitFor([this] { return (Handshakes() == 2 && IsOnline()) || !m_notices.empty(); }))
            shown = c.m_shown(dialog);
        return IDCANCEL;
    });
    m_pView->SendMessage(WM_COMMAND, c.m_nCommand, 0);

    ASSERT_TRUE(seen);
    EXPECT_EQ(m_notices, std::vector<std::string>{});
    EXPECT_EQ(shown, expected);
}

std::string ShownSource(CDialog& dialog)
{
    return dynamic_cast<CDefSourceDlg&>(dialog).m_btnSource.GetWindowText();
}

CCurSYSDlg::NumPair& FirstThreshold(CDialog& dialog)
{
    return dynamic_cast<CCurSYSDlg&>(dialog).m_channels[0].m_fields[CCurSYSDlg::LimThreshold];
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, OpenDialogsAfterARead,
    ::testing::Values(
        OpenDialogCase{"DefaultSource", ID_DEFAULT_SOURCE,
                       [](CSimDevice& device, CDialog& dialog) {
                           const bool aux = ShownSource(dialog) == "AUX";
                           SimBytes mode = device.Item(SYS_MODE);
                           mode.at(0) = aux ? 5 : 3;
                           device.SetItem(SYS_MODE, mode);
                           return std::string(aux ? "Player" : "AUX");
                       },
                       ShownSource},
        OpenDialogCase{"SystemLimiter", CMainFormControls::IDC_SYSTEM,
                       [](CSimDevice& device, CDialog& dialog) {
                           const int code = FirstThreshold(dialog).m_spin.GetValue() == 200 ? 250 : 200;
                           SimBytes image = device.Image(0);
                           PutInt16(image.data() + OutBlockOffset(0) + OutChannelBlock::LIMIT_THRESHOLD, code);
                           device.SetImage(0, image);
                           return std::to_string(code);
                       },
                       [](CDialog& dialog) { return std::to_string(FirstThreshold(dialog).m_spin.GetValue()); }}),
    casenames::CaseName());

} // namespace
