#include "CaseBoundary.h"

#include <QEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Counts the pointer's arrivals at and departures from the widget it watches.
class CEnterLeaveCount : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_nEnter += event->type() == QEvent::Enter;
        m_nLeave += event->type() == QEvent::Leave;
        return false;
    }
    int m_nEnter = 0;
    int m_nLeave = 0;
};

} // namespace

// A test that ends on a double click must not leave the next one, in the same process, a pointer
// that drags instead of moving: the pointer still enters and leaves a widget.
TEST(CaseBoundary, AfterADoubleClickTheNextTestsPointerEntersAndLeaves)
{
    QWidget top;
    top.setGeometry(0, 0, 200, 100);
    QWidget child(&top);
    child.setGeometry(10, 10, 50, 30);
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    QTest::mouseDClick(&child, Qt::LeftButton, {}, QPoint(5, 5));

    CCaseBoundary().OnTestEnd(*::testing::UnitTest::GetInstance()->current_test_info());

    CEnterLeaveCount count;
    child.installEventFilter(&count);
    QTest::mouseMove(&top, QPoint(150, 80));
    QTest::mouseMove(&child, QPoint(5, 5));
    QTest::mouseMove(&top, QPoint(150, 80));
    EXPECT_EQ(count.m_nEnter, 1);
    EXPECT_EQ(count.m_nLeave, 1);
}
