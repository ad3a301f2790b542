#pragma once
// The About box: the program's version and the tag of the connected device as the device
// reported it in its identification, again after a fresh read of the device while it is open.
// Opening it clears UpdateInProgress, as the program always has.

#include "controls/DeviceValuesView.h"
#include "controls/HyLink.h"
#include "controls/TransparentStatic.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

#include <string>

class CVersionDlg : public CDialog, public CDeviceValuesView
{
public:
    static constexpr UINT IDD = 269;
    // The controls of the template.
    enum ControlId : UINT
    {
        IDC_PICTURE = 2065,
        IDC_LINK = 1895,
        IDC_TEXT = 1894,
        IDC_HELP = 8802,
        IDC_SOFTWARE_VERSION = 1875,
        IDC_DEVICE_VERSION = 1877,
        IDC_SPARE = 1876,
        IDC_QUIT = 1874,
    };

    CVersionDlg();

    // The device tag as the line shows it: the reported bytes up to the first zero, each byte one
    // character, blanks trimmed at the end.
    static std::string DeviceTagText();
    // The device's line with the tag.
    void ShowDeviceValues() override;

    // The controls.
    CStatic m_picture;
    CHyLink m_link;
    CTransparentStatic m_stText;
    CButton m_btnHelp;
    CTransparentStatic m_stSoftware;
    CTransparentStatic m_stDevice;
    CTransparentStatic m_stSpare;
    CButton m_btnQuit;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
};
