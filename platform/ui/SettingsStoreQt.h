#pragma once
// The program's settings on disk: one INI file in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), VYJ-W58T/VYJ-W58T.ini. Each key is an INI group named as
// the key ("PC_File", "DspMcu", "Line_Set", "USB"), each value an entry of it; a key without
// values is its group header alone.
//
// Several running copies share the file. The file is taken in once and again only when another
// copy has changed it since (its identity, size and time stamp tell), so reading costs nothing that
// grows with the file. A change is made under the file's lock to its latest text and written out at
// once; a change that changes nothing writes nothing.
//
// Value names are escaped because a device path holds '/', which the INI layer reads as a group
// separator, and because it turns '\' into '/'.

#include "platform/SettingsStore.h"
#include "platform/ui/SettingsIni.h"

#include <QString>

#include <functional>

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
    // What a change made of the text.
    enum class Outcome
    {
        Refused,
        Unchanged,
        Changed
    };
    // The file as this copy last saw it: absent, or its identity, size and time stamp.
    struct FileStamp
    {
        bool m_bExists = false;
        unsigned long long m_device = 0;
        unsigned long long m_inode = 0;
        long long m_size = 0;
        long long m_modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

    // Takes in the file when it changed since this copy last read or wrote it; FALSE when it
    // cannot be read.
    bool Refresh();
    FileStamp StampNow() const;
    // A stamp no file has, so that the next call reads the file anew.
    static FileStamp UnreadStamp();
    // Applies a change to the file's latest text under its lock and writes the text out when it
    // changed; FALSE when refused or when the file cannot be read or written.
    bool Change(const std::function<Outcome(CSettingsIni&)>& change);
    bool WriteOut();
    static QString GroupOf(const std::string& key);

    QString m_path;
    CSettingsIni m_ini;
    FileStamp m_stamp;
};
