#include "link/DeviceLink.h"
#include "link/KTVCommand.h"
#include "link/ProgramState.h"
#include "link/ProgressSink.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/PendingFlags.h"
#include "model/SpeakerRoles.h"
#include "platform/Messages.h"
#include "platform/MsgTarget.h"
#include "protocol/SendData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Sets or clears one environment variable for the life of the object, then puts back what was there.
class CScopedEnv
{
public:
    CScopedEnv(const char* name, const char* value) : m_strName(name)
    {
        if (const char* old = std::getenv(name))
            m_OldValue = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CScopedEnv()
    {
        if (m_OldValue)
            setenv(m_strName.c_str(), m_OldValue->c_str(), 1);
        else
            unsetenv(m_strName.c_str());
    }

private:
    std::string m_strName;
    std::optional<std::string> m_OldValue;
};

// A window of the kinds another thread may be pointed at; it does nothing.
class CRecordingWindow : public CMsgTarget, public CProgressSink
{
public:
    BOOL PostMessage(UINT, WPARAM, LPARAM) override { return TRUE; }
    LRESULT SendMessage(UINT, WPARAM, LPARAM) override { return 0; }
    int GetPos() const override { return 0; }
    void SetPos(int) override {}
    int GetRangeUpper() const override { return 0; }
    void SetRange(int, int) override {}
};

// Whether another thread could take the data lock now.
bool DataLockIsFree()
{
    bool free = false;
    std::thread other([&free] {
        if (DataLock.try_lock()) {
            free = true;
            DataLock.unlock();
        }
    });
    other.join();
    return free;
}

// A window another thread may call; it notes each message posted to it and whether the data lock
// was held while it was called.
class CLockProbeWindow : public CMsgTarget
{
public:
    BOOL PostMessage(UINT msg, WPARAM, LPARAM) override
    {
        m_posts.push_back({msg, !DataLockIsFree()});
        return TRUE;
    }
    LRESULT SendMessage(UINT, WPARAM, LPARAM) override { return 0; }

    std::vector<std::pair<UINT, bool>> m_posts;
};

// Every test starts from, and leaves, a fresh program's state.
class GlobalsTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(GlobalsTest, TextsAndCaptionSelectorsFollowTheLanguage)
{
    struct Case
    {
        int language;
        const char* prompt;
        const char* bypass;
        int promptSelector;
        int warningSelector;
    };
    const Case cases[] = {
        {1, "提示", "是否直通所有均衡?", -2, -4},
        {7, "提示", "是否直通所有均衡?", -2, -4},
        {0, "Prompting", "Whether ByPass All EQ?", -3, -5},
    };
    for (const Case& c : cases) {
        UiChinese = c.language;
        SCOPED_TRACE(c.language);
        EXPECT_STREQ(UiText(PromptCaption), c.prompt);
        EXPECT_STREQ(UiText(BypassAllEqText), c.bypass);
        EXPECT_EQ(PromptSelector(), c.promptSelector);
        EXPECT_EQ(WarningSelector(), c.warningSelector);
    }
}

TEST_F(GlobalsTest, ConnectionFailureTextFollowsTheLinkInUse)
{
    struct Case
    {
        int interfaceType;
        int language;
        std::string expected;
    };
    const Case cases[] = {
        {1, 1, "连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!"},
        {2, 1, "连接失败  请检查WIFI是否已连接到设备或\n该设备已经连接上了另一软件!"},
        {1, 0, "Connection failure!"},
        {2, 0, "Connection failure!"},
        {0, 1, "连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!"},
    };
    for (const Case& c : cases) {
        InterfaceType = c.interfaceType;
        UiChinese = c.language;
        SCOPED_TRACE(c.interfaceType * 10 + c.language);
        EXPECT_EQ(UiText(ConnectFailText()), c.expected);
    }
}

// A notice names a file without its folder; a name past 33 characters keeps its first 16 and
// last 16 around an ellipsis, counted in characters, so a Chinese name is never cut inside one.
TEST_F(GlobalsTest, NoticeNamesAFileWithoutItsFolderAndCutsALongName)
{
    struct Case
    {
        std::string path;
        std::string shown;
    };
    const Case cases[] = {
        {"/home/user/presets/Stage.qxhs", "Stage.qxhs"},
        {"Stage.qxhs", "Stage.qxhs"},
        {"", ""},
        {"/home/user/", ""},
        {"/x/abcdefghijklmnopqrstuvwxyz012.bin", "abcdefghijklmnopqrstuvwxyz012.bin"},
        {"/x/abcdefghijklmnopqrstuvwxyz0123.bin", "abcdefghijklmnop…stuvwxyz0123.bin"},
        {"/x/第一个场景文件很长很长很长很长很长很长很长很长很长很长的名字.qxhs",
         "第一个场景文件很长很长很长很长很…很长很长很长很长的名字.qxhs"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoticeFileName(c.path), c.shown) << c.path;
}

TEST_F(GlobalsTest, DeviceAddressFromEnvironment)
{
    struct Case
    {
        const char* ip;   // nullptr: unset
        const char* port; // nullptr: unset
        std::string expectedIp;
        int expectedPort;
    };
    const Case cases[] = {
        {nullptr, nullptr, "10.10.100.254", 8899},
        {"127.0.0.1", nullptr, "127.0.0.1", 8899},
        {"127.0.0.1", "9000", "127.0.0.1", 9000},
        {nullptr, "1", "10.10.100.254", 1},
        {nullptr, "65535", "10.10.100.254", 65535},
        {"localhost", "0", "10.10.100.254", 8899},
        {"127.1", "65536", "10.10.100.254", 8899},
        {"127.0.0.256", "80x", "10.10.100.254", 8899},
        {"::1", "-1", "10.10.100.254", 8899},
        {"", "", "10.10.100.254", 8899},
        {" 127.0.0.1", " 80", "10.10.100.254", 8899},
        {"127.0.0.1\n", "99999999999999999999", "10.10.100.254", 8899},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ip ? c.ip : "(unset)") + " / " + (c.port ? c.port : "(unset)"));
        CScopedEnv ip("VYJ_DEVICE_IP", c.ip);
        CScopedEnv port("VYJ_DEVICE_PORT", c.port);
        ResetDeviceAddress();
        LoadDeviceAddressFromEnvironment();
        EXPECT_EQ(DeviceIp, c.expectedIp);
        EXPECT_EQ(DevicePort, c.expectedPort);
    }
}

TEST_F(GlobalsTest, RejectedVariableKeepsAnEarlierAddress)
{
    DeviceIp = "192.168.5.5";
    DevicePort = 1234;
    CScopedEnv ip("VYJ_DEVICE_IP", "device.local");
    CScopedEnv port("VYJ_DEVICE_PORT", "http");
    LoadDeviceAddressFromEnvironment();
    EXPECT_EQ(DeviceIp, "192.168.5.5");
    EXPECT_EQ(DevicePort, 1234);
}

TEST_F(GlobalsTest, RegistryKeysLieUnderTheProgramKey)
{
    EXPECT_EQ(RegistryKeyPath(RegKeyPcFile), "Software\\QX_VYJ_W58T-AV1.00_GB2312.exe\\PC_File");
    EXPECT_EQ(RegistryKeyPath(RegKeyUsb), "Software\\QX_VYJ_W58T-AV1.00_GB2312.exe\\USB");
}

// The pending-change scan runs under the data lock and, for a changed live set while online, tells
// the view of the preset's new name from inside it: the same thread takes the lock again, the
// window is called while the lock is held, and the lock is free once the scan is done.
TEST_F(GlobalsTest, ThePresetNameNoticeIsPostedUnderTheDataLockTheScanAlreadyHolds)
{
    CLockProbeWindow window;
    {
        std::lock_guard<std::recursive_mutex> guard(DataLock);
        TransportViewPtr = &window;
    }
    CKTV_Data model;
    OnlineFlag = 1;
    PresetModified = 1;
    model.NextPendingPacket();
    EXPECT_EQ(window.m_posts, (std::vector<std::pair<UINT, bool>>{{WM_PRESET_NAME_CHANGED, true}}));
    EXPECT_TRUE(DataLockIsFree()) << "the scan let the lock go";
}

// Read between two pairs of readings of the monotonic clock, the counter's span at its stated rate
// lies within the outer pair's span and covers the inner pair's, however long the thread was held
// up between any two readings.
TEST_F(GlobalsTest, PerfCounterAdvancesAtItsStatedRate)
{
    using std::chrono::steady_clock;
    ASSERT_GT(PerfCounterFrequency, 0);
    const steady_clock::time_point outerStart = steady_clock::now();
    const std::int64_t start = QueryPerfCounter();
    const steady_clock::time_point innerStart = steady_clock::now();
    steady_clock::time_point innerEnd = innerStart;
    while (innerEnd - innerStart < std::chrono::milliseconds(1))
        innerEnd = steady_clock::now();
    const std::int64_t end = QueryPerfCounter();
    const steady_clock::time_point outerEnd = steady_clock::now();

    const auto counted = std::chrono::nanoseconds((end - start) * 1000000000 / PerfCounterFrequency);
    EXPECT_GE(counted, innerEnd - innerStart);
    EXPECT_LE(counted, outerEnd - outerStart);
}

// The device address a fresh program has is the one its environment names: a reset between test
// cases must never send the next case's link to the factory address off this machine.
TEST_F(GlobalsTest, ResetProgramStateKeepsTheAddressTheEnvironmentNames)
{
    CScopedEnv ip("VYJ_DEVICE_IP", "127.0.0.1");
    CScopedEnv port("VYJ_DEVICE_PORT", "9000");
    DeviceIp = "127.0.0.9";
    DevicePort = 1;
    ResetProgramState();
    EXPECT_EQ(DeviceIp, "127.0.0.1");
    EXPECT_EQ(DevicePort, 9000);
}

// A test that changed a variable of every group leaves nothing behind for the next one.
TEST_F(GlobalsTest, ResetProgramStateLeavesAFreshProgramsState)
{
    CScopedEnv noIp("VYJ_DEVICE_IP", nullptr);
    CRecordingWindow window;
    ParamImage[100] = 7;
    MachinePresets[5][4999] = 7;
    system_spk_type[15] = 7;
    LinkGroup[3] = 0;
    DataLocked = 1;
    LockPassword = "123456";
    DeviceIp = "127.0.0.9";
    HidReadHandle = 7;
    OnlineFlag = 1;
    ItemListValues[29] = 7;
    PresetModified = 1;
    AdvancedPending = 1;
    UiChinese = 1;
    TransportViewPtr = &window;
    ProgressBarPtr = &window;
    UsbOpen = 1;
    HandshakePending = 1;
    DeviceTagBytes[0] = 'M';
    SpeakerRoleState[0] = 3;
    LastSentPresetName = "Custom";

    ResetProgramState();

    EXPECT_EQ(ParamImage[100], 0);
    EXPECT_EQ(MachinePresets[5][4999], 0);
    EXPECT_EQ(system_spk_type[15], 0);
    EXPECT_FALSE(IsChannelLinked(0));
    EXPECT_EQ(DataLocked, 0);
    EXPECT_EQ(LockPassword, "");
    EXPECT_EQ(DeviceIp, DefaultDeviceIp);
    EXPECT_EQ(HidReadHandle, InvalidHidHandle);
    EXPECT_EQ(OnlineFlag, 0);
    EXPECT_EQ(ItemListValues[29], 0);
    EXPECT_EQ(PresetModified, 0);
    EXPECT_EQ(AdvancedPending, 0);
    EXPECT_EQ(UiChinese, 0);
    EXPECT_EQ(TransportViewPtr, nullptr);
    EXPECT_EQ(ProgressBarPtr, nullptr);
    EXPECT_EQ(UsbOpen, 0);
    EXPECT_EQ(HandshakePending, 0);
    EXPECT_EQ(DeviceTagBytes[0], 0);
    EXPECT_EQ(SpeakerRoleState[0], 0);
    EXPECT_EQ(LastSentPresetName, "");
}

} // namespace
