/*
 * Builds the main form's controls in a fixed order and, on a language switch, re-dresses them with
 * the pictures, captions and list texts of the new language. BuildMainForm creates the template
 * controls, dresses them, and creates the pages. It then copies each output's mix levels from
 * ParamImage into the data model under DataLock, creates the gain strip, preset bar and twelve
 * output strips, and finishes with the progress window and the menus. ApplyFormLanguage,
 * ApplyStripLinkLanguage, ApplyMenuLanguage and ShowConnectButton choose between paired Chinese
 * and English tables by UiChinese. SourceItemOf and SourceCodeOf translate between the source
 * selector's positions and the device's source codes through one table.
 */
#include "app/MainFormBuilder.h"

#include "app/ConnectionManager.h"
#include "app/DisplayDlg.h"
#include "app/GlobalsWindows.h"
#include "app/MainFormControls.h"
#include "app/ViewCommands.h"
#include "link/KTVCommand.h"
#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/DialogUnits.h"
#include "protocol/ImageLayout.h"
#include "res/FormArt.h"
#include "res/MainMenus.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "res/UiFonts.h"

#include <QLocale>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace {

// One control of the form: its window, id, rectangle in dialog units, style and caption.
struct FormControl
{
    // Points into the form's own members; the table only names the window for creation and does
    // not own it.
    CWnd* m_pWnd;
    UINT m_nID;
    // Converted to pixels with the Arial 8 base units when the window is created.
    QRect m_dlu;
    DWORD m_dwStyle;
    const char* m_text;
};

// Shown and Hidden differ only by WS_VISIBLE; both make child windows of the form.
constexpr DWORD Shown = WS_CHILD | WS_VISIBLE;
constexpr DWORD Hidden = WS_CHILD;

// Pictures of the form's buttons.
constexpr UINT PresetNameDisabledText = 0x008B0E0E;
// Passed to SetDisabledTextIndent, as the preset-name button is only ever shown in its disabled
// look.
constexpr int PresetNameIndent = 50;
constexpr COLORREF ProgressBack = RGB(128, 128, 128);
constexpr COLORREF PageAreaBack = RGB(227, 228, 238);
// This value and PageAreaStyle are passed as they stand to SetDrawMode and
// CEnTabCtrl::SetGlobalStyle.
constexpr int PageAreaDrawMode = 2;
constexpr DWORD PageAreaStyle = 0x1F;
// Six ids in SetBitmaps order, shared by the load-mode and save-mode buttons.
constexpr UINT PresetModeBitmaps[6] = {1232, 1233, 1233, 1236, 1236, 1236};
// The selectors' captions in the ink of the form's light pictures: dark at rest, the accent
// under the pointer.
constexpr COLORREF SelectorText = RGB(46, 52, 71);
constexpr COLORREF SelectorHoverText = RGB(38, 100, 153);

// The language sets of a bit button: six ids, Chinese then English.
struct LanguageBitmaps
{
    // Each row is handed to SetBitmaps in order, so slot k of the Chinese row matches slot k of
    // the English one.
    UINT m_chinese[6];
    UINT m_english[6];
};
// The page-tab sets are applied by ApplyButtonLanguage, even though ApplyFormLanguage hides the
// tabs.
constexpr LanguageBitmaps PageTab1Bitmaps{{4310, 4311, 4312, 4312, 4312, 4312}, {4300, 4301, 4302, 4302, 4302, 4302}};
constexpr LanguageBitmaps PageTab0Bitmaps{{4313, 4314, 4315, 4315, 4315, 4315}, {4303, 4304, 4305, 4305, 4305, 4305}};
constexpr LanguageBitmaps PageTab2Bitmaps{{4316, 4317, 4318, 4318, 4318, 4318}, {4306, 4307, 4308, 4308, 4308, 4308}};
constexpr LanguageBitmaps LockBitmaps{{1125, 1126, 1126, 1127, 1128, 1128}, {1129, 1130, 1130, 1131, 1275, 1275}};
// Zero entries pass 0 to SetBitmaps for the slots this button leaves without a picture.
constexpr LanguageBitmaps MixerBitmaps{{1011, 1010, 1010, 0, 0, 0}, {1013, 1014, 1014, 0, 0, 0}};
constexpr LanguageBitmaps MapResetBitmaps{{1166, 1167, 1168, 0, 0, 0}, {1169, 1170, 1171, 0, 0, 0}};
constexpr LanguageBitmaps SpareBitmaps{{1146, 1150, 1160, 1160, 1161, 1146}, {1157, 1158, 1162, 1162, 1163, 1157}};
constexpr LanguageBitmaps LRLinkBitmaps{{1138, 1139, 1139, 1238, 1238, 1238}, {1142, 1143, 1143, 1220, 1220, 1220}};
// The connection button, offline and online.
constexpr LanguageBitmaps ConnectOfflineBitmaps{{IDB_CONNECT_OFF_ZH, IDB_CONNECT_OFF_HOT_ZH, IDB_CONNECT_OFF_HOT_ZH, 0, 0, 0},
                                                {IDB_CONNECT_OFF_EN, IDB_CONNECT_OFF_HOT_EN, IDB_CONNECT_OFF_HOT_EN, 0, 0, 0}};
// ShowConnectButton takes this set while the connection manager reports the online look, and the
// offline set otherwise.
constexpr LanguageBitmaps ConnectOnlineBitmaps{{IDB_CONNECT_ON_ZH, IDB_CONNECT_ON_HOT_ZH, IDB_CONNECT_ON_HOT_ZH, 0, 0, 0},
                                               {IDB_CONNECT_ON_EN, IDB_CONNECT_ON_HOT_EN, IDB_CONNECT_ON_HOT_EN, 0, 0, 0}};

// The language flag picks the row; all six ids go to the button in order.
void SetBitButtonLanguage(CBitButton& button, const LanguageBitmaps& set, bool chinese)
{
    const UINT* ids = chinese ? set.m_chinese : set.m_english;
    button.SetBitmaps(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
}

// The same as SetBitButtonLanguage, for the CXPButton type, which the connection button uses.
void SetXPButtonLanguage(CXPButton& button, const LanguageBitmaps& set, bool chinese)
{
    const UINT* ids = chinese ? set.m_chinese : set.m_english;
    button.SetBitmaps(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
}

// A menu button: its rest picture, then its hover picture for the other five states.
void SetMenuButtonBitmaps(CXPButton& button, UINT nRest, UINT nHover)
{
    // For example, SetMenuButtonBitmaps(b, 10, 11) gives SetBitmaps(10, 11, 11, 11, 11, 11).
    button.SetBitmaps(nRest, nHover, nHover, nHover, nHover, nHover);
}

// The input sources in the selector's order: their names and the codes of pc_source_set byte 0.
struct SourceItem
{
    const char* m_chinese;
    const char* m_english;
    int m_nCode;
};
// The table's order is the selector's item order, so an entry's index is its selector position:
// Player is item 2 with code 5, giving SourceItemOf(5) == 2 and SourceCodeOf(2) == 5.
constexpr SourceItem SourceItems[] = {
    {"数字", "S/PDIF", 0}, {"蓝牙", "Bluetooth", 2}, {"播放器", "Player", 5}, {"低电平", "AUX", 3}, {"高电平", "Hi.Level", 1},
};
// Counted from the table, so the loops and range checks below keep in step if entries are added.
constexpr int SourceItemCount = int(std::size(SourceItems));

// Both unit lists are in the same order, so ApplyFormLanguage can keep the selected index across a
// switch.
constexpr const char* DelayUnitsChinese[] = {"毫秒", "厘米", "英寸"};
constexpr const char* DelayUnitsEnglish[] = {"Ms", "Cm", "Inch"};

// The gain strip and the preset bar in pixels.
const QRect GainStripRect(10, 72, 86, 172);
// Passed as it stands to the preset bar's MoveWindow.
const QRect PresetBarRect(240, 37, 471, 27);
// The strips' area as the strips read it: 12 x (89 + 8) + 10 wide, 218 + 72 down.
const QRect StripAreaRect(QPoint(8, 70), QPoint(1173, 289));
// Arial 20 pixels high, as the preset name is written.
constexpr int LabelFontHeight = 20;
// Regular and bold weights of the two label fonts BuildMainForm makes at LabelFontHeight.
constexpr int LabelWeight = 400;
constexpr int LabelBoldWeight = 500;

// The pop-up entries the form removes: the machine-preset entries with their separator, and the
// player volume.
constexpr int MachinePresetEntries = 4;
// The entry removed from the settings pop-up by position, after LoadMenu.
constexpr int PlayerVolumePosition = 2;

// The strips' link buttons: the language's picture, and for a channel in a link slot the slot's.
constexpr UINT StripLinkChinese = 1018;
// Also the checked picture of a strip that sits in no link slot.
constexpr UINT StripLinkEnglish = 1019;

// The commands of both pop-ups, recaptioned by command.
constexpr UINT MenuCommands[] = {ID_LOAD_PRESET_FILE, ID_SAVE_PRESET_FILE, ID_LOAD_ALL_PRESETS_FILE,
                                 ID_SAVE_ALL_PRESETS_FILE, ID_LANGUAGE, ID_ADVANCED, ID_FIRMWARE_UPDATE,
                                 ID_DEFAULT_SOURCE, ID_FACTORY_RESET, ID_HELP, ID_ABOUT};

// A menu opens this far below its button.
constexpr int MenuGap = 2;

// True only when both the language is Chinese and the territory is China; ApplyMenuLanguage passes
// this to MainMenuText beside the form's own language.
bool SystemIsChinesePrc()
{
    const QLocale locale = QLocale::system();
    return locale.language() == QLocale::Chinese && locale.territory() == QLocale::China;
}

} // namespace

// Only keeps references; nothing is created until BuildMainForm runs on an existing window.
CMainFormBuilder::CMainFormBuilder(CWnd& window, CMainFormControls& form, CViewCommands& commands,
                                   CConnectionManager& connections, CPresetBarHost& presetBar, CKTV_Data& data)
    : m_window(window), m_form(form), m_commands(commands), m_connections(connections), m_presetBar(presetBar),
      m_data(data)
{
}

// The order matters: controls exist before they are dressed, and the page area exists before pages
// are placed in it. Mix levels reach the data model before the output page refreshes, and the
// strips exist before one is selected and their values are shown.
void CMainFormBuilder::BuildMainForm()
{
    CMainFormControls& v = m_form;
    CreateFormControls();
    ConfigureButtons();
    CreatePages();
    // The fonts are kept in the form, so they outlive the SetFont calls that use them.
    v.m_fontLabel = ArialCellFont(LabelFontHeight, LabelWeight);
    v.m_fontLabelBold = ArialCellFont(LabelFontHeight, LabelBoldWeight);
    v.m_editPresetName.SetFont(&v.m_fontLabel);
    v.m_btnPresetName.SetDisabledFont(&v.m_fontLabel);
    {
        // ParamImage is read under DataLock, the same lock the rest of the program takes around
        // the parameter image.
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        for (int channel = 0; channel < OUT_CHANNEL_COUNT; ++channel) {
            // Each channel's block starts at OutBlockOffset(channel); its mix levels are one byte
            // per source from MIX_LEVELS.
            const BYTE* levels = ParamImage + OutBlockOffset(channel) + OutChannelBlock::MIX_LEVELS;
            // Sources count from 1, so source 1 reads levels[0] and source MIX_SOURCES reads
            // levels[MIX_SOURCES - 1].
            for (int source = 1; source <= CKTV_OutData::MIX_SOURCES; ++source)
                m_data.GetOutData(channel)->SetMixLevel(source, levels[source - 1]);
        }
    }
    // The page gets its data before RefreshPage, which shows it.
    v.m_OutputDlg.m_pData = &m_data;
    v.m_OutputDlg.Show(SW_HIDE);
    v.m_OutputDlg.RefreshPage();
    CreateGainStrip();
    CreatePresetBar();
    CreateOutputStrips();
    v.m_rcStripArea = StripAreaRect;
    // CurOutChannel may lie outside 0 to OUT_CHANNEL_COUNT - 1; then no strip is selected, all
    // having been deselected at creation.
    if (CurOutChannel >= 0 && CurOutChannel < OUT_CHANNEL_COUNT)
        v.m_OutRouteDlg[CurOutChannel].SetSelected(TRUE);
    // Refreshed only now, once the gain strip and the output strips exist.
    m_commands.RefreshGainStrip();
    for (int channel = 0; channel < OUT_CHANNEL_COUNT; ++channel)
        ShowStripValues(channel);
    CreateProgressDlg();
    LoadMenus();
    // The whole form is repainted once everything is in place.
    m_window.Invalidate();
}

// Template 101's controls in template order, at their places in Arial 8 dialog units.
void CMainFormBuilder::CreateFormControls()
{
    CMainFormControls& v = m_form;
    // Creation follows the table's order; the caption of each entry is set right after its window
    // is created.
    const FormControl controls[] = {
        {&v.m_cbDelayUnit, CMainFormControls::IDC_DELAY_UNIT, {14, 151, 32, 11}, Shown, ""},
        {&v.m_btnConnect, CMainFormControls::IDC_CONNECT, {187, 4, 30, 12}, Shown, ""},
        {&v.m_tabPageArea, CMainFormControls::IDC_PAGE_AREA, {1, 166, 812, 247}, Shown, ""},
        {&v.m_btnPresetFileMenu, CMainFormControls::IDC_PRESET_FILE_MENU, {75, 4, 30, 12}, Shown, ""},
        {&v.m_btnSystem, CMainFormControls::IDC_SYSTEM, {663, 71, 38, 12}, Hidden, "System"},
        {&v.m_btnReport, CMainFormControls::IDC_REPORT, {590, 72, 48, 17}, Hidden, "Report"},
        {&v.m_progressBar, CMainFormControls::IDC_PROGRESS, {761, 20, 9, 13}, Hidden, ""},
        {&v.m_editPresetName, CMainFormControls::IDC_PRESET_NAME_EDIT, {765, 19, 6, 12}, Hidden, ""},
        {&v.m_btnSettingsMenu, CMainFormControls::IDC_SETTINGS_MENU, {112, 4, 30, 12}, Shown, ""},
        {&v.m_btnNumbers[0], CMainFormControls::IDC_NUMBER_1, {753, 56, 8, 8}, Hidden, "1"},
        {&v.m_btnNumbers[1], CMainFormControls::IDC_NUMBER_1 + 1, {763, 56, 8, 8}, Hidden, "2"},
        {&v.m_btnNumbers[2], CMainFormControls::IDC_NUMBER_1 + 2, {748, 58, 8, 8}, Hidden, "3"},
        {&v.m_btnNumbers[3], CMainFormControls::IDC_NUMBER_1 + 3, {760, 57, 8, 8}, Hidden, "4"},
        {&v.m_btnPageTab1, CMainFormControls::IDC_PAGE_TAB_1, {562, 0, 80, 14}, Shown, ""},
        {&v.m_btnPageTab0, CMainFormControls::IDC_PAGE_TAB_0, {543, 0, 80, 14}, Shown, ""},
        {&v.m_btnPageTab2, CMainFormControls::IDC_PAGE_TAB_2, {536, 0, 80, 14}, Shown, ""},
        {&v.m_btnPresetName, CMainFormControls::IDC_PRESET_NAME, {253, 2, 50, 11}, Hidden | WS_DISABLED, "AAAAAA"},
        {&v.m_btnMinimise, CMainFormControls::IDC_MINIMISE, {781, 2, 13, 10}, Shown, ""},
        {&v.m_btnExit, CMainFormControls::IDC_EXIT, {799, 2, 13, 10}, Shown, ""},
        {&v.m_ShowLink, CMainFormControls::IDC_LINK_STATE, {526, 0, 130, 14}, Shown | WS_DISABLED, NotConnectedText.Chinese},
        {&v.m_btnSpare2819, CMainFormControls::IDC_SPARE_2819, {444, 0, 28, 10}, Hidden, "Button1"},
        {&v.m_btnSpare2820, CMainFormControls::IDC_SPARE_2820, {696, 4, 53, 12}, Hidden, ""},
        {&v.m_btnLock, CMainFormControls::IDC_LOCK, {370, 0, 15, 11}, Hidden, ""},
        {&v.m_btnMixer, CMainFormControls::IDC_MIXER, {149, 4, 26, 10}, Shown, ""},
        {&v.m_btnMapReset, CMainFormControls::IDC_MAP_RESET, {598, 22, 15, 11}, Shown, ""},
        {&v.m_btnSpare4700, CMainFormControls::IDC_SPARE_4700, {391, 0, 15, 11}, Hidden, ""},
        {&v.m_btnLRLink, CMainFormControls::IDC_LR_LINK, {652, 22, 15, 11}, Shown, ""},
        {&v.m_btnPresetLoadMode, CMainFormControls::IDC_PRESET_LOAD_MODE, {13, 24, 15, 11}, Shown, ""},
        {&v.m_btnPresetSaveMode, CMainFormControls::IDC_PRESET_SAVE_MODE, {87, 24, 15, 11}, Shown, ""},
        {&v.m_cbSource, CMainFormControls::IDC_SOURCE, {762, 23, 15, 11}, Shown, ""},
        {&v.m_cbSource2, CMainFormControls::IDC_SOURCE_2, {346, 0, 15, 11}, Hidden, ""},
    };
    for (const FormControl& c : controls) {
        // DialogUnitsToPixels turns each dialog-unit rectangle into the pixel rectangle the window
        // is created with.
        c.m_pWnd->Create(&m_window, c.m_nID, DialogUnitsToPixels(c.m_dlu, Arial8BaseUnits), c.m_dwStyle);
        c.m_pWnd->SetWindowText(c.m_text);
    }
}

// Steps 1 to 9 of the form: pictures, lists and looks of the controls.
void CMainFormBuilder::ConfigureButtons()
{
    CMainFormControls& v = m_form;
    v.m_progressBar.SetBkColor(ProgressBack);

    // The preset-name button is created WS_DISABLED, so its disabled pictures, colour and indent
    // are the ones it shows.
    v.m_btnPresetName.SetDisabledBitmaps(IDB_PRESET_NAME, IDB_PRESET_NAME_CHECKED);
    v.m_btnPresetName.SetDisabledTextColor(PresetNameDisabledText);
    v.m_btnPresetName.SetDisabledTextFormat(0);
    v.m_btnPresetName.SetDisabledTextIndent(PresetNameIndent);
    // Clears the caption given at creation; the preset name is written into it later.
    v.m_btnPresetName.SetWindowText("");

    // The selectors' captions take the whole face left of its arrow zone, in a font small enough
    // for the longest names ("Bluetooth", the Chinese delay units) to fit.
    for (CComBoxBtn* selector : {&v.m_cbSource, &v.m_cbSource2, &v.m_cbDelayUnit}) {
        selector->SetTextColors(SelectorText, SelectorHoverText);
        selector->SetCaptionInsets(CFormArt::DropCaptionLeft, CFormArt::DropCaptionRight);
        selector->SetFonts(FontArial12, FontArial12);
    }
    // The main source list is created empty here; ApplyFormLanguage fills it in the language of
    // the moment and selects the current source.
    v.m_cbSource.SetBitmaps(IDB_SOURCE_LIST, IDB_SOURCE_LIST_ACTIVE);
    v.m_cbSource.CreateDropList(&m_window, CMainFormControls::SourceListId);
    v.m_cbSource.ResetContent();
    v.m_cbSource.EnableMoveNotify(TRUE);
    v.m_cbSource2.SetBitmaps(IDB_SOURCE_LIST, IDB_SOURCE_LIST_ACTIVE);
    v.m_cbSource2.CreateDropList(&m_window, CMainFormControls::SourceList2Id);
    v.m_cbSource2.EnableMoveNotify(TRUE);

    // Both mode buttons get the same six pictures; only their checks differ.
    for (CBitButton* mode : {&v.m_btnPresetLoadMode, &v.m_btnPresetSaveMode})
        mode->SetBitmaps(PresetModeBitmaps[0], PresetModeBitmaps[1], PresetModeBitmaps[2], PresetModeBitmaps[3],
                         PresetModeBitmaps[4], PresetModeBitmaps[5]);
    // The form starts in load mode: the load button checked, the save button not.
    v.m_btnPresetLoadMode.SetCheck(1);
    v.m_btnPresetSaveMode.SetCheck(0);

    ApplyButtonLanguage();

    v.m_cbDelayUnit.SetBitmaps(IDB_UNIT_LIST, IDB_UNIT_LIST_ACTIVE);
    v.m_cbDelayUnit.CreateDropList(&m_window, CMainFormControls::DelayUnitListId);
    v.m_cbDelayUnit.ResetContent();
    // English units at first; ApplyFormLanguage replaces them with the current language's.
    for (const char* unit : DelayUnitsEnglish)
        v.m_cbDelayUnit.AddString(unit);
    v.m_cbDelayUnit.EnableMoveNotify(TRUE);

    // The link-state label blinks from the start; ApplyFormLanguage changes its text without
    // touching the blinking.
    v.m_ShowLink.StartBlink();
    v.m_btnMinimise.SetBitmaps(IDB_MINIMISE, IDB_MINIMISE_HOT, IDB_MINIMISE_HOT);
    v.m_btnExit.SetBitmaps(IDB_EXIT, IDB_EXIT_HOT, IDB_EXIT_HOT);

    v.m_tabPageArea.SetBkgndColor(PageAreaBack);
    v.m_tabPageArea.SetDrawMode(PageAreaDrawMode);
    // SetGlobalStyle is a static of CEnTabCtrl, so it is called on the class rather than on the
    // page area.
    CEnTabCtrl::SetGlobalStyle(TRUE, PageAreaStyle);
    v.m_tabPageArea.Invalidate();
}

// The bit buttons whose pictures carry words.
void CMainFormBuilder::ApplyButtonLanguage()
{
    CMainFormControls& v = m_form;
    // Any nonzero UiChinese means Chinese; the same test is repeated in each language method.
    const bool chinese = UiChinese != 0;
    SetBitButtonLanguage(v.m_btnPageTab1, PageTab1Bitmaps, chinese);
    SetBitButtonLanguage(v.m_btnPageTab0, PageTab0Bitmaps, chinese);
    SetBitButtonLanguage(v.m_btnPageTab2, PageTab2Bitmaps, chinese);
    SetBitButtonLanguage(v.m_btnLock, LockBitmaps, chinese);
    SetBitButtonLanguage(v.m_btnMixer, MixerBitmaps, chinese);
    SetBitButtonLanguage(v.m_btnMapReset, MapResetBitmaps, chinese);
    SetBitButtonLanguage(v.m_btnSpare4700, SpareBitmaps, chinese);
    SetBitButtonLanguage(v.m_btnLRLink, LRLinkBitmaps, chinese);
}

// The output page and the lock cover fill the page area; both start hidden.
void CMainFormBuilder::CreatePages()
{
    CMainFormControls& v = m_form;
    // Both pages are children of the page area and are sized to its client rectangle.
    v.m_OutputDlg.Create(COutputDlg::IDD, &v.m_tabPageArea);
    v.m_EncryptionDlg.Create(CEncryption::IDD, &v.m_tabPageArea);
    v.m_OutputDlg.SetData(&m_data);
    const QRect pageRect = v.m_tabPageArea.GetClientRect();
    v.m_OutputDlg.MoveWindow(pageRect);
    v.m_EncryptionDlg.MoveWindow(pageRect);
    // The output page is hidden through its own Show, the lock cover through ShowWindow.
    v.m_OutputDlg.Show(SW_HIDE);
    v.m_EncryptionDlg.ShowWindow(SW_HIDE);
}

void CMainFormBuilder::CreateGainStrip()
{
    CMainFormControls& v = m_form;
    CGainDlg& gain = v.m_GainDlg;
    // The Chinese background is set first; ApplyFormLanguage swaps it for the English one when
    // needed.
    gain.SetBackgroundBitmap(IDB_GAIN_BACK_CHINESE);
    gain.Create(CGainDlg::IDD, &m_window);
    gain.m_pData = &m_data;
    gain.SetListBitmaps(IDB_GAIN_LIST, IDB_GAIN_LIST_ACTIVE);
    // The gain strip's list starts with the Chinese delay units and the first one selected.
    for (const char* unit : DelayUnitsChinese)
        gain.AddListItem(unit);
    gain.SetListSel(0);
    gain.SetSliderChannelBitmaps(IDB_GAIN_SLIDER, IDB_GAIN_SLIDER, FALSE, 0, 0, 0);
    gain.SetSliderThumbBitmaps(IDB_SLIDER_THUMB, IDB_GAIN_THUMB_ACTIVE, FALSE, 0, 0, 0);
    // The slider runs from 0 to CMainFormControls::LevelMax.
    gain.SetSliderRange(0, CMainFormControls::LevelMax, FALSE);
    gain.MoveWindow(GainStripRect);
    gain.ShowWindow(SW_SHOW);
}

void CMainFormBuilder::CreatePresetBar()
{
    CMainFormControls& v = m_form;
    v.m_LoadSaveDlg.Create(CLoadSaveDlg::IDD, &m_window);
    // The bar calls back through this host for its load, save and delete work.
    v.m_LoadSaveDlg.m_pHost = &m_presetBar;
    v.m_LoadSaveDlg.MoveWindow(PresetBarRect);
    v.m_LoadSaveDlg.ShowWindow(SW_SHOW);
}

// Twelve strips side by side, 4 pixels apart, each bound to its output channel.
void CMainFormBuilder::CreateOutputStrips()
{
    CMainFormControls& v = m_form;
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
        COutRoute_Dlg& strip = v.m_OutRouteDlg[i];
        strip.Create(COutRoute_Dlg::IDD, &m_window);
        strip.SetBackgroundBitmap(IDB_STRIP_BACK_CHINESE, IDB_STRIP_BACK_CHINESE, IDB_STRIP_BACK_CHINESE,
                                  IDB_STRIP_BACK_CHINESE);
        // Each channel owns three consecutive ids from IDB_CHANNEL_SELECT: channel 2 uses base +
        // 6, + 7 and + 8, with base + 7 passed first.
        const UINT select = IDB_CHANNEL_SELECT + 3 * UINT(i);
        strip.SetSelectButtonBitmaps(select + 1, select, select + 2);
        strip.SetGainSliderChannelBitmaps(IDB_STRIP_SLIDER, IDB_STRIP_SLIDER, FALSE, 0, 0, 0);
        strip.SetGainSliderThumbBitmaps(IDB_SLIDER_THUMB, IDB_STRIP_THUMB_ACTIVE, FALSE, 0, 0, 0);
        using F = CMainFormControls;
        // Strip i starts at StripLeft + StripPitch * i, so all strips share top, width and height.
        strip.MoveWindow(QRect(F::StripLeft + F::StripPitch * i, F::StripTop, F::StripWidth, F::StripHeight));
        strip.ShowWindow(SW_SHOW);
        strip.m_nChannel = i;
        strip.m_pChannelData = m_data.GetOutData(i);
        strip.m_pOwner = &m_window;
        // One bit per channel: channel 0 gets mask 1 and channel 3 gets mask 8.
        strip.m_nLinkMask = 1 << i;
        // Every strip starts deselected; BuildMainForm then selects the strip of CurOutChannel.
        strip.SetSelected(FALSE);
        strip.UpdateRoleText();
    }
}

void CMainFormBuilder::ShowStripValues(int nChannel)
{
    // Takes no range check; callers pass a channel from 0 to OUT_CHANNEL_COUNT - 1.
    const CKTV_OutData* channel = m_data.GetOutData(nChannel);
    COutRoute_Dlg& strip = m_form.m_OutRouteDlg[nChannel];
    strip.SetGain(channel->GetGain());
    strip.SetDelay(channel->GetDelay());
    strip.SetMute(channel->GetChannelOn());
    strip.SetPolarity(channel->GetPolarity());
}

// The one progress window, hidden until a transfer shows it; the engine moves its bar.
void CMainFormBuilder::CreateProgressDlg()
{
    // The global is cleared before the old window is replaced, and both globals are set again only
    // once the new window exists and is hidden.
    ProgressDlgPtr = nullptr;
    m_form.m_pProgressDlg = std::make_unique<CDisplayDlg>(&m_window);
    m_form.m_pProgressDlg->Create(CDisplayDlg::IDD, &m_window);
    m_form.m_pProgressDlg->HideProgress();
    // The window pointer and its bar's sink are published together under DataLock.
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    ProgressDlgPtr = m_form.m_pProgressDlg.get();
    ProgressBarPtr = m_form.m_pProgressDlg->m_progress.ProgressSink();
}

void CMainFormBuilder::LoadMenus()
{
    CMainFormControls& v = m_form;
    // The menu resources are defined before any LoadMenu call.
    DefineMainMenus();
    v.m_menuPresetFile.LoadMenu(IDR_PRESET_FILE_MENU);
    // Deleting at position 0 four times removes the first four entries, as each deletion moves the
    // next entry to position 0.
    if (CMenu* popup = v.m_menuPresetFile.GetSubMenu(0))
        for (int i = 0; i < MachinePresetEntries; ++i)
            popup->DeleteMenu(0, MF_BYPOSITION);
    v.m_menuSettings.LoadMenu(IDR_SETTINGS_MENU);
    v.m_menuConnect.LoadMenu(IDR_CONNECT_MENU);
    if (CMenu* popup = v.m_menuSettings.GetSubMenu(0))
        popup->DeleteMenu(PlayerVolumePosition, MF_BYPOSITION);
}

// What the language switch applies to the form's own controls and strips, in the language of the
// moment. The page tabs go for good; the state label and the connection button's pictures tell
// the link state together.
void CMainFormBuilder::ApplyFormLanguage()
{
    CMainFormControls& v = m_form;
    const bool chinese = UiChinese != 0;
    // The tabs are hidden on every language switch and nothing here shows them again.
    for (CBitButton* tab : {&v.m_btnPageTab1, &v.m_btnPageTab0, &v.m_btnPageTab2})
        tab->ShowWindow(SW_HIDE);
    ApplyButtonLanguage();

    // The list is rebuilt in the new language; its selection comes from the device's source code,
    // not from the old index.
    v.m_cbSource.ResetContent();
    for (const SourceItem& item : SourceItems)
        v.m_cbSource.AddString(chinese ? item.m_chinese : item.m_english);
    // Selects the item whose code equals pc_source_set[0]; with no match, the list is left with no
    // selection after ResetContent.
    for (int i = 0; i < SourceItemCount; ++i)
        if (SourceItems[i].m_nCode == pc_source_set[0])
            v.m_cbSource.SetCurSel(i);

    SetMenuButtonBitmaps(v.m_btnPresetFileMenu, chinese ? IDB_PRESET_FILE_MENU_ZH : IDB_PRESET_FILE_MENU_EN,
                         chinese ? IDB_PRESET_FILE_MENU_HOT_ZH : IDB_PRESET_FILE_MENU_HOT_EN);
    SetMenuButtonBitmaps(v.m_btnSettingsMenu, chinese ? IDB_SETTINGS_MENU_ZH : IDB_SETTINGS_MENU_EN,
                         chinese ? IDB_SETTINGS_MENU_HOT_ZH : IDB_SETTINGS_MENU_HOT_EN);
    // The state already shown, in the new language; the blinking goes on as it was.
    ShowConnectButton();
    // The text of the link state the connection manager shows, so the label and the connection
    // button agree.
    const TextPair& state = m_connections.LinkStateText();
    v.m_ShowLink.SetText(chinese ? state.Chinese : state.English);

    v.m_GainDlg.SetBackgroundBitmap(chinese ? IDB_GAIN_BACK_CHINESE : IDB_GAIN_BACK_ENGLISH);
    for (COutRoute_Dlg& strip : v.m_OutRouteDlg) {
        const UINT back = chinese ? IDB_STRIP_BACK_CHINESE : IDB_STRIP_BACK_ENGLISH;
        strip.SetBackgroundBitmap(back, back, back, back);
        strip.SetLanguage(chinese ? 1 : 0);
        strip.UpdateRoleText();
    }

    // The strips show delays in milliseconds until a unit is chosen, and the selector says so.
    const int unit = std::max(v.m_cbDelayUnit.GetCurSel(), 0);
    v.m_cbDelayUnit.ResetContent();
    for (const char* text : chinese ? DelayUnitsChinese : DelayUnitsEnglish)
        v.m_cbDelayUnit.AddString(text);
    v.m_cbDelayUnit.SetCurSel(unit);

    // The output page and the gain strip switch their own texts and pictures.
    v.m_OutputDlg.ApplyLanguage();
    v.m_GainDlg.ApplyLanguage();
    m_window.Invalidate();
}

void CMainFormBuilder::ApplyStripLinkLanguage()
{
    const bool chinese = UiChinese != 0;
    const UINT link = chinese ? StripLinkChinese : StripLinkEnglish;
    for (COutRoute_Dlg& strip : m_form.m_OutRouteDlg) {
        strip.SetLinkButtonBitmaps(link);
        // A slot of 0 or more takes that slot's picture from the strip's own arrays; a negative
        // slot gets the plain link picture.
        const int slot = strip.GetLinkSlot();
        const UINT* pictures = chinese ? strip.m_nLinkBitmapZh : strip.m_nLinkBitmapEn;
        strip.SetLinkCheckedBitmap(slot >= 0 ? pictures[slot] : link);
    }
}

void CMainFormBuilder::ApplyMenuLanguage()
{
    const bool chinese = UiChinese != 0;
    const bool systemChinese = SystemIsChinesePrc();
    // Items are recaptioned by command in both pop-ups.
    for (CMenu* menu : {&m_form.m_menuPresetFile, &m_form.m_menuSettings})
        if (CMenu* popup = menu->GetSubMenu(0))
            for (UINT command : MenuCommands)
                popup->SetMenuString(command, MF_BYCOMMAND, MainMenuText(command, chinese, systemChinese));
}

// The connection button's pictures for the state the link shows, in the language of the moment:
// a link whose device is being read again is not shown as connected yet.
void CMainFormBuilder::ShowConnectButton()
{
    const BOOL connected = m_connections.IsOnlineLookShown();
    SetXPButtonLanguage(m_form.m_btnConnect, connected ? ConnectOnlineBitmaps : ConnectOfflineBitmaps, UiChinese != 0);
}

void CMainFormBuilder::OpenMenuBelow(CMenu& menu, const CWnd& button)
{
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    const QRect rect = button.GetWindowRect();
    // The menu's left edge is the button's, and its top is 2 pixels below the button's bottom: a
    // button at top 10 and height 24 opens it at y 36.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rect.left(), rect.top() + rect.height() + MenuGap, &m_window);
}

// Returns -1 for a code that is not in the table.
int CMainFormBuilder::SourceItemOf(int nSource)
{
    for (int i = 0; i < SourceItemCount; ++i)
        if (SourceItems[i].m_nCode == nSource)
            return i;
    return -1;
}

int CMainFormBuilder::SourceCodeOf(int nItem)
{
    // Returns -1 for any position outside the table, such as the -1 of a selector with no
    // selection.
    return nItem >= 0 && nItem < SourceItemCount ? SourceItems[nItem].m_nCode : -1;
}
