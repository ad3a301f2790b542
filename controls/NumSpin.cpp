#include "controls/NumSpin.h"

#include "controls/NumEdit.h"
#include "model/DelaySteps.h"
#include "model/GlobalsTexts.h"
#include "model/ValueTables.h"
#include "platform/MessageBoxHook.h"
#include "platform/Messages.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

#include <algorithm>

namespace {

// The report timer while the mouse is held.
constexpr UINT ReportTimer = 550;
// The control's own auto-repeat of a held arrow: a first pause, then a quicker beat.
constexpr UINT AutoRepeatTimer = 551;
constexpr UINT FirstRepeatDelay = 250;
constexpr UINT RepeatInterval = 50;

const TextPair RestoreDefaultsText{"数据异常,是否恢复默认数据?",
                                   "Data exception, do you want to restore the default data?"};

// Whether the restore question is on screen, for every spin of the program: one question at a time.
bool RestoreQuestionOpen = false;

// TRUE to keep a code out of range clamped, FALSE to restore the default data.
BOOL KeepOutOfRangeCode()
{
    if (RestoreQuestionOpen)
        return TRUE;
    RestoreQuestionOpen = true;
    const int answer = AfxMessageBox(UiText(RestoreDefaultsText), MB_YESNO, PromptSelector());
    RestoreQuestionOpen = false;
    return answer == IDYES ? FALSE : TRUE;
}

// The arrows' look.
const QColor ArrowFace(0x3A, 0x40, 0x4A);
const QColor ArrowPressed(0x58, 0x7A, 0xA8);
const QColor ArrowMark(0xE0, 0xE4, 0xEE);

bool IsFrequencyMode(int mode)
{
    return mode == int(NumEditValueType::Int) || mode == int(NumEditValueType::Hz) ||
           mode == int(NumEditValueType::HzTo20k);
}

void DrawArrow(QPainter& dc, const QRect& box, bool up, bool pressed)
{
    dc.fillRect(box, pressed ? ArrowPressed : ArrowFace);
    const int cx = box.center().x();
    const int half = std::max(2, std::min(box.width(), box.height()) / 3);
    const int tip = up ? box.center().y() - half / 2 : box.center().y() + half / 2;
    const int base = up ? tip + half : tip - half;
    dc.setPen(Qt::NoPen);
    dc.setBrush(ArrowMark);
    dc.drawPolygon(QPolygon({QPoint(cx, tip), QPoint(cx - half, base), QPoint(cx + half, base)}));
}

} // namespace

// Up and Down pressed in the buddy field step the spin, before the field sees them.
class CNumSpin::CBuddyKeys : public QObject
{
public:
    explicit CBuddyKeys(CNumSpin& spin) : m_spin(spin) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !(m_spin.GetStyle() & UDS_ARROWKEYS))
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        m_spin.OnDeltaPos(key == Qt::Key_Up ? +1 : -1);
        return true;
    }

private:
    CNumSpin& m_spin;
};

CNumSpin::CNumSpin() = default;

CNumSpin::~CNumSpin() = default;

void CNumSpin::SetBuddy(CNumEdit* pBuddy)
{
    m_pBuddy = pBuddy;
    WatchBuddyKeys();
    QWidget* spin = GetSafeHwnd();
    QWidget* field = pBuddy ? pBuddy->GetSafeHwnd() : nullptr;
    if (!(GetStyle() & UDS_ALIGNRIGHT) || !spin || !field)
        return;
    // The spin takes the right end of the field's rectangle.
    const QRect box = field->geometry();
    spin->setGeometry(box.right() + 1 - spin->width(), box.top(), spin->width(), box.height());
    field->resize(std::max(0, box.width() - spin->width()), box.height());
}

CNumEdit* CNumSpin::GetBuddy() const
{
    return m_pBuddy;
}

void CNumSpin::GetRange32(int& nLower, int& nUpper) const
{
    nLower = m_nMin;
    nUpper = m_nMax;
}

void CNumSpin::SetRange(int nMin, int nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
    if (m_pBuddy) {
        m_pBuddy->SetRange(nMin, nMax);
        m_nStepMode = m_pBuddy->GetValueType();
    }
}

void CNumSpin::SetStepMode(int nMode)
{
    m_nStepMode = nMode;
}

int CNumSpin::GetValue()
{
    if (m_pBuddy)
        m_nValue = m_pBuddy->GetValue();
    return m_nValue;
}

// The restore question's box runs an event loop of its own, in which a reload of the device's
// data may meet further codes out of range. They ask nothing more and are kept clamped, as after
// a No, so that the reload ends whole; the open question speaks for them, since a Yes has the
// device load its preset again, the whole set with these values. Answering them FALSE instead
// would stop the reload half way and send a restore the user may yet refuse; nor can they wait
// for the answer, as the box cannot return before this call has.
BOOL CNumSpin::SetValueChecked(int nCode)
{
    const BOOL keep = nCode > m_nMax || nCode < m_nMin ? KeepOutOfRangeCode() : TRUE;
    m_nValue = Limited(nCode);
    if (m_pBuddy)
        m_pBuddy->SetValue(m_nValue);
    return keep;
}

BOOL CNumSpin::IsBuddyChanged() const
{
    return m_pBuddy && m_pBuddy->IsChanged();
}

int CNumSpin::GetBuddyType() const
{
    return m_pBuddy ? m_pBuddy->GetValueType() : 0;
}

int CNumSpin::CommitBuddyDelay()
{
    if (m_pBuddy)
        m_nValue = m_pBuddy->CommitDelayText();
    return m_nValue;
}

void CNumSpin::StepBy(int nDelta)
{
    if (!m_pBuddy)
        return;
    const int before = GetValue();
    const int code = Limited(static_cast<long long>(before) + nDelta);
    if (code != m_nValue) {
        m_nValue = code;
        m_bDirty = TRUE;
    }
    if (!m_bHeld)
        ReportStep(before, nDelta);
}

void CNumSpin::SetPos(int nPos)
{
    m_nPos = nPos;
}

int CNumSpin::GetPos() const
{
    return m_nPos;
}

void CNumSpin::SetUserIndex(int nIndex)
{
    m_nUserIndex = nIndex;
}

int CNumSpin::GetUserIndex() const
{
    return m_nUserIndex;
}

void CNumSpin::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // Clicking the arrows leaves the keyboard focus where it is.
    GetSafeHwnd()->setFocusPolicy(Qt::NoFocus);
}

void CNumSpin::OnDeltaPos(int nDelta)
{
    if (!m_pBuddy)
        return;
    const int before = IsBuddyChanged() ? GetValue() : m_nValue;
    const int code = StepCode(before, nDelta);
    if (code != m_nValue) {
        m_nValue = code;
        m_bDirty = TRUE;
    }
    if (IsFrequencyMode(m_nStepMode))
        SnapToFreqTable();
    if (m_bHeld) {
        // Silent while held: the report timer and the release tell the parent.
        m_pBuddy->SetValue(m_nValue);
        return;
    }
    ReportStep(before, nDelta);
}

void CNumSpin::OnPaint()
{
    QPainter dc(GetSafeHwnd());
    const QRect client = GetClientRect();
    const int middle = client.height() / 2;
    DrawArrow(dc, QRect(0, 0, client.width(), middle), true, m_nArrow > 0);
    DrawArrow(dc, QRect(0, middle, client.width(), client.height() - middle), false, m_nArrow < 0);
}

void CNumSpin::OnLButtonDown(UINT, QPoint point)
{
    SetTimer(ReportTimer, m_nRepeatPeriod);
    m_bHeld = TRUE;
    // The control's own handling: one step now, then the auto-repeat.
    m_ptMouse = point;
    m_nArrow = ArrowAt(point);
    Invalidate(FALSE);
    OnDeltaPos(m_nArrow);
    SetTimer(AutoRepeatTimer, FirstRepeatDelay);
}

void CNumSpin::OnLButtonUp(UINT, QPoint)
{
    m_bHeld = FALSE;
    KillTimer(ReportTimer);
    if (m_bDirty) {
        m_bDirty = FALSE;
        NotifyParent();
    }
    KillTimer(AutoRepeatTimer);
    m_nArrow = 0;
    Invalidate(FALSE);
}

void CNumSpin::OnMouseMove(UINT nFlags, QPoint point)
{
    m_ptMouse = point;
    CWnd::OnMouseMove(nFlags, point);
}

void CNumSpin::OnTimer(UINT nIDEvent)
{
    if (nIDEvent == ReportTimer && m_bDirty && GetParent()) {
        m_bDirty = FALSE;
        NotifyParent();
    }
    if (nIDEvent == AutoRepeatTimer)
        AutoRepeat();
    CWnd::OnTimer(nIDEvent);
}

// The step rule of the mode, limited to the range. Ratio codes run 1..11 in ones and then in
// fives (16, 21, ...), in both directions.
int CNumSpin::StepCode(int nCode, int nDelta) const
{
    long long code = nCode;
    if (m_nStepMode != NUMSPIN_STEP_RATIO)
        code += nDelta;
    else if (nDelta >= 1)
        code += code <= 10 ? 1 : 5;
    else if (nDelta < 0)
        code -= code >= 1 && code <= 11 ? 1 : 5;
    return Limited(code);
}

int CNumSpin::Limited(long long nCode) const
{
    return int(std::clamp<long long>(nCode, m_nMin, std::max(m_nMin, m_nMax)));
}

// A frequency step moves to the neighbouring entry of the graph frequencies, in whole hertz.
void CNumSpin::SnapToFreqTable()
{
    const int shown = m_pBuddy->GetValue();
    if (m_nValue == shown)
        return;
    const int i = NearestFreqIndex(m_nValue);
    int code = 0;
    if (m_nValue > shown)
        code = std::min(int(FreqTable241[std::min(i + 1, GRAPH_POINTS - 1)]), m_nMax);
    else
        code = std::max(int(FreqTable241[std::max(i - 1, 1)]), m_nMin);
    SetValueChecked(code);
}

// A delay step in centimetres or inches moves to the nearest code whose text differs; the spin's
// copy follows the field, so that the next step starts from what the field shows.
void CNumSpin::ApplyDelayStep(int nBefore, int nDelta)
{
    switch (m_pBuddy->GetValueType()) {
    case int(NumEditValueType::DelayMs):
        m_pBuddy->SetValue(m_nValue);
        break;
    case int(NumEditValueType::DelayCm):
        m_pBuddy->SetValue(DelayStepCm(nBefore, nDelta));
        m_nValue = m_pBuddy->GetValue();
        break;
    case int(NumEditValueType::DelayInch):
        m_pBuddy->SetValue(DelayStepInch(nBefore, nDelta));
        m_nValue = m_pBuddy->GetValue();
        break;
    default:
        break;
    }
}

// A step not taken under a held button: the field shows it and the parent hears of it at once.
void CNumSpin::ReportStep(int nBefore, int nDelta)
{
    if (m_nStepMode != NUMSPIN_STEP_DELAY) {
        m_pBuddy->SetValue(m_nValue);
        NotifyParent();
        return;
    }
    ApplyDelayStep(nBefore, nDelta);
    NotifyParent();
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_NUMSPIN_DELTA, GetDlgCtrlID(), nDelta);
}

void CNumSpin::NotifyParent()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(int(GetDlgCtrlID()), 0), reinterpret_cast<LPARAM>(this));
}

int CNumSpin::ArrowAt(QPoint point) const
{
    return point.y() < GetClientRect().height() / 2 ? +1 : -1;
}

// The held arrow repeats while the pointer stays on it.
void CNumSpin::AutoRepeat()
{
    if (!m_bHeld || m_nArrow == 0)
        return;
    if (GetClientRect().contains(m_ptMouse) && ArrowAt(m_ptMouse) == m_nArrow)
        OnDeltaPos(m_nArrow);
    SetTimer(AutoRepeatTimer, RepeatInterval);
}

void CNumSpin::WatchBuddyKeys()
{
    m_pBuddyKeys.reset();
    if (!m_pBuddy || !m_pBuddy->GetSafeHwnd())
        return;
    m_pBuddyKeys = std::make_unique<CBuddyKeys>(*this);
    m_pBuddy->GetSafeHwnd()->installEventFilter(m_pBuddyKeys.get());
}
