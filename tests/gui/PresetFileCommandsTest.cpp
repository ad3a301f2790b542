// The preset menu's file commands on the main view, with the file dialogs answered by a hook and
// the message box recorded: the file type appended, the folders remembered or not, a loaded file
// reaching the model, the strips and the device, a refused file changing nothing but a notice, the
// all-presets file written after the read-back, and the preset name taken from the file's title
// by its bytes (over-long, blank, Chinese, the default name).

#include "app/PresetFileCommands.h"
#include "app/PresetNameBox.h"
#include "controls/FileDialogST.h"
#include "link/DeviceLink.h"
#include "model/GlobalsLink.h"
#include "model/ChannelSlotSet.h"
#include "pages/output/CarPlan.h"
#include "model/SourceMatrix.h"
#include "model/SpeakerRoles.h"
#include "model/TextFields.h"
#include "platform/MessageBoxHook.h"
#include "res/MainMenus.h"
#include "tests/core/CaseNames.h"
#include "tests/gui/ViewHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

using casenames::PrintTo;
using namespace viewharness;

// The view with its file dialogs answered: each dialog asked for is recorded and given the next
// answer (a path, or empty to cancel); the message box records its texts.
class PresetFiles : public ViewFixture
{
protected:
    // Each dialog's kind, extension, flags, full path, start folder and start name are recorded
    // before it is answered. The answers are used front first.
    void SetUp() override
    {
        ViewFixture::SetUp();
        // If the temporary folder could not be made, SetUp ends here, before either hook is
        // installed.
        ASSERT_TRUE(m_folder.isValid());
        // The previous hook is kept so that TearDown can put it back.
        m_oldFileHook = CFileDialogST::SetFileHook([this](const CFileDialogST& dialog, std::vector<std::string>& chosen) {
            m_dialogs.push_back({dialog.IsOpenDialog() != 0, dialog.GetDefaultExtension(), dialog.GetFlags(),
                                 dialog.GetFullPath(), dialog.GetStartFolder(), dialog.GetStartName()});
            // When no answers are left, the dialog is cancelled. An empty answer also cancels and
            // is used up, so {"", path} cancels the first dialog and answers the second.
            if (m_answers.empty() || m_answers.front().empty()) {
                if (!m_answers.empty())
                    m_answers.erase(m_answers.begin());
                return IDCANCEL;
            }
            chosen.push_back(m_answers.front());
            m_answers.erase(m_answers.begin());
            return IDOK;
        });
        // Every message box is answered IDOK. Its text and selector go into two vectors that stay
        // in step, so m_selectors[i] belongs to m_notices[i].
        m_oldBox = SetMessageBoxHandler([this](const std::string& text, UINT, int selector) {
            m_notices.push_back(text);
            m_selectors.push_back(selector);
            return IDOK;
        });
    }

    // The hooks are restored in the reverse order of their installation, before the view fixture
    // is torn down.
    void TearDown() override
    {
        SetMessageBoxHandler(m_oldBox);
        CFileDialogST::SetFileHook(m_oldFileHook);
        ViewFixture::TearDown();
    }

    // Joins the name onto the temporary folder as given; no extension is added here.
    std::string Path(const char* name) const { return m_folder.filePath(name).toStdString(); }

    // The command is sent, not posted, so the handler has run by the time this returns. Only work
    // it posts in turn needs FinishLoad.
    void Command(UINT id) { m_pView->SendMessage(WM_COMMAND, id, 0); }

    // The all-presets file is chosen for a read-back, which only a device online is asked for.
    BOOL ChooseAllPresetsFile()
    {
        // Both the link's connection flag and the global online flag are raised just for the
        // choice and dropped after it, so later steps see the view offline again.
        m_pView->Link().m_bConnected = 1;
        OnlineFlag = 1;
        const BOOL chosen = m_pView->PresetFiles().ChooseAllPresetsFile();
        m_pView->Link().m_bConnected = 0;
        OnlineFlag = 0;
        return chosen;
    }

    // Pumps until the loaded file's message has been handled.
    void FinishLoad() { QCoreApplication::processEvents(); }

    // The live name is the text at the start of ParamImage, read under DataLock. It stops at the
    // first zero byte, or after 16 bytes if none comes sooner.
    std::string LiveName() const
    {
        std::lock_guard lock(DataLock);
        return std::string(reinterpret_cast<const char*>(ParamImage), strnlen(reinterpret_cast<const char*>(ParamImage), 16));
    }

    // One entry for each dialog shown. m_start is the full path the dialog was opened with, and
    // m_startFolder and m_startName are its parts.
    struct DialogSeen
    {
        bool m_bOpen;
        std::string m_ext;
        DWORD m_flags;
        std::string m_start;
        std::string m_startFolder;
        std::string m_startName;
    };

    // Deleted together with everything written into it when the fixture ends.
    QTemporaryDir m_folder;
    std::vector<std::string> m_answers;
    std::vector<DialogSeen> m_dialogs;
    std::vector<std::string> m_notices;
    std::vector<int> m_selectors;
    CFileDialogST::FileHook m_oldFileHook;
    MessageBoxHandler m_oldBox;
};

// A value is remembered in the settings as the start folder. A save then writes the file under the
// chosen name with the type added. After the live values are changed, a load of that file must
// bring them back and move the remembered folder to the file's own folder.
TEST_F(PresetFiles, SavedPresetLoadsBackIntoTheModelAndTheFolderFollowsOnlyTheLoad)
{
    const QTemporaryDir remembered;
    const std::string startFolder = remembered.path().toStdString();
    m_settings.WriteValue(RegKeyPcFile, RegValueFilePath, startFolder);
    Out(2).SetGain(321);
    Out(5).SetDelay(77);
    m_answers = {Path("Stage")};
    Command(ID_SAVE_PRESET_FILE);
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_FALSE(m_dialogs[0].m_bOpen);
    EXPECT_EQ(m_dialogs[0].m_ext, "qxhs");
    EXPECT_TRUE(m_dialogs[0].m_flags & OFN_OVERWRITEPROMPT);
    // The start path is the folder with a trailing slash and no file name, so the dialog splits it
    // into the folder and an empty name.
    EXPECT_EQ(m_dialogs[0].m_start, startFolder + "/");
    EXPECT_EQ(m_dialogs[0].m_startFolder, startFolder);
    EXPECT_EQ(m_dialogs[0].m_startName, "") << "the folder's own name is no file name";
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(Path("Stage.qxhs"))));
    EXPECT_TRUE(m_notices.empty());
    EXPECT_EQ(LiveName(), "Stage");
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), "Stage");
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetCheck(), 1);
    // The in-memory folder still equals the value seeded in the settings, so saving changed
    // neither.
    EXPECT_EQ(m_pView->Settings().m_szLastFolder[CProgramSettings::SlotPreset], startFolder) << "a save remembers no folder";

    // The values are changed before the load, so the load's effect is visible.
    Out(2).SetGain(100);
    Out(5).SetDelay(5);
    m_answers = {Path("Stage.qxhs")};
    Command(ID_LOAD_PRESET_FILE);
    FinishLoad();
    ASSERT_EQ(m_dialogs.size(), 2u);
    EXPECT_TRUE(m_dialogs[1].m_bOpen);
    EXPECT_TRUE(m_dialogs[1].m_flags & OFN_FILEMUSTEXIST);
    EXPECT_TRUE(m_notices.empty());
    EXPECT_EQ(Out(2).GetGain(), 321);
    EXPECT_EQ(Out(5).GetDelay(), 77);
    EXPECT_EQ(m_pView->Form().m_OutRouteDlg[2].m_nLastGain, 321) << "the strip shows the loaded gain";
    // After a load, the loaded file's folder is remembered both in the program settings and in the
    // stored value read back below.
    EXPECT_EQ(m_pView->Settings().m_szLastFolder[CProgramSettings::SlotPreset], m_folder.path().toStdString());
    std::string stored;
    m_settings.ReadValue(RegKeyPcFile, RegValueFilePath, stored);
    EXPECT_EQ(stored, m_folder.path().toStdString());
}

// A remembered folder that is gone (and the documents folder that replaces it, where the machine
// has none) is not handed to the dialog, where it would only stand in the name field.
TEST_F(PresetFiles, GoneFolderIsNotOffered)
{
    // The path lies inside the temporary folder but was never created.
    m_settings.WriteValue(RegKeyPcFile, RegValueAllFilePath, Path("gone"));
    ChooseAllPresetsFile();
    ASSERT_EQ(m_dialogs.size(), 1u);
    const std::string& start = m_dialogs[0].m_start;
    // The start is either empty or a folder that exists. It is never the gone path, which the
    // dialog would show as a file name.
    EXPECT_TRUE(start.empty() || QFileInfo(QString::fromStdString(start)).isDir()) << start;
    EXPECT_TRUE(QFileInfo(QString::fromStdString(m_dialogs[0].m_startFolder)).isDir()) << m_dialogs[0].m_startFolder;
    EXPECT_EQ(m_dialogs[0].m_startName, "");
}

// Only an extension of exactly the file type is kept; anything else gets it appended.
struct ExtensionCase
{
    // chosen is the answer given to the dialog, and written is the file the save must produce.
    const char* name;
    const char* chosen;
    const char* written;
    const char* all; // the all-presets path kept for the same choice
};

class PresetFileExtension : public PresetFiles, public ::testing::WithParamInterface<ExtensionCase>
{
};

TEST_P(PresetFileExtension, TypeAppendedUnlessExact)
{
    // The first half checks the single-preset save: exactly one file, with the expected name.
    m_answers = {Path(GetParam().chosen)};
    Command(ID_SAVE_PRESET_FILE);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Path(GetParam().written))));
    // QDir::Hidden makes a dot-file count too, so a second file of any kind fails the check.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // The same choice for the all-presets file gets its own type appended. A name ending in the
    // single-preset type is no exception.
    m_answers = {Path(GetParam().chosen)};
    EXPECT_TRUE(ChooseAllPresetsFile());
    EXPECT_EQ(AllPresetsFilePath, Path(GetParam().all));
}

// Matching is case-sensitive: "Night.QXHS" does not count as exact, so it becomes
// "Night.QXHS.qxhs" and "Night.QXHS.qxha".
INSTANTIATE_TEST_SUITE_P(Names, PresetFileExtension,
                         ::testing::Values(ExtensionCase{"NoExtension", "Night", "Night.qxhs", "Night.qxha"},
                                           ExtensionCase{"Exact", "Night.qxhs", "Night.qxhs", "Night.qxhs.qxha"},
                                           ExtensionCase{"CapitalLetters", "Night.QXHS", "Night.QXHS.qxhs",
                                                         "Night.QXHS.qxha"},
                                           ExtensionCase{"OtherType", "Night.txt", "Night.txt.qxhs", "Night.txt.qxha"}),
                         casenames::CaseName());

// No answers are queued, so every dialog is cancelled. The four dialogs come from the save, the
// load, the all-presets choice and the all-presets load.
TEST_F(PresetFiles, CancelledDialogsChangeNothing)
{
    const std::string name = LiveName();
    Command(ID_SAVE_PRESET_FILE);
    Command(ID_LOAD_PRESET_FILE);
    EXPECT_FALSE(ChooseAllPresetsFile());
    // With the view online, an all-presets load that went through would have queued frames. The
    // empty queue below therefore shows that nothing was sent.
    GoOnline();
    Command(ID_LOAD_ALL_PRESETS_FILE);
    FinishLoad();
    EXPECT_EQ(m_dialogs.size(), 4u);
    EXPECT_TRUE(m_notices.empty());
    EXPECT_EQ(LiveName(), name);
    EXPECT_TRUE(TakeQueue().empty());
    // No file was written into the folder by the cancelled save.
    EXPECT_TRUE(QDir(m_folder.path()).isEmpty());
}

// A refused file is told and changes neither the model, nor the images, nor the name.
struct RefusedCase
{
    const char* name;
    UINT command;
    const char* notice;
    bool chinese;
};

class PresetFileRefused : public PresetFiles, public ::testing::WithParamInterface<RefusedCase>
{
};

// A text file is loaded under the preset type, with a known gain and name set beforehand and the
// parameter image copied. The notice must come once, in the chosen language, and everything else
// must stay as it was.
TEST_P(PresetFileRefused, NoticeAndNothingChanged)
{
    GoOnline();
    UiChinese = GetParam().chinese ? 1 : 0;
    std::ofstream(Path("broken.qxhs"), std::ios::binary) << "not a preset file";
    Out(1).SetGain(222);
    m_pView->Form().m_btnPresetName.SetWindowText("Before");
    std::vector<BYTE> before(ParamImage, ParamImage + PARAM_IMAGE_SIZE);
    // Frames queued by going online and by the edits are drained first, so the check at the end
    // sees only what the load sent.
    TakeQueue();
    m_answers = {Path("broken.qxhs")};
    Command(GetParam().command);
    FinishLoad();
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0], GetParam().notice);
    // The selector handed to the message box is -2 for Chinese and -3 for English.
    EXPECT_EQ(m_selectors[0], GetParam().chinese ? -2 : -3);
    EXPECT_EQ(std::vector<BYTE>(ParamImage, ParamImage + PARAM_IMAGE_SIZE), before);
    EXPECT_EQ(Out(1).GetGain(), 222);
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), "Before");
    EXPECT_TRUE(TakeQueue().empty()) << "nothing goes to the device";
}

// Notices are compared as whole strings, spacing and line break included.
INSTANTIATE_TEST_SUITE_P(
    Files, PresetFileRefused,
    ::testing::Values(
        RefusedCase{"OnePresetEnglish", ID_LOAD_PRESET_FILE, "Read presets file  error!\nbroken.qxhs: not a preset file",
                    false},
        RefusedCase{"OnePresetChinese", ID_LOAD_PRESET_FILE, "读场景文件错误!\nbroken.qxhs: 不是场景文件", true},
        RefusedCase{"AllPresetsEnglish", ID_LOAD_ALL_PRESETS_FILE,
                    "Read all presets file error!\nbroken.qxhs: not a preset file", false},
        RefusedCase{"AllPresetsChinese", ID_LOAD_ALL_PRESETS_FILE, "读整机场景文件错误!\nbroken.qxhs: 不是场景文件",
                    true}),
    casenames::CaseName());

// The notice's second line names the file and why it was refused, in the user's language.
struct ReasonCase
{
    const char* name;
    UINT command;
    const char* file;
    // make creates whatever should stand at the path. The view's codec is passed in so that files
    // built from real content are encoded exactly as the view reads them.
    std::function<void(const std::string& path, CPresetFileCodec& codec)> make;
    const char* notice;
    bool chinese;
};

class PresetFileReason : public PresetFiles, public ::testing::WithParamInterface<ReasonCase>
{
};

TEST_P(PresetFileReason, NoticeNamesTheFileAndWhy)
{
    GoOnline();
    UiChinese = GetParam().chinese ? 1 : 0;
    const std::string path = Path(GetParam().file);
    // The file is built before the dialog answer is queued, so it exists when the load opens it.
    GetParam().make(path, m_pView->JsonFile().m_codec);
    m_answers = {path};
    Command(GetParam().command);
    FinishLoad();
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0], GetParam().notice);
}

void MakePipe(const std::string& path, CPresetFileCodec&)
{
    // A named pipe with owner-only permissions. The expected notice shows that it is refused for
    // its kind, not read as a preset.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

void MakeFolder(const std::string& path, CPresetFileCodec&)
{
    // A folder under a file's name gives the same refusal as the pipe.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path)));
}

void WriteRaw(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A one-preset file whose name array is a text.
void MakeDamaged(const std::string& path, CPresetFileCodec& codec)
{
    // Scramble runs before and after the edit. This relies on a second Scramble undoing the first,
    // so the edit is made on readable text and the bytes are written back in stored form.
    std::string bytes = codec.BuildSingleBytes();
    codec.Scramble(bytes);
    const std::string key = "\"group_name\":\t";
    const std::size_t at = bytes.find(key);
    ASSERT_NE(at, std::string::npos);
    // The replacement starts just after the key and runs through the first ']' after it. The whole
    // name array "[...]" becomes the text "name", which the reader reports as damaged at
    // data.group_name.
    bytes.replace(at + key.size(), bytes.find(']', at) + 1 - at - key.size(), "\"name\"");
    codec.Scramble(bytes);
    WriteRaw(path, bytes);
}

// A one-preset file that ends early, as a copy broken off leaves it.
void MakeCutShort(const std::string& path, CPresetFileCodec& codec)
{
    // Only the first third of the bytes is kept.
    const std::string bytes = codec.BuildSingleBytes();
    WriteRaw(path, bytes.substr(0, bytes.size() / 3));
}

void MakeAllPresetsCutShort(const std::string& path, CPresetFileCodec& codec)
{
    // The last two bytes are dropped, which is enough for the all-presets file to count as cut
    // short.
    const std::string bytes = codec.BuildCompleteBytes();
    WriteRaw(path, bytes.substr(0, bytes.size() - 2));
}

void MakeAllPresets(const std::string& path, CPresetFileCodec& codec)
{
    // An intact all-presets file under the single-preset type triggers the "other kind" reason.
    WriteRaw(path, codec.BuildCompleteBytes());
}

// In LongNameShortened, the file name keeps its first 16 characters, "My car - summer ", and its
// last 16, "competition.qxhs", with an ellipsis between them. The folder gives the refusal.
INSTANTIATE_TEST_SUITE_P(
    Files, PresetFileReason,
    ::testing::Values(
        ReasonCase{"PipeEnglish", ID_LOAD_PRESET_FILE, "pipe.qxhs", MakePipe,
                   "Read presets file  error!\npipe.qxhs: not a regular file", false},
        ReasonCase{"PipeChinese", ID_LOAD_PRESET_FILE, "pipe.qxhs", MakePipe, "读场景文件错误!\npipe.qxhs: 不是普通文件",
                   true},
        ReasonCase{"FolderAllPresets", ID_LOAD_ALL_PRESETS_FILE, "folder.qxha", MakeFolder,
                   "Read all presets file error!\nfolder.qxha: not a regular file", false},
        ReasonCase{"DamagedEnglish", ID_LOAD_PRESET_FILE, "damaged.qxhs", MakeDamaged,
                   "Read presets file  error!\ndamaged.qxhs: damaged at data.group_name", false},
        ReasonCase{"DamagedChinese", ID_LOAD_PRESET_FILE, "damaged.qxhs", MakeDamaged,
                   "读场景文件错误!\ndamaged.qxhs: 损坏位置: data.group_name", true},
        ReasonCase{"CutShortEnglish", ID_LOAD_PRESET_FILE, "cut.qxhs", MakeCutShort,
                   "Read presets file  error!\ncut.qxhs: the file is cut short", false},
        ReasonCase{"CutShortChinese", ID_LOAD_PRESET_FILE, "cut.qxhs", MakeCutShort,
                   "读场景文件错误!\ncut.qxhs: 文件被截短了", true},
        ReasonCase{"AllPresetsCutShort", ID_LOAD_ALL_PRESETS_FILE, "cut.qxha", MakeAllPresetsCutShort,
                   "Read all presets file error!\ncut.qxha: the file is cut short", false},
        ReasonCase{"LongNameShortened", ID_LOAD_PRESET_FILE,
                   "My car - summer 2026 tuning, final version for the competition.qxhs", MakeFolder,
                   "Read presets file  error!\nMy car - summer \u2026competition.qxhs: not a regular file", false},
        ReasonCase{"OtherKindEnglish", ID_LOAD_PRESET_FILE, "all.qxhs", MakeAllPresets,
                   "Read presets file  error!\nall.qxhs: the other kind of preset file (one preset / all presets)",
                   false}),
    casenames::CaseName());

TEST_F(PresetFiles, FailedWritesAreTold)
{
    // The folder does not exist, so the save fails and a notice is shown.
    m_answers = {Path("no-such-folder/Stage")};
    Command(ID_SAVE_PRESET_FILE);
    // Choosing writes nothing, so it succeeds. The write to the missing folder fails later, at the
    // read-back's end.
    m_answers = {Path("no-such-folder/all.qxha")};
    ASSERT_TRUE(ChooseAllPresetsFile());
    // The transfer flag is raised as a read-back would raise it. The done message then tries the
    // write that fails.
    TransferActive = 1;
    m_pView->SendMessage(WM_READ_PRESETS_DONE, 6, 0);
    EXPECT_EQ(m_notices,
              (std::vector<std::string>{"Save presets file error!\nStage.qxhs: the file or its folder does not exist",
                                        "Save all presets file error!\nall.qxha: the file or its folder does not exist"}));
    // The flag is cleared even when the write fails.
    EXPECT_EQ(TransferActive.load(), 0);
}

// The read-back's end writes the file chosen before it, with the six presets as read; once.
TEST_F(PresetFiles, ReadBackEndWritesTheAllPresetsFile)
{
    // "all" becomes "all.qxha" when chosen.
    m_answers = {Path("all")};
    ASSERT_TRUE(ChooseAllPresetsFile());
    ASSERT_EQ(AllPresetsFilePath, Path("all.qxha"));
    {
        std::lock_guard lock(DataLock);
        // Each preset's output block is filled with its own byte, 10 + n, so every preset's data
        // can be told apart in the file.
        for (int n = 0; n < MACHINE_PRESET_COUNT; ++n)
            std::memset(MachinePresets[n] + IMAGE_OUT_BLOCKS, 10 + n, OutChannelBlock::SIZE);
    }
    TransferActive = 1;
    m_pView->SendMessage(WM_READ_PRESETS_DONE, 6, 0);
    EXPECT_EQ(TransferActive.load(), 0);
    EXPECT_TRUE(m_notices.empty());
    {
        std::lock_guard lock(DataLock);
        // The presets are wiped, so the check below can only pass through the read from the file.
        std::memset(MachinePresets, 0, sizeof MachinePresets);
    }
    ASSERT_EQ(m_pView->JsonFile().ReadCompleteFile(AllPresetsFilePath), 1);
    for (int n = 0; n < MACHINE_PRESET_COUNT; ++n)
        EXPECT_EQ(MachinePresets[n][IMAGE_OUT_BLOCKS + 100], 10 + n) << n;

    // The six presets read again for another purpose leave the file alone.
    QFile::remove(QString::fromStdString(AllPresetsFilePath));
    // No new choice was made, so this done message must not write the file again.
    TransferActive = 1;
    m_pView->SendMessage(WM_READ_PRESETS_DONE, 6, 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(AllPresetsFilePath)));
    EXPECT_TRUE(m_notices.empty());
    EXPECT_EQ(TransferActive.load(), 0);
}

// Loading all presets: the images, the source choice, the device, the name.
TEST_F(PresetFiles, AllPresetsLoadSendsEveryPresetAndShowsTheName)
{
    {
        std::lock_guard lock(DataLock);
        // The name, each preset's first eight output bytes (30 + n) and the source choice 3 are
        // set, then written to the file.
        std::memcpy(ParamImage, "Evening\0", 8);
        for (int n = 0; n < MACHINE_PRESET_COUNT; ++n)
            std::memset(MachinePresets[n] + IMAGE_OUT_BLOCKS, 30 + n, 8);
        pc_source_set[0] = 3;
    }
    ASSERT_EQ(m_pView->JsonFile().WriteCompleteFile(Path("all.qxha")), 1);
    {
        std::lock_guard lock(DataLock);
        // Everything the load should restore is overwritten first. A mode item of 255 is also set,
        // which the load must turn into the "off" choice.
        std::memset(MachinePresets, 0, sizeof MachinePresets);
        std::memcpy(ParamImage, "Other\0", 6);
        pc_source_set[0] = 1;
        ModeBytes[5] = 255;
    }
    // The source choice and the channel selection are set up for the load to reset.
    SourceMatrix.m_nChoice = 2;
    ChannelSlotSet.m_nChannel = 4;
    ChannelSlotSet.m_slots[3] = 1;
    GoOnline();
    m_answers = {Path("all.qxha")};
    Command(ID_LOAD_ALL_PRESETS_FILE);
    FinishLoad();

    EXPECT_TRUE(m_notices.empty());
    // Preset 4 is back with its byte 30 + 4.
    EXPECT_EQ(MachinePresets[4][IMAGE_OUT_BLOCKS], 34);
    EXPECT_EQ(CurInputSource, 3);
    EXPECT_EQ(SourceMatrix.m_nChoice, CSourceMatrix::ChoiceOff) << "255 in the mode item is off";
    // The selected channel is cleared to -1 and its slot emptied.
    EXPECT_EQ(ChannelSlotSet.m_nChannel, -1);
    EXPECT_EQ(ChannelSlotSet.m_slots[3], 0);
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), "Evening");
    EXPECT_EQ(PresetNameResetPending.load(), 1);
    EXPECT_EQ(m_pView->Settings().m_szLastFolder[CProgramSettings::SlotAllPresets], m_folder.path().toStdString());
    int presetWrites = 0;
    int blocks = 0;
    for (const QueuedFrame& f : TakeQueue()) {
        // Each comparison adds 1 when true, counting system preset-write frames and output frames
        // longer than 300 bytes.
        presetWrites += f.m_nType == TYPE_SYSTEM && f.m_nItem == SYS_PRESET_WRITE;
        blocks += f.m_nType == TYPE_OUTPUT && f.m_bytes.size() > 300;
    }
    // Fourteen is seven presets times one bracketing pair each.
    EXPECT_EQ(presetWrites, 14) << "seven presets, each bracketed";
    EXPECT_EQ(blocks, 7 * OUT_CHANNEL_COUNT);
}

// A file that carries the lock covers the output page and takes the lock's password; an unlocked
// one uncovers it again.
TEST_F(PresetFiles, LockCarriedByAFileCoversTheOutputPage)
{
    // The output page is shown first, so its hiding behind the lock can be seen.
    ShowOutputPage();
    {
        std::lock_guard lock(DataLock);
        // Output block 0 carries both the lock marker and the password in the file written next.
        // Clearing the marker afterwards gives the unlocked file.
        ParamImage[OutBlockOffset(0) + OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_SET;
        std::memcpy(ParamImage + OutBlockOffset(0) + OutChannelBlock::PASSWORD, "482916", 6);
    }
    ASSERT_EQ(m_pView->JsonFile().WriteSingleFile(Path("locked.qxhs")), 1);
    {
        std::lock_guard lock(DataLock);
        ParamImage[OutBlockOffset(0) + OutChannelBlock::LOCK_MARKER] = OutChannelBlock::LOCK_MARKER_CLEAR;
    }
    ASSERT_EQ(m_pView->JsonFile().WriteSingleFile(Path("open.qxhs")), 1);

    m_answers = {Path("locked.qxhs")};
    Command(ID_LOAD_PRESET_FILE);
    FinishLoad();
    // Loading the locked file sets the lock flag and its password, shows the encryption page in
    // place of the output page, and checks the lock button.
    EXPECT_EQ(DataLocked, 1);
    EXPECT_EQ(LockPassword, "482916");
    EXPECT_TRUE(m_pView->Form().m_EncryptionDlg.IsWindowVisible());
    EXPECT_FALSE(m_pView->Form().m_OutputDlg.IsWindowVisible());
    EXPECT_EQ(m_pView->Form().m_btnLock.GetCheck(), 1);

    m_answers = {Path("open.qxhs")};
    Command(ID_LOAD_PRESET_FILE);
    FinishLoad();
    // Loading the unlocked file undoes all of these.
    EXPECT_EQ(DataLocked, 0);
    EXPECT_FALSE(m_pView->Form().m_EncryptionDlg.IsWindowVisible());
    EXPECT_TRUE(m_pView->Form().m_OutputDlg.IsWindowVisible());
    EXPECT_EQ(m_pView->Form().m_btnLock.GetCheck(), 0);
}

// ---- The name from the title ----

struct TitleCase
{
    const char* name;
    const char* title;  // UTF-8
    const char* stored; // the live name field
    const char* shown;  // the box and the hidden edit
};

class PresetTitle : public PresetFiles, public ::testing::WithParamInterface<TitleCase>
{
};

// The stored name keeps only the single-byte letters of the title, up to 13 bytes, or "Custom"
// when none is left. The shown name keeps whole characters only. The name must also be sent to the
// device and the reset flag raised.
TEST_P(PresetTitle, NameAndDisplayFollowTheTitlesBytes)
{
    // The flag is cleared first, so the last check proves that this call set it.
    PresetNameResetPending = 0;
    m_pView->PresetName().ApplyPresetTitle(GetParam().title);
    EXPECT_EQ(LiveName(), GetParam().stored);
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), GetParam().shown);
    EXPECT_EQ(m_pView->Form().m_editPresetName.GetWindowText(), GetParam().shown);
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetCheck(), std::string(GetParam().shown).empty() ? 0 : 1);
    EXPECT_EQ(LastSentPresetName, GetParam().shown);
    EXPECT_EQ(PresetNameResetPending.load(), 1) << "the scan sends the name";
}

// Examples: "ABCDEFGHIJ木X" stores "ABCDEFGHIJX" and shows every character. "ABCDEFGHIJKLMNOP"
// stores 13 letters but shows 12. Seven Chinese characters show as six.
INSTANTIATE_TEST_SUITE_P(
    Titles, PresetTitle,
    ::testing::Values(TitleCase{"Short", "Stage", "Stage", "Stage"},
                      TitleCase{"SixteenLetters", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLM", "ABCDEFGHIJKL"},
                      TitleCase{"Blank", "     ", "Custom", ""},
                      TitleCase{"ChineseOnly", "木吉他", "Custom", "木吉他"},
                      // 12 letters, then a character cut by the 13-byte limit: never half shown.
                      TitleCase{"TwelveLettersThenChinese", "ABCDEFGHIJKL木", "ABCDEFGHIJKL", "ABCDEFGHIJKL"},
                      // A character on bytes 11 and 12 is shown whole.
                      TitleCase{"ChineseOnTheLastTwoBytes", "ABCDEFGHIJK木", "ABCDEFGHIJK", "ABCDEFGHIJK木"},
                      TitleCase{"ChineseThenALetter", "ABCDEFGHIJ木X", "ABCDEFGHIJX", "ABCDEFGHIJ木X"},
                      // 丂 is 81 40: its second byte is no '@' of the name.
                      TitleCase{"SecondByteInLetterRange", "丂丂", "Custom", "丂丂"},
                      TitleCase{"SevenChinese", "一二三四五六七", "Custom", "一二三四五六"}),
    casenames::CaseName());

// After a read of the live preset and after an all-presets load, the default name shows in the
// language; other names as they are.
struct ShownNameCase
{
    const char* name;
    const char* live;
    bool chinese;
    int current;
    const char* refreshed;
    const char* loaded;
};

class PresetNameShown : public PresetFiles, public ::testing::WithParamInterface<ShownNameCase>
{
};

// The same live name is passed through three display paths. A refresh leaves the reset flag down,
// showing a loaded name raises it, and ShowPresetName(0) lowers it again.
TEST_P(PresetNameShown, DefaultNameInTheLanguage)
{
    const ShownNameCase& c = GetParam();
    UiChinese = c.chinese ? 1 : 0;
    {
        std::lock_guard lock(DataLock);
        StringToCharField(reinterpret_cast<char*>(ParamImage), 16, c.live);
        // The first cur_password_data byte is the case's current value. With 3, the Chinese
        // refresh keeps "Custom" while the loaded display still shows the Chinese default.
        cur_password_data[0] = BYTE(c.current);
    }
    PresetNameResetPending = 0;
    m_pView->PresetName().RefreshPresetName();
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), c.refreshed);
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetCheck(), std::string(c.refreshed).empty() ? 0 : 1);
    EXPECT_EQ(PresetNameResetPending.load(), 0);
    m_pView->PresetName().ShowLoadedPresetName();
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), c.loaded);
    EXPECT_EQ(PresetNameResetPending.load(), 1);
    m_pView->PresetName().ShowPresetName(0);
    // The hidden edit shows the live name as it is, or nothing when the name is empty or only
    // spaces.
    EXPECT_EQ(m_pView->Form().m_editPresetName.GetWindowText(), std::string(c.live).find_first_not_of(' ') == std::string::npos ? "" : c.live);
    EXPECT_EQ(PresetNameResetPending.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, PresetNameShown,
                         ::testing::Values(ShownNameCase{"CustomEnglish", "Custom", false, 0, "Custom", "Custom"},
                                           ShownNameCase{"CustomChinese", "Custom", true, 0, "自定义", "自定义"},
                                           ShownNameCase{"CustomChineseStoredPreset", "Custom", true, 3, "Custom", "自定义"},
                                           ShownNameCase{"Named", "Stage", true, 0, "Stage", "Stage"},
                                           ShownNameCase{"Empty", "", false, 0, "", ""}),
                         casenames::CaseName());

// ---- End to end ----

// A preset file whose roles hold front-left tweeter twice, loaded on a connected view with the
// left/right link lit and two outputs linked: the second is cleared and both role items go to the
// device, the strips and the car plan show the repaired roles and the loaded gains, every output
// is alone again, and the name shows the file's title.
TEST_F(PresetFiles, FileWithDoubledRolesIsRepairedSentAndShown)
{
    // A file is saved whose roles hold front-left tweeter on outputs 0 and 1 and front-right
    // tweeter on output 2. Each output also gets its own gain, 500 − ch, so channel 2 gets 498.
    constexpr BYTE FrontLeftTweeter = 1;
    constexpr BYTE FrontRightTweeter = 7;
    {
        std::lock_guard lock(DataLock);
        std::memset(system_spk_type, 0, sizeof system_spk_type);
        system_spk_type[0] = FrontLeftTweeter;
        system_spk_type[1] = FrontLeftTweeter;
        system_spk_type[2] = FrontRightTweeter;
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            PutInt16(ParamImage + OutBlockOffset(ch) + OutChannelBlock::GAIN, 500 - ch);
    }
    ASSERT_EQ(m_pView->JsonFile().WriteSingleFile(Path("Doubled Roles.qxhs")), 1);

    // What stood before: no roles, other gains, a link, the L&R link lit.
    {
        // Before the load the roles are all cleared and every gain is 100, with the model and the
        // strips reloaded from that image.
        std::lock_guard lock(DataLock);
        std::memset(system_spk_type, 0, sizeof system_spk_type);
        for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
            PutInt16(ParamImage + OutBlockOffset(ch) + OutChannelBlock::GAIN, 100);
    }
    m_pData->LoadFromImage(ParamImage, -1);
    m_pView->Roles().ApplySpeakerRoles(TRUE);
    ShowOutputPage();
    m_pView->RefreshOutputStrips();
    CCarPlan& plan = m_pView->Form().m_OutputDlg.CarPlan();
    // Before the load, the car plan shows no front-left tweeter button.
    ASSERT_FALSE(plan.RoleButton(FrontLeftTweeter)->IsWindowVisible());
    GoOnline();
    // Output 3 joins output 0's group, while an output alone holds its own index, as the check at
    // the end requires.
    LinkGroup[3] = 0;
    LRLinkLit = 1;
    m_pView->Form().m_btnLRLink.SetCheck(1);
    // Frames from going online are drained, so only the load's frames are examined.
    TakeQueue();

    m_answers = {Path("Doubled Roles.qxhs")};
    Command(ID_LOAD_PRESET_FILE);
    FinishLoad();
    ASSERT_TRUE(m_notices.empty());

    EXPECT_EQ(system_spk_type[0], FrontLeftTweeter);
    EXPECT_EQ(system_spk_type[1], 0) << "the second front-left tweeter is cleared";
    EXPECT_EQ(system_spk_type[2], FrontRightTweeter);
    const std::vector<QueuedFrame> frames = TakeQueue();
    const auto firstRoles = std::find_if(frames.begin(), frames.end(), [](const QueuedFrame& f) {
        return f.m_nType == TYPE_SYSTEM && f.m_nItem == SYS_SPEAKER_ROLES_1;
    });
    ASSERT_NE(firstRoles, frames.end());
    // The byte after the header holds output 1's role, which must go out as the cleared 0.
    EXPECT_EQ(firstRoles->m_bytes[FRAME_HEADER_LEN + 1], 0) << "the repaired roles are sent";
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const QueuedFrame& f) {
        return f.m_nType == TYPE_SYSTEM && f.m_nItem == SYS_SPEAKER_ROLES_2;
    }));
    // Exactly one whole output block goes out for each output.
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [](const QueuedFrame& f) { return f.m_nType == TYPE_OUTPUT && f.m_bytes.size() > 300; }),
              OUT_CHANNEL_COUNT)
        << "the whole live set goes to the device";

    // The route strips show the repaired roles by name, with the cleared one as "NULL".
    EXPECT_EQ(m_pView->Form().m_OutRouteDlg[0].GetRoleText(), "FL-Tweeter");
    EXPECT_EQ(m_pView->Form().m_OutRouteDlg[1].GetRoleText(), "NULL");
    EXPECT_EQ(m_pView->Form().m_OutRouteDlg[2].GetRoleText(), "FR-Tweeter");
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
        EXPECT_EQ(m_pView->Form().m_OutRouteDlg[ch].m_nLastGain, 500 - ch) << ch;
        EXPECT_EQ(LinkGroup[ch], ch) << "every output alone";
    }
    EXPECT_TRUE(plan.RoleButton(FrontLeftTweeter)->IsWindowVisible()) << "the car plan shows the loaded roles";
    EXPECT_TRUE(plan.RoleButton(FrontRightTweeter)->IsWindowVisible());
    EXPECT_EQ(LRLinkLit, 0) << "the link state starts afresh";
    EXPECT_EQ(m_pView->Form().m_btnLRLink.GetCheck(), 0);
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetWindowText(), "Doubled Role") << "thirteen bytes show as twelve";
    EXPECT_EQ(m_pView->Form().m_btnPresetName.GetCheck(), 1);
    // The stored name keeps all thirteen bytes of the title.
    EXPECT_EQ(LiveName(), "Doubled Roles");
    EXPECT_EQ(PresetNameResetPending.load(), 1);
}

} // namespace
