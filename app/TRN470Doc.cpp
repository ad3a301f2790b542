/*
 * Owns the model from construction to destruction, plus a title that OnNewDocument empties. Data
 * dereferences the model without checking it.
 */
#include "app/TRN470Doc.h"

#include "model/KTV_Data.h"

CTRN470Doc::CTRN470Doc() : m_pData(std::make_unique<CKTV_Data>())
{
}

CTRN470Doc::~CTRN470Doc() = default;

BOOL CTRN470Doc::OnNewDocument()
{
    SetTitle(std::string());
    return TRUE;
}

const std::string& CTRN470Doc::GetTitle() const
{
    return m_strTitle;
}

void CTRN470Doc::SetTitle(const std::string& title)
{
    m_strTitle = title;
}

CKTV_Data& CTRN470Doc::Data()
{
    return *m_pData;
}
