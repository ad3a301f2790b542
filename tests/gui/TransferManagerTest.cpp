// A whole-set transfer as the transfer manager queues it, with the device's answers given by the
// test in place of the worker: the window thread held after a transfer's first packet, while the
// device answers it and the queue runs dry, as a loaded machine may hold it, ends nothing early.

#include "app/TransferHost.h"
#include "app/TransferManager.h"
#include "link/DeviceLink.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "platform/Messages.h"
#include "protocol/SendData.h"
#include "tests/devicesim/SimMsgTarget.h"
#include "tests/doubles/HidFakeBackend.h"
#include "tests/doubles/SettingsStoreMemory.h"
#include "tests/gui/PrivateStateHome.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

class HeldWindowThread : public ::testing::Test, private CTransferHost
{
protected:
    void SetUp() override
    {
        std::lock_guard lock(DataLock);
        m_link.m_KTVCommand.SetOwner(&m_owner);
        m_link.m_bConnected = 1;
    }

    void TearDown() override
    {
        CTransferManager::SetQueuedHook(nullptr);
        std::lock_guard lock(DataLock);
        m_link.m_KTVCommand.SetOwner(nullptr);
        m_link.m_bConnected = 0;
    }

    // The device answers the head packet, as the worker takes its answer.
    void Answer() { m_link.m_KTVCommand.TakeHeadAsAnswered(); }

    CHidFakeBackend m_hid;
    CSettingsStoreMemory m_settings;
    CDeviceLink m_link{m_hid, m_settings};
    CKTV_Data m_data;
    CSimMsgTarget m_owner;
    // Its records of cut transfers in a folder of the test's own.
    const CPrivateStateHome m_stateHome;
    CTransferManager m_transfers{m_link, m_data, *this, m_settings, m_stateHome.RecordFolder()};

private:
    void ShowTransferProgress(int) override {}
    void HideTransferProgress() override {}
    BOOL ChooseAllPresetsFile() override { return FALSE; }
    void TellUser(const std::string&) override {}
};

TEST_F(HeldWindowThread, StoreIsDoneByItsLastPacketAloneThoughTheQueueRanDryAfterItsFirst)
{
    bool ranDry = false;
    CTransferManager::SetQueuedHook([&](int index) {
        if (index != 0)
            return;
        Answer();
        ranDry = m_link.m_KTVCommand.GetCount() == 0;
    });
    m_transfers.SendAllToDevice(3, TRUE);
    ASSERT_TRUE(ranDry);
    EXPECT_EQ(m_owner.Count(WM_TRANSFER_DONE), 0) << "done with its blocks still to go out";
    EXPECT_TRUE(m_transfers.WorkInFlight());

    while (m_link.m_KTVCommand.GetCount() > 1)
        Answer();
    EXPECT_EQ(m_owner.Count(WM_TRANSFER_DONE), 0);
    Answer();
    EXPECT_EQ(m_owner.Count(WM_TRANSFER_DONE), 1) << "done once its close is answered";
}

// A transfer is recorded whole before any of it is queued: the first packet the worker could take is
// held back until the settings file says what it may leave open.
TEST_F(HeldWindowThread, TheFirstPacketQueuedWaitsForTheFile)
{
    std::vector<bool> held;
    CTransferManager::SetQueuedHook([&](int index) {
        if (index == 0)
            held.push_back(m_link.m_KTVCommand.GetHead()->IsHeldForClearance());
    });
    m_transfers.SendAllToDevice(3, TRUE);
    EXPECT_EQ(held, std::vector<bool>{true});
}

} // namespace
