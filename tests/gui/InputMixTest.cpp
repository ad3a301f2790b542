// The input-mix panel and its strips, driven with real events in the main window: the panel opens
// from the form's mixer button with every output's levels, each row's field, step and mute toggle
// reach their own source of their own output and the slot that carries it, typed text clamps as
// the field's value type says, the mute toggle restores the level it remembers, the keys and the
// title band behave as a caption-less panel's should, and an edit reaches the simulated device.

#include "tests/gui/ViewHarness.h"

#include "pages/input/MixInPutCom.h"
#include "pages/input/RouteMixCom.h"
#include "platform/MessageBoxHook.h"
#include "protocol/ImageLayout.h"
#include "res/InputArt.h"
#include "res/SkinStore.h"
#include "tests/core/CaseNames.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/ViewOnRig.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;
using namespace viewharness;
using OutChannelBlock::SLOT_MIX_A;
using OutChannelBlock::SLOT_MIX_B;

// One pending write of the model as the worker would send it: output channel, slot and payload.
struct SlotWrite
{
    int m_nChannel;
    int m_nSlot;
    std::vector<BYTE> m_payload;
};

class InputMix : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        GoOnline();
        // A level of its own in every cell, so that a change in the wrong cell shows.
        for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) {
            BYTE levels[16];
            for (int k = 0; k < 16; ++k)
                levels[k] = BYTE(1 + (out * 16 + k) % 97);
            Out(out).SetMixLevelsA(levels);
            Out(out).SetMixLevelsB(levels + 8);
        }
    }

    // Opens the panel with the mouse on the form's mixer button and runs the work on the live
    // panel; the panel's answer is its own when the work ended it.
    void WithPanel(const std::function<void(CMixInPutCom&)>& work)
    {
        bool seen = false;
        const CDialog::ModalHook fixture = CDialog::SetModalHook([&](CDialog& dialog) {
            auto* panel = dynamic_cast<CMixInPutCom*>(&dialog);
            if (!panel)
                return IDCANCEL;
            seen = true;
            QWidget* w = panel->GetSafeHwnd();
            w->activateWindow();
            EXPECT_TRUE(WaitFor([w] { return w->isActiveWindow(); }));
            work(*panel);
            return IDCANCEL;
        });
        m_pFrame->GetSafeHwnd()->activateWindow();
        QWidget* button = m_pView->Form().m_btnMixer.GetSafeHwnd();
        QTest::mouseMove(button, button->rect().center());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        CDialog::SetModalHook(fixture);
        ASSERT_TRUE(seen) << "the mixer button opened the panel";
    }

    static CRouteMixCom::SourceRow& Row(CMixInPutCom& panel, int out, int row)
    {
        return panel.m_Strip[std::size_t(out)].m_Rows[std::size_t(row)];
    }

    // The user types over a row's field, still in it; Type leaves it with Tab besides.
    static void TypeOver(CRouteMixCom::SourceRow& row, const char* text)
    {
        QWidget* field = row.m_LevelEdit.GetSafeHwnd();
        row.m_LevelEdit.SetFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    static void Type(CRouteMixCom::SourceRow& row, const char* text)
    {
        TypeOver(row, text);
        QTest::keyClick(row.m_LevelEdit.GetSafeHwnd(), Qt::Key_Tab);
    }

    static void Key(CRouteMixCom::SourceRow& row, Qt::Key key)
    {
        row.m_LevelEdit.SetFocus();
        QTest::keyClick(row.m_LevelEdit.GetSafeHwnd(), key);
    }

    static void Click(CWnd& wnd)
    {
        QWidget* w = wnd.GetSafeHwnd();
        QTest::mouseMove(w, w->rect().center());
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    static std::string Shown(CRouteMixCom::SourceRow& row) { return row.m_LevelEdit.GetWindowText(); }
    static int Checked(CRouteMixCom::SourceRow& row) { return row.m_MuteButton.GetCheck(); }

    // The model's pending writes of output channels, in the order the worker takes them.
    std::vector<SlotWrite> PendingOutputWrites()
    {
        std::vector<SlotWrite> writes;
        while (auto packet = m_pData->NextPendingPacket()) {
            const BYTE* buf = packet->GetBuf();
            if (buf[FRAME_COMMAND] != CMD_WRITE)
                break;
            if (buf[FRAME_TYPE] == TYPE_OUTPUT)
                writes.push_back({buf[FRAME_ITEM], buf[FRAME_PARAM],
                                  std::vector<BYTE>(buf + FRAME_HEADER_LEN, buf + packet->GetLen() - 2)});
        }
        return writes;
    }

    // Every level of the model, output by output.
    std::vector<int> Levels()
    {
        std::vector<int> levels;
        for (int out = 0; out < OUT_CHANNEL_COUNT; ++out)
            for (int source = 1; source <= 16; ++source)
                levels.push_back(Out(out).GetMixLevel(source));
        return levels;
    }

    // The slot the row's source travels in, as the model holds it now.
    SlotWrite SlotOf(int out, int row)
    {
        const int first = row < 8 ? 1 : 9;
        std::vector<BYTE> payload;
        for (int source = first; source < first + 8; ++source)
            payload.push_back(Out(out).GetMixLevel(source));
        return {out, row < 8 ? SLOT_MIX_A : SLOT_MIX_B, payload};
    }
};

// ---- the panel -------------------------------------------------------------------------------

TEST_F(InputMix, MixerButtonOpensThePanelWithEveryOutputsLevels)
{
    Out(7).SetMixLevelsA(std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0, 0}.data());
    WithPanel([&](CMixInPutCom& panel) {
        EXPECT_TRUE(panel.GetSafeHwnd()->isVisible());
        for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) {
            CRouteMixCom& strip = panel.m_Strip[std::size_t(out)];
            EXPECT_TRUE(strip.IsWindowVisible());
            EXPECT_EQ(strip.GetSafeHwnd()->geometry(), CInputArt::PanelStripRect(out));
            for (int row = 0; row < 16; ++row) {
                SCOPED_TRACE(testing::Message() << "output " << out << " row " << row);
                const int level = Out(out).GetMixLevel(row + 1);
                EXPECT_EQ(Shown(Row(panel, out, row)), std::to_string(level));
                EXPECT_EQ(Checked(Row(panel, out, row)), level != 0);
                EXPECT_EQ(strip.m_nLevel[row], level);
            }
        }
    });
    EXPECT_TRUE(PendingOutputWrites().empty()) << "opening sends nothing";
}

TEST_F(InputMix, AnEditReachesTheQueueAndTheNextOpeningShowsIt)
{
    WithPanel([&](CMixInPutCom& panel) { Type(Row(panel, 5, 10), "42"); });
    EXPECT_EQ(Out(5).GetMixLevel(11), 42);
    const auto writes = PendingOutputWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].m_nChannel, 5);
    EXPECT_EQ(writes[0].m_nSlot, SLOT_MIX_B);
    EXPECT_EQ(writes[0].m_payload, SlotOf(5, 10).m_payload);
    EXPECT_EQ(writes[0].m_payload[2], 42);
    WithPanel([&](CMixInPutCom& panel) { EXPECT_EQ(Shown(Row(panel, 5, 10)), "42"); });
}

// Closing with the cross while a field is being typed in keeps what was typed: the press commits it.
TEST_F(InputMix, TheCloseCrossCommitsAFieldBeingTyped)
{
    WithPanel([&](CMixInPutCom& panel) {
        CRouteMixCom::SourceRow& row = Row(panel, 2, 3);
        TypeOver(row, "17");
        Click(panel.m_CloseButton);
        EXPECT_TRUE(panel.IsEnded());
    });
    EXPECT_EQ(Out(2).GetMixLevel(4), 17);
}

// A press on a strip between its cells commits the field being typed in.
TEST_F(InputMix, APressOnAStripCommitsAFieldBeingTyped)
{
    WithPanel([&](CMixInPutCom& panel) {
        CRouteMixCom::SourceRow& row = Row(panel, 4, 7);
        TypeOver(row, "9");
        CRouteMixCom& strip = panel.m_Strip[4];
        const QPoint between(CInputArt::StripWidth / 2, CInputArt::StripToggleRect(8).top() - 3);
        ASSERT_EQ(strip.GetSafeHwnd()->childAt(between), nullptr) << "a point between the cells";
        QTest::mouseClick(strip.GetSafeHwnd(), Qt::LeftButton, {}, between);
        EXPECT_EQ(Out(4).GetMixLevel(8), 9);
        EXPECT_EQ(Checked(row), 1);
    });
}

// Escape asks for the disabled Cancel and leaves the panel open; Enter commits the field and runs
// the close cross's OK.
TEST_F(InputMix, EscapeKeepsThePanelAndEnterCommitsAndCloses)
{
    WithPanel([&](CMixInPutCom& panel) {
        CRouteMixCom::SourceRow& row = Row(panel, 0, 0);
        TypeOver(row, "64");
        QTest::keyClick(row.m_LevelEdit.GetSafeHwnd(), Qt::Key_Escape);
        EXPECT_FALSE(panel.IsEnded());
        EXPECT_EQ(Out(0).GetMixLevel(1), 64) << "Escape commits the field";
        TypeOver(row, "65");
        QTest::keyClick(row.m_LevelEdit.GetSafeHwnd(), Qt::Key_Return);
        EXPECT_TRUE(panel.IsEnded());
    });
    EXPECT_EQ(Out(0).GetMixLevel(1), 65);
}

// Only presses in the top 30 pixels start a drag; the close cross and the strips are their own.
TEST_F(InputMix, TheTitleBandAloneStartsADragAndTheReleaseEndsIt)
{
    WithPanel([&](CMixInPutCom& panel) {
        QWidget* w = panel.GetSafeHwnd();
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(500, 29));
        EXPECT_TRUE(panel.m_bDragging);
        EXPECT_EQ(panel.m_ptGrab, QPoint(500, 29));
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(500, 29));
        EXPECT_FALSE(panel.m_bDragging);

        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(500, 30));
        EXPECT_FALSE(panel.m_bDragging);
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(500, 30));

        QWidget* cross = panel.m_CloseButton.GetSafeHwnd();
        QTest::mousePress(cross, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_FALSE(panel.m_bDragging);
        EXPECT_FALSE(panel.IsEnded());
    });
}

// Dragged far past the screen's edge, the panel stays on the screen as far as its size allows.
TEST_F(InputMix, ADragKeepsThePanelOnItsScreen)
{
    WithPanel([&](CMixInPutCom& panel) {
        QWidget* w = panel.GetSafeHwnd();
        const QRect room = w->screen()->availableGeometry();
        const QPoint grab(400, 10);
        QTest::mousePress(w, Qt::LeftButton, {}, grab);
        ASSERT_TRUE(panel.m_bDragging);
        for (const QPoint far : {QPoint(5000, 4000), QPoint(-5000, -4000)}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(grab + far), w->mapToGlobal(QPointF(grab + far)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &move);
            const QRect place = w->frameGeometry();
            EXPECT_GE(place.left(), room.left());
            EXPECT_GE(place.top(), room.top());
            if (place.width() <= room.width()) {
                EXPECT_LE(place.right(), room.right());
            }
            if (place.height() <= room.height()) {
                EXPECT_LE(place.bottom(), room.bottom());
            }
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, grab);
        EXPECT_FALSE(panel.m_bDragging);
    });
    EXPECT_LE(CInputArt::PanelWidth, m_pFrame->GetSafeHwnd()->width()) << "no wider than the main window";
}

TEST_F(InputMix, PanelShowsTheSkinOfTheLanguage)
{
    CSkinStore& store = CSkinStore::Instance();
    QImage zh(CInputArt::PanelWidth, CInputArt::PanelHeight, QImage::Format_RGB32), en(zh.size(), QImage::Format_RGB32);
    zh.fill(QColor(200, 0, 0));
    en.fill(QColor(0, 0, 200));
    store.Register(CInputArt::IDB_MIX_PANEL_ZH, zh);
    store.Register(CInputArt::IDB_MIX_PANEL_EN, en);
    for (int chinese : {1, 0}) {
        UiChinese = chinese;
        WithPanel([&](CMixInPutCom& panel) {
            const QImage shot = panel.GetSafeHwnd()->grab(QRect(2, 2, 4, 4)).toImage();
            EXPECT_EQ(QColor(shot.pixel(1, 1)), chinese ? QColor(200, 0, 0) : QColor(0, 0, 200));
            const QString tip = Row(panel, 0, 12).m_LevelEdit.GetSafeHwnd()->toolTip();
            EXPECT_EQ(tip, QString::fromUtf8(chinese ? "数字左" : "SPDIF-L"));
        });
    }
    store.Forget(CInputArt::IDB_MIX_PANEL_ZH);
    store.Forget(CInputArt::IDB_MIX_PANEL_EN);
}

// ---- one strip's rows ------------------------------------------------------------------------

struct RowCase
{
    const char* name;
    int row;
};

class InputMixRow : public InputMix, public testing::WithParamInterface<RowCase>
{
};

// Each row's field, step and toggle change its own source of its own output, and the write goes
// out in the slot of that source, with nothing else changed.
TEST_P(InputMixRow, FieldStepAndToggleReachTheirSourceAndSlot)
{
    const int row = GetParam().row;
    const int out = row % OUT_CHANNEL_COUNT;
    std::vector<int> expected = Levels();
    const auto expectOnly = [&](int level, const char* step) {
        SCOPED_TRACE(step);
        expected[std::size_t(out * 16 + row)] = level;
        EXPECT_EQ(Levels(), expected);
        const auto writes = PendingOutputWrites();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].m_nChannel, out);
        EXPECT_EQ(writes[0].m_nSlot, SlotOf(out, row).m_nSlot);
        EXPECT_EQ(writes[0].m_payload, SlotOf(out, row).m_payload);
        EXPECT_EQ(writes[0].m_payload[std::size_t(row % 8)], level);
    };
    WithPanel([&](CMixInPutCom& panel) {
        CRouteMixCom::SourceRow& r = Row(panel, out, row);
        Type(r, "98");
        expectOnly(98, "typed");
        Key(r, Qt::Key_Up);
        EXPECT_EQ(Shown(r), "99");
        expectOnly(99, "stepped");
        Click(r.m_MuteButton);
        EXPECT_EQ(Shown(r), "0");
        EXPECT_EQ(Checked(r), 0);
        expectOnly(0, "muted");
        Click(r.m_MuteButton);
        EXPECT_EQ(Shown(r), "99");
        EXPECT_EQ(Checked(r), 1);
        expectOnly(99, "restored");
    });
}

INSTANTIATE_TEST_SUITE_P(Rows, InputMixRow,
                         testing::Values(RowCase{"HiLevel1", 0}, RowCase{"HiLevel2", 1}, RowCase{"HiLevel3", 2},
                                         RowCase{"HiLevel4", 3}, RowCase{"HiLevel5", 4}, RowCase{"HiLevel6", 5},
                                         RowCase{"HiLevel7", 6}, RowCase{"HiLevel8", 7}, RowCase{"HiLevel9", 8},
                                         RowCase{"HiLevel10", 9}, RowCase{"Aux1", 10}, RowCase{"Aux2", 11},
                                         RowCase{"SpdifL", 12}, RowCase{"SpdifR", 13}, RowCase{"BluetoothL", 14},
                                         RowCase{"BluetoothR", 15}),
                         casenames::CaseName());

struct TextCase
{
    const char* name;
    const char* typed;
    int stored;
};

class InputMixText : public InputMix, public testing::WithParamInterface<TextCase>
{
};

// The field's whole numbers are clamped to 0..100; text without a leading number counts as 0.
TEST_P(InputMixText, TypedTextIsClampedToTheLevelsRange)
{
    const TextCase& c = GetParam();
    Out(3).SetMixLevel(6, 35);
    PendingOutputWrites();
    WithPanel([&](CMixInPutCom& panel) {
        Type(Row(panel, 3, 5), c.typed);
        EXPECT_EQ(Shown(Row(panel, 3, 5)), std::to_string(c.stored));
        EXPECT_EQ(Checked(Row(panel, 3, 5)), c.stored != 0);
    });
    EXPECT_EQ(Out(3).GetMixLevel(6), c.stored);
    EXPECT_EQ(PendingOutputWrites().size(), c.stored == 35 ? 0u : 1u) << "an unchanged level sends nothing";
}

INSTANTIATE_TEST_SUITE_P(Texts, InputMixText,
                         testing::Values(TextCase{"Above", "250", 100}, TextCase{"Negative", "-7", 0},
                                         TextCase{"Letters", "abc", 0}, TextCase{"Same", "35", 35},
                                         TextCase{"Inside", "77", 77}),
                         casenames::CaseName());

TEST_F(InputMix, ToggleRemembersTheLevelAndRestoresIt)
{
    Out(0).SetMixLevel(1, 35);
    Out(0).SetMixLevel(2, 0);
    PendingOutputWrites();
    WithPanel([&](CMixInPutCom& panel) {
        CRouteMixCom::SourceRow& at35 = Row(panel, 0, 0);
        Click(at35.m_MuteButton);
        EXPECT_EQ(Shown(at35), "0");
        EXPECT_EQ(Out(0).GetMixLevel(1), 0);
        Click(at35.m_MuteButton);
        EXPECT_EQ(Shown(at35), "35");
        EXPECT_EQ(Out(0).GetMixLevel(1), 35);

        CRouteMixCom::SourceRow& silent = Row(panel, 0, 1);
        EXPECT_EQ(Checked(silent), 0) << "a source loaded at 0";
        Click(silent.m_MuteButton);
        EXPECT_EQ(Shown(silent), "100");
        EXPECT_EQ(Out(0).GetMixLevel(2), 100);

        // A typed 0 is the row's memory: the toggle brings 100, not what was there before.
        Type(at35, "0");
        EXPECT_EQ(Checked(at35), 0);
        Click(at35.m_MuteButton);
        EXPECT_EQ(Shown(at35), "100");
        EXPECT_EQ(Out(0).GetMixLevel(1), 100);
    });
}

TEST_F(InputMix, UpAndDownStopAtTheEndsOfTheRange)
{
    Out(1).SetMixLevel(3, 100);
    Out(1).SetMixLevel(4, 0);
    PendingOutputWrites();
    WithPanel([&](CMixInPutCom& panel) {
        Key(Row(panel, 1, 2), Qt::Key_Up);
        EXPECT_EQ(Shown(Row(panel, 1, 2)), "100");
        Key(Row(panel, 1, 3), Qt::Key_Down);
        EXPECT_EQ(Shown(Row(panel, 1, 3)), "0");
        Key(Row(panel, 1, 3), Qt::Key_Up);
        EXPECT_EQ(Shown(Row(panel, 1, 3)), "1");
        EXPECT_EQ(Checked(Row(panel, 1, 3)), 1);
    });
    EXPECT_EQ(Out(1).GetMixLevel(3), 100);
    EXPECT_EQ(Out(1).GetMixLevel(4), 1);
}

// The slider sets the level and leaves the toggle; the toggle then remembers 0, and a click into
// the field applies the 0 again.
TEST_F(InputMix, SliderLeavesTheToggleAndItsZeroIsRemembered)
{
    Out(4).SetMixLevel(9, 60);
    PendingOutputWrites();
    WithPanel([&](CMixInPutCom& panel) {
        CRouteMixCom::SourceRow& r = Row(panel, 4, 8);
        r.m_LevelSlider.SetFocus();
        QTest::keyClick(r.m_LevelSlider.GetSafeHwnd(), Qt::Key_Home);
        ASSERT_TRUE(WaitFor([&] { return Out(4).GetMixLevel(9) == 0; }));
        EXPECT_EQ(Shown(r), "0");
        EXPECT_EQ(Checked(r), 1) << "the slider leaves the toggle";
        Click(r.m_MuteButton);
        EXPECT_EQ(Shown(r), "0");
        EXPECT_EQ(Checked(r), 0);
        Click(r.m_MuteButton);
        EXPECT_EQ(Shown(r), "100");

        QTest::keyClick(r.m_LevelSlider.GetSafeHwnd(), Qt::Key_Home);
        ASSERT_TRUE(WaitFor([&] { return Out(4).GetMixLevel(9) == 0; }));
        EXPECT_EQ(Checked(r), 1);
        Click(r.m_LevelEdit);
        EXPECT_EQ(Checked(r), 0) << "the field's click applies its 0";
    });
}

// A level the device holds above 100 shows as 100 after the question, and the model keeps it.
TEST_F(InputMix, ALevelAboveTheRangeAsksAndShowsTheTop)
{
    Out(6).SetMixLevel(16, 180);
    PendingOutputWrites();
    std::vector<std::string> asked;
    const MessageBoxHandler old = SetMessageBoxHandler([&](const std::string& text, UINT, int) {
        asked.push_back(text);
        return IDNO;
    });
    WithPanel([&](CMixInPutCom& panel) {
        EXPECT_EQ(Shown(Row(panel, 6, 15)), "100");
        EXPECT_EQ(Checked(Row(panel, 6, 15)), 1);
    });
    SetMessageBoxHandler(old);
    EXPECT_EQ(asked, std::vector<std::string>{"Data exception, do you want to restore the default data?"});
    EXPECT_EQ(Out(6).GetMixLevel(16), 180);
    EXPECT_TRUE(PendingOutputWrites().empty());
}

TEST_F(InputMix, OfflineALevelIsStoredAndNothingIsMarked)
{
    OnlineFlag = 0;
    m_pView->Link().m_bConnected = 0;
    WithPanel([&](CMixInPutCom& panel) { Type(Row(panel, 9, 4), "12"); });
    EXPECT_EQ(Out(9).GetMixLevel(5), 12);
    EXPECT_FALSE(Out(9).IsMixAPending());
}

// ---- end to end -------------------------------------------------------------------------------

// The real view connected over the fake HID backend to the simulated device: a level typed in the
// panel lands in the device's live image.
class InputMixDevice : public ::testing::Test, protected CSimRig
{
protected:
    void SetUp() override
    {
        UiChinese = 0;
        m_oldBox = SetMessageBoxHandler([](const std::string&, UINT, int) { return IDNO; });
        HoldProgramsSet(m_model);
        PlugUsb();
    }

    void TearDown() override
    {
        if (m_pView)
            m_pView->Shutdown();
        m_pView.reset();
        SetMessageBoxHandler(m_oldBox);
    }

    BYTE DeviceMixByte(int out, int source) const
    {
        const int slot = source <= 8 ? SLOT_MIX_A : SLOT_MIX_B;
        return m_device.Image(0)[CSimDevice::OutputBlockAt + out * CSimDevice::OutputBlockBytes +
                                 slot * CSimDevice::SlotBytes + (source - 1) % 8];
    }

    // The document and its model, which the view shows.
    CTRN470Doc m_document;
    CKTV_Data& m_model = m_document.Data();
    MessageBoxHandler m_oldBox;
    std::unique_ptr<CTRN470View> m_pView;
};

TEST_F(InputMixDevice, ALevelTypedInThePanelLandsInTheDevice)
{
    StartViewOnRig(m_pView, *this, m_document, false);
    m_pView->ShowWindow(SW_SHOW);
    ASSERT_TRUE(WaitFor([] { return OnlineFlag == 1 && TransferActive == 0; }));
    ASSERT_TRUE(WaitFor([this] { return m_pView->IsWindowEnabled(); }));
    constexpr int Out = 8, Source = 14;
    ASSERT_NE(DeviceMixByte(Out, Source), 23);

    bool typed = false;
    const CDialog::ModalHook old = CDialog::SetModalHook([&](CDialog& dialog) {
        if (auto* panel = dynamic_cast<CMixInPutCom*>(&dialog)) {
            CNumEdit& field = panel->m_Strip[Out].m_Rows[Source - 1].m_LevelEdit;
            panel->GetSafeHwnd()->activateWindow();
            EXPECT_TRUE(WaitFor([panel] { return panel->GetSafeHwnd()->isActiveWindow(); }));
            field.SetFocus();
            QTest::keyClick(field.GetSafeHwnd(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field.GetSafeHwnd(), "23");
            QTest::keyClick(field.GetSafeHwnd(), Qt::Key_Tab);
            typed = true;
        }
        return IDCANCEL;
    });
    QWidget* button = m_pView->Form().m_btnMixer.GetSafeHwnd();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    CDialog::SetModalHook(old);
    ASSERT_TRUE(typed);

    EXPECT_TRUE(WaitFor([&] { return DeviceMixByte(Out, Source) == 23; }));
    EXPECT_EQ(DeviceMixByte(Out, Source - 1), m_model.GetOutData(Out)->GetMixLevel(Source - 1));
}

} // namespace
