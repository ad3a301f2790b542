#pragma once
// The power-up source dialog: the input source the device selects when it starts, byte 0 of
// ModeBytes, which the device receives with the mode item. A choice is sent at once.

#include "controls/ComBoxBtn.h"
#include "controls/DeviceValuesView.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class CSystemHost;

class CDefSourceDlg : public CDialog, public CDeviceValuesView
{
public:
    static constexpr UINT IDD = 1327;
    // The prompt, the source button and its drop list.
    static constexpr UINT IDC_PROMPT = 2937;
    static constexpr UINT IDC_SOURCE = 2819;
    static constexpr UINT IDL_SOURCE = 36941;

    CDefSourceDlg();

    // The view, through the host it gives the dialog for its sends; set before the dialog runs.
    CSystemHost* m_pView = nullptr;

    // The controls of the template.
    CStatic m_stPrompt;
    CComBoxBtn m_btnSource;

    // The source the device holds, chosen in the list.
    void ShowDeviceValues() override;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The source code stored for list entry nIndex (an index outside the list is taken as the
    // code itself), and the entry of a code (-1: none).
    static int CodeOfEntry(int nIndex);
    static int EntryOfCode(int nCode);
    void OnSourceChosen(int nIndex);
};
