// The firmware update through the program's own dialog against the simulated device, over the fake
// HID backend and over TCP on 127.0.0.1, with the real view, worker and poller: the device takes
// both images byte for byte, the bar reaches its end, the device restarts and the program connects
// again, and About shows the version the new firmware reports. The faults end in their notices,
// leave a dialog that closes, and a program that connects again. No real HID device is opened.

#include "app/FirmwareUpdater.h"
#include "app/ProgramSettings.h"
#include "app/TRN470View.h"
#include "app/UpgradeDlg.h"
#include "app/VersionDlg.h"
#include "controls/FileDialogST.h"
#include "link/FirmwareTransfer.h"
#include "link/ProgressSink.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "platform/ui/Menu.h"
#include "res/MainMenus.h"
#include "protocol/FirmwareFile.h"
#include "tests/core/CaseNames.h"
#include "tests/core/WaitFor.h"
#include "tests/devicesim/SimFirmwareFile.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/PrivateStateHome.h"
#include "tests/gui/ViewOnRig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// A whole update under a sanitizer on a busy machine; a passing test never waits it out.
constexpr int UpdateWaitMs = 120000;
constexpr int RestartDownMs = 80;
constexpr char NewTag[] = "MPQX-HV1.07";

// "WDSP", the DSP image, the unused byte, "WMCU" and an MCU image of 4 + 700 bytes.
Bytes BothSections()
{
    return simfirmware::BothSections(704);
}

class CUpdateTestView : public CTRN470View
{
public:
    using CTRN470View::CTRN470View;
    // The worker may be posting to this view as a test ends, and a post is a call through the
    // view's table of virtual functions, which the program's own view rewrites as its part goes:
    // the worker ends while this view is still whole.
    ~CUpdateTestView() override { Link().StopIoThread(FALSE); }

    void InjectDeviceChange(const char* action, const std::string& path)
    {
        Link().DeviceMonitor().Deliver(action, path.c_str());
        PostMessage(WM_DEVICECHANGE, std::string(action) == "add" ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE);
    }
};

enum class Link
{
    Usb,
    Net,
};

class FirmwareUpdateDialogTest : public ::testing::Test, protected CSimRig
{
protected:
    void SetUp() override
    {
        UiChinese = 0;
        ASSERT_TRUE(Serve());
        m_oldBox = SetMessageBoxHandler([this](const std::string& text, UINT type, int) {
            m_notices.push_back(text);
            if (type == MB_YESNO && m_onQuestion)
                m_onQuestion();
            return type == MB_YESNO ? m_nAnswer : IDOK;
        });
        m_oldMenu = CMenu::SetTrackHook([this](CMenu& menu, QPoint) {
            ++m_nMenus;
            const UINT wanted = m_link == Link::Usb ? CUpgradeDlg::ID_USB : CUpgradeDlg::ID_NETWORK;
            for (int i = 0; i < menu.GetMenuItemCount(); ++i)
                if (menu.GetMenuItemID(i) == wanted)
                    return wanted;
            return menu.GetMenuItemCount() > 0 ? menu.GetMenuItemID(0) : 0u;
        });
        m_device.SetTagAfterUpdate(NewTag);
        RestartOnUpdate(RestartDownMs);
        m_path = QDir::temp().filePath(QStringLiteral("vyj-firmware-test-%1.bin").arg(QCoreApplication::applicationPid())).toStdString();
        WriteFile(BothSections());
    }

    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        // A worker waiting to reopen a device a test kept away is let go before it is stopped.
        LetBack();
        if (m_pView)
            m_pView->Shutdown();
        m_pView.reset();
        CMenu::SetTrackHook(m_oldMenu);
        SetMessageBoxHandler(m_oldBox);
        std::remove(m_path.c_str());
    }

    void WriteFile(const Bytes& bytes)
    {
        m_file = bytes;
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // The program connected to the device over the link, as at start-up.
    CUpdateTestView& StartOnline(Link link)
    {
        m_link = link;
        if (link == Link::Usb)
            PlugUsb();
        StartViewOnRig<CUpdateTestView>(m_pView, *this, m_document, link == Link::Net,
                                        [this](CUpdateTestView& view) { view.Firmware().SetLimits(m_limits); });
        EXPECT_TRUE(WaitOnline());
        FirmwareFilePath = m_path;
        return *m_pView;
    }

    bool WaitOnline(int waitMs = WaitLimitMs) { return PumpUntil([] { return OnlineFlag == 1; }, waitMs); }

    // Runs the update dialog; the test drives the live dialog in place of the user.
    void RunDialog(const std::function<void(CUpgradeDlg&)>& drive)
    {
        CDialog::SetModalHook([&](CDialog& dialog) {
            if (auto* update = dynamic_cast<CUpgradeDlg*>(&dialog)) {
                drive(*update);
                EXPECT_TRUE(update->IsEnded()) << "the dialog closes";
            }
            return IDCANCEL;
        });
        m_pView->SendMessage(WM_COMMAND, ID_FIRMWARE_UPDATE, 0);
        CDialog::SetModalHook(nullptr);
    }

    bool Noticed(const std::string& text) const
    {
        return std::find(m_notices.begin(), m_notices.end(), text) != m_notices.end();
    }

    bool WaitForNotice(const std::string& text, int waitMs = UpdateWaitMs)
    {
        return PumpUntil([&] { return Noticed(text); }, waitMs);
    }

    // The About box's device line.
    std::string AboutDeviceLine()
    {
        std::string line;
        CDialog::SetModalHook([&](CDialog& dialog) {
            if (auto* about = dynamic_cast<CVersionDlg*>(&dialog))
                line = about->m_stDevice.GetWindowText();
            return IDOK;
        });
        m_pView->SendMessage(WM_COMMAND, ID_ABOUT, 0);
        CDialog::SetModalHook(nullptr);
        return line;
    }

    // The program connects again once the device is back from its restarts: on the USB node's
    // arrival, or by the connect menu's network entry.
    bool ConnectsAgain(int restarts = 0)
    {
        if (!WaitFor([&] { return Restarts() >= restarts; }))
            return false;
        if (m_link == Link::Usb) {
            if (!WaitFor([this] { return !m_backend.Enumerate().empty(); }))
                return false;
            m_pView->InjectDeviceChange("add", HidPath);
        } else {
            m_pView->Connections().OnLinkCommand(CConnectionManager::ConnectNetworkId);
        }
        return WaitOnline(UpdateWaitMs);
    }

    // The records of cut transfers the view keeps, in a state folder of the test's own, so that no
    // test leaves the next one's view (the same unit in every test) a cut to undo and tell.
    CPrivateStateHome m_stateHome;
    // The document and its model, which the view shows.
    CTRN470Doc m_document;
    CKTV_Data& m_model = m_document.Data();
    std::unique_ptr<CUpdateTestView> m_pView;
    FirmwareLimits m_limits = CSimRig::QuickUpdateLimits();
    std::vector<std::string> m_notices;
    int m_nAnswer = IDYES;
    // Run while a question waits for its answer.
    std::function<void()> m_onQuestion;
    int m_nMenus = 0;
    Link m_link = Link::Usb;
    Bytes m_file;
    std::string m_path;
    MessageBoxHandler m_oldBox;
    CMenu::TrackHook m_oldMenu;
};

class FirmwareUpdateOverLinkTest : public FirmwareUpdateDialogTest, public ::testing::WithParamInterface<Link>
{
};

TEST_P(FirmwareUpdateOverLinkTest, UpdatesRestartsAndShowsTheNewVersion)
{
    CUpdateTestView& view = StartOnline(GetParam());
    EXPECT_EQ(AboutDeviceLine(), "Device version MPQX-HV1.00");
    CFirmwareFile parsed;
    ASSERT_EQ(parsed.Parse(m_file), CFirmwareFile::Result::Loaded);
    RunDialog([&](CUpgradeDlg& dialog) {
        EXPECT_EQ(dialog.m_editPath.GetWindowText(), m_path);
        dialog.OnUpdateButton();
        EXPECT_EQ(UpdateInProgress, 1) << "the link for the update opened at once";
        ASSERT_TRUE(WaitForNotice("Update successfully"));
        EXPECT_EQ(dialog.m_progress.GetUpperLimit(), parsed.ProgressMax());
        EXPECT_TRUE(WaitFor([&] { return dialog.m_progress.GetPos() == parsed.ProgressMax(); }))
            << "the bar reaches 100 %";
        EXPECT_TRUE(WaitFor([&] { return dialog.m_stStatus.GetWindowText() == "Update successfully"; }));
        EXPECT_EQ(UpdateInProgress, 0);
        dialog.OnQuit();
    });
    EXPECT_FALSE(Noticed("The firmware update failed"));
    ASSERT_TRUE(m_device.WaitForUpdatesApplied(1, UpdateWaitMs));
    EXPECT_EQ(m_device.UpdatesApplied(), 1);
    const Bytes dsp = m_device.ReceivedDsp();
    ASSERT_GE(dsp.size(), parsed.DspImage().size());
    EXPECT_TRUE(std::equal(parsed.DspImage().begin(), parsed.DspImage().end(), dsp.begin()));
    const Bytes mcu = m_device.ReceivedMcu();
    ASSERT_GE(mcu.size(), parsed.McuImage().size());
    EXPECT_TRUE(std::equal(parsed.McuImage().begin(), parsed.McuImage().end(), mcu.begin()));
    EXPECT_EQ(m_device.ReceivedChecksum(), parsed.McuChecksum());

    ASSERT_TRUE(ConnectsAgain(2)) << "back from the loader, then from the new firmware's start";
    EXPECT_EQ(AboutDeviceLine(), std::string("Device version ") + NewTag);
    EXPECT_EQ(view.Link().m_bConnected, 1);
}

INSTANTIATE_TEST_SUITE_P(Links, FirmwareUpdateOverLinkTest, ::testing::Values(Link::Usb, Link::Net),
                         [](const auto& info) { return info.param == Link::Usb ? "Usb" : "Net"; });

// A fault during the update: the lost link's notices, the failure in the status line, a dialog
// that closes without asking, and a program that connects again.
struct FaultCase
{
    const char* name;
    Link link;
    std::function<void(FirmwareUpdateDialogTest&)> arrange;
};

class FirmwareFaultTest : public FirmwareUpdateDialogTest, public ::testing::WithParamInterface<FaultCase>
{
public:
    CSimDevice& Device() { return m_device; }
    FirmwareLimits& Limits() { return m_limits; }
    void StayAway() { RestartOnUpdate(RestartDownMs, false); }
};

TEST_P(FirmwareFaultTest, EndsWithTheNoticeAndConnectsAgain)
{
    GetParam().arrange(*this);
    StartOnline(GetParam().link);
    RunDialog([&](CUpgradeDlg& dialog) {
        dialog.OnUpdateButton();
        ASSERT_TRUE(WaitForNotice("The firmware update failed"));
        EXPECT_TRUE(WaitFor([&] { return dialog.m_stStatus.GetWindowText() == "The firmware update failed"; }));
        EXPECT_EQ(UpdateInProgress, 0);
        dialog.OnQuit();
    });
    EXPECT_EQ(m_device.UpdatesApplied(), 0);
    EXPECT_FALSE(Noticed("Update successfully"));
    if (GetParam().link == Link::Usb && m_backend.Enumerate().empty())
        ReplugUsb();
    Device().Silence(0);
    ASSERT_TRUE(ConnectsAgain());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FirmwareFaultTest,
    ::testing::Values(
        FaultCase{"UsbRecordRefused", Link::Usb, [](FirmwareUpdateDialogTest& t) {
                      static_cast<FirmwareFaultTest&>(t).Device().RefuseStep(CSimDevice::StepDspData, 1);
                  }},
        FaultCase{"NetRecordRefusedTwice", Link::Net, [](FirmwareUpdateDialogTest& t) {
                      auto& test = static_cast<FirmwareFaultTest&>(t);
                      test.Device().RefuseStep(CSimDevice::StepDspData, 2);
                      test.Limits().m_nNetDspDataMs = 300;
                  }},
        FaultCase{"UsbSilentInTheErase", Link::Usb, [](FirmwareUpdateDialogTest& t) {
                      auto& test = static_cast<FirmwareFaultTest&>(t);
                      test.Device().SilenceFromStep(CSimDevice::StepErase);
                      test.Limits().m_nUsbEraseMs = 400;
                  }},
        FaultCase{"UsbGoneInTheRestart", Link::Usb, [](FirmwareUpdateDialogTest& t) {
                      static_cast<FirmwareFaultTest&>(t).StayAway();
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The device's network end going away in the update while the device still answers a ping: the
// refused reconnects use up the frame's attempts, the link is shown lost with the failure's
// warning and status line, and the program connects again once the device serves again. The
// wait ends on the warning or on more connects than the attempts allow, not on a time.
struct NetDropCase
{
    const char* name;
    int step;
    int nth;
    CSimDevice::NetworkDrop how;
    int sends;
};
using casenames::PrintTo;

constexpr CSimDevice::NetworkDrop Closed = CSimDevice::NetworkDrop::Close;
constexpr CSimDevice::NetworkDrop Reset = CSimDevice::NetworkDrop::Reset;

class FirmwareNetDropTest : public FirmwareUpdateDialogTest, public ::testing::WithParamInterface<NetDropCase>
{
};

TEST_P(FirmwareNetDropTest, FailsWithinTheAttemptsAndConnectsAgain)
{
    const NetDropCase& c = GetParam();
    m_device.DropNetworkAtStep(c.step, c.nth, c.how);
    StartOnline(Link::Net);
    RunDialog([&](CUpgradeDlg& dialog) {
        dialog.OnUpdateButton();
        ASSERT_TRUE(PumpUntil([this] { return m_server.ListenerCloseCount() > 0; }, UpdateWaitMs));
        const std::size_t pingsAtDrop = m_ping.Calls().size();
        const auto connects = [&] { return int(m_ping.Calls().size() - pingsAtDrop); };
        ASSERT_TRUE(PumpUntil([&] { return Noticed("The firmware update failed") || connects() > c.sends; },
                              UpdateWaitMs));
        EXPECT_LE(connects(), c.sends) << "one connect at most for each send";
        ASSERT_TRUE(Noticed("The firmware update failed"));
        EXPECT_TRUE(WaitFor([&] { return dialog.m_stStatus.GetWindowText() == "The firmware update failed"; }));
        EXPECT_EQ(UpdateInProgress, 0);
        EXPECT_EQ(m_pView->Link().m_bConnected, 0) << "the link is shown lost";
        dialog.OnQuit();
    });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(LastUpdateStep, c.step);
    EXPECT_EQ(m_device.UpdatesApplied(), 0);
    EXPECT_FALSE(Noticed("Update successfully"));
    m_device.Silence(0);
    m_server.Stop();
    ASSERT_TRUE(Serve());
    ASSERT_TRUE(ConnectsAgain());
}

INSTANTIATE_TEST_SUITE_P(Steps, FirmwareNetDropTest,
                         ::testing::Values(NetDropCase{"ClosedInTheErase", CSimDevice::StepErase, 1, Closed, EraseSendLimit},
                                           NetDropCase{"ResetInProgramming", CSimDevice::StepDspData, 3, Reset, UpdateSendLimit}),
                         casenames::CaseName());

// Leaving a running update asks first: No leaves it running, Yes ends it with the warning. The
// device falls silent in the erase, which the update waits out for longer than the test could
// take, so that it is still running at both answers.
TEST_F(FirmwareUpdateDialogTest, QuittingARunningUpdateAsksFirst)
{
    m_device.SilenceFromStep(CSimDevice::StepErase);
    m_limits.m_nUsbEraseMs = UpdateWaitMs;
    StartOnline(Link::Usb);
    RunDialog([&](CUpgradeDlg& dialog) {
        dialog.OnUpdateButton();
        ASSERT_TRUE(WaitFor([] { return LastUpdateStep == 0x3A; }));
        m_nAnswer = IDNO;
        dialog.OnQuit();
        EXPECT_FALSE(dialog.IsEnded());
        EXPECT_EQ(UpdateInProgress, 1);
        EXPECT_EQ(m_pView->Link().m_bConnected, 1);
        m_nAnswer = IDYES;
        dialog.SendMessage(WM_CLOSE);
        EXPECT_TRUE(WaitFor([&] { return dialog.IsEnded(); })) << "the close box asks as the quit button does";
        EXPECT_EQ(UpdateInProgress, 0);
        EXPECT_EQ(m_pView->Link().m_bConnected, 0);
    });
    const std::string question = "Update is not completed, will be forced to exit the damaged equipment, whether to exit?";
    EXPECT_EQ(std::count(m_notices.begin(), m_notices.end(), question), 2);
    EXPECT_TRUE(Noticed("The firmware update failed!"));
    m_device.Silence(0);
    ASSERT_TRUE(ConnectsAgain());
}

// An update that ends while the question to leave it waits is not reported as failed by the Yes.
TEST_F(FirmwareUpdateDialogTest, UpdateEndingWhileTheQuestionWaitsIsNoFailure)
{
    StartOnline(Link::Usb);
    m_onQuestion = [this] { EXPECT_TRUE(WaitForNotice("Update successfully")); };
    RunDialog([&](CUpgradeDlg& dialog) {
        dialog.OnUpdateButton();
        ASSERT_EQ(UpdateInProgress, 1);
        dialog.OnQuit();
    });
    EXPECT_FALSE(Noticed("The firmware update failed!"));
    EXPECT_EQ(m_device.UpdatesApplied(), 1);
}

// The device dropping off USB as it restarts into its loader after HEXApply is the update's to
// handle: the view only marks the device closed, and the update reopens it and goes on. The device
// is kept away until the view has heard of the removal, however slowly the machine runs.
TEST_F(FirmwareUpdateDialogTest, RemovalAfterHexApplyIsLeftToTheUpdate)
{
    HoldAwayAfter(CSimDevice::Restart::IntoLoader);
    StartOnline(Link::Usb);
    RunDialog([&](CUpgradeDlg& dialog) {
        dialog.OnUpdateButton();
        ASSERT_TRUE(WaitFor([&] { return LastUpdateStep == 0x36 && m_backend.Enumerate().empty(); }));
        m_pView->InjectDeviceChange("remove", HidPath);
        ASSERT_TRUE(WaitFor([] { return UsbOpen == 0; }));
        EXPECT_EQ(UpdateInProgress, 1);
        LetBack();
        ASSERT_TRUE(WaitForNotice("Update successfully"));
        dialog.OnQuit();
    });
    EXPECT_FALSE(Noticed("The firmware update failed"));
    EXPECT_EQ(m_device.UpdatesApplied(), 1);
}

// The device drops off USB as soon as it has answered HEXApply (into its loader) or HEXEnd (into
// the new firmware), and the worker reads that answer late, as on a busy machine: its read is held
// until the node has gone, and in some cases the view hears of the removal before the read is let
// go. The device back from its restart answers the step: the update ends with its success, and
// the program connects again. The wait ends on the success or on the failure's notice.
struct LateAnswerCase
{
    const char* name;
    CSimDevice::Restart restart;
    bool removalFirst;
};

class FirmwareLateAnswerTest : public FirmwareUpdateDialogTest, public ::testing::WithParamInterface<LateAnswerCase>
{
};

TEST_P(FirmwareLateAnswerTest, DeviceBackFromItsRestartEndsTheUpdateWithItsSuccess)
{
    const LateAnswerCase& c = GetParam();
    std::function<void()> whileGone;
    if (c.removalFirst)
        whileGone = [this] {
            m_pView->InjectDeviceChange("remove", HidPath);
            EXPECT_TRUE(WaitFor([] { return UsbOpen == 0; }, WaitLimitMs)) << "the view heard of the removal";
        };
    ReadLateAt(c.restart, whileGone);
    StartOnline(Link::Usb);
    RunDialog([&](CUpgradeDlg& dialog) {
        dialog.OnUpdateButton();
        ASSERT_TRUE(PumpUntil(
            [this] {
                return Noticed("Update successfully") || Noticed("The firmware update failed!") ||
                       Noticed("The firmware update failed");
            },
            UpdateWaitMs));
        EXPECT_TRUE(Noticed("Update successfully"));
        EXPECT_EQ(UpdateInProgress, 0);
        dialog.OnQuit();
    });
    EXPECT_EQ(LateReads(), 1) << "the answer went with the node before the worker read it";
    EXPECT_FALSE(Noticed("The firmware update failed!"));
    EXPECT_FALSE(Noticed("The firmware update failed"));
    EXPECT_EQ(m_device.UpdatesApplied(), 1);
    ASSERT_TRUE(ConnectsAgain(2));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FirmwareLateAnswerTest,
    ::testing::Values(LateAnswerCase{"Apply", CSimDevice::Restart::IntoLoader, false},
                      LateAnswerCase{"End", CSimDevice::Restart::IntoFirmware, false},
                      LateAnswerCase{"ApplyRemovalHeardFirst", CSimDevice::Restart::IntoLoader, true},
                      LateAnswerCase{"EndRemovalHeardFirst", CSimDevice::Restart::IntoFirmware, true}),
    casenames::CaseName());

// A device that cannot be opened at once is tried again every 500 ms: the status line says so,
// the update button does nothing meanwhile, and the update runs once the device is back.
TEST_F(FirmwareUpdateDialogTest, PollerReconnectsToADeviceThatComesBack)
{
    StartOnline(Link::Usb);
    RunDialog([&](CUpgradeDlg& dialog) {
        m_pView->Connections().CloseLinkNow();
        m_backend.Unplug(HidPath);
        dialog.UpdateViaUsb(HidPath);
        EXPECT_EQ(UpdatePollActive, 1);
        ASSERT_TRUE(WaitFor([&] { return dialog.m_stStatus.GetWindowText() == "Connected Usb"; }));
        dialog.OnUpdateButton();
        EXPECT_EQ(m_nMenus, 0) << "the update button does nothing while polling";
        ReplugUsb();
        ASSERT_TRUE(WaitForNotice("Update successfully"));
        EXPECT_EQ(UpdatePollActive, 0);
        EXPECT_LT(dialog.Poller().Ticks(), CUpData_Thread::QuietAttempts);
        dialog.OnQuit();
    });
    EXPECT_EQ(m_device.UpdatesApplied(), 1);
    ASSERT_TRUE(ConnectsAgain(2));
}

// No device back by the last attempt: the notices of the lost link and the failure in the line.
TEST_F(FirmwareUpdateDialogTest, PollerGivesUpAfterItsLastAttempt)
{
    StartOnline(Link::Usb);
    RunDialog([&](CUpgradeDlg& dialog) {
        m_pView->Connections().CloseLinkNow();
        m_backend.Unplug(HidPath);
        dialog.UpdateViaUsb(HidPath);
        ASSERT_TRUE(WaitForNotice("The firmware update failed!"));
        // The notice comes from within the last attempt; the poller counts the attempt, and then
        // hands its result to the dialog, after it returned.
        EXPECT_TRUE(WaitFor([] { return UpdatePollActive == 0; })) << "the last attempt's result reached the dialog";
        EXPECT_EQ(dialog.Poller().Ticks(), CUpData_Thread::QuietAttempts + 1);
        EXPECT_TRUE(WaitFor([&] { return dialog.m_stStatus.GetWindowText() == "The firmware update failed"; }));
        EXPECT_EQ(UpdateInProgress, 0);
        dialog.OnQuit();
    });
    EXPECT_EQ(m_device.PreambleReports(), 0) << "nothing of the update was sent";
    ReplugUsb();
    ASSERT_TRUE(ConnectsAgain());
}

// The file choice takes a name ending in "bin" as it stands and remembers its folder; the same name
// in capitals is shown but not taken.
TEST_F(FirmwareUpdateDialogTest, BrowseTakesOnlyTheBinExtension)
{
    StartOnline(Link::Usb);
    std::string chosen;
    const CFileDialogST::FileHook oldHook = CFileDialogST::SetFileHook([&](const CFileDialogST&, std::vector<std::string>& paths) {
        paths = {chosen};
        return IDOK;
    });
    RunDialog([&](CUpgradeDlg& dialog) {
        chosen = "/updates/NEW.BIN";
        dialog.OnBrowse();
        EXPECT_EQ(dialog.m_editPath.GetWindowText(), chosen);
        EXPECT_NE(m_pView->Settings().m_szLastFolder[CProgramSettings::SlotFirmware], "/updates");
        chosen = "/updates/new.bin";
        dialog.OnBrowse();
        EXPECT_EQ(dialog.m_editPath.GetWindowText(), chosen);
        EXPECT_EQ(m_pView->Settings().m_szLastFolder[CProgramSettings::SlotFirmware], "/updates");
        dialog.OnQuit();
    });
    CFileDialogST::SetFileHook(oldHook);
    EXPECT_EQ(FirmwareFilePath, "/updates/new.bin");
}

// Browse opens in the remembered folder, or the home folder when that is gone, and leaves the
// name field empty.
TEST_F(FirmwareUpdateDialogTest, BrowseOpensInTheRememberedFolderWithAnEmptyName)
{
    StartOnline(Link::Usb);
    const QTemporaryDir remembered;
    ASSERT_TRUE(remembered.isValid());
    std::vector<std::pair<std::string, std::string>> starts;
    const CFileDialogST::FileHook oldHook = CFileDialogST::SetFileHook([&](const CFileDialogST& dialog, std::vector<std::string>&) {
        starts.emplace_back(dialog.GetStartFolder(), dialog.GetStartName());
        return IDCANCEL;
    });
    std::string& folder = m_pView->Settings().m_szLastFolder[CProgramSettings::SlotFirmware];
    RunDialog([&](CUpgradeDlg& dialog) {
        for (const std::string& last : {remembered.path().toStdString(), std::string("home/Documents")}) {
            folder = last;
            dialog.OnBrowse();
        }
        dialog.OnQuit();
    });
    CFileDialogST::SetFileHook(oldHook);
    const std::vector<std::pair<std::string, std::string>> expected{{remembered.path().toStdString(), ""},
                                                                    {QDir::homePath().toStdString(), ""}};
    EXPECT_EQ(starts, expected);
}

using casenames::PrintTo;

// A refused file sends nothing and leaves the program connected as it was: the notice names the
// file ("{name}" stands for the test's own file) and says why.
struct RefusedFileCase
{
    const char* name;
    Link link;
    std::function<void(FirmwareUpdateDialogTest&)> arrange;
    const char* notice;
};

class FirmwareRefusedFileTest : public FirmwareUpdateDialogTest, public ::testing::WithParamInterface<RefusedFileCase>
{
public:
    void Write(const Bytes& bytes) { WriteFile(bytes); }
    void MakePipe()
    {
        std::remove(m_path.c_str());
        ASSERT_EQ(::mkfifo(m_path.c_str(), 0600), 0);
    }
    // The test's file moved to a name of the test's choosing, in the same folder.
    void Rename(const std::string& name)
    {
        const std::string path = QFileInfo(QString::fromStdString(m_path)).absolutePath().toStdString() + "/" + name;
        ASSERT_EQ(std::rename(m_path.c_str(), path.c_str()), 0);
        m_path = path;
        FirmwareFilePath = path;
    }
    // The notice expected, with the test's file named.
    std::string Expected(const char* notice) const
    {
        std::string text = notice;
        const std::size_t at = text.find("{name}");
        if (at != std::string::npos)
            text.replace(at, 6, QFileInfo(QString::fromStdString(m_path)).fileName().toStdString());
        return text;
    }
};

TEST_P(FirmwareRefusedFileTest, SendsNothingAndKeepsTheLink)
{
    const RefusedFileCase& c = GetParam();
    StartOnline(c.link);
    c.arrange(*this);
    RunDialog([&](CUpgradeDlg& dialog) {
        dialog.OnUpdateButton();
        EXPECT_EQ(m_pView->Link().m_bConnected, 1) << "the link was never touched";
        dialog.OnQuit();
    });
    ASSERT_FALSE(m_notices.empty());
    EXPECT_EQ(m_notices.back(), Expected(c.notice));
    EXPECT_EQ(UpdateInProgress, 0);
    EXPECT_EQ(m_device.PreambleReports(), 0);
    EXPECT_EQ(m_nMenus, 0) << "no link was offered";
    EXPECT_EQ(m_pView->Link().m_bConnected, 1);
    EXPECT_EQ(OnlineFlag, 1);
}

FirmwareRefusedFileTest& Refused(FirmwareUpdateDialogTest& t)
{
    return static_cast<FirmwareRefusedFileTest&>(t);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FirmwareRefusedFileTest,
    ::testing::Values(
        RefusedFileCase{"McuTooShort", Link::Usb,
                        [](FirmwareUpdateDialogTest& t) { Refused(t).Write(Bytes{'W', 'M', 'C', 'U', 1, 2}); },
                        "Update file error!\n{name}: The MCU section is too short."},
        RefusedFileCase{"TextFileOverUsb", Link::Usb,
                        [](FirmwareUpdateDialogTest& t) { Refused(t).Write(Bytes{'h', 'e', 'l', 'l', 'o', '\n'}); },
                        "Update file error!\n{name}: The file has no WDSP or WMCU section."},
        RefusedFileCase{"TextFileOverNet", Link::Net,
                        [](FirmwareUpdateDialogTest& t) { Refused(t).Write(Bytes{'h', 'e', 'l', 'l', 'o', '\n'}); },
                        "Update file error!\n{name}: The file has no WDSP or WMCU section."},
        RefusedFileCase{"TextFileInChinese", Link::Usb,
                        [](FirmwareUpdateDialogTest& t) {
                            UiChinese = 1;
                            Refused(t).Write(Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
                        },
                        "更新文件错误!\n{name}: 文件中没有 WDSP 或 WMCU 段。"},
        RefusedFileCase{"DspCutShort", Link::Net,
                        [](FirmwareUpdateDialogTest& t) {
                            Bytes file = simfirmware::BothSections(704);
                            file.resize(0x20000);
                            Refused(t).Write(file);
                        },
                        "Update file error!\n{name}: The WDSP section is cut short: the file is incomplete."},
        RefusedFileCase{"Pipe", Link::Usb, [](FirmwareUpdateDialogTest& t) { Refused(t).MakePipe(); },
                        "Update file error!\n{name}: The file cannot be read: not a regular file."},
        RefusedFileCase{"LongNameShortened", Link::Usb,
                        [](FirmwareUpdateDialogTest& t) {
                            Refused(t).Write(Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
                            Refused(t).Rename("W58T firmware, spring 2026 release for the dealers.bin");
                        },
                        "Update file error!\nW58T firmware, s\u2026 the dealers.bin: The file has no WDSP or WMCU section."},
        RefusedFileCase{"NoFileNamed", Link::Usb, [](FirmwareUpdateDialogTest&) { FirmwareFilePath.clear(); },
                        "Update file error!\nThe file cannot be read: the file or its folder does not exist."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
