#pragma once
// The program's one road to the system's print dialog. A print job hands its printer to
// RunPrintDialog, which lets the user choose and set it up; tests install a handler that sets the
// printer up themselves (a PDF file) and answers as the user would.

#include "platform/WinTypes.h"

#include <functional>

class CWnd;
class QPrinter;

// Sets the printer up for the job; TRUE when the user chose to print.
using PrintDialogHandler = std::function<BOOL(QPrinter& printer, CWnd* pParent)>;

// Installs the handler (an empty one restores the system dialog) and returns the one it replaces.
PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler);

// Shows the print dialog over pParent: no print-to-file, no selection or page range.
BOOL RunPrintDialog(QPrinter& printer, CWnd* pParent);
