#pragma once
// What the tests of the machine presets share: the view with the device's six presets named, the
// message boxes recorded and answered, the name entry typed into with real keys, and the frames
// each operation sends the device, described in a few words.

#include "ViewHarness.h"

#include "model/TextFields.h"
#include "platform/MessageBoxHook.h"
#include "presets/LoadSaveDlg.h"
#include "presets/SaveDlg.h"

#include <QString>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace presetharness {


// One message box as the user met it.
struct Box
{
    std::string text;
    UINT type;
    int selector;
};

// The names the device's presets hold at the start of each test.
inline const char* const StoredNames[MACHINE_PRESET_COUNT] = {"Rock", "Jazz", "Vocal", "", "Bass Line", "ABCDEFGHIJKLM"};

inline std::string NameOf(const BYTE* image)
{
    return std::string(reinterpret_cast<const char*>(image + IMAGE_NAME), strnlen(reinterpret_cast<const char*>(image), IMAGE_NAME_LEN));
}

// A frame in a few words: command, unit, preset, channel or item, parameter.
inline std::string Describe(const std::vector<BYTE>& frame)
{
    return std::string(frame[FRAME_COMMAND] == CMD_READ ? "read " : "write ") + std::to_string(frame[FRAME_TYPE]) + "/" +
           std::to_string(frame[FRAME_ITEM]) + " preset " + std::to_string(frame[FRAME_PRESET]) + " param " +
           std::to_string(frame[FRAME_PARAM]);
}

inline std::string Write(int type, int item, int preset, int param = 0)
{
    return "write " + std::to_string(type) + "/" + std::to_string(item) + " preset " + std::to_string(preset) +
           " param " + std::to_string(param);
}

inline std::string Read(int type, int item, int preset, int param)
{
    return "read " + std::to_string(type) + "/" + std::to_string(item) + " preset " + std::to_string(preset) +
           " param " + std::to_string(param);
}

// What the device is sent for each of the three operations on machine preset n.
inline std::vector<std::string> RecallFrames(int n)
{
    std::vector<std::string> expected{Write(TYPE_SYSTEM, SYS_ADVANCED, 0)};
    for (int i = 0; i < 4; ++i)
        expected.push_back(Read(TYPE_MUSIC, i, n, 0));
    for (int i = 0; i < 12; ++i)
        expected.push_back(Read(TYPE_OUTPUT, i, n, 0));
    expected.push_back(Write(TYPE_SYSTEM, SYS_NAME, 0));
    expected.push_back(Write(TYPE_SYSTEM, SYS_ADVANCED, 0));
    return expected;
}

inline std::vector<std::string> StoreFrames(int n)
{
    std::vector<std::string> expected{Write(TYPE_SYSTEM, SYS_PRESET_WRITE, 0), Write(TYPE_SYSTEM, SYS_NAME, n),
                                      Write(TYPE_SYSTEM, SYS_SPEAKER_ROLES_1, 0), Write(TYPE_SYSTEM, SYS_SPEAKER_ROLES_2, 0),
                                      Write(TYPE_SYSTEM, SYS_NAME, 0), Write(TYPE_SYSTEM, SYS_CUR_PRESET, 0)};
    for (int i = 0; i < 4; ++i)
        expected.push_back(Write(TYPE_MUSIC, i, n));
    for (int i = 0; i < 12; ++i)
        expected.push_back(Write(TYPE_OUTPUT, i, n));
    expected.push_back(Write(TYPE_SYSTEM, SYS_PRESET_WRITE, 0));
    return expected;
}

// Deleting preset n: its empty name, and when it was the current preset no current preset.
inline std::vector<std::string> DeleteFrames(int n, bool current)
{
    std::vector<std::string> expected{Write(TYPE_SYSTEM, SYS_NAME, n)};
    if (current)
        expected.push_back(Write(TYPE_SYSTEM, SYS_CUR_PRESET, 0));
    return expected;
}

inline std::vector<std::string> Describe(const std::vector<viewharness::QueuedFrame>& frames)
{
    std::vector<std::string> words;
    for (const viewharness::QueuedFrame& f : frames)
        words.push_back(Describe(f.m_bytes));
    return words;
}

inline const BYTE* Payload(const viewharness::QueuedFrame& frame)
{
    return frame.m_bytes.data() + FRAME_HEADER_LEN;
}

// A left click in the middle of a control.
inline void ClickOn(CWnd& wnd, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* w = wnd.GetSafeHwnd();
    QTest::mouseClick(w, button, {}, w->rect().center());
}

// A case name a test name can carry.
inline std::string TestName(const char* name)
{
    std::string out;
    for (const char* c = name; *c; ++c)
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out;
}

class MachinePresetFixture : public viewharness::ViewFixture
{
protected:
    void SetUp() override
    {
        viewharness::ViewFixture::SetUp();
        m_oldBox = SetMessageBoxHandler([this](const std::string& text, UINT type, int selector) {
            m_boxes.push_back({text, type, selector});
            return m_nBoxAnswer;
        });
        for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n)
            StringToCharField(reinterpret_cast<char*>(MachinePresets[n - 1]), IMAGE_NAME_LEN, StoredNames[n - 1]);
        StringToCharField(reinterpret_cast<char*>(ParamImage), IMAGE_NAME_LEN, "Custom");
        system_data[SYSTEM_MASTER_SWITCH] = 1;
    }

    void TearDown() override
    {
        SetMessageBoxHandler(m_oldBox);
        viewharness::ViewFixture::TearDown();
    }

    CLoadSaveDlg& Bar() { return m_pView->Form().m_LoadSaveDlg; }
    CBitButton& PresetButton(int n) { return Bar().m_btnPresets[std::size_t(n - 1)]; }

    // The user presses preset n's button with the mouse; what it posts is handled before this ends.
    void ClickPreset(int n, Qt::MouseButton button = Qt::LeftButton)
    {
        ClickOn(PresetButton(n), button);
        QCoreApplication::sendPostedEvents();
    }

    // The store mode chosen with the form's button.
    void ChooseStoreMode()
    {
        ClickOn(m_pView->Form().m_btnPresetSaveMode);
        ASSERT_EQ(Bar().GetMode(), 0);
    }

    // The name entry answered by typing: the edit's text selected and typed over, then OK.
    void TypeNameOnStore(const QString& typed, std::string* shown = nullptr)
    {
        CDialog::SetModalHook([this, typed, shown](CDialog& dialog) {
            m_modalKinds.push_back(typeid(dialog).name());
            auto* save = dynamic_cast<CSaveDlg*>(&dialog);
            if (!save)
                return IDCANCEL;
            if (shown)
                *shown = save->m_editName.GetWindowText();
            TypeName(*save, typed);
            return IDCANCEL;
        });
    }

    // The name entry's text selected and typed over, then OK clicked.
    void TypeName(CSaveDlg& save, const QString& typed)
    {
        QWidget* edit = save.m_editName.GetSafeHwnd();
        EXPECT_EQ(edit->window()->focusWidget(), edit) << "the name has the focus";
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        m_strTyped = save.m_editName.GetWindowText();
        ClickOn(save.m_btnOk);
    }

    std::string BoxTexts() const
    {
        std::string all;
        for (const Box& b : m_boxes)
            all += b.text + "|";
        return all;
    }

    MessageBoxHandler m_oldBox;
    std::vector<Box> m_boxes;
    int m_nBoxAnswer = IDOK;
    std::string m_strTyped;
};

} // namespace presetharness
