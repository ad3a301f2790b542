// Where the programs the window tests start look for their device: on 127.0.0.1, at a port of the
// test's own, never at the device's default port, where another test's simulated device or anything
// else on a shared machine may answer. A start that would look anywhere else is refused. The
// program started in the test process finds nothing on the network and raises no notice over its
// form; the built program started as a user would finds its port refusing.

#include "app/GlobalsWindows.h"
#include "app/MainFrm.h"
#include "app/TRN470App.h"
#include "app/TRN470View.h"
#include "link/DeviceLink.h"
#include "link/Net_Socket.h"
#include "model/GlobalsLink.h"
#include "platform/ui/Dialog.h"
#include "tests/core/CaseNames.h"
#include "tests/devicesim/SimPingScript.h"
#include "tests/devicesim/SimRig.h"
#include "tests/gui/AppStart.h"
#include "tests/gui/EventLoopWait.h"
#include "tests/gui/PostedSettle.h"
#include "tests/gui/ProgramRun.h"

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTest>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using casenames::PrintTo;

// A variable of the test process set for one case, and put back with the program's address.
class CDeviceAddressVariable
{
public:
    CDeviceAddressVariable(const char* name, const char* value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~CDeviceAddressVariable()
    {
        m_old.isNull() ? qunsetenv(m_name) : qputenv(m_name, m_old);
        LoadDeviceAddressFromEnvironment();
    }
    CDeviceAddressVariable(const CDeviceAddressVariable&) = delete;
    CDeviceAddressVariable& operator=(const CDeviceAddressVariable&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
};

// The program started in the test process.
class AppStartAddress : public ::testing::Test
{
protected:
    CAppStart m_start;
};

// A device the watch finds is announced before the watch's step ends, and connected to when the
// announcement is handled: once a step has ended and what it posted has settled, a connect would
// have been tried, and its failure would have put its notice over the form.
TEST_F(AppStartAddress, TheProgramFindsNoDeviceAndRaisesNoNotice)
{
    std::vector<std::string> shown;
    const CDialog::ModalHook saved = CDialog::SetModalHook([&shown](CDialog& dialog) {
        shown.push_back(typeid(dialog).name());
        return IDCANCEL;
    });
    const bool started = m_start.Start("en_US.UTF-8");
    QWidget* frame = started ? m_start.App().GetMainFrame()->GetSafeHwnd() : nullptr;
    if (frame)
        frame->activateWindow();
    const bool active = frame && QTest::qWaitForWindowActive(frame);
    const bool looked =
        active && WaitFor([this] { return m_start.App().GetView()->Link().m_netSocket.WatchStepsEnded() > 0; });
    const bool settled = looked && CPostedSettle::Wait();
    CDialog::SetModalHook(saved);
    ASSERT_TRUE(settled) << "started " << started << ", active " << active << ", looked " << looked;
    EXPECT_EQ(DeviceIp, "127.0.0.1");
    EXPECT_NE(DevicePort, DefaultDevicePort);
    EXPECT_EQ(InterfaceType.load(), 0);
    EXPECT_EQ(shown, std::vector<std::string>{});
    EXPECT_EQ(QApplication::activeWindow(), frame);
}

struct AddressCase
{
    const char* name;
    const char* m_variable;
    const char* m_value;
};

class AppStartRefusal : public AppStartAddress, public ::testing::WithParamInterface<AddressCase>
{
};

// Nothing looks for the device before the event loop turns, so the refusal comes in time.
TEST_P(AppStartRefusal, AStartThatWouldLookElsewhereIsEnded)
{
    const AddressCase& c = GetParam();
    const CDeviceAddressVariable variable(c.m_variable, c.m_value);
    EXPECT_FALSE(m_start.Start("en_US.UTF-8"));
    EXPECT_EQ(MainViewPtr, nullptr) << "the program's window is gone";
}

INSTANTIATE_TEST_SUITE_P(Addresses, AppStartRefusal,
                         ::testing::Values(AddressCase{"DefaultPort", "VYJ_DEVICE_PORT", "8899"},
                                           AddressCase{"AnotherAddress", "VYJ_DEVICE_IP", "127.0.0.2"}),
                         casenames::CaseName());

// The refused connect the built program notes on its error output, naming the address it tried;
// empty when none came before the program ended or the limit ran out.
QByteArray RefusedConnect(CProgramRun& run)
{
    static const QByteArray tried = "connect to ";
    const QDeadlineTimer limit(ProgramStartLimitMs);
    for (;;) {
        for (const QByteArray& line : run.ErrorOutput().split('\n'))
            if (const qsizetype at = line.indexOf(tried); at >= 0 && line.contains("refused"))
                return line.mid(at + tried.size());
        if (limit.hasExpired() || run.Process().state() == QProcess::NotRunning)
            return {};
        run.Process().waitForReadyRead(int(qMin<qint64>(limit.remainingTime(), 200)));
    }
}

// Whatever port the test process's environment names, the device's default one in this case. A
// stand-in answers the program's pings, whatever the system's ping tool does, so it goes on to
// connect.
TEST(ProgramRunAddress, TheProgramConnectsOnlyToARefusingPortOfTheRunsOwn)
{
    const CSimPingScript answering(CSimRig::PingReply);
    const CDeviceAddressVariable inherited("VYJ_DEVICE_PORT", "8899");
    CProgramRun run(VYJ_PROGRAM_PATH);
    const QString port = run.Env().value(QStringLiteral("VYJ_DEVICE_PORT"));
    run.Env().insert(QStringLiteral("PATH"), QFileInfo(QString::fromStdString(answering.Path())).path() +
                                                 QLatin1Char(':') + run.Env().value(QStringLiteral("PATH")));
    ASSERT_TRUE(run.Start());
    const QByteArray refused = RefusedConnect(run);
    ASSERT_FALSE(refused.isEmpty()) << run.Describe();
    EXPECT_TRUE(refused.startsWith("127.0.0.1:" + port.toLatin1() + ":")) << refused.toStdString();
    EXPECT_NE(port.toInt(), DefaultDevicePort);
}

class ProgramRunRefusal : public ::testing::TestWithParam<AddressCase>
{
};

// A variable left out (a null value) leaves the program its default.
TEST_P(ProgramRunRefusal, AStartThatWouldLookElsewhereIsRefused)
{
    const AddressCase& c = GetParam();
    CProgramRun run(VYJ_PROGRAM_PATH);
    if (c.m_value)
        run.Env().insert(QString::fromLatin1(c.m_variable), QString::fromLatin1(c.m_value));
    else
        run.Env().remove(QString::fromLatin1(c.m_variable));
    EXPECT_FALSE(run.Start());
    EXPECT_EQ(run.Process().state(), QProcess::NotRunning);
}

INSTANTIATE_TEST_SUITE_P(Addresses, ProgramRunRefusal,
                         ::testing::Values(AddressCase{"DefaultPort", "VYJ_DEVICE_PORT", "8899"},
                                           AddressCase{"NoPort", "VYJ_DEVICE_PORT", nullptr},
                                           AddressCase{"NotAPort", "VYJ_DEVICE_PORT", "88x"},
                                           AddressCase{"PortOutOfRange", "VYJ_DEVICE_PORT", "65536"},
                                           AddressCase{"NoAddress", "VYJ_DEVICE_IP", nullptr},
                                           AddressCase{"AnotherAddress", "VYJ_DEVICE_IP", "127.0.0.2"}),
                         casenames::CaseName());

} // namespace
