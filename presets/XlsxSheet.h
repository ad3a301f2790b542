#pragma once
// Writes one sheet of text into a new spreadsheet file (.xlsx): row 1 the headings, then one row
// per table row, every cell a string written as it is. The file is written beside its final name
// and renamed over it, so a failed write leaves what was there before. The spreadsheet library is
// opened at the first sheet written; without it no sheet is written.

#include <string>
#include <vector>

class CXlsxSheet
{
public:
    std::string m_strSheetName;
    std::vector<std::string> m_headings;
    std::vector<std::vector<std::string>> m_rows;

    // TRUE once the file holds the sheet.
    bool WriteTo(const std::string& path) const;

    // Whether the spreadsheet library is installed and complete, and its name.
    static bool CanWrite();
    static std::string LibraryName();
};
