#pragma once
// One output channel strip of the main form: channel select, speaker role with its pop-up menu,
// gain field and slider, polarity, on/mute, delay field and slider of output m_nChannel. The
// strip owns no parameter: every change goes to m_pOwner as a posted WM_STRIP_* message, and the
// owner shows the values through the setters. It also carries a hidden link button, a link menu
// and sixteen hidden route toggles, which nothing on the form lets the user reach (each made
// when it is first given a state).

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/ColorMenu.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "pages/output/PhaseSettingDlg.h"
#include "platform/WinTypes.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <functional>
#include <string>

class CKTV_OutData;
class CMenu;

class COutRoute_Dlg : public CDialog
{
public:
    static constexpr UINT IDD = 110;
    // The strip's controls.
    static constexpr UINT IDC_DELAY_SLIDER = 2841;
    static constexpr UINT IDC_ROLE = 2847;
    static constexpr UINT IDC_LINK = 2830;
    static constexpr UINT IDC_SELECT = 2636;
    static constexpr UINT IDC_MUTE = 1001;
    static constexpr UINT IDC_POLARITY = 2825;
    static constexpr UINT IDC_GAIN_EDIT = 2827;
    static constexpr UINT IDC_GAIN_SPIN = 2829;
    static constexpr UINT IDC_GAIN_SLIDER = 2826;
    static constexpr UINT IDC_DELAY_EDIT = 2817;
    static constexpr UINT IDC_DELAY_SPIN = 2828;
    static constexpr int RouteToggleCount = 16;
    // The link menu's commands: new group, join a group, leave the group, dissolve the group.
    static constexpr UINT ID_LINK_NEW_GROUP = 32771;
    static constexpr UINT ID_LINK_JOIN_GROUP = 32772;
    static constexpr UINT ID_LINK_LEAVE_GROUP = 32773;
    static constexpr UINT ID_LINK_DISSOLVE_GROUP = 32774;
    // How the link-group editor is opened for a strip: the strip, its channel and the mode (0 a
    // new group, 1 join a group). The editor's owner installs it; without one the commands wait.
    using LinkEditorRunner = std::function<void(COutRoute_Dlg& strip, int nChannel, int nMode)>;
    static LinkEditorRunner SetLinkEditorRunner(LinkEditorRunner runner);

    COutRoute_Dlg();

    // Set by the view after creation: the window its messages go to, the channel and its object,
    // and the channel's link mask (bit j: channel j is in this channel's group).
    CWnd* m_pOwner = nullptr;
    CKTV_OutData* m_pChannelData = nullptr;
    int m_nChannel = 0;
    int m_nLinkMask = 0;

    // Pictures chosen by the view.
    void SetBackgroundBitmap(UINT nID, int = 0, int = 0, int = 0);
    void SetSelectButtonBitmaps(UINT nNormal, UINT nHover, UINT nPressed);
    void SetGainSliderChannelBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crTransparent, int x, int y);
    void SetGainSliderThumbBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crTransparent, int x, int y);
    UINT GetBackgroundBitmap() const;

    // Selection of the strip's channel.
    void SetSelected(BOOL bSelected);
    BOOL SetHighlight(BOOL bHighlight);
    BOOL IsSelected() const;

    // The values the strip shows. A code outside the field's range is asked about and clamped.
    void SetGain(int nCode);
    void SetDelay(int nCode);
    void SetPolarity(int bPolarity);
    void SetMute(int bOn);
    int GetDelay();
    // The value type of the delay field (0 ms, 1 cm, 2 inch): only the display changes.
    void SetDelayUnit(int nValueType);
    int GetDelayUnit() const;

    // Language and the speaker-role caption.
    void SetLanguage(int bChinese);
    void UpdateRoleText();
    const std::string& GetRoleText() const;
    // The link button's pictures: its six states, and the checked picture of the channel's group.
    void SetLinkButtonBitmaps(UINT nID);
    void SetLinkCheckedBitmap(UINT nID);
    UINT GetLinkButtonBitmap() const;
    UINT GetLinkCheckedBitmap() const;
    // The link-button slot the channel stands in, -1 for none.
    int GetLinkSlot() const;

    // The hidden route toggles: state of toggle k (1..16) with its pictures.
    void SetRouteState(int k, int bOn);
    int GetRouteState(int k) const;

    // The gain code last shown, the on (1) / muted (0) and polarity flags and the language of the
    // polarity pictures (1 Chinese).
    int m_nLastGain = 0;
    int m_bOn = 1;
    int m_bPolarity = 0;
    int m_bChinese = 1;

    // Link-button pictures per link slot, Chinese and English, and the last link-button click
    // (1 single, 2 double).
    UINT m_nLinkBitmapZh[12] = {};
    UINT m_nLinkBitmapEn[12] = {};
    int m_nClickKind = 0;

    // The role table as the role menu was opened with it.
    BYTE m_byRoleSnapshot[38] = {};

    // The controls, for the view and the tests.
    CBitmapSlider m_sliderDelay;
    CBitButton m_btnRole;
    CBitButton m_btnLink;
    CBitButton m_btnSelect;
    CBitButton m_btnMute;
    CBitButton m_btnPolarity;
    CNumEdit m_editGain;
    CNumSpin m_spinGain;
    CBitmapSlider m_sliderGain;
    CNumEdit m_editDelay;
    CNumSpin m_spinDelay;
    std::array<CBitButton, RouteToggleCount> m_btnRoute;
    CColorMenu m_menuLink;
    CPhaseSettingDlg m_dlgPhase;

    // Link menu commands and link-button gestures, as their controls deliver them.
    void OnLinkMenuCommand(UINT nID);
    void OnLinkButton(WPARAM nGesture);

protected:
    // A piece of the main form never ends: Enter and Escape mean nothing to it.
    void OnOK() override;
    void OnCancel() override;
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    // What the controls report.
    void OnMuteButton();
    void OnPolarityButton();
    void OnSelectButton();
    void OnGainCommand();
    void OnSlider(int nId);
    void OnDelaySpin();
    void OnDelayEdit();
    void OnRoleButton();
    void OnRoleChosen(int nRole);
    void OnRouteToggle(int k);
    void Post(UINT message, LPARAM lParam);
    void MarkEdited();

    // The role menu: entry states from the snapshot, and where it opens.
    void UpdateRoleMenu(CMenu& popup, int nRole);

    // Pictures of the state flags.
    void ShowMuteBitmaps();
    void ShowPolarityBitmaps();
    void ShowRouteBitmaps(int k);

    // Link groups: a strip mask written as the model's links, and the picture of a link slot.
    static void ApplyLinkMask(int nMask, int nChannel);
    void ShowSlotPicture(int nSlot);

    // The background picture and its size, the delay unit and the role caption.
    UINT m_nBackBitmap = 0;
    int m_nBackWidth = 0;
    int m_nBackHeight = 0;
    int m_nDelayUnit = 0;
    UINT m_nLinkBitmap = 0;
    UINT m_nLinkCheckedBitmap = 0;
    std::string m_strRoleText;
    int m_nRouteState[RouteToggleCount] = {};
};
