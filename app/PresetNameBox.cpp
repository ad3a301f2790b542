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

// The byte where a single-byte character cuts the shown text to twelve bytes.
constexpr int ShortCutByte = 11;

// A GBK character's length at bytes[i]: two for a lead byte with a trail byte after it.
std::size_t GbkCharLength(const std::string& bytes, std::size_t i)
{
    const BYTE lead = BYTE(bytes[i]);
    if (lead < 0x81 || lead > 0xFE || i + 1 >= bytes.size())
        return 1;
    const BYTE trail = BYTE(bytes[i + 1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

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

// The scan posts this after it wrote the default name into the live image, with the live set's
// serial. A set that took the live set's place since then (a file, a stored or recalled preset)
// brought its own name and sends it, even when that name is the default one: the late notice
// neither shows the default name nor sends one.
LRESULT CPresetNameBox::OnPresetNameChanged(WPARAM serial, LPARAM)
{
    if (serial != WPARAM(LiveSetSerial.load()) || LiveName() != DefaultPresetName)
        return 0;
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

// The title is walked by whole characters, so neither text ever ends in half a double-byte
// character and no second byte of one counts as a character of its own.
void CPresetNameBox::SplitTitle(const std::string& gbkTitle, std::string& gbkName, std::string& gbkShown)
{
    const std::string title = gbkTitle.substr(0, TitleBytes);
    std::size_t limit = title.size();
    gbkName.clear();
    gbkShown.clear();
    for (std::size_t i = 0; i < title.size();) {
        const std::size_t length = GbkCharLength(title, i);
        if (length == 1 && title.size() == TitleBytes && i == ShortCutByte && BYTE(title[i]) < 0x80)
            limit = TitleBytes - 1;
        const bool single = length == 1 && BYTE(title[i]) < 0x80;
        if (single)
            gbkName += title[i];
        // A lead byte whose second byte was cut off is half a character: never shown.
        if ((single || length == 2) && i + length <= limit)
            gbkShown += title.substr(i, length);
        i += length;
    }
}

void CPresetNameBox::ShowChecked(const std::string& text)
{
    m_box.SetCheck(text.empty() ? 0 : 1);
    ShowInBox(text.c_str());
}

void CPresetNameBox::ApplyPresetTitle(const std::string& title)
{
    std::string name;
    std::string shown;
    SplitTitle(Utf8ToGbk(title), name, shown);
    // A title of blanks names nothing: the preset takes the default name and the box stays empty.
    if (IsBlankString(name))
        name.clear();
    const std::string text = IsBlankString(shown) ? std::string() : GbkToUtf8(shown.data(), shown.size());
    m_edit.SetWindowText(text);
    ShowChecked(text);
    std::lock_guard lock(DataLock);
    StringToCharField(reinterpret_cast<char*>(ParamImage + IMAGE_NAME), IMAGE_NAME_LEN,
                      name.empty() ? std::string(DefaultPresetName) : name);
    LastSentPresetName = text;
    PresetNameResetPending = 1;
}

void CPresetNameBox::ShowLoadedPresetName()
{
    const std::string name = LiveName();
    if (name == DefaultPresetName)
        ShowChecked(UiChinese ? DefaultPresetNameChinese : DefaultPresetName);
    else
        ShowChecked(name);
    PresetNameResetPending = 1;
}
