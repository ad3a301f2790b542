// The built program against the simulated device run as a program of its own on 127.0.0.1: with
// no USB device the program finds the device through its network watchdog within a few seconds of
// start-up, says it is connected and then online, and the device's record of the frames it
// received shows the opening dialogue in order.

#include "app/HexText.h"
#include "app/UnitMarks.h"
#include "platform/RecordFolder.h"
#include "protocol/ImageLayout.h"
#include "tests/core/CaseNames.h"
#include "tests/devicesim/SimDevice.h"
#include "tests/gui/FileInPlace.h"
#include "tests/gui/ProgramRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using casenames::PrintTo;

constexpr int ConnectLimitMs = 60000;

// Qt's strings compared as standard ones, so that a failure prints their texts: GoogleTest would
// print a Qt string as the raw bytes of its characters.
std::vector<std::string> Texts(const QStringList& list)
{
    std::vector<std::string> texts;
    for (const QString& text : list)
        texts.push_back(text.toStdString());
    return texts;
}

// The simulated device's program, started before each test, recording what it receives.
class ProgramLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sim.start(QStringLiteral(VYJ_DEVICESIM_PATH), {m_record});
        ASSERT_TRUE(m_sim.waitForStarted(ProgramStartLimitMs));
        QByteArray simOut;
        m_port = SimulatorPort(m_sim, simOut, ProgramStartLimitMs);
        ASSERT_FALSE(m_port.isEmpty());
    }

    QTemporaryDir m_home;
    const QString m_record = m_home.filePath(QStringLiteral("frames.txt"));
    QProcess m_sim;
    QString m_port;
};

TEST_F(ProgramLinkTest, ProgramConnectsToTheSimulatedDeviceOverTheNetwork)
{
    CProgramRun program(VYJ_PROGRAM_PATH);
    program.Env().insert(QStringLiteral("VYJ_DEVICE_PORT"), m_port);
    ASSERT_TRUE(program.Start());
    ASSERT_FALSE(program.WaitForLine("startup-report").isEmpty());
    EXPECT_EQ(program.WaitForLine("link-report state=connected", ConnectLimitMs).toStdString(),
              "link-report state=connected interface=2");
    EXPECT_EQ(program.WaitForLine("link-report state=online", ConnectLimitMs).toStdString(), "link-report state=online interface=2");
    EndProcess(program.Process());
    EXPECT_EQ(program.Process().exitCode(), 0);
    EndProcess(m_sim);

    QFile file(m_record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The worker polls the device's status whenever its queue runs empty, as it may while the tag
    // is checked; the polls are not part of the dialogue.
    QList<QByteArray> lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.startsWith("a2 0 9 3 "))
            lines << line;
    // command preset type item parameter (the payload length is not compared): handshake, tag, six
    // names, six system items and the mode, then the live set's four music and twelve output blocks.
    QList<QByteArray> expected = {"a2 0 9 204 0", "a2 0 9 4 0"};
    for (int n = 1; n <= 6; ++n)
        expected << QByteArray("a2 ") + QByteArray::number(n) + " 9 0 0";
    for (int item : {0, 52, 2, 5, 6, 7, 8})
        expected << QByteArray("a2 0 9 ") + QByteArray::number(item) + " 0";
    for (int i = 0; i < 4; ++i)
        expected << QByteArray("a2 0 3 ") + QByteArray::number(i) + " 119";
    for (int i = 0; i < 12; ++i)
        expected << QByteArray("a2 0 4 ") + QByteArray::number(i) + " 119";
    ASSERT_GE(lines.size(), expected.size()) << file.fileName().toStdString() << ":\n" << lines.join('\n').toStdString();
    for (qsizetype k = 0; k < expected.size(); ++k)
        EXPECT_EQ(lines[k].left(lines[k].lastIndexOf(' ')).toStdString(), expected[k].toStdString()) << k;
}

// The settings file holds what a program that ended mid-transfer may have left open on a unit. A
// value that is not exactly an entry this program writes (an opening, a system write, a preset out
// of range, the earlier form keyed by the tag alone, a list) is dropped whole and never sent, and so
// is every value of another name in the group, ten thousand of them here, in one start: the program
// goes online, writes neither a bracket nor the system values, ends at once on the system's request,
// and leaves the group empty.
TEST_F(ProgramLinkTest, LeftOpenValuesItDoesNotWriteAreDroppedUnsent)
{
    CProgramRun program(VYJ_PROGRAM_PATH);
    QDir().mkpath(QFileInfo(program.SettingsFile()).path());
    const QString tag = QStringLiteral("tag=4d5051582d4856312e3030");
    const QStringList damaged{
        QStringLiteral("61:0103000000000000"),
        QStringLiteral("05:ffffffffffff01ff"),
        QStringLiteral("bracket=3"),
        tag + QStringLiteral(" bracket=3"),
        tag + QStringLiteral(" name1=00 name2=00 name3=00 name4=00 name5=00 name6=00 bracket=9"),
        tag + QStringLiteral(" name1=%1 name2=%1 name3=%1 name4=%1 name5=%1 name6=%1 sys5=0000000000000000 "
                             "switch=00").arg(QString(26, u'0')),
        tag + QStringLiteral(" name1=%1 name2=%1 name3=%1 name4=%1 name5=%1 name6=%1 bracket=255").arg(QString(26, u'0')),
        QString(),
    };
    {
        QSettings settings(program.SettingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Device/LeftOpen"), QStringLiteral("61:0103000000000000 05:0000000000000000"));
        settings.setValue(QStringLiteral("Device/LeftOpenTag"), QStringLiteral("4d5051582d4856312e3030"));
        for (qsizetype i = 0; i < damaged.size(); ++i)
            settings.setValue(QStringLiteral("LeftOpen/Unit%1").arg(i + 1), damaged[i]);
        for (int i = 9; i <= 5000; ++i)
            settings.setValue(QStringLiteral("LeftOpen/Unit%1").arg(i), QStringLiteral("61:0003000000000000"));
        for (int i = 0; i < 5000; ++i)
            settings.setValue(QStringLiteral("LeftOpen/Other%1").arg(i), QStringLiteral("bracket=3"));
        for (const char* name : {"Unit0", "Unit01", "unit1"})
            settings.setValue(QStringLiteral("LeftOpen/") + QLatin1String(name), damaged[3]);
        settings.setValue(QStringLiteral("LeftOpen/Listed"), QStringList{tag, QStringLiteral("bracket=3")});
    }
    program.Env().insert(QStringLiteral("VYJ_DEVICE_PORT"), m_port);
    ASSERT_TRUE(program.Start());
    EXPECT_EQ(program.WaitForLine("link-report state=online", ConnectLimitMs).toStdString(), "link-report state=online interface=2");
    EndProcess(program.Process());
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0);
    EndProcess(m_sim);

    QFile file(m_record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n')) {
        EXPECT_FALSE(line.startsWith("a1 0 9 97 ")) << line.toStdString();
        EXPECT_FALSE(line.startsWith("a1 0 9 5 ")) << line.toStdString();
    }
    QSettings settings(program.SettingsFile(), QSettings::IniFormat);
    EXPECT_FALSE(settings.contains(QStringLiteral("Device/LeftOpen")));
    settings.beginGroup(QStringLiteral("LeftOpen"));
    EXPECT_EQ(Texts(settings.childKeys()), std::vector<std::string>{});
    EXPECT_EQ(CRecordFolder(program.RecordFolder().toStdString()).Names(), std::vector<std::string>{})
        << "nothing was moved into a record";
}

// What an earlier version left in the settings file of a store to preset 3 cut on the simulated
// device's unit: the unit's tag and its presets' names as the simulated device starts with them.
QString EarlierEntryOfTheSimulatedUnit()
{
    const std::string tag = "MPQX-HV1.00";
    const CSimDevice unit;
    std::string text = "tag=" + CHexText::Encode(reinterpret_cast<const BYTE*>(tag.data()), CUnitMarks::TagLen);
    for (int n = 1; n <= 6; ++n)
        text += " name" + std::to_string(n) + "=" + CHexText::Encode(unit.Image(n).data() + IMAGE_NAME, CUnitMarks::NameLen);
    return QString::fromStdString(text + " bracket=3 work=store:3 seq=1");
}

// Waits while the program runs for a fact of the files it writes, read afresh each time.
bool WaitWhileRunning(CProgramRun& program, const std::function<bool()>& fact)
{
    const QDeadlineTimer limit(ConnectLimitMs);
    while (!fact()) {
        if (limit.hasExpired() || program.Process().state() == QProcess::NotRunning)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// An entry an earlier version kept in the settings file is moved into a record of the state folder
// at the first start, and leaves the settings file once the record is on disk; where the state
// folder cannot be written (a file stands where the program's folder would be made) it stays in
// the settings file. Either way the next connection to its unit closes the bracket it left open,
// and the entry is gone from everywhere once the unit has answered.
struct EarlierEntryCase
{
    const char* name;
    bool m_bFolderWritable;
};

class ProgramEarlierEntryTest : public ProgramLinkTest, public ::testing::WithParamInterface<EarlierEntryCase>
{
protected:
    bool InTheSettings() const
    {
        return QSettings(m_program.SettingsFile(), QSettings::IniFormat).contains(QStringLiteral("LeftOpen/Unit1"));
    }
    std::vector<CRecordFolder::CRecord> Records() const
    {
        return CRecordFolder(m_program.RecordFolder().toStdString()).Records();
    }

    CProgramRun m_program{VYJ_PROGRAM_PATH};
};

TEST_P(ProgramEarlierEntryTest, IsMovedOrKeptAndUndoneAtTheConnection)
{
    const QString entry = EarlierEntryOfTheSimulatedUnit();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_program.SettingsFile()).path()));
    QSettings(m_program.SettingsFile(), QSettings::IniFormat).setValue(QStringLiteral("LeftOpen/Unit1"), entry);
    if (!GetParam().m_bFolderWritable) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_program.RecordFolder()).path()));
        QFile inTheWay(m_program.RecordFolder());
        ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    }

    // A start without the device.
    ASSERT_TRUE(m_program.Start());
    ASSERT_TRUE(m_program.WaitForReport().has_value()) << m_program.Describe();
    EndProcess(m_program.Process());
    if (GetParam().m_bFolderWritable) {
        EXPECT_FALSE(InTheSettings());
        const std::vector<CRecordFolder::CRecord> records = Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records.front().m_strText, "form=2\n" + entry.toStdString() + "\n");
    } else {
        EXPECT_TRUE(InTheSettings());
    }

    // The next start, on the unit.
    m_program.Env().insert(QStringLiteral("VYJ_DEVICE_PORT"), m_port);
    ASSERT_TRUE(m_program.Start());
    EXPECT_FALSE(m_program.WaitForLine("link-report state=online", ConnectLimitMs).isEmpty()) << m_program.Describe();
    EXPECT_TRUE(WaitWhileRunning(m_program, [this] { return !InTheSettings() && Records().empty(); }))
        << m_program.Describe();
    EndProcess(m_program.Process());
    EndProcess(m_sim);

    QFile file(m_record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // A write of the bracket's system item (97): the one a connection sends is the close of a bracket
    // left open.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QByteArray& line) { return line.startsWith("a1 0 9 97 "); }))
        << "the bracket was closed";
}

INSTANTIATE_TEST_SUITE_P(StateFolders, ProgramEarlierEntryTest,
                         ::testing::Values(EarlierEntryCase{"Writable", true}, EarlierEntryCase{"CannotBeWritten", false}),
                         casenames::CaseName());

struct LockPlaceCase
{
    const char* name;
    std::function<bool(const QString& path)> m_put; // puts the thing where a lock file would go
};

class ProgramLockPlaceTest : public ProgramLinkTest, public ::testing::WithParamInterface<LockPlaceCase>
{
};

// The copies of the program take turns at the settings file by a lock on its folder: nothing
// stands beside the file for them. So whatever is put where a lock file would go (a pipe, which
// once held the window thread for good at the first write, a folder, a link to a device) is left
// as it was, and nothing waits on it: the program comes up, goes online, writes its settings (its
// defaults, and a value that is none of its entries dropped), and ends on the system's request
// with status 0, without a word on its settings file.
TEST_P(ProgramLockPlaceTest, IsLeftAsItWasAndNothingWaitsOnIt)
{
    CProgramRun program(VYJ_PROGRAM_PATH);
    const QString lockPlace = program.SettingsFile() + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(program.SettingsFile()).path()));
    {
        QFile file(program.SettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[LeftOpen]\nUnit1=bracket=3\n");
    }
    ASSERT_TRUE(GetParam().m_put(lockPlace));
    const QByteArray before = WhatStandsAt(lockPlace);
    program.Env().insert(QStringLiteral("VYJ_DEVICE_PORT"), m_port);
    ASSERT_TRUE(program.Start());
    EXPECT_EQ(program.WaitForLine("link-report state=online", ConnectLimitMs).toStdString(), "link-report state=online interface=2");
    EndProcess(program.Process());
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit) << program.Describe();
    EXPECT_EQ(program.Process().exitCode(), 0) << program.Describe();
    EndProcess(m_sim);

    EXPECT_EQ(WhatStandsAt(lockPlace), before);
    EXPECT_FALSE(program.ErrorOutput().contains(QFile::encodeName(program.SettingsFile()))) << program.Describe();
    const QSettings settings(program.SettingsFile(), QSettings::IniFormat);
    EXPECT_FALSE(settings.contains(QStringLiteral("LeftOpen/Unit1")));
    EXPECT_TRUE(settings.contains(QStringLiteral("DspMcu/Language")));
}

INSTANTIATE_TEST_SUITE_P(
    LockPlaces, ProgramLockPlaceTest,
    ::testing::Values(LockPlaceCase{"Pipe", PutPipe}, LockPlaceCase{"Folder", PutFolder},
                      LockPlaceCase{"LinkToADevice",
                                    [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); }}),
    casenames::CaseName());

} // namespace
