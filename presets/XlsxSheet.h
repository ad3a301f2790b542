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

    // The name the library is looked for by, "xlsxwriter"; a test names one that is not there to
    // see the program without the library, and puts back the name this answers. The library is
    // looked for again under a new name when next needed.
    static std::string SetLibrary(std::string name);
};
