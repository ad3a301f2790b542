#pragma once
// The program's one road to the user's message box. Core code calls AfxMessageBox; the window
// layer installs the real dialog at start-up, and tests install a recorder that scripts answers.

#include "platform/WinTypes.h"

#include <functional>
#include <string>

// Shows text (UTF-8) with the button set in type; selector picks the caption or an auto-close time.
using MessageBoxHandler = std::function<int(const std::string& text, UINT type, int selector)>;

// Installs the handler and returns the one it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Shows a message box and returns the button pressed (IDOK, IDYES, ...).
int AfxMessageBox(const std::string& text, UINT type = MB_OK, int selector = 0);

// A timed box with the parameter list of the system's timed message box; the time is the selector.
int MessageBoxTimeoutShim(void* owner, const std::string& text, const std::string& caption, UINT type,
                          WORD language, DWORD milliseconds);
