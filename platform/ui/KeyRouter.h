#pragma once
// Gives every key press and release to the PreTranslateMessage of the focused window and of its
// parents up to the top-level window, before the focused widget sees it.

#include <QObject>

#include <vector>

class QWidget;
struct MSG;

class CKeyRouter : public QObject
{
public:
    // Installs the one router on the application (once; needs the application object).
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    static bool Walk(QWidget* receiver, MSG& msg);
    bool PreTranslate(QWidget* receiver, QEvent* e);

    // Key events handed on after pre-translation, which the router must let pass.
    std::vector<QEvent*> m_passing;
};
