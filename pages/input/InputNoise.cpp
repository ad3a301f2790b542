#include "pages/input/InputNoise.h"

#include "model/DataDefine.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "pages/input/SystemHost.h"
#include "platform/Messages.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/VirtualKeys.h"
#include "protocol/FrameFormat.h"
#include "res/InputArt.h"
#include "res/ResourceIds.h"
#include "res/SharedUiResources.h"
#include "res/SkinStore.h"
#include "res/UiFonts.h"

#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <mutex>

namespace {

// Template 1189: a pop-up with caption and close box (the layer's default) in Arial 7 points.
constexpr int TemplateWidth = 196;
constexpr int TemplateHeight = 91;
constexpr int TemplateFontPoints = 7;

const TextPair TitleText{"高级", "Advanced"};

// The level, then the hidden values A, B and C: their controls, template places (the spins sit
// in the template too, all of it hidden but the level field), byte, raw range and how the field
// writes the byte.
struct ValueRow
{
    UINT m_nField;
    UINT m_nSpin;
    QRect m_rcField;
    QRect m_rcSpin;
    int m_nMin;
    int m_nMax;
    int m_nType;
    double m_dOffset;
    const char* m_pUnit;
    UINT m_nLimit;
};
const ValueRow Rows[CInputNoise::ValueCount] = {
    {CInputNoise::IDC_LEVEL, CInputNoise::IDC_LEVEL_SPIN, {95, 40, 88, 13}, {18, 66, 10, 14}, 0, 80, 23, 120.0, "dBu", 8},
    {CInputNoise::IDC_FIELD_A, CInputNoise::IDC_SPIN_A, {0, 37, 88, 12}, {18, 8, 10, 14}, 0, 120, 26, 120.0, "", 8},
    {CInputNoise::IDC_FIELD_B, CInputNoise::IDC_SPIN_B, {0, 59, 88, 12}, {18, 30, 10, 14}, 0, 120, 38, 120.0, "dB", 8},
    {CInputNoise::IDC_FIELD_C, CInputNoise::IDC_SPIN_C, {0, 80, 88, 12}, {18, 50, 10, 14}, 2, 30, 20, 1.0, "s", 6},
};
constexpr int Level = 0;
const QRect SourceListRect(29, 15, 40, 11);

// The bytes behind the values: system_data byte 3 (copied to byte 7), ModeBytes bytes 6, 7, 1.
constexpr int LevelByte = 3, LevelCopyByte = 7;
constexpr int ModeByteOf[CInputNoise::ValueCount] = {0, 6, 7, 1};

int RowOfControl(int id)
{
    for (int k = 0; k < CInputNoise::ValueCount; ++k)
        if (id == int(Rows[k].m_nField) || id == int(Rows[k].m_nSpin))
            return k;
    return -1;
}

} // namespace

CInputNoise::CInputNoise() : CDialog(IDD)
{
    SetTemplate(TemplateWidth, TemplateHeight, ArialPointFont(TemplateFontPoints));
}

void CInputNoise::CreateControls()
{
    for (int k = 0; k < ValueCount; ++k) {
        const ValueRow& row = Rows[k];
        m_spinValue[std::size_t(k)].Create(this, row.m_nSpin, MapDialogRect(row.m_rcSpin), WS_CHILD | UDS_ARROWKEYS);
        // The level field sits in the frame its background draws for it.
        const QRect place = k == Level ? CInputArt::AdvancedFieldRect() : MapDialogRect(row.m_rcField);
        m_editValue[std::size_t(k)].Create(this, row.m_nField, place, k == Level ? WS_CHILD | WS_VISIBLE : WS_CHILD);
    }
    m_btnSourceList.Create(this, IDC_SOURCE_LIST, MapDialogRect(SourceListRect), WS_CHILD);
}

BOOL CInputNoise::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(UiText(TitleText));
    m_btnSourceList.SetBitmaps(IDB_SOURCE_LIST, IDB_SOURCE_LIST_ACTIVE);
    m_btnSourceList.CreateDropList(this, IDL_SOURCE_LIST);
    m_btnSourceList.EnableMoveNotify(TRUE);
    // The values in the order A, B, C, then the level.
    for (int k : {1, 2, 3, Level}) {
        const ValueRow& row = Rows[k];
        CNumEdit& field = m_editValue[std::size_t(k)];
        CNumSpin& spin = m_spinValue[std::size_t(k)];
        spin.SetBuddy(&field);
        field.SetStep(1.0);
        field.SetOffset(row.m_dOffset);
        field.SetValueType(row.m_nType, row.m_pUnit);
        spin.SetRange(row.m_nMin, row.m_nMax);
        field.SetFont(FontArial16a);
        field.SetLimitText(row.m_nLimit);
        if (auto* line = qobject_cast<QLineEdit*>(field.GetSafeHwnd()))
            line->setAlignment(Qt::AlignCenter);
    }
    ShowDeviceValues();
    return TRUE;
}

// A byte the device sent outside its range is shown at the nearest end, without a question: the
// device's read is no user's edit, and the byte stays as it is until the user changes the value.
void CInputNoise::ShowDeviceValues()
{
    std::lock_guard<std::recursive_mutex> lock(DataLock);
    for (int k : {1, 2, 3, Level}) {
        const int shown = std::clamp(int(StoredByte(k)), Rows[k].m_nMin, Rows[k].m_nMax);
        m_editValue[std::size_t(k)].SetValue(shown);
        m_spinValue[std::size_t(k)].SetValueChecked(shown);
    }
}

int CInputNoise::GetFieldValue(int nValue)
{
    return nValue >= 0 && nValue < ValueCount && GetSafeHwnd() ? ShownValue(nValue) : 0;
}

void CInputNoise::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    dc.fillRect(GetClientRect(), ColorFromRef(DlgBkColor));
    dc.drawImage(0, 0, CSkinStore::Instance().Image(UiChinese ? CInputArt::IDB_ADVANCED_ZH : CInputArt::IDB_ADVANCED_EN));
}

BOOL CInputNoise::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int row = RowOfControl(LOWORD(wParam));
    if (row == Level)
        OnLevel();
    else if (row > 0)
        OnHiddenValue(row);
    else
        return CDialog::OnCommand(wParam, lParam);
    return TRUE;
}

// Enter and Escape only take the focus to the dialog, which commits a field being typed in; the
// dialog closes by its close box alone.
BOOL CInputNoise::PreTranslateMessage(MSG* pMsg)
{
    return FocusDialogOnEnterOrEscape(pMsg) || CDialog::PreTranslateMessage(pMsg);
}

void CInputNoise::OnLevel()
{
    const int value = ShownValue(Level);
    {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        if (value == system_data[LevelByte])
            return;
        system_data[LevelByte] = BYTE(value);
        system_data[LevelCopyByte] = BYTE(value);
    }
    if (m_pView)
        m_pView->MarkAdvancedPending(TRUE);
    m_editValue[Level].SetValue(value);
    m_spinValue[Level].SetValueChecked(value);
}

void CInputNoise::OnHiddenValue(int nValue)
{
    const int value = ShownValue(nValue);
    {
        std::lock_guard<std::recursive_mutex> lock(DataLock);
        if (value == StoredByte(nValue))
            return;
        StoredByte(nValue) = BYTE(value);
    }
    m_editValue[std::size_t(nValue)].SetValue(value);
    m_spinValue[std::size_t(nValue)].SetValueChecked(value);
    if (m_pView)
        m_pView->SendSystemCommand(SYS_SOURCE, 0);
}

BYTE& CInputNoise::StoredByte(int nValue)
{
    return nValue == Level ? system_data[LevelByte] : ModeBytes[ModeByteOf[nValue]];
}

// The value a field shows, typed text included: the spin reads it through its field.
int CInputNoise::ShownValue(int nValue)
{
    return m_spinValue[std::size_t(nValue)].GetValue();
}
