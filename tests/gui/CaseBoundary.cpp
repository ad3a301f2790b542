#include "CaseBoundary.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

void CCaseBoundary::Install()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new CCaseBoundary);
}

// QTest::mouseDClick sends no release: its button stays down both in QTest's own record and in
// the application's, and every later QTest mouse move would be a drag delivered straight to the
// widget named, not a move of the pointer that brings enter and leave with it. Whatever button a
// test left down is let go here.
void CCaseBoundary::OnTestEnd(const ::testing::TestInfo&)
{
    const Qt::MouseButtons held = QTestPrivate::qtestMouseButtons | QGuiApplication::mouseButtons();
    if (held == Qt::NoButton)
        return;
    QWidget spare;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (held.testFlag(button))
            QTest::mouseRelease(&spare, button);
}
