#pragma once
// The main view as the program runs it, in its frame, on a fresh model and program state, with the
// fake HID backend, the settings in memory and a state folder of the fixture's own. The view's own send queue is read back frame by
// frame; the message box and the modal dialogs are recorded instead of waiting for a user.

#include "app/MainFrm.h"
#include "app/TRN470Doc.h"
#include "app/TRN470View.h"
#include "controls/ComBoxBtn.h"
#include "controls/DropListBox.h"
#include "controls/DropWnd.h"
#include "controls/MessageBox.h"
#include "link/KTVCommand.h"
#include "link/ProgramState.h"
#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "model/GlobalsLink.h"
#include "model/GlobalsTexts.h"
#include "model/GlobalsUi.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/PendingFlags.h"
#include "platform/Messages.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "protocol/FrameFormat.h"
#include "protocol/SendData.h"
#include "tests/doubles/HidFakeBackend.h"
#include "tests/doubles/SettingsStoreMemory.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/PrivateStateHome.h"
#include "tests/gui/ViewInFrame.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace viewharness {

// The window tests' one wait, named here too for the tests that take it from this harness.
using ::WaitFor;

// Opens a drop-down button with a real click and clicks item i of its list.
inline void ChooseFromDropList(CComBoxBtn& button, int i)
{
    QWidget* face = button.GetSafeHwnd();
    QTest::mousePress(face, Qt::LeftButton, {}, face->rect().center());
    QTest::mouseRelease(face, Qt::LeftButton, {}, face->rect().center());
    ASSERT_TRUE(WaitFor([&] { return button.GetDropWnd()->IsShown(); }));
    CDropListBox* list = button.GetListBox();
    const QPoint at(10, i * list->GetItemHeight() + list->GetItemHeight() / 2);
    QTest::mouseMove(list->GetSafeHwnd(), at);
    QTest::mousePress(list->GetSafeHwnd(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->GetSafeHwnd(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitFor([&] { return !button.GetDropWnd()->IsShown(); }));
    QCoreApplication::processEvents();
}

// One queued frame as the device would read it.
struct QueuedFrame
{
    int m_nType;
    int m_nItem;
    std::vector<BYTE> m_bytes;
};

// The view with its protected handlers in reach, counting its shutdown clean-ups.
class CProbeView : public CTRN470View
{
public:
    using CTRN470View::CTRN470View;
    using CTRN470View::OnDestroy;
    using CTRN470View::OnExit;
    int m_nCleanups = 0;

protected:
    void ShutdownCleanup() override
    {
        ++m_nCleanups;
        CTRN470View::ShutdownCleanup();
    }
};

class ViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        InitDefaultData();
        LanguageName = "English";
        m_pDocument = std::make_unique<CTRN470Doc>();
        m_pData = &m_pDocument->Data();
        m_pFrame = std::make_unique<CMainFrame>();
        auto view = std::make_unique<CProbeView>(*m_pDocument, m_hid, m_settings);
        m_pView = view.get();
        // The connection is not what these tests are about: the view stays unconnected.
        ASSERT_TRUE(ShowViewInFrame(*m_pFrame, std::move(view)));
        m_oldModal = CDialog::SetModalHook([this](CDialog& dialog) {
            m_modalKinds.push_back(typeid(dialog).name());
            m_modalCaptions.push_back(dialog.GetWindowText());
            if (auto* box = dynamic_cast<CMessageDlg*>(&dialog))
                m_boxTexts.push_back(box->GetTextControl().GetWindowText());
            return m_nModalAnswer;
        });
    }

    void TearDown() override
    {
        CDialog::SetModalHook(m_oldModal);
        m_pFrame.reset();
        m_pData = nullptr;
        m_pDocument.reset();
        ResetProgramState();
    }

    // The output page shown in the active main window, as a user sees it.
    void ShowOutputPage()
    {
        m_pView->SelectPage(1, TRUE);
        m_pFrame->GetSafeHwnd()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame->GetSafeHwnd()));
    }

    // Connected with the live data read: setters mark, sends queue.
    void GoOnline()
    {
        m_pView->Link().m_bConnected = 1;
        OnlineFlag = 1;
    }

    // Takes every frame due ahead of the other pending changes, in the order the worker sends them:
    // the view's send queue, then the sends the model's rules marked.
    std::vector<QueuedFrame> TakeQueue()
    {
        std::vector<QueuedFrame> frames;
        const auto take = [&frames](const CSendData& packet) {
            const BYTE* buf = packet.GetBuf();
            frames.push_back({buf[FRAME_TYPE], buf[FRAME_ITEM], std::vector<BYTE>(buf, buf + packet.GetLen())});
        };
        while (auto head = m_pView->Link().m_KTVCommand.GetHead()) {
            take(*head);
            m_pView->Link().m_KTVCommand.RemoveHead();
        }
        while (auto packet = m_pData->NextRulePacket())
            take(*packet);
        return frames;
    }

    CKTV_OutData& Out(int channel) { return *m_pData->GetOutData(channel); }

    CPrivateStateHome m_stateHome;
    CHidFakeBackend m_hid;
    CSettingsStoreMemory m_settings;
    // The document and its model, which the view shows.
    std::unique_ptr<CTRN470Doc> m_pDocument;
    CKTV_Data* m_pData = nullptr;
    std::unique_ptr<CMainFrame> m_pFrame;
    CProbeView* m_pView = nullptr;
    CDialog::ModalHook m_oldModal;
    int m_nModalAnswer = IDCANCEL;
    std::vector<std::string> m_modalKinds; // typeid names of the dialogs run
    std::vector<std::string> m_modalCaptions;
    std::vector<std::string> m_boxTexts;
};

} // namespace viewharness
