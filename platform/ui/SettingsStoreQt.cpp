#include "platform/ui/SettingsStoreQt.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The entry every key held in earlier versions: escaping gives '%' only before "25", "2F" or "5C".
const QString KeyMarker = QStringLiteral("%key");

constexpr char SettingsFolder[] = "VYJ-W58T";
constexpr char SettingsFileName[] = "VYJ-W58T.ini";

// A value that is not a plain text (a list, a typed value) counts as missing.
bool IsText(const QVariant& stored)
{
    return stored.typeId() == QMetaType::QString;
}

} // namespace

CSettingsStoreQt::CSettingsStoreQt()
    : m_pSettings(std::make_unique<QSettings>(DefaultFilePath(), QSettings::IniFormat))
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
    return m_pSettings->fileName();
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

// With nothing of this copy's pending, Qt takes the file in again only when its size or time
// stamp changed. A damaged file is no failure: what could be read of it is there.
bool CSettingsStoreQt::Sync()
{
    if (!m_bHoldWrites)
        m_pSettings->sync();
    return m_pSettings->status() != QSettings::AccessError;
}

// A held change counts as written where the file could be.
bool CSettingsStoreQt::Commit()
{
    for (const QString& group : std::as_const(m_staleMarkers))
        m_pSettings->remove(MarkerOf(group));
    m_staleMarkers.clear();
    if (m_bHoldWrites)
        return CouldWriteFile();
    return Sync();
}

void CSettingsStoreQt::HoldWrites()
{
    m_bHoldWrites = true;
}

bool CSettingsStoreQt::WriteHeld()
{
    if (!m_bHoldWrites)
        return true;
    m_bHoldWrites = false;
    return Sync();
}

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

// The file, else the nearest folder that exists on the way to it.
bool CSettingsStoreQt::CouldWriteFile() const
{
    QFileInfo place(FilePath());
    while (!place.exists() && place.absolutePath() != place.absoluteFilePath())
        place = QFileInfo(place.absolutePath());
    return place.isWritable() && (place.isDir() || place.absoluteFilePath() == FilePath());
}

// ---- CSettingsStore ----

BOOL CSettingsStoreQt::OpenKey(const std::string& key)
{
    return Sync() && HasKey(GroupOf(key));
}

BOOL CSettingsStoreQt::CreateKey(const std::string& key)
{
    const QString group = GroupOf(key);
    if (!Sync())
        return FALSE;
    if (HasKey(group))
        return TRUE;
    if (!CouldWriteFile())
        return FALSE;
    m_emptyKeys.insert(group);
    return TRUE;
}

BOOL CSettingsStoreQt::DeleteKey(const std::string& key)
{
    const QString group = GroupOf(key);
    if (!Sync() || !HasKey(group))
        return FALSE;
    m_emptyKeys.remove(group);
    if (!HoldsValues(group))
        return TRUE;
    m_pSettings->remove(group);
    return Commit();
}

BOOL CSettingsStoreQt::ReadValue(const std::string& key, const std::string& name, std::string& value)
{
    const QString group = GroupOf(key);
    if (!Sync() || !HasKey(group))
        return FALSE;
    const QVariant stored = m_pSettings->value(EntryOf(group, name));
    if (!IsText(stored))
        return FALSE;
    value = stored.toString().toStdString();
    return TRUE;
}

BOOL CSettingsStoreQt::WriteValue(const std::string& key, const std::string& name, const std::string& value)
{
    const QString group = GroupOf(key);
    if (!Sync() || !HasKey(group))
        return FALSE;
    const QString entry = EntryOf(group, name);
    const QString text = QString::fromStdString(value);
    const QVariant stored = m_pSettings->value(entry);
    if (IsText(stored) && stored.toString() == text)
        return TRUE;
    m_pSettings->setValue(entry, text);
    if (!Commit())
        return FALSE;
    m_emptyKeys.remove(group);
    return TRUE;
}

BOOL CSettingsStoreQt::DeleteValue(const std::string& key, const std::string& name)
{
    const QString group = GroupOf(key);
    const QString entry = EntryOf(group, name);
    if (!Sync() || !HasKey(group) || !m_pSettings->contains(entry))
        return FALSE;
    m_pSettings->remove(entry);
    if (!HoldsValues(group))
        m_emptyKeys.insert(group);
    return Commit();
}
