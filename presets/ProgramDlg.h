#pragma once
// The list of the device's six machine presets: a grid of their numbers and names, opened in one of
// three modes (load, save as, delete). The action button acts on the focus row by the mode, a double
// click on a row does the same, and the grid's right-click menu offers all three for the row
// clicked. The work itself is the owner's (CPresetListHost), as the preset bar's is, so the device
// is told the same either way; only an empty name is refused with a message of the list's own.
// A fresh read of the device while the list is open shows the names the device holds then.

#include "controls/ComboGridCtrl.h"
#include "controls/DeviceValuesView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"

#include <string>

class CPresetListHost;
struct GridNotify;

class CProgramDlg : public CDialog, public CDeviceValuesView
{
public:
    static constexpr UINT IDD = 170;
    static constexpr UINT IDC_GRID = 2724;
    static constexpr UINT IDC_ACTION = 2727;
    // The grid's menu commands.
    static constexpr UINT ID_GRID_SAVE_AS = 713;
    static constexpr UINT ID_GRID_LOAD = 714;
    static constexpr UINT ID_GRID_DELETE = 715;
    // The modes.
    static constexpr int ModeLoad = 0;
    static constexpr int ModeSaveAs = 1;
    static constexpr int ModeDelete = 2;
    // The name column's width in pixels.
    static constexpr int NameColumnWidth = 262;

    explicit CProgramDlg(CWnd* pParentWnd = nullptr);

    // Set by the caller before the dialog runs.
    CPresetListHost* m_pHost = nullptr;
    int m_nMode = ModeLoad;

    // The controls of the template.
    CButton m_btnQuit;
    CButton m_btnAction;
    CComboGridCtrl m_Grid;

    // The preset chosen last (1..6) and the name entered for it.
    int m_nPresetNo = 1;
    std::string m_strName;

    // Every row's name as the device holds it.
    void ShowDeviceValues() override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    // Enter and Escape only take the focus to the dialog; no key moves the focus between controls.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    // Setting up: the grid's shape, the texts of the mode and language, the grid's menu.
    void SetUpGrid();
    void ApplyTexts();
    void FitGrid();
    void PrepareMenu(CMenu& menu);

    // What the grid and the buttons report; each acts on rows 1..6 only.
    void OnGridNotify(const GridNotify& notify);
    void OnAction();
    void PostByMode(int nRow, int nCol);
    void PostFor(UINT message, int nRow, int nCol);

    // The three operations on the row kept for each.
    void SaveAsPreset();
    void LoadPreset();
    void DeletePreset();
    void ShowName(int nRow);

    // The rows and columns kept for a pending save as, load and delete.
    int m_nSaveAsRow = -1;
    int m_nSaveAsCol = -1;
    int m_nLoadRow = -1;
    int m_nLoadCol = -1;
    int m_nDeleteRow = -1;
    int m_nDeleteCol = -1;
};
