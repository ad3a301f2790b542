#include "platform/ui/SettingsStoreQt.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The entry every key holds from its creation: escaping gives '%' only before "25", "2F" or "5C".
const QString KeyMarker = QStringLiteral("%key");

constexpr char SettingsFolder[] = "VYJ-W58T";
constexpr char SettingsFileName[] = "VYJ-W58T.ini";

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

bool CSettingsStoreQt::Sync()
{
    m_pSettings->sync();
    return m_pSettings->status() == QSettings::NoError;
}

QString CSettingsStoreQt::GroupOf(const std::string& key)
{
    return EscapeName(key);
}

QString CSettingsStoreQt::EntryOf(const QString& group, const std::string& name)
{
    return group + u'/' + EscapeName(name);
}

bool CSettingsStoreQt::HasKey(const QString& group) const
{
    return m_pSettings->contains(group + u'/' + KeyMarker);
}

BOOL CSettingsStoreQt::OpenKey(const std::string& key)
{
    return Sync() && HasKey(GroupOf(key));
}

BOOL CSettingsStoreQt::CreateKey(const std::string& key)
{
    if (!Sync())
        return FALSE;
    const QString group = GroupOf(key);
    if (HasKey(group))
        return TRUE;
    m_pSettings->setValue(group + u'/' + KeyMarker, QString());
    return Sync();
}

BOOL CSettingsStoreQt::DeleteKey(const std::string& key)
{
    const QString group = GroupOf(key);
    if (!Sync() || !HasKey(group))
        return FALSE;
    m_pSettings->remove(group);
    return Sync();
}

BOOL CSettingsStoreQt::ReadValue(const std::string& key, const std::string& name, std::string& value)
{
    const QString group = GroupOf(key);
    if (!Sync() || !HasKey(group))
        return FALSE;
    const QVariant stored = m_pSettings->value(EntryOf(group, name));
    if (!stored.isValid())
        return FALSE;
    value = stored.toString().toStdString();
    return TRUE;
}

BOOL CSettingsStoreQt::WriteValue(const std::string& key, const std::string& name, const std::string& value)
{
    const QString group = GroupOf(key);
    if (!Sync() || !HasKey(group))
        return FALSE;
    m_pSettings->setValue(EntryOf(group, name), QString::fromStdString(value));
    return Sync();
}

BOOL CSettingsStoreQt::DeleteValue(const std::string& key, const std::string& name)
{
    const QString group = GroupOf(key);
    const QString entry = EntryOf(group, name);
    if (!Sync() || !HasKey(group) || !m_pSettings->contains(entry))
        return FALSE;
    m_pSettings->remove(entry);
    return Sync();
}
