/*
 * Print drives one job from start to finish. It sets up a high-resolution QPrinter and has
 * OnPreparePrinting run the print dialog. It then opens a painter, calls OnBeginPrinting, and for
 * each page in the chosen range calls PreparePage, OnPrint and PrintAbortProc. OnEndPrinting
 * closes the job. The base hooks draw nothing, so what gets printed comes entirely from overrides.
 */
#include "presets/PrinterJob.h"

#include "platform/ui/PrintDialog.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

CPrinterJob::CPrinterJob() : m_strTitle("senza nome")
{
}

CPrinterJob::~CPrinterJob() = default;

bool CPrinterJob::OnPreparePrinting(CPrintInfo& info, bool bPreview)
{
    // A preview skips the dialog and always succeeds; Print always passes false.
    return bPreview || DoPreparePrinting(info);
}

void CPrinterJob::OnBeginPrinting(QPainter&, CPrintInfo&)
{
}

void CPrinterJob::OnPrint(QPainter&, CPrintInfo&)
{
}

void CPrinterJob::OnEndPrinting(QPainter&, CPrintInfo&)
{
}

// Until the pages are counted only the first one is printed.
void CPrinterJob::PreparePage(CPrintInfo& info)
{
    info.m_bContinuePrinting = info.m_nMaxPage != UncountedPages || info.m_nCurPage == 1;
}

bool CPrinterJob::DoPreparePrinting(CPrintInfo& info)
{
    // An inverted range collapses to the minimum page before the dialog is offered the full range.
    if (info.m_nMinPage > info.m_nMaxPage)
        info.m_nMaxPage = info.m_nMinPage;
    info.m_nFromPage = info.m_nMinPage;
    info.m_nToPage = info.m_nMaxPage;
    // A missing printer or a cancelled dialog returns false, and Print stops before opening a
    // painter.
    if (!info.m_pPrinter || !RunPrintDialog(*info.m_pPrinter, m_pParent))
        return false;
    return info.m_pPrinter->isValid();
}

BOOL CPrinterJob::PrintAbortProc()
{
    // Pending events are handled between pages; the job stops when no dispatcher exists or the
    // application is closing down.
    QCoreApplication::processEvents();
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && !QCoreApplication::closingDown();
}

void CPrinterJob::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    CPrintInfo info;
    info.m_pPrinter = &printer;
    if (!OnPreparePrinting(info, false))
        return;
    // A print to a file writes PDF, whatever the printer would have written.
    if (!printer.outputFileName().isEmpty())
        printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setDocName(QString::fromStdString(m_strTitle));

    QPainter dc;
    if (!dc.begin(&printer)) {
        // OnEndPrinting runs even here, without OnBeginPrinting having run.
        OnEndPrinting(dc, info);
        return;
    }
    info.m_rectDraw = QRect(0, 0, printer.width(), printer.height());
    OnBeginPrinting(dc, info);

    // The upper bound is never below the lower one, so std::clamp gets a valid range. Example:
    // with pages 1..3, a To of 0xFFFF becomes 3.
    const auto clampPage = [&info](int page) { return std::clamp(page, info.m_nMinPage, std::max(info.m_nMinPage, info.m_nMaxPage)); };
    const int from = clampPage(info.m_nFromPage);
    const int to = clampPage(info.m_nToPage);
    // A reversed range prints backwards: from 3 to 1 gives step -1 and end 0, so pages 3, 2, 1.
    const int step = to < from ? -1 : 1;
    const int end = to + step;
    bool error = false;
    for (int page = from; page != end; page += step) {
        info.m_nCurPage = page;
        PreparePage(info);
        if (!info.m_bContinuePrinting)
            break;
        info.m_rectDraw = QRect(0, 0, printer.width(), printer.height());
        // A new sheet is started only between pages, never before the first.
        if (page != from && !printer.newPage()) {
            error = true;
            break;
        }
        dc.save();
        OnPrint(dc, info);
        dc.restore();
        if (!PrintAbortProc()) {
            error = true;
            break;
        }
    }
    // Aborting follows a failed new page or a stopped job; OnEndPrinting runs either way.
    if (error)
        printer.abort();
    dc.end();
    OnEndPrinting(dc, info);
}
