// A whole set taking the live set's place on the real view and the simulated device (a preset file
// loaded, all presets loaded, a machine preset stored or recalled, the output blocks put back to
// the factory's) while an edit made just before is still waiting for the worker's scan. The scan
// is held at a gate until the command is done, which is the moment the user can meet by hand;
// afterwards the device and the form keep the name the command brought, never the default name an
// edit gives, and the values it brought.

#include "app/TRN470View.h"
#include "app/UnEncryptionDlg.h"
#include "controls/FileDialogST.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/TextFields.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"
#include "presets/SaveDlg.h"
#include "protocol/FrameFormat.h"
#include "protocol/ImageLayout.h"
#include "res/MainMenus.h"
#include "tests/devicesim/ScanGate.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/PrivateStateHome.h"
#include "tests/gui/ViewOnRig.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The output the edit and the sets change, and the gain the edit gives it.
constexpr int EditedOutput = 2;
constexpr int EditGain = 300;

class WholeSetStep;

struct StepCase
{
    const char* name;
    // Files or presets the command needs, made while the worker runs freely.
    std::function<void(WholeSetStep&)> prepare;
    // The command, run on the form while the scan is held.
    std::function<void(WholeSetStep&)> command;
    const char* liveName;
    std::function<int()> gain;
    int currentPreset;

    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

std::string NameOf(const BYTE* image)
{
    return CharFieldToString(reinterpret_cast<const char*>(image), IMAGE_NAME_LEN);
}

class WholeSetStep : public ::testing::TestWithParam<StepCase>, protected CSimRig
{
public:
    // A file made from the live set with the edited output at fileGain and the live name given.
    std::string WriteFile(const std::string& fileName, const char* liveName, int fileGain, bool complete)
    {
        const std::string path = m_dir.filePath(QString::fromStdString(fileName)).toStdString();
        std::lock_guard lock(DataLock);
        BYTE saved[PARAM_IMAGE_SIZE];
        std::memcpy(saved, ParamImage, sizeof saved);
        StringToCharField(reinterpret_cast<char*>(ParamImage), IMAGE_NAME_LEN, liveName);
        PutInt16(ParamImage + OutBlockOffset(EditedOutput) + OutChannelBlock::GAIN, fileGain);
        const int written = complete ? m_pView->JsonFile().WriteCompleteFile(path)
                                     : m_pView->JsonFile().WriteSingleFile(path);
        std::memcpy(ParamImage, saved, sizeof saved);
        EXPECT_EQ(written, 1);
        return path;
    }

    // The file dialogs choose path.
    void ChooseFile(const std::string& path)
    {
        CFileDialogST::SetFileHook([path](const CFileDialogST&, std::vector<std::string>& chosen) {
            chosen.push_back(path);
            return IDOK;
        });
    }

    // Machine preset n as the device and the program both know it: the live set under its name,
    // with the edited output at gain.
    void HoldPreset(int n, const char* name, int gain)
    {
        SimBytes image = m_device.Image(0);
        StringToCharField(reinterpret_cast<char*>(image.data()), IMAGE_NAME_LEN, name);
        PutInt16(image.data() + OutBlockOffset(EditedOutput) + OutChannelBlock::GAIN, gain);
        m_device.SetImage(n, image);
        std::lock_guard lock(DataLock);
        StringToCharField(reinterpret_cast<char*>(PresetImage(n)), IMAGE_NAME_LEN, name);
    }

    // The name entry answers with name.
    static void EnterName(const char* name)
    {
        CDialog::SetModalHook([name](CDialog& dialog) {
            if (auto* save = dynamic_cast<CSaveDlg*>(&dialog)) {
                save->m_strName = name;
                return IDOK;
            }
            return IDCANCEL;
        });
    }

    // The live set named name on the device and on the form, as after a load.
    void NameLiveSet(const char* name)
    {
        {
            std::lock_guard lock(DataLock);
            StringToCharField(reinterpret_cast<char*>(ParamImage), IMAGE_NAME_LEN, name);
        }
        m_pView->PresetName().ShowPresetName(1);
    }

    // The unlock dialog asks for the output blocks to be put back to the factory's.
    static void AskForFactoryBlocks()
    {
        CDialog::SetModalHook([](CDialog& dialog) {
            if (auto* unlock = dynamic_cast<CUnEncryptionDlg*>(&dialog))
                unlock->m_nResetRequest = 1;
            return IDCANCEL;
        });
    }

    CTRN470View& View() { return *m_pView; }

protected:
    void SetUp() override
    {
        UiChinese = 0;
        ASSERT_TRUE(m_dir.isValid());
        m_oldBox = SetMessageBoxHandler([this](const std::string& text, UINT, int) {
            m_notices.push_back(text);
            return IDOK;
        });
        m_oldFileHook = CFileDialogST::SetFileHook({});
        m_model.SetScanWatcher(m_gate.Watcher());
        HoldProgramsSet(m_model);
        PlugUsb();
        StartViewOnRig(m_pView, *this, m_document, false);
        m_pView->ShowWindow(SW_SHOW);
    }

    void TearDown() override
    {
        m_gate.Open();
        CDialog::SetModalHook(nullptr);
        if (m_pView)
            m_pView->Shutdown();
        m_pView.reset();
        CFileDialogST::SetFileHook(m_oldFileHook);
        SetMessageBoxHandler(m_oldBox);
    }

    bool Idle()
    {
        return OnlineFlag == 1 && TransferActive == 0 && m_pView->Link().m_KTVCommand.GetCount() == 0 &&
               m_pView->IsWindowEnabled();
    }

    // The device's item-list polls from frame first on: the scan sends one only when nothing is
    // pending and the name check is quiet, so one after the command means the scan has had its say.
    bool PolledSince(std::size_t first) const
    {
        const std::vector<CSimFrame> frames = m_device.Frames();
        for (std::size_t i = first; i < frames.size(); ++i)
            if (frames[i].m_byCmd == SIM_READ && frames[i].m_byType == TYPE_SYSTEM && frames[i].m_byItem == SYS_ITEM_LIST)
                return true;
        return false;
    }

    // The records of cut transfers the view keeps, in a state folder of the test's own, so that no
    // test leaves the next one's view (the same unit in every test) a cut to undo and tell.
    CPrivateStateHome m_stateHome;
    // The document and its model, which the view shows.
    CTRN470Doc m_document;
    CKTV_Data& m_model = m_document.Data();
    CScanGate m_gate;
    QTemporaryDir m_dir;
    std::unique_ptr<CTRN470View> m_pView;
    std::vector<std::string> m_notices;
    MessageBoxHandler m_oldBox;
    CFileDialogST::FileHook m_oldFileHook;
};

TEST_P(WholeSetStep, KeepsItsNameAndValuesAgainstAnEditStillPending)
{
    const StepCase& c = GetParam();
    ASSERT_TRUE(PumpUntil([this] { return Idle(); }, WaitLimitMs));
    c.prepare(*this);
    ASSERT_TRUE(PumpUntil([this] { return Idle(); }, WaitLimitMs));

    ASSERT_TRUE(m_gate.ShutAndHold(WaitLimitMs)) << "the worker scans while idle";
    m_model.GetOutData(EditedOutput)->SetGain(EditGain);
    c.command(*this);
    const std::size_t first = m_device.Frames().size();
    m_gate.Open();

    ASSERT_TRUE(PumpUntil([&] { return Idle() && PolledSince(first); }, WaitLimitMs));
    QCoreApplication::sendPostedEvents();

    const SimBytes live = m_device.Image(0);
    EXPECT_EQ(NameOf(live.data()), c.liveName) << "the device's live name";
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), c.liveName);
    EXPECT_EQ(GetInt16(live.data() + OutBlockOffset(EditedOutput) + OutChannelBlock::GAIN), c.gain());
    EXPECT_EQ(m_model.GetOutData(EditedOutput)->GetGain(), c.gain());
    {
        std::lock_guard lock(DataLock);
        EXPECT_EQ(NameOf(ParamImage), c.liveName);
        EXPECT_EQ(cur_password_data[0], c.currentPreset);
    }
    EXPECT_EQ(m_notices, std::vector<std::string>{});
}

// The store keeps the edit: the stored preset and the device's live set both hold it.
void Store(WholeSetStep& t)
{
    WholeSetStep::EnterName("Road Trip");
    t.View().MachinePresets().LoadOrSaveMachinePreset(0, 3);
}

// A recall, a load or the factory's output blocks replace the edit with what they bring.
void Recall(WholeSetStep& t)
{
    t.View().MachinePresets().LoadMachinePreset(3);
}

void ResetOutputBlocks(WholeSetStep& t)
{
    WholeSetStep::AskForFactoryBlocks();
    t.View().Form().m_btnLock.SetCheck(1);
    t.View().SendMessage(WM_COMMAND, CTRN470View::IDC_LOCK, 0);
}

std::function<int()> Gain(int gain)
{
    return [gain] { return gain; };
}

int FactoryGain()
{
    return GetInt16(FactoryOutputTable[EditedOutput].data() + OutChannelBlock::GAIN);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WholeSetStep,
    ::testing::Values(
        StepCase{"StoreAsMachinePreset", [](WholeSetStep&) {}, Store, "Road Trip", Gain(EditGain), 3},
        StepCase{"RecallMachinePreset", [](WholeSetStep& t) { t.HoldPreset(3, "Road Trip", 123); }, Recall,
                 "Road Trip", Gain(123), 3},
        StepCase{"LoadPresetFile",
                 [](WholeSetStep& t) { t.ChooseFile(t.WriteFile("MyTune.qxhs", "Other", 150, false)); },
                 [](WholeSetStep& t) { t.View().SendMessage(WM_COMMAND, ID_LOAD_PRESET_FILE, 0); }, "MyTune",
                 Gain(150), 0},
        StepCase{"LoadAllPresetsFile",
                 [](WholeSetStep& t) { t.ChooseFile(t.WriteFile("Everything.qxha", "MyTune", 150, true)); },
                 [](WholeSetStep& t) { t.View().SendMessage(WM_COMMAND, ID_LOAD_ALL_PRESETS_FILE, 0); }, "MyTune",
                 Gain(150), 0},
        StepCase{"FactoryOutputBlocks", [](WholeSetStep& t) { t.NameLiveSet("MyTune"); }, ResetOutputBlocks,
                 "MyTune", FactoryGain, 0}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

} // namespace
