// The link-group list that takes no mouse input, beside a plain report list given the same
// clicks: the plain list selects the row and tells its parent, this one does neither.

#include "ControlHarness.h"

#include "pages/output/JodeListCtrl.h"
#include "platform/ui/ListCtrl.h"

#include <QAbstractScrollArea>

namespace {

class JodeListCtrlTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_top.m_listen = {WM_NOTIFY};
        Fill(m_plain, 2000, QRect(10, 10, 200, 200));
        Fill(m_jode, 2001, QRect(260, 10, 200, 200));
        QCoreApplication::processEvents();
    }
    void Fill(CListCtrl& list, UINT id, const QRect& rect)
    {
        ASSERT_TRUE(list.Create(&m_top, id, rect, WS_CHILD | WS_VISIBLE));
        list.InsertColumn(0, "ID", LVCFMT_CENTER, 40);
        list.InsertColumn(1, "Channel Name:", LVCFMT_LEFT, 110);
        for (int r = 0; r < 4; ++r) {
            list.InsertItem(r, std::to_string(r + 1));
            list.SetItemText(r, 1, "Channel" + std::to_string(r + 1));
        }
    }
    static QWidget* Rows(CListCtrl& list) { return qobject_cast<QAbstractScrollArea*>(list.GetSafeHwnd())->viewport(); }
    // What a click, a double click and a move over row 2 leave: is the row selected, and the
    // notifications the parent heard.
    std::pair<BOOL, size_t> Handle(CListCtrl& list)
    {
        m_top.m_heard.clear();
        const QPoint at = list.GetItemRect(2).center();
        QTest::mouseMove(Rows(list), at);
        QTest::mouseClick(Rows(list), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Rows(list), Qt::LeftButton, {}, list.GetItemRect(1).center());
        QCoreApplication::processEvents();
        return {list.IsItemSelected(2) || list.IsItemSelected(1), m_top.Of(WM_NOTIFY).size()};
    }

    CListCtrl m_plain;
    CJodeListCtrl m_jode;
};

TEST_F(JodeListCtrlTest, ItsColoursStartOpaqueBlack)
{
    EXPECT_EQ(m_jode.m_argbBack, 0xFF000000u);
    EXPECT_EQ(m_jode.m_argbText, 0xFF000000u);
    EXPECT_EQ(m_jode.m_argbLine, 0xFF000000u);
}

TEST_F(JodeListCtrlTest, TheMouseNeitherSelectsNorNotifies)
{
    const auto plain = Handle(m_plain);
    EXPECT_TRUE(plain.first);
    EXPECT_GT(plain.second, 0u);
    const auto jode = Handle(m_jode);
    EXPECT_FALSE(jode.first);
    EXPECT_EQ(jode.second, 0u);
}

TEST_F(JodeListCtrlTest, RowsAreStillChosenByTheProgram)
{
    m_jode.SetItemSelected(3, TRUE);
    EXPECT_TRUE(m_jode.IsItemSelected(3));
    EXPECT_EQ(m_jode.GetItemText(3, 1), "Channel4");
}

} // namespace
