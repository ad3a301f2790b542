/*
 * A grid of numbers and names lets the user pick a machine preset to load, save as or delete. Each
 * name is read from the shared preset image under DataLock. The action button, a double click, a
 * finished label edit and the right-click menu all go through PostFor. PostFor stores the row in
 * that operation's own fields and posts a private message. WindowProc handles that message once
 * the current handler has returned, calling SaveAsPreset, LoadPreset or DeletePreset. These ask
 * the host to do the work and then re-read the row's name cell from the preset image.
 */
#include "presets/ProgramDlg.h"

#include "controls/GridNotify.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/TextFields.h"
#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/DrawText.h"
#include "platform/ui/VirtualKeys.h"
#include "presets/PresetListHost.h"
#include "res/SharedUiResources.h"
#include "res/UiFonts.h"

#include <QFrame>
#include <QPainter>
#include <QWidget>

#include <array>
#include <mutex>

namespace {

// Template 170: Arial 9 points; the grid above the two buttons.
constexpr int TemplateWidth = 214;
constexpr int TemplateHeight = 130;
constexpr int TemplateFontPoints = 9;
const QRect GridRect(8, 8, 198, 90);
const QRect ActionRect(32, 106, 60, 16);
const QRect QuitRect(122, 106, 60, 16);

// One heading row plus one row per preset.
constexpr int RowCount = MACHINE_PRESET_COUNT + 1;
constexpr int ColumnCount = 2;
constexpr COLORREF GridLineColour = RGB(51, 153, 255);
// Centred both ways on one line, cut with an ellipsis.
constexpr UINT CellFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;

// Caption and action button by mode.
const std::array<TextPair, 3> CaptionTexts{{{"加载 机器预置场景", "Load Machine Preset"},
                                            {"另存为 机器预置场景", "Save As Machine Preset"},
                                            {"删除 机器预置场景", "Delete Machine Preset"}}};
// Indexed by mode, in the order ModeLoad, ModeSaveAs, ModeDelete.
const std::array<TextPair, 3> ActionTexts{{{"加载", "Load"}, {"保存", "Save"}, {"删除", "Delete"}}};
const TextPair NumberHeading{"序号", "No."};
const TextPair NameHeading{"场景名", "Preset"};
const TextPair QuitText{"退出", "Quit"};
// The grid's menu.
const TextPair LoadItem{"加载 机器预置场景(&E)", "Load Machine Preset(&E)"};
const TextPair SaveAsItem{"另存为 机器预置场景(&I)", "Save As Machine Preset(&I)"};
const TextPair DeleteItem{"删除 机器预置场景(&D)", "Delete Machine Preset(&D)"};

bool IsPresetRow(int nRow)
{
    // Row 0 is the heading; any other row outside the presets is ignored everywhere.
    return nRow >= 1 && nRow <= MACHINE_PRESET_COUNT;
}

std::string PresetName(int n)
{
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    // The lock is held while the fixed-length name field is read out of preset n's image.
    return CharFieldToString(reinterpret_cast<const char*>(PresetImage(n) + IMAGE_NAME), IMAGE_NAME_LEN);
}

} // namespace

CProgramDlg::CProgramDlg(CWnd* pParentWnd) : CDialog(IDD, pParentWnd)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

void CProgramDlg::CreateControls()
{
    m_Grid.Create(this, IDC_GRID, MapDialogRect(GridRect), WS_CHILD | WS_VISIBLE);
    m_btnAction.Create(this, IDC_ACTION, MapDialogRect(ActionRect));
    m_btnQuit.Create(this, IDCANCEL, MapDialogRect(QuitRect));
}

BOOL CProgramDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nPresetNo = 1;
    SetUpGrid();
    // Row 1 is selected and focused, so the action button works on preset 1 without a click.
    m_Grid.SetSelectedRange(1, 1, 1, ColumnCount - 1);
    m_Grid.EnsureVisible(1, 1);
    ShowDeviceValues();
    m_Grid.SetFocusCell(1, 1);
    ApplyTexts();
    // Runs last because the grid's total size depends on the columns, rows and font set in
    // SetUpGrid.
    FitGrid();
    Invalidate();
    return TRUE;
}

// Seven rows under one heading row, the number column fixed; nothing is edited in place, a click
// takes the whole row.
void CProgramDlg::SetUpGrid()
{
    m_Grid.SetEditable(FALSE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetRowResize(FALSE);
    m_Grid.SetGridLineColor(GridLineColour);
    m_Grid.SetRowCount(RowCount);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetColumnCount(ColumnCount);
    m_Grid.SetFixedColumnCount(1);
    m_Grid.SetColumnWidth(1, NameColumnWidth);
    if (FontArial16a)
        m_Grid.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(FontArial16a), TRUE);
    const std::array<const char*, ColumnCount> headings{"No.", "Name"};
    for (int col = 0; col < ColumnCount; ++col) {
        GridCellItem item;
        item.row = 0;
        item.col = col;
        item.mask = GVIF_TEXT | GVIF_FORMAT;
        item.nFormat = CellFormat;
        item.strText = headings[std::size_t(col)];
        // These placeholder headings are replaced by ApplyTexts with the current language's texts.
        m_Grid.SetItemChecked(&item);
    }
    CMenu& menu = m_Grid.GetPopupMenu();
    menu.AppendMenu(MF_STRING, ID_GRID_LOAD, UiText(LoadItem));
    menu.AppendMenu(MF_STRING, ID_GRID_SAVE_AS, UiText(SaveAsItem));
    menu.AppendMenu(MF_STRING, ID_GRID_DELETE, UiText(DeleteItem));
    // The preparer runs each time the menu opens, so a language switch made after setup still
    // shows.
    m_Grid.SetMenuPreparer([this](CMenu& popup, GridCellId) { PrepareMenu(popup); });
}

// The grid as large as its cells, centred over the buttons: no empty grey beside the rows.
void CProgramDlg::FitGrid()
{
    auto* frame = static_cast<QFrame*>(m_Grid.GetSafeHwnd());
    // The frame is counted on both sides.
    const int border = 2 * frame->frameWidth();
    const QSize size(m_Grid.GetTotalWidth() + border, m_Grid.GetTotalHeight() + border);
    const QRect place = MapDialogRect(GridRect);
    // Example: with GridRect's centre at x 200 and a grid 300 wide, the left edge is 50; the top
    // stays at GridRect's top.
    frame->setGeometry(QRect(QPoint(place.center().x() - size.width() / 2, place.top()), size));
    m_Grid.UpdateScrollBars();
}

// Row n: its number and machine preset n's name, trimmed.
void CProgramDlg::ShowDeviceValues()
{
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n) {
        GridCellItem item;
        item.row = n;
        item.mask = GVIF_TEXT | GVIF_FORMAT;
        item.nFormat = CellFormat;
        item.col = 0;
        item.strText = std::to_string(n);
        m_Grid.SetItemChecked(&item);
        item.col = 1;
        item.strText = PresetName(n);
        m_Grid.SetItemChecked(&item);
    }
    m_Grid.Invalidate();
}

void CProgramDlg::ApplyTexts()
{
    // An out-of-range mode falls back to the load texts, for example mode 5 to index 0.
    const std::size_t mode = std::size_t(m_nMode >= ModeLoad && m_nMode <= ModeDelete ? m_nMode : ModeLoad);
    SetWindowText(UiText(CaptionTexts[mode]));
    m_btnAction.SetWindowText(UiText(ActionTexts[mode]));
    m_btnQuit.SetWindowText(UiText(QuitText));
    m_Grid.SetItemText(0, 0, UiText(NumberHeading));
    m_Grid.SetItemText(0, 1, UiText(NameHeading));
}

// The menu's texts in the language of the moment.
void CProgramDlg::PrepareMenu(CMenu& menu)
{
    menu.SetMenuString(ID_GRID_LOAD, MF_BYCOMMAND, UiText(LoadItem));
    menu.SetMenuString(ID_GRID_SAVE_AS, MF_BYCOMMAND, UiText(SaveAsItem));
    menu.SetMenuString(ID_GRID_DELETE, MF_BYCOMMAND, UiText(DeleteItem));
}

BOOL CProgramDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(pMsg);
    return FocusDialogOnEnterOrEscape(pMsg);
}

BOOL CProgramDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The menu commands act on the cell that was right-clicked, not on the focus cell.
    const GridCellId clicked = m_Grid.GetRightClickCell();
    switch (UINT(LOWORD(wParam))) {
    case IDC_ACTION: OnAction(); return TRUE;
    case ID_GRID_SAVE_AS: PostFor(WM_PRESETGRID_SAVEAS, clicked.row, clicked.col); return TRUE;
    case ID_GRID_LOAD: PostFor(WM_PRESETGRID_LOAD, clicked.row, clicked.col); return TRUE;
    case ID_GRID_DELETE: PostFor(WM_PRESETGRID_DELETE, clicked.row, clicked.col); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CProgramDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY:
        // Every WM_NOTIFY is answered with 0; ones from other controls never reach the base class.
        if (wParam == IDC_GRID && lParam)
            OnGridNotify(*reinterpret_cast<const GridNotify*>(lParam));
        return 0;
    case WM_PRESETGRID_SAVEAS: SaveAsPreset(); return 0;
    case WM_PRESETGRID_LOAD: LoadPreset(); return 0;
    case WM_PRESETGRID_DELETE: DeletePreset(); return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CProgramDlg::OnGridNotify(const GridNotify& notify)
{
    switch (notify.hdr.code) {
    case NM_DBLCLK:
        PostByMode(notify.iRow, notify.iColumn);
        break;
    case LVN_ENDLABELEDIT:
        // A finished label edit always leads to save as, whatever the mode.
        PostFor(WM_PRESETGRID_SAVEAS, notify.iRow, notify.iColumn);
        break;
    case LVN_DELETEITEM:
        if (IsPresetRow(notify.iRow)) {
            m_nDeleteRow = notify.iRow;
            m_nDeleteCol = notify.iColumn;
            // Unlike the other paths, a delete from the grid runs at once instead of being posted.
            DeletePreset();
        }
        break;
    default: break;
    }
}

void CProgramDlg::OnAction()
{
    const GridCellId cell = m_Grid.GetFocusCell();
    PostByMode(cell.row, cell.col);
}

void CProgramDlg::PostByMode(int nRow, int nCol)
{
    static constexpr std::array<UINT, 3> ByMode{WM_PRESETGRID_LOAD, WM_PRESETGRID_SAVEAS, WM_PRESETGRID_DELETE};
    // For a mode outside 0..2 nothing is posted.
    if (m_nMode >= ModeLoad && m_nMode <= ModeDelete)
        PostFor(ByMode[std::size_t(m_nMode)], nRow, nCol);
}

void CProgramDlg::PostFor(UINT message, int nRow, int nCol)
{
    if (!IsPresetRow(nRow))
        return;
    switch (message) {
    // The row is stored before the post so the handler can read it; a second post of the same kind
    // before handling overwrites it.
    case WM_PRESETGRID_SAVEAS: m_nSaveAsRow = nRow; m_nSaveAsCol = nCol; break;
    case WM_PRESETGRID_LOAD: m_nLoadRow = nRow; m_nLoadCol = nCol; break;
    // WM_PRESETGRID_DELETE is handled by this default case.
    default: m_nDeleteRow = nRow; m_nDeleteCol = nCol; break;
    }
    PostMessage(message, 0, 0);
}

void CProgramDlg::SaveAsPreset()
{
    if (!m_pHost || !IsPresetRow(m_nSaveAsRow))
        return;
    m_nPresetNo = m_nSaveAsRow;
    // An empty answer means cancelled, refused or no device; the grid and m_strName then stay as
    // they were.
    const std::string name = m_pHost->SaveMachinePresetAs(m_nPresetNo, this);
    if (name.empty())
        return;
    m_strName = name;
    // The cell shows the name re-read from the preset image, not the name returned.
    ShowName(m_nSaveAsRow);
}

void CProgramDlg::LoadPreset()
{
    if (!m_pHost || !IsPresetRow(m_nLoadRow))
        return;
    m_nPresetNo = m_nLoadRow;
    m_pHost->LoadMachinePreset(m_nPresetNo);
}

// The name cell shows the preset's name afterwards, deleted or not: the Delete key has emptied it
// before the question was asked.
void CProgramDlg::DeletePreset()
{
    if (!m_pHost || !IsPresetRow(m_nDeleteRow))
        return;
    m_nPresetNo = m_nDeleteRow;
    // The host gets the name from the preset image, not from the grid cell, which may already be
    // empty.
    if (m_pHost->DeleteMachinePreset(PresetName(m_nPresetNo), m_nPresetNo))
        m_strName.clear();
    ShowName(m_nDeleteRow);
}

// The name column, whatever column the user clicked in the row.
void CProgramDlg::ShowName(int nRow)
{
    // The name always goes in column 1, whatever column the click came from.
    m_Grid.SetItemText(nRow, 1, PresetName(nRow));
    m_Grid.RedrawCell(nRow, 1);
}

void CProgramDlg::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    // Uses the shared dialog brush when set, otherwise a solid brush of DlgBkColor.
    dc.fillRect(GetClientRect(), DlgBkBrush ? *DlgBkBrush : QBrush(ColorFromRef(DlgBkColor)));
}
