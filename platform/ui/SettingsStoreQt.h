#pragma once
// The program's settings on disk: one INI file in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), VYJ-W58T/VYJ-W58T.ini. Each key is an INI group named as
// the key ("PC_File", "DspMcu", "Line_Set", "USB"), each value an entry of it. Several running
// copies share the file, so every call first takes in what the others wrote and every change is
// written out at once.
//
// An INI file keeps no empty group, yet a key exists from its creation until it is deleted: each
// key holds a marker entry under a name that no escaped value name can take. Value names are
// escaped because a device path holds '/', which the INI layer reads as a group separator, and
// because it turns '\' into '/'.

#include "platform/SettingsStore.h"

#include <QString>

#include <memory>

class QSettings;

class CSettingsStoreQt : public CSettingsStore
{
public:
    // The file in the configuration folder the environment names now.
    CSettingsStoreQt();
    ~CSettingsStoreQt() override;
    CSettingsStoreQt(const CSettingsStoreQt&) = delete;
    CSettingsStoreQt& operator=(const CSettingsStoreQt&) = delete;

    // Where the settings live.
    static QString DefaultFilePath();
    QString FilePath() const;

    // The stored form of a value name, and back.
    static QString EscapeName(const std::string& name);
    static std::string UnescapeName(const QString& stored);

    // CSettingsStore
    BOOL OpenKey(const std::string& key) override;
    BOOL CreateKey(const std::string& key) override;
    BOOL DeleteKey(const std::string& key) override;
    BOOL ReadValue(const std::string& key, const std::string& name, std::string& value) override;
    BOOL WriteValue(const std::string& key, const std::string& name, const std::string& value) override;
    BOOL DeleteValue(const std::string& key, const std::string& name) override;

private:
    // Writes this copy's changes out and takes in the other copies'; FALSE when the file cannot
    // be read or written.
    bool Sync();
    bool HasKey(const QString& group) const;
    static QString GroupOf(const std::string& key);
    static QString EntryOf(const QString& group, const std::string& name);

    std::unique_ptr<QSettings> m_pSettings;
};
