#pragma once
// The keyboard walk through the output page's fields: the arrow keys, Tab and Enter move from
// field to field in the order of the equaliser mode, the band being walked to lights, and
// Escape leaves the fields for the page. The page never closes on a key.

#include "platform/WinTypes.h"

struct MSG;
class COutBandColumns;
class COutputPageHost;

class COutputWalk
{
public:
    COutputWalk(COutputPageHost& host, COutBandColumns& bands);

    // The page's keys before they reach a field; TRUE when the field must not see the key.
    BOOL PreTranslateMessage(MSG* pMsg);

    // The view's Tab: the walk starts at the first field of the mode.
    void FocusFirstBandEdit();

    // The steps (WM_EDIT_NAVIGATE, WM_EDIT_ENTER) from the field with the id given.
    void OnEditNavigate(int nID, int nKey);
    void OnEditEnter(int nID);
    void NavigateLeft(int nID);
    void NavigateRight(int nID);

private:
    void FocusField(UINT nID);
    void MovePointerOffGraph();

    COutputPageHost& m_host;
    COutBandColumns& m_bands;
};
