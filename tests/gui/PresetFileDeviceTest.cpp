// A stored preset file loaded on the main view while the simulated device is connected, from its
// menu command to the device: the file (tests/gui/fixtures/DoubledRoles.qxhs) holds two roles
// twice; the view repairs them, the device ends up with the repaired roles, the file's blocks and
// the file's title as the live preset's name, and the form shows it all.

#include "app/TRN470View.h"
#include "controls/FileDialogST.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "protocol/FrameFormat.h"
#include "res/MainMenus.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/PrivateStateHome.h"
#include "tests/gui/ViewOnRig.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The fixture's roles (outputs 1..12) and what the view leaves of them: output 2 held output 1's
// front-left tweeter and output 10 output 3's front-left midrange.
const SimBytes RepairedFirstItem = {1, 0, 2, 8, 3, 9, 13, 16};
const SimBytes RepairedSecondItem = {14, 0, 22, 23, 0, 0, 0, 0};

int FixtureGain(int channel)
{
    return 450 + 10 * channel;
}

constexpr const char* FixturePath = QT_TESTCASE_SOURCEDIR "/tests/gui/fixtures/DoubledRoles.qxhs";

class PresetFileDevice : public ::testing::Test, protected CSimRig
{
protected:
    void SetUp() override
    {
        UiChinese = 0;
        ASSERT_TRUE(Serve());
        m_oldBox = SetMessageBoxHandler([this](const std::string& text, UINT, int) {
            m_notices.push_back(text);
            return IDOK;
        });
        m_oldFileHook = CFileDialogST::SetFileHook([](const CFileDialogST&, std::vector<std::string>& chosen) {
            chosen.emplace_back(FixturePath);
            return IDOK;
        });
        // The device holds the program's own set, with every role once.
        HoldProgramsSet(m_model);
        m_device.SetItem(SYS_SPEAKER_ROLES_1, {1, 7, 2, 8, 3, 9, 13, 16});
        m_device.SetItem(SYS_SPEAKER_ROLES_2, {14, 17, 22, 23, 0, 0, 0, 0});
    }

    void TearDown() override
    {
        if (m_pView)
            m_pView->Shutdown();
        m_pView.reset();
        CFileDialogST::SetFileHook(m_oldFileHook);
        SetMessageBoxHandler(m_oldBox);
    }

    CTRN470View& StartView() { return StartViewOnRig(m_pView, *this, m_document, false); }

    bool DeviceHoldsTheFile() const
    {
        const SimBytes live = m_device.Image(0);
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            if (GetInt16(live.data() + OutBlockOffset(ch) + OutChannelBlock::GAIN) != FixtureGain(ch))
                return false;
        return m_device.Item(SYS_SPEAKER_ROLES_1) == RepairedFirstItem &&
               m_device.Item(SYS_SPEAKER_ROLES_2) == RepairedSecondItem &&
               std::string(reinterpret_cast<const char*>(live.data()), 13) == std::string("DoubledRoles\0", 13);
    }

    // The records of cut transfers the view keeps, in a state folder of the test's own, so that no
    // test leaves the next one's view (the same unit in every test) a cut to undo and tell.
    CPrivateStateHome m_stateHome;
    // The document and its model, which the view shows.
    CTRN470Doc m_document;
    CKTV_Data& m_model = m_document.Data();
    std::unique_ptr<CTRN470View> m_pView;
    std::vector<std::string> m_notices;
    MessageBoxHandler m_oldBox;
    CFileDialogST::FileHook m_oldFileHook;
};

TEST_F(PresetFileDevice, FileWithDoubledRolesReachesTheDeviceRepaired)
{
    PlugUsb();
    CTRN470View& view = StartView();
    ASSERT_TRUE(WaitFor([] { return OnlineFlag == 1; }));
    ASSERT_TRUE(WaitFor([&] { return TransferActive == 0 && view.Link().m_KTVCommand.GetCount() == 0; }));
    LinkGroup[4] = 3;

    view.SendMessage(WM_COMMAND, ID_LOAD_PRESET_FILE, 0);
    ASSERT_TRUE(WaitFor([this] { return DeviceHoldsTheFile(); }))
        << "roles " << int(m_device.Item(SYS_SPEAKER_ROLES_1)[1]) << " " << int(m_device.Item(SYS_SPEAKER_ROLES_2)[1]);
    EXPECT_EQ(m_notices, std::vector<std::string>{});
    // The device has it all: the worker ends, so nothing it posts meets the view while the view is
    // taken down.
    view.Link().StopIoThread(FALSE);

    EXPECT_EQ(view.Form().m_OutRouteDlg[0].GetRoleText(), "FL-Tweeter");
    EXPECT_EQ(view.Form().m_OutRouteDlg[1].GetRoleText(), "NULL");
    EXPECT_EQ(view.Form().m_OutRouteDlg[9].GetRoleText(), "NULL");
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        EXPECT_EQ(view.Form().m_OutRouteDlg[ch].m_nLastGain, FixtureGain(ch)) << ch;
        EXPECT_EQ(LinkGroup[ch], ch) << "every output alone";
    }
    EXPECT_EQ(view.Form().m_btnPresetName.GetWindowText(), "DoubledRoles") << "the title, not the name in the file";
    EXPECT_EQ(view.Form().m_btnPresetName.GetCheck(), 1);
}

} // namespace
