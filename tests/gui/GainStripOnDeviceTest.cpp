// The gain strip's mute toggle on the main form against the simulated device on 127.0.0.1: it shows
// the unit's master switch as the program learns it, from the read at the connection and from the
// item list the device answers the status poll with (the owner's mute key on the unit), and a
// click acts from what the toggle shows.

#include "app/MainFormControls.h"
#include "app/TRN470View.h"
#include "controls/BitButton.h"
#include "model/DataDefine.h"
#include "protocol/FrameFormat.h"
#include "tests/gui/FormOnSimDevice.h"
#include "tests/gui/MachinePresetHarness.h"

#include <gtest/gtest.h>

namespace {

class GainStripOnDevice : public ::testing::Test, protected CFormOnSimDevice
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Prepare());
        HoldProgramsSet(m_document.Data());
    }

    void TearDown() override { Restore(); }

    // The unit's master switch, as its owner's mute key or the program's write leaves it.
    void SetUnitSwitch(BYTE on)
    {
        SimBytes system = m_device.Item(SYS_ADVANCED);
        system.at(SYSTEM_MASTER_SWITCH) = on;
        m_device.SetItem(SYS_ADVANCED, system);
    }
    BYTE UnitSwitch() const { return m_device.Item(SYS_ADVANCED).at(SYSTEM_MASTER_SWITCH); }

    // What the user sees of the toggle, and a click on it.
    CBitButton& Toggle() { return m_pView->Form().m_GainDlg.m_btnMute; }
    bool ShowsMuted() { return Toggle().GetCheck() != 0; }
    void ClickToggle() { presetharness::ClickOn(Toggle()); }
};

// Read muted, the toggle shows it; the unit sounded by its owner and reported by the device unchecks
// it; one click then mutes the unit.
TEST_F(GainStripOnDevice, ShowsTheSwitchTheUnitReportsAndAClickMutes)
{
    SetUnitSwitch(0);
    ASSERT_TRUE(StartOnline());
    EXPECT_TRUE(ShowsMuted()) << "a unit read muted";

    SetUnitSwitch(1);
    ASSERT_TRUE(WaitFor([this] { return !ShowsMuted(); })) << "the item list sounded it";

    ClickToggle();
    EXPECT_TRUE(WaitFor([this] { return UnitSwitch() == 0 && ShowsMuted(); })) << "one click mutes";
}

// The toggle shows the unit muted, so a click sounds it rather than mute it again.
TEST_F(GainStripOnDevice, AClickOnAUnitReadMutedSoundsIt)
{
    SetUnitSwitch(0);
    ASSERT_TRUE(StartOnline());

    ClickToggle();
    EXPECT_TRUE(WaitFor([this] { return UnitSwitch() != 0 && !ShowsMuted(); }));
}

} // namespace
