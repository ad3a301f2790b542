#pragma once
// One output channel strip of the main form: channel select, speaker role, gain, polarity, on/mute
// and delay of output m_nChannel.

#include "platform/WinTypes.h"
#include "platform/ui/Dialog.h"

#include <string>

class CKTV_OutData;

class COutRoute_Dlg : public CDialog
{
public:
    static constexpr UINT IDD = 110;

    COutRoute_Dlg();

    // Set by the view after creation: the window its messages go to, the channel and its object,
    // and the channel's bit in link masks.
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

    // The values the strip shows.
    void SetGain(int nCode);
    void SetDelay(int nCode);
    void SetPolarity(int bPolarity);
    void SetMute(int bOn);
    int GetDelay() const;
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

    // The gain code last shown, the on (1) / muted (0) and polarity flags and the language of the
    // polarity pictures (1 Chinese).
    int m_nLastGain = 0;
    int m_bOn = 1;
    int m_bPolarity = 0;
    int m_bChinese = 1;

    // Link-button pictures per link slot, Chinese and English.
    UINT m_nLinkBitmapZh[12] = {};
    UINT m_nLinkBitmapEn[12] = {};

protected:
    // A piece of the main form never ends: Enter and Escape mean nothing to it.
    void OnOK() override;
    void OnCancel() override;
    BOOL OnInitDialog() override;
    void OnPaint() override;

private:
    // The background picture and its size, the select state, the delay code and role caption.
    UINT m_nBackBitmap = 0;
    int m_nBackWidth = 0;
    int m_nBackHeight = 0;
    BOOL m_bSelected = FALSE;
    int m_nDelay = 0;
    int m_nDelayUnit = 0;
    UINT m_nLinkBitmap = 0;
    UINT m_nLinkCheckedBitmap = 0;
    std::string m_strRoleText;
};
