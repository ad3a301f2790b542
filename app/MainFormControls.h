#pragma once
// The main form's controls, menus, pages and strips, held together by the main view and handed to
// the form's builder, which makes and places them, and to the view's parts that show or read one
// of them. The view keeps the messages they report; nothing here handles any.

#include "app/Encryption.h"
#include "controls/BitButton.h"
#include "controls/ComBoxBtn.h"
#include "controls/EnTabCtrl.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/Show_Link.h"
#include "controls/XPButton.h"
#include "pages/input/MixInPutCom.h"
#include "pages/output/GainDlg.h"
#include "pages/output/InPutDlg.h"
#include "pages/output/OutRoute_Dlg.h"
#include "pages/output/OutputDlg.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Menu.h"
#include "presets/LoadSaveDlg.h"

#include <QFont>
#include <QRect>

#include <array>
#include <memory>

class CDisplayDlg;

struct CMainFormControls
{
    // The ids of the form's controls.
    enum ControlId : UINT
    {
        IDC_DELAY_UNIT = 4001,
        IDC_CONNECT = 1413,
        IDC_PAGE_AREA = 1368,
        IDC_PRESET_FILE_MENU = 8801,
        IDC_SETTINGS_MENU = 8802,
        IDC_SYSTEM = 8803,
        IDC_REPORT = 8804,
        IDC_PROGRESS = 1414,
        IDC_PRESET_NAME_EDIT = 1002,
        IDC_NUMBER_1 = 2066,
        IDC_PAGE_TAB_1 = 2561,
        IDC_PAGE_TAB_0 = 2562,
        IDC_PAGE_TAB_2 = 2563,
        IDC_PRESET_NAME = 2770,
        IDC_MINIMISE = 2772,
        IDC_EXIT = 2773,
        IDC_LINK_STATE = 2776,
        IDC_SPARE_2819 = 2819,
        IDC_SPARE_2820 = 2820,
        IDC_LOCK = 1415,
        IDC_MIXER = 2823,
        IDC_MAP_RESET = 4702,
        IDC_SPARE_4700 = 4700,
        IDC_LR_LINK = 4701,
        IDC_PRESET_LOAD_MODE = 4703,
        IDC_PRESET_SAVE_MODE = 4704,
        IDC_SOURCE = 4705,
        IDC_SOURCE_2 = 4706,
    };
    // The drop-down lists' notification ids.
    static constexpr int SourceListId = 2820;
    static constexpr int SourceList2Id = 1310;
    static constexpr int DelayUnitListId = 1102;
    // Where the output strips sit, in pixels.
    static constexpr int StripLeft = 103;
    static constexpr int StripPitch = 93;
    static constexpr int StripTop = 71;
    static constexpr int StripWidth = 89;
    static constexpr int StripHeight = 218;
    // The gain strip's level range; a master level above it is taken back to the default.
    static constexpr int LevelMax = 66;
    static constexpr int LevelDefault = 60;

    // The connection's button, state label and menu.
    CXPButton m_btnConnect;
    CShowLink m_ShowLink;
    CMenu m_menuConnect;

    // The form's controls, in the order the form creates them.
    CComBoxBtn m_cbDelayUnit;
    CEnTabCtrl m_tabPageArea;
    CXPButton m_btnPresetFileMenu;
    CXPButton m_btnSystem;
    CXPButton m_btnReport;
    CGradientProgressCtrl m_progressBar;
    CEdit m_editPresetName;
    CXPButton m_btnSettingsMenu;
    std::array<CXPButton, 4> m_btnNumbers;
    CBitButton m_btnPageTab1;
    CBitButton m_btnPageTab0;
    CBitButton m_btnPageTab2;
    CBitButton m_btnPresetName;
    CBitButton m_btnMinimise;
    CBitButton m_btnExit;
    CBitButton m_btnSpare2819;
    CButton m_btnSpare2820;
    CBitButton m_btnLock;
    CBitButton m_btnMixer;
    CBitButton m_btnMapReset;
    CBitButton m_btnSpare4700;
    CBitButton m_btnLRLink;
    CBitButton m_btnPresetLoadMode;
    CBitButton m_btnPresetSaveMode;
    CComBoxBtn m_cbSource;
    CComBoxBtn m_cbSource2;

    // The other two menus.
    CMenu m_menuPresetFile;
    CMenu m_menuSettings;

    // The pages, strips and panels the form holds.
    COutputDlg m_OutputDlg;
    CEncryption m_EncryptionDlg;
    // The input mixer, made when the user first opens it: a large panel that has no window of its
    // own until it runs.
    std::unique_ptr<CMixInPutCom> m_pMixInPutCom;
    // The input equaliser page: held, never given a window (nothing on the form opens it).
    CInPutDlg m_InPutDlg;
    CGainDlg m_GainDlg;
    std::array<COutRoute_Dlg, 12> m_OutRouteDlg;
    CLoadSaveDlg m_LoadSaveDlg;
    // The progress window (ProgressDlgPtr points at it).
    std::unique_ptr<CDisplayDlg> m_pProgressDlg;
    // The strips' area and the preset name's fonts.
    QRect m_rcStripArea;
    QFont m_fontLabel;
    QFont m_fontLabelBold;
};
