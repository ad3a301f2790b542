#pragma once
// The output page's crossover panel: the high-pass and low-pass frequency fields with their spins
// and sliders, the alignment and slope lists, and the hidden third-octave choosers. Every edit
// goes into the current channel and every channel linked with it, and the two filters never cross.

#include "controls/BitmapSlider.h"
#include "controls/ComBoxBtn.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"

class CFilter;
class CKTV_OutData;
class COutBandColumns;
class COutputPageHost;
class CWnd;

class CCrossoverPanel
{
public:
    CCrossoverPanel(COutputPageHost& host, COutBandColumns& bands);

    // Set-up on the page: the panel's controls, then (among the page's hidden controls) the
    // third-octave choosers; the lists in the current language.
    void CreateControls(CWnd& page);
    void CreateChoosers(CWnd& page);
    void InitCrossover();
    void InitChoosers();
    void ApplyLanguage();
    void EmptyLists();

    // Reloading: the values of the current channel's filters (the fields may refuse), then the
    // lists, the alignment buttons and the sliders from them.
    BOOL LoadCrossover();
    void ShowCrossover();
    void FillHpfSlopeList();

    // The page's dispatch: TRUE (a slider's answer 1) when the control is the panel's.
    BOOL OnCommand(int nID);
    LRESULT OnSliderMoved(int nID);
    BOOL OnGraphChanged(int nBand);
    void OnDropListSelect(int nListId);

    // The panel's controls.
    CNumEdit m_editHpf, m_editLpf;
    CNumSpin m_spinHpf, m_spinLpf;
    CBitmapSlider m_sliderHpf, m_sliderLpf;
    CComBoxBtn m_btnHpfAlign, m_btnHpfSlope, m_btnLpfAlign, m_btnLpfSlope;
    CComBoxBtn m_btnThirdHpf, m_btnThirdLpf;

private:
    // The lists' texts and selections.
    void FillDropLists();
    void FillAlignList(CComBoxBtn& button);
    void FillSlopeList(CComBoxBtn& button);
    static void SelectClamped(CComBoxBtn& button, int nIndex);
    void EnableAlignList(int nSlope, CComBoxBtn& button);

    // Crossover editing: the lists, the frequency fields and sliders, the graph's handles. The
    // high-pass and low-pass handlers are one road each, told apart by the side.
    void OnHpfAlignChosen();
    void OnLpfAlignChosen();
    void OnHpfSlopeChosen();
    void OnLpfSlopeChosen();
    void OnHpfFreq();
    void OnLpfFreq();
    void OnAlignChosen(BOOL bHigh);
    void OnSlopeChosen(BOOL bHigh);
    void OnCrossoverFreq(BOOL bHigh);
    CFilter* CrossoverFilter(BOOL bHigh);
    LRESULT OnCrossoverSlider(int nSliderId);
    void OnGraphCrossoverChanged(int nBand);
    void OnThirdOctaveHpf();
    void OnThirdOctaveLpf();

    // An edit repeated on every channel linked with the current one.
    template <typename Edit>
    void ForLinkedChannels(Edit edit);
    void CopyHpfAlignToLinked();
    void CopyLpfAlignToLinked();
    void CopyHpfSlopeToLinked();
    void CopyLpfSlopeToLinked();
    void CopyHpfFreqToLinked();
    void CopyLpfFreqToLinked();

    CKTV_OutData* CurrentChannel();

    COutputPageHost& m_host;
    COutBandColumns& m_bands;

    // The working values of the filters being shown or edited.
    CKTV_OutData* m_pCurOut = nullptr;
    CFilter* m_pHpf = nullptr;
    CFilter* m_pLpf = nullptr;
    int m_nHpfFreq = 0, m_nLpfFreq = 0;
    int m_nHpfAlign = 0, m_nHpfSlope = 0, m_nLpfAlign = 0, m_nLpfSlope = 0;
};
