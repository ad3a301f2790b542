#include "platform/ui/SettingsStoreQt.h"

#include "platform/LogHook.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The entry every key held in earlier versions: escaping gives '%' only before "25", "2F" or "5C".
const QString KeyMarker = QStringLiteral("%key");

constexpr char SettingsFolder[] = "VYJ-W58T";
constexpr char SettingsFileName[] = "VYJ-W58T.ini";

// A settings file larger than this is none of the program's.
constexpr std::size_t MaxFileBytes = 16 * 1024 * 1024;
// How long another copy's hold of the settings folder is waited for, off the calling thread: a
// copy holds it only while it writes.
constexpr std::chrono::seconds HoldWait{10};
// How long the end of the run waits for a write that waits for another copy's hold: long enough for
// a copy's write, short enough that an end asked for comes at once.
constexpr std::chrono::seconds EndWait{1};

// The private folder of the copy: in the user's runtime folder, which goes with the session, so
// that a process ended at once (its display gone) leaves nothing behind for long; and what a
// process killed before it removed its folder left there goes at the next start.
QString CopyFolderParent()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
}

// What the copy's folder may hold: copy.ini, copy-<n>.ini and print-<n>.ini, each with what Qt's
// INI writer leaves beside a file when its process is killed while it writes: the new file before
// its rename over the old ("<name>.XXXXXX", six letters), its lock ("<name>.lock") and the lock
// taken to remove a stale one ("<name>.lock.rmlock", which a stale lock of its own may lengthen).
QRegularExpression CopyFolderFiles()
{
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QStringLiteral(R"((copy|(copy|print)-[0-9]+)\.ini(\.[A-Za-z]{6}|\.lock(\.rmlock)*)?)")));
}

// Where Qt's settings keep a copy or a print: in the private folder, or, when none can be made,
// under /dev/null, where no file can be made, so that the copy lives in Qt's memory alone.
QString CopyPathIn(const CPrivateFolder& folder, const QString& name)
{
    return folder.IsValid() ? folder.FilePath(name) : QStringLiteral("/dev/null/") + name;
}

// A value that is not a plain text (a list, a typed value) counts as missing.
bool IsText(const QVariant& stored)
{
    return stored.typeId() == QMetaType::QString;
}

// A file's identity and the marks any change to it leaves.
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool MayWrite(const QString& path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

std::string ReadFault(CRegularFile::Fault fault)
{
    switch (fault) {
    case CRegularFile::Fault::NotRegular: return "is not a regular file";
    case CRegularFile::Fault::NoPermission: return "may not be read";
    case CRegularFile::Fault::TooLarge: return "is larger than the 16 MiB a settings file may hold";
    default: return "cannot be read";
    }
}

} // namespace

// A wait's call that comes once the store is gone does nothing; one under way holds the store's
// end until it is done.
struct CSettingsStoreQt::CWaitLink
{
    std::mutex m_mutex;
    CSettingsStoreQt* m_pStore = nullptr;
};

CSettingsStoreQt::CSettingsStoreQt()
    : m_strPath(DefaultFilePath()),
      m_copyFolder(CopyFolderParent(), QStringLiteral("vyj-w58t-settings-"), CopyFolderFiles()),
      m_pSettings(OpenCopy(CopyPathIn(m_copyFolder, QStringLiteral("copy.ini")))),
      m_folderLock(QFile::encodeName(QFileInfo(m_strPath).absolutePath()).toStdString()),
      m_pWaitLink(std::make_shared<CWaitLink>())
{
    m_pWaitLink->m_pStore = this;
}

CSettingsStoreQt::~CSettingsStoreQt()
{
    WriteBeforeTheEnd();
    std::lock_guard lock(m_pWaitLink->m_mutex);
    m_pWaitLink->m_pStore = nullptr;
}

QString CSettingsStoreQt::DefaultFilePath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("%1/%2").arg(SettingsFolder, SettingsFileName));
}

QString CSettingsStoreQt::FilePath() const
{
    return m_strPath;
}

QString CSettingsStoreQt::EscapeName(const std::string& name)
{
    QString stored;
    for (QChar c : QString::fromStdString(name)) {
        if (c == u'%')
            stored += QStringLiteral("%25");
        else if (c == u'/')
            stored += QStringLiteral("%2F");
        else if (c == u'\\')
            stored += QStringLiteral("%5C");
        else
            stored += c;
    }
    return stored;
}

std::string CSettingsStoreQt::UnescapeName(const QString& stored)
{
    QString name;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QStringView code = QStringView(stored).mid(i + 1, 2);
        if (stored[i] == u'%' && code == u"25")
            name += u'%';
        else if (stored[i] == u'%' && code == u"2F")
            name += u'/';
        else if (stored[i] == u'%' && code == u"5C")
            name += u'\\';
        else {
            name += stored[i];
            continue;
        }
        i += 2;
    }
    return name.toStdString();
}

QString CSettingsStoreQt::GroupOf(const std::string& key)
{
    return EscapeName(key);
}

QString CSettingsStoreQt::EntryOf(const QString& group, const std::string& name)
{
    return group + u'/' + EscapeName(name);
}

QString CSettingsStoreQt::MarkerOf(const QString& group)
{
    return group + u'/' + KeyMarker;
}

// ---- The file ----

bool CSettingsStoreQt::Sync()
{
    if (!m_bInMemory && !(m_bHoldWrites && m_bLooked))
        TakeIn();
    return !m_bInMemory;
}

// The kind and the stamps are looked at without opening the file, so a pipe in its place is never
// opened. A file that may not be written is read once, at the first look, and then given up.
void CSettingsStoreQt::TakeIn(bool always)
{
    const bool firstLook = !m_bLooked;
    m_bLooked = true;
    const std::string path = QFile::encodeName(m_strPath).toStdString();
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return GiveUpFile(std::string("cannot be reached (") + std::strerror(errno) + ")");
        // Missing: a first start, or another copy removed it.
        if ((always || m_seen.m_bThere) && !LoadCopy({}))
            return GiveUpFile("cannot be taken in");
        m_seen = Seen{};
    } else if (always || !m_seen.m_bThere || !SameFile(info, m_seen.m_info)) {
        std::string text;
        const CRegularFile::Fault fault =
            S_ISREG(info.st_mode) ? CRegularFile::Read(path, MaxFileBytes, text) : CRegularFile::Fault::NotRegular;
        if (fault != CRegularFile::Fault::None)
            return GiveUpFile(ReadFault(fault));
        if (!LoadCopy(QByteArray::fromStdString(text)))
            return GiveUpFile("cannot be taken in");
        m_seen = Seen{true, info};
    }
    if (firstLook && !CouldWriteFile())
        GiveUpFile("may not be written");
}

// Each load is read by new settings from a file of its own, so that nothing Qt's settings held
// before, and nothing of theirs left to write, is merged into it.
bool CSettingsStoreQt::LoadCopy(const QByteArray& text)
{
    const QString path = CopyPathIn(m_copyFolder, QStringLiteral("copy-%1.ini").arg(++m_nCopyFiles));
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(text) != text.size())
        return false;
    copy.close();
    const QString before = m_pSettings->fileName();
    m_pSettings = OpenCopy(path);
    QFile::remove(before);
    for (const Change& change : m_held)
        change(*m_pSettings);
    return true;
}

// Qt's settings write their file by themselves whenever the thread that made them turns its
// event loop: with no thread of their own they never do, as the store's calls come from several
// threads and the store decides what is written and when.
std::unique_ptr<QSettings> CSettingsStoreQt::OpenCopy(const QString& path) const
{
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings->moveToThread(nullptr);
    return settings;
}

// The change goes into Qt's settings at once, where the calls read it, whatever becomes of the file.
bool CSettingsStoreQt::Commit(const Change& change)
{
    change(*m_pSettings);
    if (m_bInMemory)
        return false;
    m_held.push_back(change);
    if (m_bHoldWrites)
        return CouldWriteFile();
    return WriteNowOrLater();
}

// A change made while a write waits goes with it; a write that can be made now takes every change
// not yet written with it, in order, and what the wait then finds is nothing.
bool CSettingsStoreQt::WriteNowOrLater()
{
    QDir().mkpath(QFileInfo(m_strPath).absolutePath());
    std::function<void()> whenFree;
    if (!m_bWriteAwaited && !m_bNoWaits)
        whenFree = [link = m_pWaitLink] {
            std::lock_guard lock(link->m_mutex);
            if (link->m_pStore)
                link->m_pStore->FlushAwaited();
        };
    const CFolderLock::Turn turn = m_folderLock.Take(HoldWait, std::move(whenFree));
    if (turn == CFolderLock::Turn::Later && !m_bNoWaits) {
        m_bWriteAwaited = true;
        return true;
    }
    const bool written = WriteOut();
    if (turn == CFolderLock::Turn::Held)
        m_folderLock.Let();
    return written;
}

void CSettingsStoreQt::FlushAwaited()
{
    {
        std::lock_guard lock(m_mutex);
        m_bWriteAwaited = false;
        if (!m_bInMemory && !m_bHoldWrites && !m_held.empty())
            WriteNowOrLater();
    }
    m_written.notify_all();
}

// The file is taken in afresh and this copy's changes made again over it, so that another copy's
// changes since are kept. A copy that holds the
// lock past the wait (one stopped while it held it) is not waited for: the file is replaced whole
// all the same, so the worst it can come to is that one of the two copies' changes is lost, never a
// broken file.
bool CSettingsStoreQt::WriteOut()
{
    TakeIn(true);
    m_held.clear();
    for (const QString& group : std::as_const(m_staleMarkers))
        m_pSettings->remove(MarkerOf(group));
    m_staleMarkers.clear();
    if (m_bInMemory)
        return false;
    if (!CouldWriteFile()) {
        GiveUpFile("may not be written");
        return false;
    }
    const std::optional<QByteArray> text = Print();
    const std::string path = QFile::encodeName(m_strPath).toStdString();
    if (!text || CRegularFile::Replace(path, text->toStdString()) != CRegularFile::Fault::None) {
        GiveUpFile("cannot be written");
        return false;
    }
    struct stat info{};
    m_seen = ::stat(path.c_str(), &info) == 0 ? Seen{true, info} : Seen{};
    return true;
}

// New settings on a new file hold every value as a change of theirs, which their sync writes:
// what they print never depends on what the copy's own settings had left to write. Settings that
// hold no value print nothing and make no file.
std::optional<QByteArray> CSettingsStoreQt::Print()
{
    const QString path = CopyPathIn(m_copyFolder, QStringLiteral("print-%1.ini").arg(++m_nCopyFiles));
    const QStringList keys = m_pSettings->allKeys();
    std::optional<QByteArray> text;
    {
        const std::unique_ptr<QSettings> printer = OpenCopy(path);
        for (const QString& key : keys)
            printer->setValue(key, m_pSettings->value(key));
        printer->sync();
        QFile printed(path);
        if (printer->status() == QSettings::NoError && printed.open(QIODevice::ReadOnly))
            text = printed.readAll();
        else if (printer->status() == QSettings::NoError && keys.isEmpty())
            text = QByteArray();
    }
    QFile::remove(path);
    return text;
}

// The file itself and its folder, where its replacement is made; else the nearest folder that
// exists on the way to it.
bool CSettingsStoreQt::CouldWriteFile() const
{
    const QFileInfo file(m_strPath);
    if (file.exists())
        return file.isFile() && MayWrite(m_strPath, W_OK) &&
               MayWrite(QFileInfo(file.canonicalFilePath()).absolutePath(), W_OK | X_OK);
    QFileInfo place(file.absolutePath());
    while (!place.exists() && place.absolutePath() != place.absoluteFilePath())
        place = QFileInfo(place.absolutePath());
    return place.isDir() && MayWrite(place.absoluteFilePath(), W_OK | X_OK);
}

void CSettingsStoreQt::GiveUpFile(const std::string& why)
{
    if (m_bInMemory)
        return;
    m_bInMemory = true;
    m_held.clear();
    LogLine("the settings file " + std::string(QFile::encodeName(m_strPath).constData()) + " " + why +
            ": the settings are kept in memory only, and nothing of this run will be kept");
}

void CSettingsStoreQt::HoldWrites()
{
    std::lock_guard lock(m_mutex);
    m_bHoldWrites = true;
}

bool CSettingsStoreQt::WriteHeld()
{
    std::lock_guard lock(m_mutex);
    if (!m_bHoldWrites)
        return !m_bInMemory;
    m_bHoldWrites = false;
    if (m_bInMemory || m_held.empty())
        return !m_bInMemory;
    return WriteNowOrLater();
}

// Another copy's write takes a few milliseconds: waited for, this copy's write is made with the
// folder held. One stopped while it held it is not waited for beyond the short wait.
void CSettingsStoreQt::WriteBeforeTheEnd()
{
    std::unique_lock lock(m_mutex);
    m_bHoldWrites = false;
    if (!m_bInMemory && !m_held.empty() && !m_bWriteAwaited && !m_bNoWaits)
        WriteNowOrLater();
    m_written.wait_for(lock, EndWait, [this] { return !m_bWriteAwaited; });
    m_bNoWaits = true;
    m_bWriteAwaited = false;
    if (!m_bInMemory && !m_held.empty())
        WriteNowOrLater();
}

// ---- Keys and names ----

bool CSettingsStoreQt::HoldsValues(const QString& group)
{
    m_pSettings->beginGroup(group);
    QStringList names = m_pSettings->allKeys();
    m_pSettings->endGroup();
    names.removeOne(KeyMarker);
    return !names.isEmpty();
}

// A marker, once seen, makes its key one of this copy's empty keys; it stays in the file only until
// the next write.
bool CSettingsStoreQt::HasKey(const QString& group)
{
    if (!m_staleMarkers.contains(group) && m_pSettings->contains(MarkerOf(group))) {
        m_staleMarkers.insert(group);
        m_emptyKeys.insert(group);
    }
    return m_emptyKeys.contains(group) || HoldsValues(group);
}

// Entries another program wrote may hold a '/' (a group of their own to Qt's settings) or a '%'
// this store's escaping does not make; each reads as its unescaped name.
std::map<std::string, QStringList> CSettingsStoreQt::EntriesByName(const QString& group)
{
    m_pSettings->beginGroup(group);
    const QStringList stored = m_pSettings->allKeys();
    m_pSettings->endGroup();
    std::map<std::string, QStringList> entries;
    for (const QString& entry : stored)
        if (entry != KeyMarker)
            entries[UnescapeName(entry)].append(group + u'/' + entry);
    return entries;
}

QStringList CSettingsStoreQt::EntriesNamed(const QString& group, const std::string& name)
{
    const std::map<std::string, QStringList> byName = EntriesByName(group);
    const auto found = byName.find(name);
    return found != byName.end() ? found->second : QStringList();
}

// A key emptied here goes on existing here.
bool CSettingsStoreQt::RemoveEntries(const QString& group, const QStringList& entries)
{
    const bool reached = Commit([entries](QSettings& settings) {
        for (const QString& entry : entries)
            settings.remove(entry);
    });
    if (!HoldsValues(group))
        m_emptyKeys.insert(group);
    return reached;
}

// ---- CSettingsStore ----

BOOL CSettingsStoreQt::OpenKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    Sync();
    return HasKey(GroupOf(key));
}

BOOL CSettingsStoreQt::CreateKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const QString group = GroupOf(key);
    Sync();
    if (!HasKey(group))
        m_emptyKeys.insert(group);
    return TRUE;
}

BOOL CSettingsStoreQt::DeleteKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const QString group = GroupOf(key);
    Sync();
    if (!HasKey(group))
        return FALSE;
    m_emptyKeys.remove(group);
    if (!HoldsValues(group))
        return TRUE;
    return Commit([group](QSettings& settings) { settings.remove(group); });
}

BOOL CSettingsStoreQt::ReadValue(const std::string& key, const std::string& name, std::string& value)
{
    std::lock_guard lock(m_mutex);
    const QString group = GroupOf(key);
    Sync();
    if (!HasKey(group))
        return FALSE;
    const QVariant stored = m_pSettings->value(EntryOf(group, name));
    if (!IsText(stored))
        return FALSE;
    value = stored.toString().toStdString();
    return TRUE;
}

// A value that stands as it is written needs no write, and is in the file unless the file was
// given up or the writes are held.
BOOL CSettingsStoreQt::WriteValue(const std::string& key, const std::string& name, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    const QString group = GroupOf(key);
    const bool reachable = Sync();
    if (!HasKey(group))
        return FALSE;
    const QString entry = EntryOf(group, name);
    const QString text = QString::fromStdString(value);
    const QVariant stored = m_pSettings->value(entry);
    if (IsText(stored) && stored.toString() == text)
        return reachable && (!m_bHoldWrites || CouldWriteFile());
    m_emptyKeys.remove(group);
    return Commit([entry, text](QSettings& settings) { settings.setValue(entry, text); });
}

BOOL CSettingsStoreQt::DeleteValue(const std::string& key, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    const QString group = GroupOf(key);
    Sync();
    if (!HasKey(group))
        return FALSE;
    const QStringList entries = EntriesNamed(group, name);
    return !entries.isEmpty() && RemoveEntries(group, entries);
}

BOOL CSettingsStoreQt::ValueNames(const std::string& key, std::vector<std::string>& names)
{
    std::lock_guard lock(m_mutex);
    const QString group = GroupOf(key);
    Sync();
    if (!HasKey(group))
        return FALSE;
    names.clear();
    for (const auto& [name, entries] : EntriesByName(group))
        names.push_back(name);
    return TRUE;
}
