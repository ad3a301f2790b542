// What keeping the units' cuts in the settings file costs, through the settings file itself: a
// start's look at the group (the clean-up and the entries read) and one record write, with the
// group empty, with as many slots held as before there were, and with every slot held; and a store's record writes (its first packet's wait for
// the file, then the five packets the file is written for) beside a copy stopped while it held the
// settings folder, against none. Medians of repeated runs, in milliseconds.

#include "app/LeftOpenFile.h"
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
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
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

void FillSlots(int count)
{
    CSettingsStoreQt store;
    CLeftOpenFile file(store);
    for (int u = 1; u <= count; ++u) {
        CHeldSlot held;
        file.Keep(held, EntryOfUnit(u));
    }
}

// The group emptied, then held slots filled.
void StartAndWrite(int held)
{
    {
        CSettingsStoreQt store;
        store.DeleteKey("LeftOpen");
    }
    FillSlots(held);
    const double start = Time(20, [] {
        CSettingsStoreQt store;
        CLeftOpenFile file(store);
        file.DropDamaged();
        file.Entries();
    });
    CSettingsStoreQt store;
    CLeftOpenFile file(store);
    CHeldSlot mine;
    const CLeftOpenEntry entry = EntryOfUnit(1000);
    const double write = Time(50, [&] { file.Keep(mine, entry); });
    std::printf("%2d slots held: a start's look %.2f ms, a record write %.2f ms\n", held, start, write);
}

// The first packet waits for the file as the window does, called back; the others find the wait
// run out and write at once.
double StoreRecordWrites(CSettingsStoreQt& store)
{
    CLeftOpenFile file(store);
    const auto start = Clock::now();
    std::mutex mutex;
    std::condition_variable called;
    bool ended = false;
    if (!file.AwaitTurn([&] {
            std::lock_guard lock(mutex);
            ended = true;
            called.notify_all();
        })) {
        std::unique_lock lock(mutex);
        called.wait(lock, [&] { return ended; });
    }
    CHeldSlot mine;
    for (int packet = 0; packet < 5; ++packet)
        file.Keep(mine, EntryOfUnit(2000 + packet));
    file.Remove(mine);
    return Ms(Clock::now() - start);
}

void StoreBesideAStoppedCopy(const QString& config)
{
    {
        CSettingsStoreQt store;
        std::printf("a store's record writes, no other copy: %.1f ms\n", StoreRecordWrites(store));
    }
    const QString folder = QDir(config).filePath(QStringLiteral("VYJ-W58T"));
    const int stopped = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::flock(stopped, LOCK_EX);
    {
        CSettingsStoreQt store;
        std::printf("a store's record writes beside a copy stopped holding the folder: %.1f ms\n",
                    StoreRecordWrites(store));
        std::printf("  the next store's, the hold still there: %.1f ms\n", StoreRecordWrites(store));
    }
    ::close(stopped);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QTemporaryDir config;
    const QTemporaryDir runtime;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    for (int held : {0, 8, CLeftOpenFile::SlotCount})
        StartAndWrite(held);
    StoreBesideAStoppedCopy(config.path());
    return 0;
}
