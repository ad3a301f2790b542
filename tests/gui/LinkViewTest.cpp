// The main view's link against the simulated device, with the real view and the real worker: the
// start-up connect over the fake HID backend and over TCP on 127.0.0.1 (through the watchdog's
// announcement), the handshake, the tag and the whole-set read with the progress bar advancing;
// a wrong tag; whole-set writes and the stored presets; the faults that end a link, each with its
// notice once; the connect button's choice of link; and a device read again after a factory reset
// or a restart with other values. No real HID device is ever opened.

#include "app/TRN470View.h"
#include "controls/FileDialogST.h"
#include "link/ProgressSink.h"
#include "link/StatusTextSink.h"
#include "model/DataDefine.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/PendingFlags.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "platform/ui/Dialog.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "res/MainMenus.h"
#include "tests/core/CaseNames.h"
#include "tests/devicesim/SimRig.h"
#include "tests/doubles/HidFakeDevice.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/PostedSettle.h"
#include "tests/gui/PrivateStateHome.h"
#include "tests/gui/ViewOnRig.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;

// The transfer dialog's bar as the engine moves it.
class CRecordingBar : public CProgressSink
{
public:
    int GetPos() const override { return m_nPos; }
    void SetPos(int pos) override
    {
        std::lock_guard lock(m_mutex);
        m_nPos = pos;
        m_positions.push_back(pos);
    }
    int GetRangeUpper() const override { return m_nUpper; }
    void SetRange(int, int upper) override { m_nUpper = upper; }
    std::vector<int> Positions() const
    {
        std::lock_guard lock(m_mutex);
        return m_positions;
    }

private:
    mutable std::mutex m_mutex;
    std::atomic<int> m_nPos{0};
    std::atomic<int> m_nUpper{0};
    std::vector<int> m_positions;
};

// The real view with the form's hooks recorded, and device changes handed in as the monitor
// would hand them.
class CLinkTestView : public CTRN470View
{
public:
    using CTRN470View::CTRN470View;

    void InjectDeviceChange(const char* action, const std::string& path)
    {
        Link().DeviceMonitor().Deliver(action, path.c_str());
        PostMessage(WM_DEVICECHANGE, std::string(action) == "add" ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE);
    }

    std::vector<int> m_progressModes;
    int m_nProgressHidden = 0;
    std::vector<std::string> m_linkStates;
    int m_nMenus = 0;
    int m_nRefreshes = 0;

protected:
    void ShowTransferProgress(int mode) override { m_progressModes.push_back(mode); }
    void HideTransferProgress() override { ++m_nProgressHidden; }
    void ShowLinkState(const char* text, BOOL) override { m_linkStates.push_back(text); }
    UINT TrackConnectionMenu(int, int) override
    {
        ++m_nMenus;
        return 0;
    }
    void RefreshAfterLiveRead() override { ++m_nRefreshes; }
};

SimBytes Range(const BYTE* image, int at, int len)
{
    return SimBytes(image + at, image + at + len);
}

// The music and output blocks of an image: what a whole-set transfer moves.
SimBytes BlocksOf(const BYTE* image)
{
    SimBytes blocks = Range(image, CSimDevice::MusicBlockAt, CSimDevice::MusicChannels * CSimDevice::MusicBlockBytes);
    const SimBytes outputs =
        Range(image, CSimDevice::OutputBlockAt, CSimDevice::OutputChannels * CSimDevice::OutputBlockBytes);
    blocks.insert(blocks.end(), outputs.begin(), outputs.end());
    return blocks;
}

SimBytes LiveBlocks()
{
    std::lock_guard lock(DataLock);
    return BlocksOf(ParamImage);
}

int OutputGain(int channel)
{
    return 400 + channel;
}

class LinkViewTest : public ::testing::Test, protected CSimRig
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
        // The device's live set differs from the program's defaults in every output's gain.
        SimBytes image = m_device.Image(0);
        for (int i = 0; i < CSimDevice::OutputChannels; ++i) {
            const int at = CSimDevice::OutputBlockAt + i * CSimDevice::OutputBlockBytes + OutChannelBlock::GAIN;
            image[at] = BYTE(OutputGain(i) & 0xFF);
            image[at + 1] = BYTE(OutputGain(i) >> 8);
        }
        m_device.SetImage(0, image);
        // It holds every role once, so nothing is its to repair. Its first item holds the roles
        // the program knew for outputs 9 to 12: judged beside those, it would look doubled.
        m_device.SetItem(SYS_SPEAKER_ROLES_1, {14, 17, 22, 23, 1, 7, 2, 8});
        m_device.SetItem(SYS_SPEAKER_ROLES_2, {13, 16, 3, 9, 0, 0, 0, 0});
    }

    void TearDown() override
    {
        if (m_pView)
            m_pView->Shutdown();
        m_pView.reset();
        {
            std::lock_guard lock(DataLock);
            ProgressBarPtr = nullptr;
        }
        SetMessageBoxHandler(m_oldBox);
    }

    // The view as the program makes it, with short time limits a test may change; its start-up
    // timer connects.
    CLinkTestView& StartView(bool pingAnswers, const std::function<void(DeviceIoLimits&)>& change = {})
    {
        StartViewOnRig<CLinkTestView>(m_pView, *this, m_document, pingAnswers, [&](CLinkTestView& view) {
            if (change) {
                DeviceIoLimits limits = QuickLimits();
                change(limits);
                view.Link().SetIoLimits(limits);
            }
        });
        // The form points the engine at its progress window's bar; the tests read a recording one.
        {
            std::lock_guard lock(DataLock);
            ProgressBarPtr = &m_bar;
        }
        return *m_pView;
    }

    bool WaitOnline() { return WaitFor([] { return OnlineFlag == 1; }); }
    bool WaitClosed()
    {
        return WaitFor([this] {
            return InterfaceType == 0 && !m_pView->Link().m_bConnected && !m_pView->Link().HasIoThread();
        });
    }

    // The opening dialogue in order: handshake, tag, six names, the system items and the mode,
    // then the four music and twelve output blocks of the live set.
    void ExpectOpeningDialogue() const
    {
        const std::vector<CSimFrame> frames = DialogueFrames();
        ASSERT_GE(frames.size(), 31u);
        std::vector<std::pair<int, int>> expected = {{TYPE_SYSTEM, SYS_HANDSHAKE}, {TYPE_SYSTEM, SYS_DEVICE_TAG}};
        for (int n = 1; n <= 6; ++n)
            expected.push_back({TYPE_SYSTEM, SYS_NAME});
        for (int item : {SYS_NAME, SYS_CUR_PRESET, SYS_SOURCE, SYS_ADVANCED, SYS_SPEAKER_ROLES_1,
                         SYS_SPEAKER_ROLES_2, SYS_MODE})
            expected.push_back({TYPE_SYSTEM, item});
        for (int i = 0; i < 4; ++i)
            expected.push_back({TYPE_MUSIC, i});
        for (int i = 0; i < 12; ++i)
            expected.push_back({TYPE_OUTPUT, i});
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(frames[k].m_byCmd, SIM_READ) << k;
            EXPECT_EQ(frames[k].m_byType, expected[k].first) << k;
            EXPECT_EQ(frames[k].m_byItem, expected[k].second) << k;
        }
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(frames[1 + n].m_byPreset, n);
        for (size_t k = 15; k < 31; ++k)
            EXPECT_EQ(frames[k].m_byParam, PARAM_WHOLE_BLOCK) << k;
    }

    // The read is complete: the live image and the model hold the device's live set.
    void ExpectDevicesSetRead()
    {
        EXPECT_EQ(LiveBlocks(), BlocksOf(m_device.Image(0).data()));
        for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
            EXPECT_EQ(m_model.GetOutData(i)->GetGain(), OutputGain(i)) << i;
    }

    CRecordingBar m_bar;
    // The records of cut transfers the view keeps, in a state folder of the test's own: the
    // simulated device is the same unit in every test, and a test that ends while a transfer's end
    // is still on its way must not leave the next test's view a cut to undo and tell.
    CPrivateStateHome m_stateHome;
    // The document and its model, which the view shows.
    CTRN470Doc m_document;
    CKTV_Data& m_model = m_document.Data();
    std::vector<std::string> m_notices;
    MessageBoxHandler m_oldBox;
    std::unique_ptr<CLinkTestView> m_pView;
};

// --- start-up and the whole-set read --------------------------------------------------------------

struct StartCase
{
    const char* name;
    bool usb;
};

class LinkViewStartTest : public LinkViewTest, public ::testing::WithParamInterface<StartCase>
{
};

// USB is taken when the device is plugged in; otherwise the watchdog's announcement opens the
// network link, with nothing set by hand between the announcement and the connect.
TEST_P(LinkViewStartTest, StartUpConnectsIdentifiesAndReadsTheWholeSet)
{
    const SimBytes deviceBefore = m_device.Image(0);
    if (GetParam().usb)
        PlugUsb();
    CLinkTestView& view = StartView(!GetParam().usb);
    ASSERT_TRUE(WaitOnline()) << m_device.FrameCount() << " frames";

    EXPECT_EQ(InterfaceType, GetParam().usb ? 1 : 2);
    ExpectOpeningDialogue();
    ExpectDevicesSetRead();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(DeviceTagBytes), 11), "MPQX-HV1.00");
    EXPECT_TRUE(m_notices.empty());
    EXPECT_EQ(view.m_progressModes, std::vector<int>{0});
    EXPECT_EQ(m_bar.GetRangeUpper(), 28);
    const std::vector<int> positions = m_bar.Positions();
    ASSERT_FALSE(positions.empty());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.back(), 28);
    EXPECT_GT(positions.size(), 20u);
    EXPECT_EQ(view.m_linkStates.front(), "Connected device");
    EXPECT_EQ(view.m_nRefreshes, 1);
    EXPECT_TRUE(WaitFor([] { return TransferActive == 0; }));
    // Each role item's arrival sends the live preset's name back as it came, after anything it
    // repaired; once both names are in, nothing else has been written, and the device's live set
    // stays as it was.
    const auto nameWrites = [this] {
        return CountFrames([](const CSimFrame& f) { return f.m_byCmd == SIM_WRITE && f.m_byItem == SYS_NAME; });
    };
    ASSERT_TRUE(WaitFor([&] { return nameWrites() == 2u; }));
    for (const CSimFrame& f : m_device.Frames()) {
        if (f.m_byCmd != SIM_WRITE)
            continue;
        EXPECT_EQ(f.m_byType, TYPE_SYSTEM);
        EXPECT_EQ(f.m_byItem, SYS_NAME);
        EXPECT_EQ(f.m_byPreset, 0);
    }
    EXPECT_EQ(m_device.Image(0), deviceBefore) << "nothing the device holds changes after a read";
    if (!GetParam().usb) {
        EXPECT_GE(m_server.AcceptCount(), 1);
        EXPECT_LE(std::size_t(m_server.AcceptCount()), 1 + LateReplies())
            << "reopened only for a reply late enough to be taken for lost";
    }
}

INSTANTIATE_TEST_SUITE_P(Links, LinkViewStartTest,
                         ::testing::Values(StartCase{"Usb", true}, StartCase{"Network", false}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// Only the first six characters count; a difference in any of them closes the link silently
// before a single block is read.
TEST_F(LinkViewTest, WrongTagClosesTheLinkBeforeAnyBlockIsRead)
{
    m_device.SetTag("MPQX-JV1.00");
    PlugUsb();
    CLinkTestView& view = StartView(false);
    ASSERT_TRUE(WaitFor([] {
        std::lock_guard lock(DataLock);
        return DeviceTagBytes[0] == ' ';
    }));
    // Closed, the worker has ended: what it posted before it went is all handled once the posts
    // have settled.
    ASSERT_TRUE(WaitClosed());
    ASSERT_TRUE(CPostedSettle::Wait());
    EXPECT_EQ(DialogueFrames().size(), 2u);
    EXPECT_EQ(BlockReads(), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(DeviceTagBytes), DEVICE_TAG_LEN), std::string(12, ' '));
    EXPECT_EQ(view.Link().m_KTVCommand.GetCount(), 0);
    EXPECT_TRUE(m_notices.empty());
    EXPECT_EQ(view.m_nMenus, 0);
    EXPECT_EQ(OnlineFlag, 0);
}

TEST_F(LinkViewTest, TagWithAnotherVersionIsAccepted)
{
    m_device.SetTag("MPQX-HV2.17");
    PlugUsb();
    StartView(false);
    ASSERT_TRUE(WaitOnline());
    EXPECT_EQ(BlockReads(), 16u);
}

// --- whole-set writes and the stored presets ----------------------------------------------------

TEST_F(LinkViewTest, WholeSetWritesAndPresetRecallLandByteForByte)
{
    PlugUsb();
    CLinkTestView& view = StartView(false);
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitFor([] { return TransferActive == 0; }));

    // A changed model goes into the device's live set.
    m_model.GetOutData(3)->SetGain(222);
    {
        std::lock_guard lock(DataLock);
        m_model.WriteToImage();
    }
    view.Transfers().SendAllToDevice(0, FALSE);
    ASSERT_TRUE(WaitFor([&] { return TransferActive == 0 && view.Link().m_KTVCommand.GetCount() == 0; }));
    EXPECT_EQ(BlocksOf(m_device.Image(0).data()), LiveBlocks());
    EXPECT_EQ(m_bar.GetRangeUpper(), 16);

    // Stored as machine preset 3, blocks from the live image.
    view.Transfers().SendAllToDevice(3, TRUE);
    ASSERT_TRUE(WaitFor([&] { return TransferActive == 0 && view.Link().m_KTVCommand.GetCount() == 0; }));
    EXPECT_EQ(BlocksOf(m_device.Image(3).data()), LiveBlocks());
    EXPECT_EQ(cur_password_data[0], 3);
    EXPECT_EQ(m_bar.GetRangeUpper(), 18);

    // Recalling preset 2 makes the device's preset 2 the live set here too. It holds values the
    // program takes as they are (its own set, one gain changed), so nothing it reads is repaired
    // and written back while the test compares.
    SimBytes preset2;
    {
        std::lock_guard lock(DataLock);
        preset2.assign(ParamImage, ParamImage + CSimDevice::ImageBytes);
    }
    preset2[CSimDevice::OutputBlockAt + OutChannelBlock::GAIN] = 77;
    preset2[CSimDevice::OutputBlockAt + OutChannelBlock::GAIN + 1] = 0;
    m_device.SetImage(2, preset2);
    view.Transfers().ReadPresetFromDevice(2);
    // The read is over when the view has taken it in, which is after the queue has emptied.
    ASSERT_TRUE(WaitFor([&] {
        return OnlineFlag == 1 && LastReadPresetNo == 2 && view.Link().m_KTVCommand.GetCount() == 0;
    }));
    EXPECT_EQ(LiveBlocks(), BlocksOf(preset2.data()));
    EXPECT_EQ(m_model.GetOutData(0)->GetGain(), 77);
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(LinkViewTest, AllPresetsWriteLandsInEveryStoredPreset)
{
    PlugUsb();
    CLinkTestView& view = StartView(false);
    ASSERT_TRUE(WaitOnline());
    {
        std::lock_guard lock(DataLock);
        for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
            for (int k = 0; k < PARAM_IMAGE_SIZE; ++k)
                MachinePresets[n - 1][k] = BYTE(n * 31 + k % 200);
    }
    view.Transfers().SendAllPresetsToDevice();
    ASSERT_TRUE(WaitFor([&] { return view.Link().m_KTVCommand.GetCount() == 0; }));
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
        EXPECT_EQ(BlocksOf(m_device.Image(n).data()), BlocksOf(MachinePresets[n - 1])) << n;
    EXPECT_EQ(BlocksOf(m_device.Image(0).data()), LiveBlocks());
    EXPECT_EQ(m_bar.GetRangeUpper(), 118);
}

// Saving all presets from the device first reads the six stored presets into MachinePresets,
// once the user has chosen the file; a cancelled choice reads nothing.
TEST_F(LinkViewTest, AllPresetsReadFillsEveryStoredPresetOnceAFileIsChosen)
{
    PlugUsb();
    CLinkTestView& view = StartView(false);
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitFor([] { return TransferActive == 0; }));
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n) {
        SimBytes image = m_device.Image(n);
        for (int k = CSimDevice::MusicBlockAt; k < int(image.size()); ++k)
            image[k] = BYTE(n * 17 + k % 190);
        m_device.SetImage(n, image);
    }
    const std::size_t readsBefore = BlockReads();

    const CFileDialogST::FileHook saved =
        CFileDialogST::SetFileHook([](const CFileDialogST&, std::vector<std::string>&) { return IDCANCEL; });
    // Anything queued goes out before the polls that follow: two more frames, and a read queued
    // by the cancelled choice would have been the second.
    const std::size_t framesBefore = m_device.FrameCount();
    EXPECT_FALSE(view.Transfers().ReadAllPresetsFromDevice());
    ASSERT_TRUE(CPostedSettle::Wait());
    ASSERT_TRUE(WaitFor([&] { return m_device.FrameCount() >= framesBefore + 2; }));
    EXPECT_EQ(BlockReads(), readsBefore) << "a cancelled choice reads nothing";

    // The name is chosen without its file type, which the choice appends.
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string chosenPath = folder.filePath("all-presets").toStdString();
    CFileDialogST::SetFileHook([&](const CFileDialogST& dialog, std::vector<std::string>& chosen) {
        EXPECT_FALSE(dialog.IsOpenDialog());
        chosen.push_back(chosenPath);
        return IDOK;
    });
    EXPECT_TRUE(view.Transfers().ReadAllPresetsFromDevice());
    CFileDialogST::SetFileHook(saved);
    EXPECT_EQ(AllPresetsFilePath, chosenPath + ".qxha");
    EXPECT_EQ(m_bar.GetRangeUpper(), 96);
    // The bar's end is announced when the last request goes out, before its answer is in: only
    // the file says the read-back is over.
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(QString::fromStdString(AllPresetsFilePath)); }));
    EXPECT_EQ(TransferActive, 0);
    EXPECT_EQ(BlockReads() - readsBefore, 96u);
    {
        std::lock_guard lock(DataLock);
        for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
            EXPECT_EQ(BlocksOf(MachinePresets[n - 1]), BlocksOf(m_device.Image(n).data())) << n;
    }

    // The read-back ends in the all-presets file: read into cleared images, it gives back what the
    // device holds in the blocks it carries. The worker ends first: no reply touches the images
    // meanwhile, and nothing it posts meets the view while the view is taken down.
    view.Link().StopIoThread(FALSE);
    {
        std::lock_guard lock(DataLock);
        std::memset(MachinePresets, 0, sizeof MachinePresets);
    }
    ASSERT_EQ(view.JsonFile().ReadCompleteFile(AllPresetsFilePath), 1);
    std::vector<SimBytes> loaded;
    {
        std::lock_guard lock(DataLock);
        for (const auto& image : MachinePresets)
            loaded.emplace_back(image, image + PARAM_IMAGE_SIZE);
    }
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n) {
        const SimBytes device = m_device.Image(n);
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            EXPECT_EQ(Range(loaded[n - 1].data(), OutBlockOffset(ch), OutChannelBlock::SIZE),
                      Range(device.data(), OutBlockOffset(ch), OutChannelBlock::SIZE))
                << n << " " << ch;
        for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i)
            EXPECT_EQ(Range(loaded[n - 1].data(), MusicBlockOffset(i), 112), Range(device.data(), MusicBlockOffset(i), 112))
                << n << " " << i;
    }
}

// --- faults -----------------------------------------------------------------------------------

struct FaultCase
{
    const char* name;
    bool usb;
    // The frames the device answers as usual before the fault begins. Unless it comes in the
    // middle of the read (below), the fault is brought on before the view's start-up timer
    // connects, so that it begins there however slowly the test runs.
    int afterFrames;
    std::function<void(LinkViewTest&, CLinkTestView&)> fault;
    const char* notice;
    // Brings the fault on in the middle of the whole-set read instead, while the device holds
    // back its reply to one block read.
    bool midRead = false;
};

// The block read whose reply the device holds back in a fault brought on mid-read.
constexpr int HeldOutput = 2;

class LinkViewFaultTest : public LinkViewTest, public ::testing::WithParamInterface<FaultCase>
{
protected:
    // The device got the held read and answers nothing more: the set is read up to that block,
    // the rest of the read is still queued, and the link is not yet online.
    void ExpectReadHeld(CLinkTestView& view)
    {
        const auto heldRead = [](const CSimFrame& f) {
            return f.m_byCmd == SIM_READ && f.m_byType == TYPE_OUTPUT && f.m_byItem == HeldOutput;
        };
        ASSERT_TRUE(WaitFor([&] { return CountFrames(heldRead) == 1; })) << "the held read never came";
        EXPECT_EQ(BlockReads(), std::size_t(MUSIC_CHANNEL_COUNT + HeldOutput + 1));
        EXPECT_GE(view.Link().m_KTVCommand.GetCount(), OUT_CHANNEL_COUNT - HeldOutput) << "the held read and those after it";
        EXPECT_LT(m_bar.GetPos(), m_bar.GetRangeUpper());
        EXPECT_EQ(OnlineFlag, 0);
    }

public:
    CSimDevice& Device() { return m_device; }
    CSimTcpServer& Server() { return m_server; }
    CHidFakeBackend& Backend() { return m_backend; }
};

// Each fault ends the link with its notice once and the worker stopped; the partly read set is
// not the device's (not online, nothing written back), and the next connection reads it all.
TEST_P(LinkViewFaultTest, FaultEndsTheLinkOnceAndTheNextConnectionReadsEverything)
{
    const FaultCase& c = GetParam();
    if (c.usb)
        PlugUsb();
    else
        m_device.Silence(0);
    if (c.midRead)
        m_device.SilenceFromRead(TYPE_OUTPUT, HeldOutput);
    m_device.FaultsAfter(c.afterFrames);
    CLinkTestView& view = c.midRead ? StartView(!c.usb, StretchReplyWaits) : StartView(!c.usb);
    if (c.midRead) {
        ASSERT_NO_FATAL_FAILURE(ExpectReadHeld(view));
    }
    c.fault(*this, view);
    ASSERT_TRUE(WaitFor([&] { return !m_notices.empty(); }));
    // Closed, the worker has ended: everything it posted is handled once the posts have settled.
    ASSERT_TRUE(WaitClosed());
    ASSERT_TRUE(CPostedSettle::Wait());
    EXPECT_EQ(m_notices, std::vector<std::string>{c.notice});
    EXPECT_EQ(OnlineFlag, 0);
    EXPECT_EQ(Writes(), 0u);
    EXPECT_FALSE(view.Link().HasIoThread());
    EXPECT_EQ(view.m_linkStates.back(), "Not connected devices");

    // The device comes back well: everything is read again.
    m_device.Silence(0);
    m_device.Refuse(0);
    m_device.AnswerEmpty(0);
    if (c.usb) {
        if (!m_hid->IsPlugged())
            ReplugUsb();
        m_device.ClearFrames();
        view.Connections().OnConnectUsbCommand();
    } else {
        m_server.Stop();
        ASSERT_TRUE(Serve());
        m_device.ClearFrames();
        view.Link().m_netSocket.m_bReachable = 1;
        view.Connections().OnConnectNetworkCommand();
    }
    ASSERT_TRUE(WaitOnline());
    EXPECT_EQ(BlockReads(), 16u);
    ExpectDevicesSetRead();
    EXPECT_EQ(m_notices.size(), 1u);
}

const char UsbFailure[] = "Connection failure!";
const char FirmwareNotice[] = "Please Update the Firmware!";

INSTANTIATE_TEST_SUITE_P(
    Faults, LinkViewFaultTest,
    ::testing::Values(
        FaultCase{"SilentUsbDevice", true, 3,
                  [](LinkViewTest& t, CLinkTestView&) {
                      static_cast<LinkViewFaultTest&>(t).Device().Silence(CSimDevice::Always);
                  },
                  UsbFailure},
        FaultCase{"RefusingNetworkDevice", false, 3,
                  [](LinkViewTest& t, CLinkTestView&) {
                      static_cast<LinkViewFaultTest&>(t).Device().Refuse(CSimDevice::Always);
                  },
                  UsbFailure},
        FaultCase{"NetworkDroppedMidRead", false, 0,
                  [](LinkViewTest& t, CLinkTestView&) { static_cast<LinkViewFaultTest&>(t).Server().Stop(); },
                  UsbFailure, true},
        FaultCase{"OpenUsbDeviceRemoved", true, 0,
                  [](LinkViewTest& t, CLinkTestView& view) {
                      static_cast<LinkViewFaultTest&>(t).Backend().Unplug(CSimRig::HidPath);
                      view.InjectDeviceChange("remove", CSimRig::HidPath);
                  },
                  UsbFailure, true},
        FaultCase{"DeviceAsksForFirmware", true, 3,
                  [](LinkViewTest& t, CLinkTestView&) {
                      static_cast<LinkViewFaultTest&>(t).Device().AnswerEmpty(CSimDevice::Always);
                  },
                  FirmwareNotice}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// A device node that is not the device is never opened; the device arriving is opened at once.
TEST_F(LinkViewTest, OnlyTheDeviceIsOpenedOnArrival)
{
    auto other = std::make_shared<CHidFakeDevice>("/dev/hidraw3", UsbVendorId, UsbProductId, 0x0100);
    CLinkTestView& view = StartView(false);
    // The start-up connect runs now, finding nothing, rather than whenever its timer comes.
    view.KillTimer(CTRN470View::AutoConnectTimerId);
    view.SendMessage(WM_AUTO_CONNECT);
    m_backend.Plug(other);
    view.InjectDeviceChange("add", "/dev/hidraw3");
    ASSERT_TRUE(CPostedSettle::Wait());
    EXPECT_FALSE(other->IsOpen());
    EXPECT_EQ(InterfaceType, 0);

    PlugUsb();
    view.InjectDeviceChange("add", HidPath);
    ASSERT_TRUE(WaitOnline());
    EXPECT_EQ(CurrentHidPath, HidPath);
    EXPECT_FALSE(other->IsOpen());
}

// A device the user may not open is named in a notice that points at the udev rule.
TEST_F(LinkViewTest, DeviceWithoutPermissionGivesTheRuleNotice)
{
    m_hid->FailOpens(EACCES);
    PlugUsb();
    StartView(false);
    ASSERT_TRUE(WaitFor([&] { return !m_notices.empty(); }));
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_NE(m_notices[0].find(UdevRuleName), std::string::npos) << m_notices[0];
    EXPECT_EQ(InterfaceType, 0);
}

// A link lost during a firmware update says so first, in the notice and in the update dialog; a
// loss reported after the link was closed already does nothing.
TEST_F(LinkViewTest, LinkLostDuringAnUpdateSaysTheUpdateFailedAndLateReportsDoNothing)
{
    class CTip : public CStatusTextSink
    {
    public:
        void SetText(const std::string& text) override { m_texts.push_back(text); }
        std::vector<std::string> m_texts;
    } tip;
    PlugUsb();
    CLinkTestView& view = StartView(false);
    ASSERT_TRUE(WaitOnline());
    {
        std::lock_guard lock(DataLock);
        m_pCurHexUpTip = &tip;
    }
    UpdateInProgress = 1;
    view.SendMessage(WM_DEVICE_DISCONNECTED);
    {
        std::lock_guard lock(DataLock);
        m_pCurHexUpTip = nullptr;
    }
    EXPECT_EQ(m_notices, (std::vector<std::string>{"The firmware update failed", "Connection failure!"}));
    EXPECT_EQ(tip.m_texts, std::vector<std::string>{"The firmware update failed"});
    EXPECT_EQ(UpdateInProgress, 0);
    EXPECT_EQ(InterfaceType, 0);
    EXPECT_EQ(OnlineFlag, 0);

    view.SendMessage(WM_DEVICE_DISCONNECTED);
    view.SendMessage(WM_READ_LIVE_DONE);
    EXPECT_EQ(m_notices.size(), 2u);
    EXPECT_EQ(OnlineFlag, 0);
}

// --- the connect button ---------------------------------------------------------------------------

struct ButtonCase
{
    const char* name;
    int usbDevices;
    int reachable;
    bool menu;
    int interfaceAfter;
    const char* notice; // null: none
};

class LinkViewButtonTest : public LinkViewTest, public ::testing::WithParamInterface<ButtonCase>
{
};

TEST_P(LinkViewButtonTest, FreeUsbPathsAndReachabilityChooseTheAction)
{
    const ButtonCase& c = GetParam();
    std::vector<std::shared_ptr<CHidFakeDevice>> extra;
    CLinkTestView& view = StartView(true);
    // The start-up connect runs now, with nothing plugged, rather than whenever a crowded machine
    // gets to its timer: after the devices below are plugged it would open one itself.
    view.KillTimer(CTRN470View::AutoConnectTimerId);
    view.SendMessage(WM_AUTO_CONNECT);
    view.Link().m_netSocket.StopWatchdog(FALSE);
    for (int i = 0; i < c.usbDevices; ++i) {
        if (i == 0) {
            PlugUsb();
        } else {
            extra.push_back(std::make_shared<CHidFakeDevice>("/dev/hidraw" + std::to_string(10 + i)));
            m_backend.Plug(extra.back());
        }
    }
    view.Link().m_netSocket.m_bReachable = c.reachable;

    view.SendMessage(WM_COMMAND, CConnectionManager::ConnectButtonId, 0);
    ASSERT_TRUE(CPostedSettle::Wait());
    EXPECT_EQ(UsbChoicePaths.size(), size_t(c.usbDevices));
    EXPECT_EQ(view.m_nMenus, c.menu ? 1 : 0);
    EXPECT_EQ(InterfaceType, c.interfaceAfter);
    if (c.notice) {
        EXPECT_EQ(m_notices, std::vector<std::string>{c.notice});
    } else {
        EXPECT_TRUE(m_notices.empty());
    }
    // An entry the menu did not offer opens nothing.
    view.SendMessage(WM_COMMAND, CConnectionManager::UsbChoiceFirstId + 5, 0);
    EXPECT_EQ(InterfaceType, c.interfaceAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkViewButtonTest,
    ::testing::Values(ButtonCase{"OneUsbReachable", 1, 1, true, 0, nullptr},
                      ButtonCase{"TwoUsbReachable", 2, 1, true, 0, nullptr},
                      ButtonCase{"OneUsbUnreachable", 1, 0, false, 1, nullptr},
                      ButtonCase{"TwoUsbUnreachable", 2, 0, true, 0, nullptr},
                      ButtonCase{"NoUsbReachable", 0, 1, false, 2, nullptr},
                      ButtonCase{"NothingToOpen", 0, 0, false, 0, "No connection can be opened"}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

// Pressing the button while connected closes the link after the pause, without a notice, and the
// window keeps handling events meanwhile: the handler only tells the worker to stop, and returns
// without joining it, however long a crowded machine keeps the worker from waking.
TEST_F(LinkViewTest, ButtonWhileConnectedClosesAfterThePauseWithoutBlocking)
{
    PlugUsb();
    CLinkTestView& view = StartView(false);
    ASSERT_TRUE(WaitOnline());
    view.SendMessage(WM_COMMAND, CConnectionManager::ConnectButtonId, 0);
    EXPECT_EQ(InterfaceType, 1) << "closed only after the pause";
    EXPECT_TRUE(view.Link().IsIoEventSet(IO_EVENT_QUIT)) << "the worker is told to stop at once";
    EXPECT_TRUE(view.Link().HasIoThread()) << "the window thread did not join the worker";
    EXPECT_FALSE(view.Link().m_bConnected) << "nothing the worker still posts is taken for the open link";
    ASSERT_TRUE(WaitClosed());
    EXPECT_TRUE(m_notices.empty());
    EXPECT_FALSE(m_hid->IsOpen());
}

// --- the device read again ------------------------------------------------------------------------

// What happens to the device while the program is online with it: a factory reset from the
// settings menu, with the device restarting (it hangs up on the network) or keeping the link; or
// a restart with another live set, as of a device changed elsewhere.
enum class DeviceEvent
{
    FactoryReset,
    RestartWithOtherSet,
};

struct ReadAgainCase
{
    const char* name;
    bool usb;
    DeviceEvent event;
    bool restarts;
};

class LinkViewReadAgainTest : public LinkViewTest, public ::testing::WithParamInterface<ReadAgainCase>
{
protected:
    static constexpr int EditedChannel = 2;
    static constexpr int EditedGain = 455;
    static constexpr int LaterChannel = 3;
    static constexpr int LaterGain = 433;

    static int GainIn(const SimBytes& block)
    {
        return block[OutChannelBlock::GAIN] | block[OutChannelBlock::GAIN + 1] << 8;
    }
    static void SetGainIn(SimBytes& image, int channel, int gain)
    {
        const std::size_t at = std::size_t(OutBlockOffset(channel) + OutChannelBlock::GAIN);
        image[at] = BYTE(gain & 0xFF);
        image[at + 1] = BYTE(gain >> 8);
    }
    static SimBytes OutputBlockOf(const SimBytes& image, int channel)
    {
        const auto at = image.begin() + OutBlockOffset(channel);
        return SimBytes(at, at + OutChannelBlock::SIZE);
    }
    int DeviceGain(int channel) const { return GainIn(m_device.Block(0, TYPE_OUTPUT, channel)); }

    // The device's live set carrying the data lock, as the program first reads it.
    void LockDevice()
    {
        SimBytes image = m_device.Image(0);
        image[std::size_t(OutBlockOffset(0) + OutChannelBlock::LOCK_MARKER)] = OutChannelBlock::LOCK_MARKER_SET;
        std::fill_n(image.begin() + OutBlockOffset(0) + OutChannelBlock::PASSWORD, OutChannelBlock::PASSWORD_LEN, '7');
        m_device.SetImage(0, image);
    }

    // Another live set: every byte of the blocks moved on, and no lock.
    SimBytes OtherSet() const
    {
        SimBytes image = m_device.Image(0);
        for (int at = CSimDevice::MusicBlockAt; at < CSimDevice::OutputBlockAt + CSimDevice::OutputChannels * CSimDevice::OutputBlockBytes; ++at)
            image[std::size_t(at)] = BYTE(image[std::size_t(at)] + 3);
        image[std::size_t(OutBlockOffset(0) + OutChannelBlock::LOCK_MARKER)] = 0;
        return image;
    }

    // The factory reset as the user confirms it.
    void ConfirmFactoryReset(CLinkTestView& view)
    {
        const CDialog::ModalHook old = CDialog::SetModalHook([](CDialog&) { return IDOK; });
        view.SendMessage(WM_COMMAND, ID_FACTORY_RESET, 0);
        CDialog::SetModalHook(old);
    }

    // The set the device holds after the event, with what tells it from the program's.
    SimBytes Happen(CLinkTestView& view, DeviceEvent event)
    {
        if (event == DeviceEvent::FactoryReset) {
            ConfirmFactoryReset(view);
            return CSimDevice().Image(0);
        }
        const SimBytes other = OtherSet();
        m_device.RestartWith(other);
        return other;
    }
};

// The user's edit reaches the device; then the device changes under the program. The program
// reads it again from the handshake on, the state field saying the link was lost meanwhile, and
// shows what the device holds: its gains, its lock, its blocks; nothing the program held before is
// written back, and a later edit writes the device's own neighbours of the value with it.
TEST_P(LinkViewReadAgainTest, ScreenShowsWhatTheDeviceHoldsAndNothingStaleIsWritten)
{
    const ReadAgainCase& c = GetParam();
    LockDevice();
    if (c.restarts)
        RestartOnUpdate(50);
    if (c.usb)
        PlugUsb();
    CLinkTestView& view = StartView(!c.usb);
    ASSERT_TRUE(WaitOnline());
    ASSERT_EQ(DataLocked, 1);
    m_model.GetOutData(EditedChannel)->SetGain(EditedGain);
    ASSERT_TRUE(WaitFor([&] { return DeviceGain(EditedChannel) == EditedGain; }));
    ASSERT_TRUE(WaitFor([&] { return view.Link().m_KTVCommand.GetCount() == 0 && TransferActive == 0; }));
    const int opened = m_server.AcceptCount();
    const int reopened = view.Link().Reopens();

    const SimBytes held = Happen(view, c.event);
    ASSERT_NE(GainIn(OutputBlockOf(held, EditedChannel)), EditedGain);
    // A device that restarts is read again once the link is back; the read done, the program is
    // online again and the worker goes on.
    ASSERT_TRUE(WaitFor([&] {
        return (!c.restarts || view.Link().Reopens() > reopened) && !view.Link().IsHeld() && OnlineFlag == 1 &&
               view.m_nRefreshes >= 2;
    })) << m_device.FrameCount() << " frames";

    EXPECT_NE(std::find(view.m_linkStates.begin(), view.m_linkStates.end(), "Link lost, reading"), view.m_linkStates.end());
    EXPECT_EQ(view.m_linkStates.back(), "Connected device");
    EXPECT_EQ(DataLocked, 0) << "the device no longer carries the lock";
    EXPECT_EQ(InterfaceType, c.usb ? 1 : 2);
    if (c.restarts) {
        EXPECT_GT(m_server.AcceptCount(), opened) << "the device hung up and was reached again";
    }
    // The factory set holds crossovers out of range, which the program keeps in range on its side;
    // the other set holds nothing it changes, so there every block is the device's.
    if (c.event == DeviceEvent::RestartWithOtherSet) {
        EXPECT_TRUE(WaitFor([this] { return LiveBlocks() == BlocksOf(m_device.Image(0).data()); }));
    }
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        EXPECT_EQ(DeviceGain(ch), GainIn(OutputBlockOf(held, ch))) << "nothing stale written to output " << ch;
        EXPECT_EQ(m_model.GetOutData(ch)->GetGain(), std::int16_t(DeviceGain(ch))) << "output " << ch << " shows the device's gain";
    }

    m_model.GetOutData(LaterChannel)->SetGain(LaterGain);
    ASSERT_TRUE(WaitFor([&] { return DeviceGain(LaterChannel) == LaterGain; }));
    SimBytes expected = held;
    SetGainIn(expected, LaterChannel, LaterGain);
    if (c.event == DeviceEvent::RestartWithOtherSet) {
        EXPECT_EQ(BlocksOf(m_device.Image(0).data()), BlocksOf(expected.data()));
    } else {
        EXPECT_EQ(DeviceGain(EditedChannel), GainIn(OutputBlockOf(held, EditedChannel)));
    }
    EXPECT_EQ(m_notices, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkViewReadAgainTest,
    ::testing::Values(ReadAgainCase{"FactoryResetRestartsOverTheNetwork", false, DeviceEvent::FactoryReset, true},
                      ReadAgainCase{"FactoryResetKeepsTheNetworkLink", false, DeviceEvent::FactoryReset, false},
                      ReadAgainCase{"FactoryResetKeepsTheUsbLink", true, DeviceEvent::FactoryReset, false},
                      ReadAgainCase{"RestartWithOtherSetOverTheNetwork", false, DeviceEvent::RestartWithOtherSet, true}),
    [](const ::testing::TestParamInfo<ReadAgainCase>& info) { return info.param.name; });

} // namespace
