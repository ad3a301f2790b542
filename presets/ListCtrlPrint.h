#pragma once
// Prints the columns and rows of a report list as a ruled table whose columns keep the proportions
// of the list's column widths and fill the page's width, under a page header (free text and a
// page number) and over a page footer (free text). A list without rows or columns prints nothing
// and shows no print dialog.

#include "presets/PrinterJob.h"

#include <QFont>
#include <QSize>

#include <string>
#include <vector>

class CListCtrl;

class CListCtrlPrint : public CPrinterJob
{
public:
    CListCtrlPrint();

    // Set by the owner before Print: the list (not owned) and the texts; an empty text leaves
    // its element out. The page-number format takes the page and the page count for its two %d.
    CListCtrl* m_pList = nullptr;
    std::string m_strHeader;
    std::string m_strFooter;
    std::string m_strPageFormat;

    // The page margins in millimetres: left, top, right, bottom.
    int m_nMargins[4] = {10, 10, 10, 10};
    // The fonts' faces and sizes in points.
    std::string m_strHeaderFace = "Arial";
    std::string m_strFooterFace = "Times New Roman";
    std::string m_strRowsFace = "Arial";
    int m_nHeaderSize = 12;
    int m_nFooterSize = 6;
    int m_nRowsSize = 8;

    // What the last print laid out: rows per page, the page count, the columns' edges in device
    // units (entry 0 is 0) and the row height.
    int GetRowsPerPage() const { return m_nRowsPerPage; }
    int GetPageCount() const { return m_nPageCount; }
    const std::vector<int>& GetColumnPositions() const { return m_positions; }
    int GetRowHeight() const { return m_charSize.height() + 4; }

protected:
    bool OnPreparePrinting(CPrintInfo& info, bool bPreview) override;
    void OnBeginPrinting(QPainter& dc, CPrintInfo& info) override;
    void OnPrint(QPainter& dc, CPrintInfo& info) override;
    void OnEndPrinting(QPainter& dc, CPrintInfo& info) override;

    // The pieces of a page; each answers the size it takes and moves the rectangle past it.
    void SubtractMargins(const QPainter& dc, QRect& rect) const;
    QSize PrintPageHeader(QPainter& dc, QRect& rect, int nPage, int nPages, bool bMeasureOnly);
    QSize PrintListHeader(QPainter& dc, QRect& rect, bool bMeasureOnly);
    QSize PrintListFooter(QPainter& dc, QRect& rect, bool bMeasureOnly);
    QSize PrintPageFooter(QPainter& dc, QRect& rect, bool bMeasureOnly);

private:
    QString PageNumberText(int nPage, int nPages) const;
    void DrawCellText(QPainter& dc, const QRect& cell, int nColumn, const QString& text) const;

    // The fonts, the extent of "X" in the rows font, and the table's columns.
    QFont m_fontRows;
    QFont m_fontHeader;
    QFont m_fontFooter;
    QSize m_charSize;
    std::vector<int> m_positions;
    std::vector<Qt::Alignment> m_formats;
    std::vector<QString> m_headings;
    int m_nRowsPerPage = 1;
    int m_nColumns = 0;
    int m_nRows = 0;
    int m_nPageCount = 0;
    // The height kept free at the page's bottom for the footers.
    int m_nFooterArea = 0;
};
