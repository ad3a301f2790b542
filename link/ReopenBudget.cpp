/*
 * Counts answered requests and keeps the answered count at each recent reopen, so a failure is
 * refused once NetQuickReopenLimit reopens lie within the window.
 */
#include "link/ReopenBudget.h"

CReopenBudget::CReopenBudget(int window) : m_nWindow(window)
{
}

void CReopenBudget::OnAnswered()
{
    ++m_nAnswered;
}

bool CReopenBudget::TakeFailure()
{
    // Reopens a whole window or more back no longer count: with 640, a reopen made at 100 answered
    // drops out once 740 are answered.
    while (!m_reopens.empty() && m_nAnswered - m_reopens.front() >= m_nWindow)
        m_reopens.pop_front();
    if (static_cast<int>(m_reopens.size()) >= NetQuickReopenLimit)
        return false;
    m_reopens.push_back(m_nAnswered);
    return true;
}

void CReopenBudget::Forget()
{
    m_nAnswered = 0;
    m_reopens.clear();
}
