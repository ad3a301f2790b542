#include "platform/ui/SettingsStoreQt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

constexpr char SettingsFolder[] = "VYJ-W58T";
constexpr char SettingsFileName[] = "VYJ-W58T.ini";

} // namespace

CSettingsStoreQt::CSettingsStoreQt() : m_path(DefaultFilePath())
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
    return m_path;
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

// ---- The file ----

CSettingsStoreQt::FileStamp CSettingsStoreQt::StampNow() const
{
    struct stat info = {};
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return FileStamp{};
    return FileStamp{true, info.st_dev, info.st_ino, info.st_size,
                     info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

bool CSettingsStoreQt::Refresh()
{
    const FileStamp now = StampNow();
    if (now == m_stamp)
        return true;
    QFile file(m_path);
    if (!now.m_bExists) {
        m_ini.Parse(QByteArray());
    } else if (file.open(QIODevice::ReadOnly)) {
        m_ini.Parse(file.readAll());
    } else {
        return false;
    }
    m_stamp = now;
    return true;
}

// Only a real change takes the lock: the change is made to the text as this copy last saw it, and
// made again when the file turns out to have changed before the lock was held.
bool CSettingsStoreQt::Change(const std::function<Outcome(CSettingsIni&)>& change)
{
    if (!Refresh())
        return false;
    Outcome outcome = change(m_ini);
    if (outcome != Outcome::Changed)
        return outcome == Outcome::Unchanged;
    QLockFile lock(m_path + QStringLiteral(".lock"));
    const bool locked = QDir().mkpath(QFileInfo(m_path).absolutePath()) && lock.lock();
    if (locked && StampNow() != m_stamp) {
        m_stamp = UnreadStamp();
        outcome = Refresh() ? change(m_ini) : Outcome::Refused;
    }
    if (!locked || outcome == Outcome::Refused) {
        m_stamp = UnreadStamp();
        return false;
    }
    return outcome == Outcome::Unchanged || WriteOut();
}

CSettingsStoreQt::FileStamp CSettingsStoreQt::UnreadStamp()
{
    return FileStamp{true, 0, 0, -1, 0};
}

// A text that cannot be written leaves the file as it was; this copy then reads it anew.
bool CSettingsStoreQt::WriteOut()
{
    QSaveFile file(m_path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(m_ini.Text()) >= 0 && file.commit();
    m_stamp = written ? StampNow() : UnreadStamp();
    return written;
}

// ---- CSettingsStore ----

BOOL CSettingsStoreQt::OpenKey(const std::string& key)
{
    return Refresh() && m_ini.HasGroup(GroupOf(key));
}

BOOL CSettingsStoreQt::CreateKey(const std::string& key)
{
    const QString group = GroupOf(key);
    return Change([&group](CSettingsIni& ini) {
        if (ini.HasGroup(group))
            return Outcome::Unchanged;
        ini.AddGroup(group);
        return Outcome::Changed;
    });
}

BOOL CSettingsStoreQt::DeleteKey(const std::string& key)
{
    const QString group = GroupOf(key);
    return Change([&group](CSettingsIni& ini) {
        if (!ini.HasGroup(group))
            return Outcome::Refused;
        ini.RemoveGroup(group);
        return Outcome::Changed;
    });
}

BOOL CSettingsStoreQt::ReadValue(const std::string& key, const std::string& name, std::string& value)
{
    if (!Refresh())
        return FALSE;
    const std::optional<QString> stored = m_ini.Value(GroupOf(key), EscapeName(name));
    if (!stored)
        return FALSE;
    value = stored->toStdString();
    return TRUE;
}

BOOL CSettingsStoreQt::WriteValue(const std::string& key, const std::string& name, const std::string& value)
{
    const QString group = GroupOf(key);
    const QString entry = EscapeName(name);
    const QString text = QString::fromStdString(value);
    return Change([&](CSettingsIni& ini) {
        if (!ini.HasGroup(group))
            return Outcome::Refused;
        if (ini.Value(group, entry) == text)
            return Outcome::Unchanged;
        ini.SetValue(group, entry, text);
        return Outcome::Changed;
    });
}

BOOL CSettingsStoreQt::DeleteValue(const std::string& key, const std::string& name)
{
    const QString group = GroupOf(key);
    const QString entry = EscapeName(name);
    return Change([&](CSettingsIni& ini) {
        if (!ini.HasGroup(group) || !ini.RemoveValue(group, entry))
            return Outcome::Refused;
        return Outcome::Changed;
    });
}
