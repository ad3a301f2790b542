#pragma once
// The parameter list dialog: a report list with a Print button, which prints the list as a ruled
// table, and an Export button, which writes it into a spreadsheet file. The dialog itself puts
// nothing into the list; both commands work on what the list holds and do nothing when it is
// empty. The list's column widths cannot be dragged.

#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

#include <string>

class CKTV_Data;

class CDataViewDlg : public CDialog
{
public:
    static constexpr UINT IDD = 102;
    static constexpr UINT IDC_PRINT = 1366;
    static constexpr UINT IDC_LIST = 1367;
    static constexpr UINT IDC_EXPORT = 1369;
    // The sheet the export writes.
    static constexpr char SheetName[] = "RZ800";

    explicit CDataViewDlg(CWnd* pParent = nullptr);

    // Set by the opener: the model, the main form's variant (the export runs in variants 1 and 2)
    // and the folder the program started in (the export's file starts there).
    CKTV_Data* m_pModel = nullptr;
    int m_nAppMode = 1;
    std::string m_strStartFolder;

    // The controls and the captions of the language.
    CButton m_btnExport;
    CButton m_btnPrint;
    CListCtrl m_list;
    std::string m_strPrint;
    std::string m_strExport;

    // The commands, and the export's pieces.
    void OnPrint();
    void OnExportExcel();
    void WriteExcelSheet(CListCtrl& list, const std::string& sheet);
    static std::string GetExcelDriver();
    bool AskExportFileName(std::string& file);
    static bool EnsurePathExists(const std::string& path, bool bEndsInFileName);

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
