#pragma once
// What the grid's tests share: a grid on a test window whose owner notes every cell notification
// (code, row, column) while the record is still there to read, the commands the owner receives,
// and a grid of a known shape: fixed sizes so that every cell's place is known in pixels.

#include "ControlHarness.h"
#include "EventLoopWait.h"

#include "controls/GridCtrl.h"
#include "controls/GridNotify.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <string>
#include <tuple>
#include <vector>

// One notification as the owner read it.
struct CellNote
{
    int code;
    int row;
    int col;
    bool operator==(const CellNote&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const CellNote& n)
{
    return os << "{" << n.code << ", " << n.row << ", " << n.col << "}";
}

class CGridOwner : public CRecordingParent
{
public:
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) override
    {
        if (msg == WM_NOTIFY && lParam) {
            const auto* notify = reinterpret_cast<const GridNotify*>(lParam);
            m_notes.push_back({notify->hdr.code, notify->iRow, notify->iColumn});
        }
        return CRecordingParent::SendMessage(msg, wParam, lParam);
    }
    std::vector<CellNote> NotesOf(int code) const
    {
        std::vector<CellNote> of;
        for (const CellNote& n : m_notes)
            if (n.code == code)
                of.push_back(n);
        return of;
    }
    // The commands that reached the owner, in order.
    std::vector<UINT> Commands() const
    {
        std::vector<UINT> ids;
        for (const Heard& h : m_heard)
            if (h.m_nMsg == WM_COMMAND)
                ids.push_back(UINT(LOWORD(h.m_wParam)));
        return ids;
    }

    std::vector<CellNote> m_notes;
};

class GridTest : public ::testing::Test, protected CFixtureWait
{
protected:
    static constexpr UINT GridId = 1200;
    static constexpr int RowHeight = 20;
    static constexpr int FixedColWidth = 40;
    static constexpr int ColWidth = 60;

    void SetUp() override
    {
        m_savedChinese = UiChinese;
        UiChinese = 0;
        m_owner.m_listen = {WM_COMMAND, WM_NOTIFY};
        ASSERT_TRUE(m_owner.Create(nullptr, 0, QRect(0, 0, 420, 300), WS_VISIBLE));
        QWidget* top = m_owner.GetSafeHwnd();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    }
    void TearDown() override { UiChinese = m_savedChinese; }

    // A grid of rows x cols with one fixed row and one fixed column, every row RowHeight high, the
    // fixed column FixedColWidth wide and the others ColWidth; cell (r, c) reads "r:c".
    void MakeGrid(CGridCtrl& grid, int rows, int cols, QRect where = QRect(10, 10, 300, 200))
    {
        ASSERT_TRUE(grid.Create(&m_owner, GridId, where, WS_CHILD | WS_VISIBLE));
        grid.SetRowCount(rows);
        grid.SetColumnCount(cols);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int r = 0; r < rows; ++r)
            grid.SetRowHeight(r, RowHeight);
        for (int c = 0; c < cols; ++c)
            grid.SetColumnWidth(c, c == 0 ? FixedColWidth : ColWidth);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                grid.SetItemText(r, c, std::to_string(r).append(":").append(std::to_string(c)));
        grid.UpdateScrollBars();
        QCoreApplication::processEvents();
    }

    // The grid's client area, where its cells are painted and clicked.
    static QWidget* Client(CGridCtrl& grid)
    {
        return static_cast<QAbstractScrollArea*>(grid.GetSafeHwnd())->viewport();
    }
    // The middle of a cell in client coordinates (nothing scrolled).
    static QPoint CellCentre(int row, int col)
    {
        const int x = col == 0 ? FixedColWidth / 2 : FixedColWidth + (col - 1) * ColWidth + ColWidth / 2;
        return QPoint(x, row * RowHeight + RowHeight / 2);
    }
    static void ClickCell(CGridCtrl& grid, int row, int col, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(Client(grid), Qt::LeftButton, mods, CellCentre(row, col));
    }
    // A double click as the window system delivers it: press, release, press, double click, release.
    static void DoubleClickCell(CGridCtrl& grid, int row, int col)
    {
        QWidget* client = Client(grid);
        const QPoint at = CellCentre(row, col);
        QTest::mouseClick(client, Qt::LeftButton, {}, at);
        QTest::mousePress(client, Qt::LeftButton, {}, at);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), QPointF(client->mapToGlobal(at)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(client, &dbl);
        QTest::mouseRelease(client, Qt::LeftButton, {}, at);
    }
    static void RightClickCell(CGridCtrl& grid, int row, int col)
    {
        QTest::mousePress(Client(grid), Qt::RightButton, {}, CellCentre(row, col));
        QTest::mouseRelease(Client(grid), Qt::RightButton, {}, CellCentre(row, col));
    }
    static void Key(CGridCtrl& grid, Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid.GetSafeHwnd(), key, mods);
    }
    static QImage ClientShot(CGridCtrl& grid) { return Client(grid)->grab().toImage(); }

    bool KeepForALook(const QImage& picture, const char* name) { return m_look.Keep(picture, name); }

    CGridOwner m_owner;

private:
    int m_savedChinese = 0;
    CLookFolder m_look;
};
