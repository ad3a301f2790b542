#include "platform/ui/SettingsStoreQt.h"

#include "platform/LogHook.h"
#include "platform/RegularFile.h"

#include <QDateTime>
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
#include <sys/file.h>
#include <unistd.h>

namespace {

// The entry every key held in earlier versions: escaping gives '%' only before "25", "2F" or "5C".
const QString KeyMarker = QStringLiteral("%key");

constexpr char SettingsFolder[] = "VYJ-W58T";
constexpr char SettingsFileName[] = "VYJ-W58T.ini";

// A settings file larger than this is none of the program's.
constexpr std::size_t MaxFileBytes = 16 * 1024 * 1024;
// How long a write waits for another copy's: a write takes a few milliseconds.
constexpr std::chrono::seconds WriteWait{5};
// How long another copy's hold of a key's values is waited for: a copy holds them only while it
// reads and writes a few.
constexpr std::chrono::seconds ValueHoldWait{10};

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

// Where Qt's settings keep the copy: in the private folder, or, when none can be made, under
// /dev/null, where no file can be made, so that the copy lives in Qt's memory alone.
QString CopyPathIn(const CPrivateFolder& folder)
{
    return folder.IsValid() ? folder.FilePath(QStringLiteral("copy.ini")) : QStringLiteral("/dev/null/copy.ini");
}

// The settings folder held for one write, where it can be: past the wait the write goes on unheld.
class CFolderHold
{
public:
    CFolderHold(CFolderLock& lock, std::chrono::milliseconds wait) : m_lock(lock), m_bHeld(lock.Take(wait)) {}
    ~CFolderHold()
    {
        if (m_bHeld)
            m_lock.Let();
    }
    CFolderHold(const CFolderHold&) = delete;
    CFolderHold& operator=(const CFolderHold&) = delete;

private:
    CFolderLock& m_lock;
    bool m_bHeld;
};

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

CSettingsStoreQt::CSettingsStoreQt()
    : m_strPath(DefaultFilePath()),
      m_copyFolder(CopyFolderParent(), QStringLiteral("vyj-w58t-settings-"), CopyFolderFiles()),
      m_pSettings(std::make_unique<QSettings>(CopyPathIn(m_copyFolder), QSettings::IniFormat)),
      m_folderLock(QFile::encodeName(QFileInfo(m_strPath).absolutePath()).toStdString())
{
}

CSettingsStoreQt::~CSettingsStoreQt() = default;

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
void CSettingsStoreQt::TakeIn()
{
    const bool firstLook = !m_bLooked;
    m_bLooked = true;
    const std::string path = QFile::encodeName(m_strPath).toStdString();
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return GiveUpFile(std::string("cannot be reached (") + std::strerror(errno) + ")");
        // Missing: a first start, or another copy removed it.
        if (m_seen.m_bThere && !LoadCopy({}))
            return GiveUpFile("cannot be taken in");
        m_seen = Seen{};
    } else if (!m_seen.m_bThere || !SameFile(info, m_seen.m_info)) {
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

// Qt's settings read a file again only when its size or time stamp changed: each load of the copy
// is stamped with a count of seconds of its own, a time that no earlier load and no write of the
// copy gave it.
bool CSettingsStoreQt::LoadCopy(const QByteArray& text)
{
    QFile copy(m_pSettings->fileName());
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(text) != text.size() ||
        !copy.setFileTime(QDateTime::fromSecsSinceEpoch(++m_nCopyLoads, Qt::UTC), QFileDevice::FileModificationTime))
        return false;
    copy.close();
    m_pSettings->sync();
    return true;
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
    return WriteOut();
}

// Another copy may have written since this one took the file in: its changes are taken in under
// the lock, and this copy's made again over them. A copy that holds the lock past the wait (one
// stopped while it held it) is not waited for: the file is replaced whole all the same, so the
// worst it can come to is that one of the two copies' changes is lost, never a broken file.
bool CSettingsStoreQt::WriteOut()
{
    const std::vector<Change> changes = std::exchange(m_held, {});
    QDir().mkpath(QFileInfo(m_strPath).absolutePath());
    const CFolderHold hold(m_folderLock, WriteWait);
    TakeIn();
    for (const Change& change : changes)
        change(*m_pSettings);
    for (const QString& group : std::as_const(m_staleMarkers))
        m_pSettings->remove(MarkerOf(group));
    m_staleMarkers.clear();
    if (m_bInMemory)
        return false;
    if (!CouldWriteFile()) {
        GiveUpFile("may not be written");
        return false;
    }
    const std::optional<QByteArray> text = PrintCopy();
    const std::string path = QFile::encodeName(m_strPath).toStdString();
    if (!text || CRegularFile::Replace(path, text->toStdString()) != CRegularFile::Fault::None) {
        GiveUpFile("cannot be written");
        return false;
    }
    struct stat info{};
    m_seen = ::stat(path.c_str(), &info) == 0 ? Seen{true, info} : Seen{};
    return true;
}

// Qt's settings write the copy anew (a new file renamed over it) whenever they hold a change, as
// they do here, a change having just been made; a copy left as it was is a write that failed.
std::optional<QByteArray> CSettingsStoreQt::PrintCopy()
{
    const QByteArray copyPath = QFile::encodeName(m_pSettings->fileName());
    struct stat before{};
    ::stat(copyPath.constData(), &before);
    m_pSettings->sync();
    struct stat after{};
    if (::stat(copyPath.constData(), &after) != 0 || SameFile(before, after))
        return std::nullopt;
    QFile copy(m_pSettings->fileName());
    if (!copy.open(QIODevice::ReadOnly))
        return std::nullopt;
    return copy.readAll();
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
    return WriteOut();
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

QStringList CSettingsStoreQt::EntriesNamed(const QString& group, const std::vector<std::string>& names)
{
    const std::map<std::string, QStringList> byName = EntriesByName(group);
    QStringList entries;
    for (const std::string& name : names)
        if (const auto found = byName.find(name); found != byName.end())
            entries += found->second;
    return entries;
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
    const QStringList entries = EntriesNamed(group, {name});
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

BOOL CSettingsStoreQt::DeleteValues(const std::string& key, const std::vector<std::string>& names)
{
    std::lock_guard lock(m_mutex);
    const QString group = GroupOf(key);
    Sync();
    if (!HasKey(group))
        return FALSE;
    const QStringList entries = EntriesNamed(group, names);
    return entries.isEmpty() || RemoveEntries(group, entries);
}

// The settings file's folder is locked, whatever the key: the file itself is replaced at every write,
// the folder stays. The folder is made for it, as the first write would make it. A file given up
// holds nothing: nothing of this copy's reaches it.
BOOL CSettingsStoreQt::LockValues(const std::string& key)
{
    if (!MakeFolderToLock() || !m_folderLock.Take(ValueHoldWait))
        return FALSE;
    std::lock_guard lock(m_mutex);
    m_valueHolds.insert(key);
    return TRUE;
}

void CSettingsStoreQt::UnlockValues(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const auto hold = m_valueHolds.find(key);
    if (hold == m_valueHolds.end())
        return;
    m_valueHolds.erase(hold);
    m_folderLock.Let();
}

BOOL CSettingsStoreQt::AwaitValues(const std::string&, std::function<void()> whenFree)
{
    return !MakeFolderToLock() || m_folderLock.AwaitFree(ValueHoldWait, std::move(whenFree));
}

bool CSettingsStoreQt::MakeFolderToLock()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_bInMemory)
            return false;
    }
    return QDir().mkpath(QFileInfo(FilePath()).absolutePath());
}
