/*
 * Decides whether a close of the main window must wait, from the transfer and connection managers
 * and two flags the view sets; the order of the checks decides which reason is reported.
 */
#include "app/CloseHold.h"

#include "app/ConnectionManager.h"
#include "app/TransferManager.h"

#include <QApplication>

CCloseHold::CCloseHold(const CTransferManager& transfers, const CConnectionManager& connections)
    : m_transfers(transfers), m_connections(connections)
{
}

CCloseHold::EReason CCloseHold::Reason() const
{
    // Work in flight holds even after an end request, until the link is marked ended.
    if (!m_bLinkEnded && m_transfers.WorkInFlight())
        return EReason::WorkInFlight;
    // After the end request, neither an open box nor untold text holds the close.
    if (m_bEndRequested)
        return EReason::None;
    if (QApplication::activeModalWidget() != nullptr)
        return EReason::BoxUp;
    if (m_connections.IsUnfinishedToTell())
        return EReason::UnfinishedToTell;
    return EReason::None;
}

void CCloseHold::SetEndRequested()
{
    m_bEndRequested = TRUE;
}

BOOL CCloseHold::IsEndRequested() const
{
    return m_bEndRequested;
}

void CCloseHold::SetLinkEnded()
{
    m_bLinkEnded = TRUE;
}
