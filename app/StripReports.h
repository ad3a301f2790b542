#pragma once
// What the twelve output strips report to the main view, a collaborator of the view: a channel
// switched on or off, its polarity, its gain (the linked channels following by the same
// difference), its delay, and a channel selected with its link group. Each goes into the model and
// onto the strips and the output page. Runs on the user-interface thread.

#include "platform/WinTypes.h"

class CKTV_Data;
class CRolesAndLinks;
struct CMainFormControls;

class CStripReports
{
public:
    // The highest gain code of an output.
    static constexpr int GainCodeMax = 600;

    CStripReports(CMainFormControls& form, CRolesAndLinks& roles, CKTV_Data& data);
    CStripReports(const CStripReports&) = delete;
    CStripReports& operator=(const CStripReports&) = delete;

    // The strips' messages (WM_STRIP_ON, _POLARITY, _GAIN, _DELAY, _SELECT), from the view's map.
    LRESULT OnStripOn(WPARAM wParam, LPARAM lParam);
    LRESULT OnStripPolarity(WPARAM wParam, LPARAM lParam);
    LRESULT OnStripGain(WPARAM wParam, LPARAM lParam);
    LRESULT OnStripDelay(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectChannel(WPARAM wParam, LPARAM lParam);

private:
    // A gain from the strips: the channel takes it and sounds, and its strip shows it.
    void ShowGainOnStrip(int nChannel, int nGain);

    // The strips and the output page, the link groups marked on them, and the model.
    CMainFormControls& m_form;
    CRolesAndLinks& m_roles;
    CKTV_Data& m_data;
};
