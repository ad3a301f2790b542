#pragma once
// The output page's 31 band columns (label, frequency, bandwidth and gain fields with their spins,
// gain slider, bypass button) and the band-wide buttons under the crossover panel (bypass of all
// bands, equaliser mode, reset). Every edit goes into the current channel and the same band of
// every channel linked with it; the marks show which band and field the user edits.

#include "controls/BitmapSlider.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/XPButton.h"

#include <array>

class CFilter;
class CKTV_OutData;
class COutputPageHost;
class CWnd;

class COutBandColumns
{
public:
    static constexpr int BandCount = 31;

    explicit COutBandColumns(COutputPageHost& host);

    // Set-up on the page: the columns, then (after the crossover panel's) the band-wide buttons.
    void CreateColumns(CWnd& page);
    void CreateButtons(CWnd& page);
    void InitControls();
    void ApplyLanguage();

    // Reloading from the current channel; FALSE at the first refusal.
    BOOL RefreshBands();
    void RefreshEqBands();

    // The page's dispatch: TRUE when the control is one of the columns' or the band-wide buttons.
    BOOL OnCommand(int nID);
    BOOL OnSliderMoved(int nID, BOOL bReleased);
    BOOL OnGraphChanged(int nBand);

    // Display helpers the editing roads, the crossover panel and the walk share.
    void ShowBandBypass(BOOL bBypassed, int nBand);
    void UpdateBandThumbs();
    void ApplyEqModeLook(int nMode);
    void HighlightBandLabel(int nBand, BOOL bOn);
    void SelectBandLabel(int nBand);
    void HighlightBandField(int nBand, int nField, BOOL bOn);
    void ClearBandMarks();
    void MarkField(CNumEdit& field);
    BOOL GraphicMode();

    // One band's column of controls.
    struct BandColumn
    {
        CFontStatic m_label;
        CNumEdit m_editFreq;
        CNumSpin m_spinFreq;
        CNumEdit m_editQ;
        CNumSpin m_spinQ;
        CNumEdit m_editGain;
        CNumSpin m_spinGain;
        CBitmapSlider m_slider;
        CXPButton m_btnBypass;
    };
    std::array<BandColumn, BandCount> m_bands;

    // The band-wide buttons and the states they show.
    CXPButton m_btnAllBypass, m_btnEqMode, m_btnEqReset;
    int m_bAllBypass = 0;
    int m_nEqMode = 0;

    // The marks of the band being edited.
    CFontStatic* m_pLitLabel = nullptr;
    CNumEdit* m_pMarkedEdit = nullptr;
    CBitmapSlider* m_pMarkedSlider = nullptr;

private:
    // Set-up and reload of one column.
    void InitBand(int i);
    BOOL LoadBand(int i);

    // Band editing roads.
    void OnBandFreq(int i);
    void OnBandQ(int i);
    void OnBandGain(int i);
    void OnBandSlider(int i, BOOL bReleased);
    void OnBandBypass(int i);
    void OnGraphBandChanged(int nBand);
    void MarkBand(int i, int nField);
    void UpdateAllBypassButton();

    // The bypass of all bands: asked first, then sent for the whole group.
    void ToggleAllBypass();
    BOOL AskAllBypass(int bBypass);
    BOOL ReloadBandGains();
    void CopyAllBypassToLinked();

    // Equaliser mode and reset.
    void OnEqModeButton();
    void OnResetAllEq();
    void ResetEqBands();

    // Every channel linked with the current one, or the same band of each.
    template <typename Edit>
    void ForLinkedChannels(Edit edit);
    template <typename Edit>
    void ForLinkedBands(int i, Edit edit);

    CKTV_OutData* CurrentChannel();

    COutputPageHost& m_host;

    // The working values of the band being shown or edited.
    CKTV_OutData* m_pCurOut = nullptr;
    CFilter* m_pBand = nullptr;
    int m_nFreq = 0, m_nQ = 0, m_nGain = 0;
    int m_bBypass = 0;
};
