/*
 * Sends every print dialog request through a replaceable handler; with none installed it shows
 * Qt's print dialog without print-to-file, selection or page range, and with collated copies
 * offered.
 */
#include "platform/ui/PrintDialog.h"

#include "platform/ui/Wnd.h"

#include <QPrintDialog>
#include <QPrinter>

#include <utility>

namespace {

BOOL SystemPrintDialog(QPrinter& printer, CWnd* pParent)
{
    // A null parent gives a dialog with no parent widget.
    QPrintDialog dialog(&printer, pParent ? pParent->GetSafeHwnd() : nullptr);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    // Modal; TRUE only when the user accepts.
    return dialog.exec() == QDialog::Accepted;
}

PrintDialogHandler& Handler()
{
    static PrintDialogHandler handler;
    return handler;
}

} // namespace

PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

BOOL RunPrintDialog(QPrinter& printer, CWnd* pParent)
{
    const PrintDialogHandler& handler = Handler();
    // An empty handler, as after installing an empty one, falls back to the system dialog.
    return handler ? handler(printer, pParent) : SystemPrintDialog(printer, pParent);
}
