#pragma once
// One print job run without a document: the print dialog, the document, a page loop with a
// preparation step per page and an abort check that keeps the program answering, the end. A
// printer the user sends to a file writes PDF. Subclasses say what the pages hold.

#include "platform/WinTypes.h"

#include <QRect>

#include <string>

class CWnd;
class QPainter;
class QPrinter;

// What a job knows about the print under way.
struct CPrintInfo
{
    // The page range the job allows, the one the print dialog asks for, and the page printed.
    int m_nMinPage = 1;
    int m_nMaxPage = 0xFFFF;
    int m_nFromPage = 1;
    int m_nToPage = 0xFFFF;
    int m_nCurPage = 1;
    // The page's drawing area in device units, and whether printing goes on.
    QRect m_rectDraw;
    BOOL m_bContinuePrinting = TRUE;
    // The printer the print dialog set up.
    QPrinter* m_pPrinter = nullptr;
};

class CPrinterJob
{
public:
    // The page count is not known before OnBeginPrinting sets it.
    static constexpr int UncountedPages = 0xFFFF;

    CPrinterJob();
    virtual ~CPrinterJob();
    CPrinterJob(const CPrinterJob&) = delete;
    CPrinterJob& operator=(const CPrinterJob&) = delete;

    // Runs the whole job; every failure ends it without a message.
    virtual void Print();

    // The document's name for the spooler, and the window the print dialog belongs to.
    std::string m_strTitle;
    CWnd* m_pParent = nullptr;

protected:
    // The steps of the job, in the order Print calls them.
    virtual bool OnPreparePrinting(CPrintInfo& info, bool bPreview);
    virtual void OnBeginPrinting(QPainter& dc, CPrintInfo& info);
    virtual void PreparePage(CPrintInfo& info);
    virtual void OnPrint(QPainter& dc, CPrintInfo& info);
    virtual void OnEndPrinting(QPainter& dc, CPrintInfo& info);

    // Runs the print dialog over the range the record allows.
    bool DoPreparePrinting(CPrintInfo& info);

private:
    // Lets waiting window messages through between pages; FALSE when the program is quitting.
    static BOOL PrintAbortProc();
};
