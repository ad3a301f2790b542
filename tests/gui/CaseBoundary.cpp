#include "CaseBoundary.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

namespace {
// Where the pointer waits between tests: off every window a test makes.
constexpr QPoint ParkedAt(5000, 5000);
}

void CCaseBoundary::Install()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new CCaseBoundary);
}

// QTest::mouseDClick sends no release: its button stays down both in QTest's own record and in
// the application's, and every later QTest mouse move would be a drag delivered straight to the
// widget named, not a move of the pointer that brings enter and leave with it. Whatever button a
// test left down is let go here.
//
// Qt drops a move to the point where the pointer already rests, so a window the next test makes
// where this one left the pointer would see no enter and no move from the next test's first move.
// The pointer is taken off to a spare window far from any test's windows.
void CCaseBoundary::OnTestEnd(const ::testing::TestInfo&)
{
    QWidget spare;
    const Qt::MouseButtons held = QTestPrivate::qtestMouseButtons | QGuiApplication::mouseButtons();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (held.testFlag(button))
            QTest::mouseRelease(&spare, button);
    spare.setGeometry(ParkedAt.x(), ParkedAt.y(), 4, 4);
    spare.show();
    QTest::mouseMove(&spare, QPoint(1, 1));
}
