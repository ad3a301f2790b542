#pragma once
// One output's input-mix strip: sixteen rows, one per input source, each with the source's mix
// level 0..100 in a field and a mute toggle. The model is the only store of the levels: every
// change goes into the output channel at once, and reaches the device through the model's pending
// flags; the strip queues nothing itself. Each row keeps a memory of its last level, which the
// mute toggle restores. The row's slider and step control stand outside the strip's visible width
// and serve the field: Up and Down in the field step it, and the slider's notices set it.

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "platform/ui/Dialog.h"

#include <array>

class CKTV_OutData;

class CRouteMixCom : public CDialog
{
public:
    static constexpr UINT IDD = 966;
    static constexpr int SourceCount = 16;

    // The controls of one source row.
    struct SourceRow
    {
        CNumEdit m_LevelEdit;
        CBitButton m_MuteButton;
        CBitmapSlider m_LevelSlider;
        CNumSpin m_LevelSpin;
    };

    explicit CRouteMixCom(CWnd* pParent = nullptr);

    // The output channel edited, set by the panel before InitControls; not owned.
    CKTV_OutData* m_pOutData = nullptr;

    // Set-up once the window exists, loading every row from the model, and the toggles' and
    // sliders' pictures let go when the panel closes.
    void InitControls();
    void RefreshLevels();
    void ReleaseSkin();

    // The rows, and each row's memory: the level last loaded, typed, stepped or restored.
    std::array<SourceRow, SourceCount> m_Rows;
    int m_nLevel[SourceCount] = {};

protected:
    void CreateControls() override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A strip lives inside the panel: Enter and Escape never end it.
    void OnOK() override;
    void OnCancel() override;

private:
    // What a row's controls report.
    void OnLevelEdit(int nRow);
    void OnLevelSpin(int nRow);
    void OnMute(int nRow);
    void OnSliderMoved(int nSliderId);

    // A row's new level through the row, a row's level into the model, and the toggle showing
    // whether the source sounds.
    void ApplyLevel(int nRow, int nLevel);
    void StoreLevel(int nRow, int nLevel);
    void ShowSounding(int nRow, int nLevel);
};
