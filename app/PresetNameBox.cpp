#include "app/PresetNameBox.h"

#include "controls/BitButton.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsUi.h"
#include "model/PendingFlags.h"
#include "model/TextFields.h"
#include "platform/ui/Edit.h"

#include <mutex>
#include <string>

namespace {

// What an edited, unsaved preset is called on a Chinese form.
constexpr char DefaultPresetNameChinese[] = "自定义";

std::string LiveName()
{
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    return CharFieldToString(reinterpret_cast<const char*>(ParamImage + IMAGE_NAME), IMAGE_NAME_LEN);
}

} // namespace

CPresetNameBox::CPresetNameBox(CBitButton& box, CEdit& edit) : m_box(box), m_edit(edit) {}

void CPresetNameBox::ShowInBox(const char* text)
{
    m_box.SetWindowText(text);
    m_box.Invalidate();
}

void CPresetNameBox::ShowPresetName(int nSendName)
{
    const std::string name = LiveName();
    m_box.SetCheck(name.empty() ? 0 : 1);
    m_edit.SetWindowText(name);
    ShowInBox(name.c_str());
    PresetNameResetPending = nSendName;
}

void CPresetNameBox::RefreshPresetName()
{
    const std::string name = LiveName();
    if (name.empty()) {
        m_box.SetCheck(0);
        ShowInBox("");
        return;
    }
    m_box.SetCheck(1);
    BYTE current = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        current = cur_password_data[0];
    }
    const bool edited = UiChinese && current == 0 && name == DefaultPresetName;
    ShowInBox(edited ? DefaultPresetNameChinese : name.c_str());
}

LRESULT CPresetNameBox::OnPresetNameChanged(WPARAM, LPARAM)
{
    m_box.SetCheck(1);
    ShowInBox(UiChinese ? DefaultPresetNameChinese : DefaultPresetName);
    PresetNameResetPending = 1;
    return 0;
}

void CPresetNameBox::ClearPresetName()
{
    m_edit.SetWindowText("");
    m_box.SetCheck(0);
    ShowInBox("");
}
