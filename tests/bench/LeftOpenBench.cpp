// What keeping the units' cuts in records of their own costs, through the state folder itself: a
// start's look (the sweep, the damaged records and the settings file's group looked at) and a
// connection's look at the entries, and one record write, with no record, with 8, and with as many
// as are kept; and a store's record writes (the five packets the record is written for, and its
// removal) beside a copy stopped while it held the settings folder, against none. Medians of
// repeated runs, in milliseconds.

#include "app/LeftOpenRecords.h"
#include "model/DataDefine.h"
#include "protocol/ImageLayout.h"
#include "platform/ui/SettingsStoreQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

double Time(int runs, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(Ms(Clock::now() - start));
    }
    return Median(times);
}

// The model as a read of unit u leaves it, and the entry of a file load cut on it.
CLeftOpenEntry EntryOfUnit(int u)
{
    for (int n = 1; n <= MACHINE_PRESET_COUNT; ++n) {
        BYTE* field = PresetImage(n) + IMAGE_NAME;
        std::memset(field, 0, IMAGE_NAME_LEN);
        std::string name = "U";
        name.append(std::to_string(u)).append("-").append(std::to_string(n));
        std::memcpy(field, name.data(), name.size());
    }
    CLeftOpenEntry entry{CUnitMarks::Read(), {}, 0, {}};
    entry.m_state.m_nBracket = 0;
    entry.m_state.m_bySwitch = 1;
    return entry;
}

// The folder emptied, then count units' records written.
void FillRecords(const std::string& folder, int count)
{
    CRecordFolder records(folder);
    for (const std::string& name : records.Names())
        records.Remove(name);
    CSettingsStoreQt store;
    CLeftOpenRecords kept(store, folder);
    for (int u = 1; u <= count; ++u) {
        std::string record;
        kept.Keep(record, EntryOfUnit(u));
    }
}

void StartAndWrite(const std::string& folder, int held)
{
    FillRecords(folder, held);
    CSettingsStoreQt store;
    const double start = Time(20, [&] { CLeftOpenRecords(store, folder).TakeIn(); });
    CLeftOpenRecords records(store, folder);
    const double look = Time(20, [&] { records.Entries(); });
    std::string mine;
    const CLeftOpenEntry entry = EntryOfUnit(1000);
    const double write = Time(50, [&] { records.Keep(mine, entry); });
    records.Remove({mine, {}});
    std::printf("%2d records: a start's look %.2f ms, a connection's look %.2f ms, a record write %.2f ms\n", held,
                start, look, write);
}

double StoreRecordWrites(CSettingsStoreQt& store, const std::string& folder)
{
    CLeftOpenRecords records(store, folder);
    const auto start = Clock::now();
    std::string mine;
    for (int packet = 0; packet < 5; ++packet)
        records.Keep(mine, EntryOfUnit(2000 + packet));
    records.Remove({mine, {}});
    return Ms(Clock::now() - start);
}

void StoreBesideAStoppedCopy(const QString& config, const std::string& folder)
{
    {
        CSettingsStoreQt store;
        std::printf("a store's record writes, no other copy: %.1f ms\n", StoreRecordWrites(store, folder));
    }
    const QString settings = QDir(config).filePath(QStringLiteral("VYJ-W58T"));
    QDir().mkpath(settings);
    const int stopped = ::open(QFile::encodeName(settings).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::flock(stopped, LOCK_EX);
    {
        CSettingsStoreQt store;
        std::printf("a store's record writes beside a copy stopped holding the settings folder: %.1f ms\n",
                    StoreRecordWrites(store, folder));
    }
    ::close(stopped);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QTemporaryDir config;
    const QTemporaryDir runtime;
    const QTemporaryDir state;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    const std::string folder = CRecordFolder::DefaultPath();
    for (int held : {0, 8, CLeftOpenRecords::MostKept})
        StartAndWrite(folder, held);
    StoreBesideAStoppedCopy(config.path(), folder);
    return 0;
}
