// A dialog open over the form while the device is read afresh, on the simulated device over the
// network (127.0.0.1): the input-mix panel is held still with the form through the read, so that
// an edit tried there is refused rather than overwritten by what the read brings; once the read is
// done the panel shows what the device holds, its focus where it was, and an edit made then
// reaches the device. Every other dialog that shows what the device holds, opened over the form,
// shows it again after a read as well, each as it is opened and with a value of its own changed on
// the device while it is open.

#include "app/DisplayDlg.h"
#include "app/MainFormControls.h"
#include "app/TRN470View.h"
#include "app/VersionDlg.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "pages/input/DefSourceDlg.h"
#include "pages/input/InputNoise.h"
#include "pages/input/MixInPutCom.h"
#include "pages/input/RouteMixCom.h"
#include "pages/output/CurSYSDlg.h"
#include "pages/output/JoDeSet_Dlg.h"
#include "pages/output/Level_Delay_Dlg.h"
#include "pages/output/OutputDlg.h"
#include "pages/output/PhaseSettingDlg.h"
#include "platform/Messages.h"
#include "platform/ui/Dialog.h"
#include "presets/ProgramDlg.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "tests/gui/FormOnSimDevice.h"
#include "res/MainMenus.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/MachinePresetHarness.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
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

    // The device is read afresh, not yet done: its values have not reached the model, and while
    // the device keeps its answers after the tag's the read cannot end.
    bool ReadUnderWay()
    {
        return Handshakes() == 2 && m_server.IsHolding() && OnlineFlag == 0 && Progress().IsWindowVisible();
    }
};

// The device holds another level than the panel shows when it hangs up and is read afresh; the
// level typed during the read goes nowhere. The device keeps its answers to the read from the tag's
// on until the level has been typed and what came of it seen, so that the read is still going
// however slowly a crowded machine gets there; the program waits for them as long.
TEST_F(DialogsDuringRead, MixPanelIsHeldThroughAFreshReadAndThenShowsTheDevice)
{
    m_adjustLimits = StretchReplyWaits;
    ASSERT_TRUE(Start(true));
    ASSERT_TRUE(WaitFor([this] { return IsOnline(); }));
    const int shownAtOpen = ModelMixLevel();
    const int deviceLevel = shownAtOpen == 37 ? 38 : 37;
    bool seen = false;
    bool readSeen = false;
    bool heldDuringRead = false;
    int modelAfterTyping = -1;
    bool typedDuringRead = false;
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
        m_server.HoldAfterTheNextTag();
        m_server.DropClient();
        readSeen = WaitFor([this] { return ReadUnderWay() || Handshakes() > 2 || !m_notices.empty(); }) && ReadUnderWay();
        heldDuringRead = !window->isEnabled() && !row.m_LevelEdit.GetSafeHwnd()->isEnabled();
        activate();
        Type(row, "77");
        modelAfterTyping = ModelMixLevel();
        typedDuringRead = ReadUnderWay();
        m_server.ReleaseHeld();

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
    ASSERT_TRUE(typedDuringRead) << "the read ended before the level was typed";
    EXPECT_EQ(modelAfterTyping, shownAtOpen) << "the level typed during the read was taken";
    ASSERT_TRUE(readDone);
    EXPECT_EQ(shownAfterRead, std::to_string(deviceLevel)) << "the panel shows what the device holds";
    EXPECT_EQ(deviceAfterRead, deviceLevel);
    EXPECT_TRUE(focusGivenBack);
    EXPECT_EQ(DeviceMixLevel(), 55) << "an edit after the read reaches the device";
    EXPECT_EQ(ModelMixLevel(), 55);
    EXPECT_EQ(m_notices, std::vector<std::string>{});
}

// A dialog opened over the form: how it is opened, what changes on the device (given what the
// dialog shows, and returning the text it must show once the device has been read afresh), and
// what it shows.
struct OpenDialogCase
{
    const char* name;
    std::function<void(CTRN470View& view, CKTV_Data& model)> m_open;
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
    c.m_open(*m_pView, m_document.Data());

    ASSERT_TRUE(seen);
    EXPECT_EQ(m_notices, std::vector<std::string>{});
    EXPECT_EQ(shown, expected);
}

// The view's command of a button or a menu entry.
std::function<void(CTRN470View&, CKTV_Data&)> Command(UINT nCommand)
{
    return [nCommand](CTRN470View& view, CKTV_Data&) { view.SendMessage(WM_COMMAND, nCommand, 0); };
}

// Output 1's 16-bit value at an offset of its block in the device's live set.
void SetDeviceOutputWord(CSimDevice& device, int nOffset, int nCode)
{
    SimBytes image = device.Image(0);
    PutInt16(image.data() + OutBlockOffset(0) + nOffset, nCode);
    device.SetImage(0, image);
}

std::string ShownSource(CDialog& dialog)
{
    return dynamic_cast<CDefSourceDlg&>(dialog).m_btnSource.GetWindowText();
}

CCurSYSDlg::NumPair& FirstThreshold(CDialog& dialog)
{
    return dynamic_cast<CCurSYSDlg&>(dialog).m_channels[0].m_fields[CCurSYSDlg::LimThreshold];
}

int ShownPhaseCode(CDialog& dialog)
{
    return dynamic_cast<CPhaseSettingDlg&>(dialog).m_spinPhase.GetValue();
}

// The channels the link editor shows in its group, in their order.
std::string ShownLinkGroup(CDialog& dialog)
{
    const CListCtrl& group = dynamic_cast<CJoDeSet_Dlg&>(dialog).m_listRelation;
    std::string names;
    for (int row = 0; row < group.GetItemCount(); ++row) {
        if (row)
            names += ' ';
        names += group.GetItemText(row, 1);
    }
    return names;
}

int ShownOutputLevel(CDialog& dialog)
{
    return dynamic_cast<CLevel_Delay_Dlg&>(dialog).m_strips[0].m_spin.GetValue();
}

int ShownNoiseLevel(CDialog& dialog)
{
    return dynamic_cast<CInputNoise&>(dialog).GetFieldValue(0);
}

std::string ShownFirstPresetName(CDialog& dialog)
{
    return dynamic_cast<CProgramDlg&>(dialog).m_Grid.GetItemText(1, 1);
}

std::string ShownDeviceLine(CDialog& dialog)
{
    return dynamic_cast<CVersionDlg&>(dialog).m_stDevice.GetWindowText();
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, OpenDialogsAfterARead,
    ::testing::Values(
        OpenDialogCase{"DefaultSource", Command(ID_DEFAULT_SOURCE),
                       [](CSimDevice& device, CDialog& dialog) {
                           const bool aux = ShownSource(dialog) == "AUX";
                           SimBytes mode = device.Item(SYS_MODE);
                           mode.at(0) = aux ? 5 : 3;
                           device.SetItem(SYS_MODE, mode);
                           return std::string(aux ? "Player" : "AUX");
                       },
                       ShownSource},
        OpenDialogCase{"SystemLimiter", Command(CMainFormControls::IDC_SYSTEM),
                       [](CSimDevice& device, CDialog& dialog) {
                           const int code = FirstThreshold(dialog).m_spin.GetValue() == 200 ? 250 : 200;
                           SetDeviceOutputWord(device, OutChannelBlock::LIMIT_THRESHOLD, code);
                           return std::to_string(code);
                       },
                       [](CDialog& dialog) { return std::to_string(FirstThreshold(dialog).m_spin.GetValue()); }},
        // The output page's phase dialog over output 1, as the page runs it.
        OpenDialogCase{"PhaseCode",
                       [](CTRN470View& view, CKTV_Data&) {
                           CurOutChannel = 0;
                           view.Form().m_OutputDlg.ShowPhaseDialog();
                       },
                       [](CSimDevice& device, CDialog& dialog) {
                           const int code = ShownPhaseCode(dialog) == 30 ? 40 : 30;
                           SetDeviceOutputWord(device, OutChannelBlock::LIMIT_ATTACK, code);
                           return std::to_string(code);
                       },
                       [](CDialog& dialog) { return std::to_string(ShownPhaseCode(dialog)); }},
        // Outputs 1 and 2 linked when the editor opens; a fresh read leaves every output alone.
        OpenDialogCase{"LinkGroupEditor",
                       [](CTRN470View& view, CKTV_Data&) {
                           LinkGroup[1] = 0;
                           view.Form().m_OutputDlg.RunLinkEditor(0, 0);
                       },
                       [](CSimDevice&, CDialog& dialog) {
                           EXPECT_EQ(ShownLinkGroup(dialog), "Channel1 Channel2");
                           return std::string("Channel1");
                       },
                       ShownLinkGroup},
        // The level and delay panel, which the program holds without opening it, run over the form.
        OpenDialogCase{"LevelPanel",
                       [](CTRN470View&, CKTV_Data& model) {
                           CLevel_Delay_Dlg panel;
                           panel.m_pData = &model;
                           panel.DoModal();
                       },
                       [](CSimDevice& device, CDialog& dialog) {
                           const int code = ShownOutputLevel(dialog) == 300 ? 320 : 300;
                           SetDeviceOutputWord(device, OutChannelBlock::GAIN, code);
                           return std::to_string(code);
                       },
                       [](CDialog& dialog) { return std::to_string(ShownOutputLevel(dialog)); }},
        OpenDialogCase{"AdvancedNoiseLevel", Command(ID_ADVANCED),
                       [](CSimDevice& device, CDialog& dialog) {
                           const int level = ShownNoiseLevel(dialog) == 30 ? 40 : 30;
                           SimBytes advanced = device.Item(SYS_ADVANCED);
                           advanced.at(3) = BYTE(level);
                           device.SetItem(SYS_ADVANCED, advanced);
                           return std::to_string(level);
                       },
                       [](CDialog& dialog) { return std::to_string(ShownNoiseLevel(dialog)); }},
        OpenDialogCase{"MachinePresetNames", Command(ID_MACHINE_PRESET_LOAD),
                       [](CSimDevice& device, CDialog& dialog) {
                           const std::string name = ShownFirstPresetName(dialog) == "Evening" ? "Morning" : "Evening";
                           SimBytes image = device.Image(1);
                           std::fill_n(image.begin(), CSimDevice::NameBytes, 0);
                           std::copy(name.begin(), name.end(), image.begin());
                           device.SetImage(1, image);
                           return name;
                       },
                       ShownFirstPresetName},
        OpenDialogCase{"DeviceVersion", Command(ID_ABOUT),
                       [](CSimDevice& device, CDialog& dialog) {
                           const bool newer = ShownDeviceLine(dialog).ends_with("2.17");
                           const std::string tag = newer ? "MPQX-HV2.18" : "MPQX-HV2.17";
                           device.SetTag(tag);
                           return "Device version " + tag;
                       },
                       ShownDeviceLine}),
    casenames::CaseName());

} // namespace
