#pragma once
// The Qt dialog a CDialog lives in. Qt's own ways of ending a dialog (the close box, a stray
// Escape) become the dialog's OK and Cancel commands, so the CDialog decides.

#include <QDialog>

class CDialog;

class CDialogWidget : public QDialog
{
public:
    CDialogWidget(CDialog& owner, QWidget* parent, bool child);

    // Ends the dialog with a result, as the owner's EndDialog asks.
    void Finish(int result);

    void accept() override;
    void reject() override;

private:
    CDialog& m_owner;
};
