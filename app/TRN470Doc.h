#pragma once
// The program's one document: it owns the parameter model the main view shows, made with the
// document and gone with it. The model is read from the device and from preset files by other
// means, so the document is never saved or loaded itself; a new document has no title.

#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CKTV_Data;

class CTRN470Doc
{
public:
    CTRN470Doc();
    ~CTRN470Doc();
    CTRN470Doc(const CTRN470Doc&) = delete;
    CTRN470Doc& operator=(const CTRN470Doc&) = delete;

    // A new, unnamed document: its title is empty. Answers TRUE.
    BOOL OnNewDocument();

    // The document's title.
    const std::string& GetTitle() const;
    void SetTitle(const std::string& title);

    // The parameter model.
    CKTV_Data& Data();

private:
    std::string m_strTitle;
    std::unique_ptr<CKTV_Data> m_pData;
};
