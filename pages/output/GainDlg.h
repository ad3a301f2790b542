#pragma once
// The gain strip: the level 0..66 of the current input source, on the main form beside the strips.

#include "platform/WinTypes.h"
#include "platform/ui/Dialog.h"

#include <string>
#include <vector>

class CKTV_Data;
class CTRN470View;

class CGainDlg : public CDialog
{
public:
    static constexpr UINT IDD = 737;

    CGainDlg();

    // The owners.
    CTRN470View* m_pView = nullptr;
    CKTV_Data* m_pData = nullptr;

    // Pictures: background, drop-list button, slider channel and thumb.
    void SetBackgroundBitmap(UINT nID);
    void SetListBitmaps(UINT nNormal, UINT nActive);
    void SetSliderChannelBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crTransparent, int x, int y);
    void SetSliderThumbBitmaps(UINT nID, UINT nActiveID, BOOL bTransparent, COLORREF crTransparent, int x, int y);
    void SetSliderRange(int nMin, int nMax, BOOL bRedraw);

    // The drop list.
    void AddListItem(const std::string& text);
    void SetListSel(int nIndex);
    int GetListSel() const;

    // The value 0..66.
    void SetValue(int nValue);
    int GetValue() const;

    // The language hook; the view swaps the background itself.
    void ApplyLanguage();

protected:
    // A piece of the main form never ends: Enter and Escape mean nothing to it.
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;

private:
    // What the strip was given to show.
    UINT m_nBackBitmap = 0;
    std::vector<std::string> m_listItems;
    int m_nListSel = -1;
    int m_nValue = 0;
};
