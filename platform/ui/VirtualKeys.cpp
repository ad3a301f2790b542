/*
 * Translates Qt key codes into the virtual-key codes the handlers test, and answers whether a
 * modifier or mouse button is down. VirtualKeyFromQt handles digits, letters and function keys by
 * arithmetic and falls back to two lookup tables, the keypad table first when the keypad modifier
 * is set. GetKeyState asks QGuiApplication for the state on each call rather than tracking events.
 */
#include "platform/ui/VirtualKeys.h"

#include <QGuiApplication>

#include <array>
#include <utility>

namespace {

// Keys outside the arithmetic ranges. Some Qt keys share a code: Backtab reads as Tab, Enter as
// Return, and Plus and Equal both give VK_OEM_PLUS.
constexpr std::array<std::pair<int, UINT>, 25> NamedKeys{{
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE}, {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END}, {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN}, {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
}};

// Consulted only with the keypad modifier, so the keypad's Plus gives VK_ADD while the main row's
// gives VK_OEM_PLUS; Period and Comma both give VK_DECIMAL.
constexpr std::array<std::pair<int, UINT>, 6> KeypadKeys{{
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD}, {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL}, {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
}};

// Linear search returning the first match, or 0 when absent; no table holds 0 as a code, so
// callers can test the answer as false.
template <std::size_t N>
UINT Lookup(const std::array<std::pair<int, UINT>, N>& table, int key)
{
    for (const auto& [qtKey, vk] : table)
        if (qtKey == key)
            return vk;
    return 0;
}

} // namespace

UINT VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Qt's Key_0 to Key_9 and Key_A to Key_Z equal their ASCII codes, which are also the
    // virtual-key codes, so they pass through; keypad digits move to VK_NUMPAD0 onwards, e.g.
    // keypad 7 gives 0x60 + 7 = 0x67.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + UINT(key - Qt::Key_0) : UINT(key);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return UINT(key);
    // Function keys are contiguous in both schemes: F5 gives VK_F1 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + UINT(key - Qt::Key_F1);
    // A keypad key missing from KeypadKeys, such as keypad Enter, falls through to NamedKeys.
    if (keypad) {
        if (UINT vk = Lookup(KeypadKeys, key))
            return vk;
    }
    return Lookup(NamedKeys, key);
}

short GetKeyState(int virtualKey)
{
    // Only the high bit is ever reported, never the low toggle bit, so callers test the sign or
    // 0x8000.
    constexpr short Down = short(0x8000);
    // Read live, not from the event being handled, so the answer is the state at the moment of the
    // call.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (virtualKey) {
    case VK_SHIFT: return mods.testFlag(Qt::ShiftModifier) ? Down : 0;
    case VK_CONTROL: return mods.testFlag(Qt::ControlModifier) ? Down : 0;
    case VK_MENU: return mods.testFlag(Qt::AltModifier) ? Down : 0;
    case VK_LBUTTON: return buttons.testFlag(Qt::LeftButton) ? Down : 0;
    case VK_RBUTTON: return buttons.testFlag(Qt::RightButton) ? Down : 0;
    default: return 0;
    }
}
