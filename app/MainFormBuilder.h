#pragma once
// The construction of the main form: every child window of the form from its control table, the
// pictures, lists and looks of its controls, the pages, strips and panels it holds, the progress
// window and the form's menus; and the form's language, applied to its pictures, lists and menu
// texts. The controls live in CMainFormControls, which the view holds, for the view handles what
// they report: this class makes, places and dresses them, the view calls it and keeps the messages.

class CMenu;
class CConnectionManager;
class CKTV_Data;
class CPresetBarHost;
class CViewCommands;
struct CMainFormControls;
class CWnd;

class CMainFormBuilder
{
public:
    CMainFormBuilder(CWnd& window, CMainFormControls& form, CViewCommands& commands, CConnectionManager& connections,
                     CPresetBarHost& presetBar, CKTV_Data& data);

    // Creates and places every child window of the form and configures its controls.
    void BuildMainForm();

    // The language of the moment on the form's pictures, lists and connection texts, on the
    // strips' link buttons and on the menus' texts.
    void ApplyFormLanguage();
    void ApplyStripLinkLanguage();
    void ApplyMenuLanguage();

    // What the form shows of the model and of the link: a strip's values, and the connection
    // button's pictures for the state the link shows.
    void ShowStripValues(int nChannel);
    void ShowConnectButton();

    // Opens the pop-up of one of the form's menus below the button that owns it.
    void OpenMenuBelow(CMenu& menu, const CWnd& button);

    // The input sources in the selector's order: the item of a source code, and the code of an
    // item; -1 where there is none.
    static int SourceItemOf(int nSource);
    static int SourceCodeOf(int nItem);

private:
    // Pieces of the building.
    void CreateFormControls();
    void ConfigureButtons();
    void ApplyButtonLanguage();
    void CreatePages();
    void CreateGainStrip();
    void CreatePresetBar();
    void CreateOutputStrips();
    void CreateProgressDlg();
    void LoadMenus();

    // The form's window (every control's parent), its controls, the view's gain strip refresh, the
    // connection shown on the connect button, the preset bar's host, and the model the strips and
    // pages show.
    CWnd& m_window;
    CMainFormControls& m_form;
    CViewCommands& m_commands;
    CConnectionManager& m_connections;
    CPresetBarHost& m_presetBar;
    CKTV_Data& m_data;
};
