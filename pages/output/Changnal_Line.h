#pragma once
// The output page's channel line toggles: a narrow column of twelve toggles, CH1 to CH12. Toggle k
// decides whether the page's graph also draws output channel k's curve beside the current
// channel's (ChannelLineVisible[k]), so that the curves of several outputs can be compared. It
// sends nothing to the device.

#include "controls/BitButton.h"
#include "platform/ui/Dialog.h"

#include <array>

class COutputDlg;

class CChangnal_Line : public CDialog
{
public:
    static constexpr UINT IDD = 967;
    static constexpr int ChannelCount = 12;
    // The column's size in the page's pixels.
    static constexpr int Width = 40, Height = 196;

    CChangnal_Line();

    // The output page, set by the page right after creating the column.
    COutputDlg* m_pOwner = nullptr;

    // The toggles, one per output channel.
    std::array<CBitButton, ChannelCount> m_btnLine;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Enter and Escape never close the column.
    void OnOK() override;
    void OnCancel() override;

private:
    void OnLineToggle(int nChannel);
};
