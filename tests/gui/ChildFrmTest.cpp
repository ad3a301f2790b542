// The document and the child frame: the view shows the model of the program's one document, which
// a new start leaves untitled; the child frame sits between the main window and the view,
// maximised over the main window's client area whatever its size, and keeps its view until the
// program ends: a close that reaches it closes the main window, and its going shuts the view down
// before the view goes.

#include "app/ChildFrm.h"
#include "app/MainFrm.h"
#include "app/TRN470App.h"
#include "app/TRN470Doc.h"
#include "app/TRN470View.h"
#include "link/ProgramState.h"
#include "model/DefaultData.h"
#include "model/GlobalsTexts.h"
#include "model/KTV_Data.h"
#include "platform/Messages.h"
#include "tests/core/CaseNames.h"
#include "tests/doubles/HidFakeBackend.h"
#include "tests/doubles/SettingsStoreMemory.h"
#include "tests/gui/AppStart.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/ViewInFrame.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;

// The program as it starts: its one document, its main window, the child frame and the view.
TEST(ProgramDocumentAndFrames, TheViewShowsTheOneDocumentInAChildFrameMaximisedInTheMainWindow)
{
    CAppStart start;
    ASSERT_TRUE(start.Start("en_US.UTF-8"));
    CTRN470Doc* document = start.App().GetDocument();
    CMainFrame* mainFrame = start.App().GetMainFrame();
    CTRN470View* view = start.App().GetView();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(mainFrame, nullptr);
    ASSERT_NE(view, nullptr);
    CChildFrame* childFrame = mainFrame->GetChildFrame();
    ASSERT_NE(childFrame, nullptr);

    EXPECT_EQ(view->GetDocument(), document);
    EXPECT_EQ(view->Data(), &document->Data()) << "the view shows the document's model";
    EXPECT_EQ(document->GetTitle(), "");
    EXPECT_EQ(childFrame->GetWindowText(), "") << "the child frame carries the untitled document's title";
    EXPECT_EQ(mainFrame->GetWindowText(), AppTitle);

    EXPECT_EQ(childFrame->GetView(), view);
    EXPECT_EQ(view->GetParent(), childFrame);
    EXPECT_EQ(childFrame->GetParent(), mainFrame);
    EXPECT_EQ(childFrame->GetSafeHwnd()->geometry(), mainFrame->GetClientRect())
        << "maximised, not at the size it is made at";
    EXPECT_EQ(view->GetSafeHwnd()->geometry(), childFrame->GetClientRect());
}

// The main view, telling when its clean-up runs and when it goes.
class COrderedView : public CTRN470View
{
public:
    COrderedView(CTRN470Doc& document, CHidBackend& hid, CSettingsStore& settings, std::vector<std::string>& events)
        : CTRN470View(document, hid, settings), m_events(events)
    {
    }
    ~COrderedView() override { m_events.push_back("view goes"); }

protected:
    void ShutdownCleanup() override
    {
        m_events.push_back("clean-up");
        CTRN470View::ShutdownCleanup();
    }

private:
    std::vector<std::string>& m_events;
};

// A document, and its view shown in the frames as the program shows it.
class DocumentAndFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        InitDefaultData();
        LanguageName = "English";
        m_pDocument = std::make_unique<CTRN470Doc>();
        m_pFrame = std::make_unique<CMainFrame>();
        auto view = std::make_unique<COrderedView>(*m_pDocument, m_hid, m_settings, m_events);
        m_pView = view.get();
        ASSERT_TRUE(ShowViewInFrame(*m_pFrame, std::move(view)));
        m_pChildFrame = m_pFrame->GetChildFrame();
        ASSERT_NE(m_pChildFrame, nullptr);
    }

    void TearDown() override
    {
        m_pFrame.reset();
        m_pDocument.reset();
        ResetProgramState();
    }

    CHidFakeBackend m_hid;
    CSettingsStoreMemory m_settings;
    std::vector<std::string> m_events;
    std::unique_ptr<CTRN470Doc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pFrame;
    CChildFrame* m_pChildFrame = nullptr;
    COrderedView* m_pView = nullptr;
};

// However old a document is and whatever it was called, opened anew it has no title.
TEST_F(DocumentAndFrames, ANewDocumentHasNoTitle)
{
    m_pDocument->SetTitle("VYJ-W58T1");
    EXPECT_EQ(m_pDocument->OnNewDocument(), TRUE);
    EXPECT_EQ(m_pDocument->GetTitle(), "");
}

// The main window's client area changes: the child frame fills it again, and the view the frame.
TEST_F(DocumentAndFrames, TheChildFrameStaysMaximisedAsTheMainWindowChanges)
{
    QWidget* mainWindow = m_pFrame->GetSafeHwnd();
    for (const QSize size : {QSize(1000, 600), QSize(CMainFrame::FrameWidth, CMainFrame::FrameHeight)}) {
        SCOPED_TRACE(size.width());
        mainWindow->setFixedSize(size);
        const QRect whole(QPoint(0, 0), size);
        ASSERT_TRUE(PumpUntil([&] { return m_pChildFrame->GetSafeHwnd()->geometry() == whole; }, WaitLimitMs))
            << "the child frame is at " << m_pChildFrame->GetSafeHwnd()->geometry().width() << " x "
            << m_pChildFrame->GetSafeHwnd()->geometry().height();
        EXPECT_EQ(m_pView->GetSafeHwnd()->geometry(), whole);
    }
}

// Nothing the user has closes the child frame; should a close reach it all the same, the main
// window closes as by the exit button, and the document's frame and view stay until the end.
TEST_F(DocumentAndFrames, ACloseReachingTheChildFrameClosesTheMainWindow)
{
    ASSERT_TRUE(m_pFrame->IsWindowVisible());
    m_pChildFrame->GetSafeHwnd()->close();
    EXPECT_FALSE(m_pFrame->IsWindowVisible()) << "the main window closed";
    EXPECT_FALSE(m_pChildFrame->GetSafeHwnd()->isHidden()) << "the child frame stays in it";
    EXPECT_EQ(m_pFrame->GetChildFrame(), m_pChildFrame);
    EXPECT_EQ(m_pChildFrame->GetView(), m_pView);
    EXPECT_TRUE(m_events.empty()) << "the view runs on until the program ends";
}

struct EndCase
{
    const char* name;
    bool m_bExitButton; // the exit button first, or the window going alone
};

class FramesGoing : public DocumentAndFrames, public ::testing::WithParamInterface<EndCase>
{
};

// The frames go: the view's clean-up has run once, by the exit button or on the way, before the
// view goes; a clean-up left to the view's own destructor would come too late for the worker.
TEST_P(FramesGoing, TheViewIsCleanedUpOnceBeforeItGoes)
{
    if (GetParam().m_bExitButton)
        m_pView->SendMessage(WM_COMMAND, CTRN470View::IDC_EXIT, 0);
    m_pFrame.reset();
    EXPECT_EQ(m_events, (std::vector<std::string>{"clean-up", "view goes"}));
}

INSTANTIATE_TEST_SUITE_P(Ends, FramesGoing,
                         ::testing::Values(EndCase{"ExitButton", true}, EndCase{"WindowGoesAlone", false}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

} // namespace
