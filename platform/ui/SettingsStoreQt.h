#pragma once
// The program's settings on disk: one INI file in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), VYJ-W58T/VYJ-W58T.ini, kept by Qt's INI settings. Each key
// is an INI group named as the key ("PC_File", "DspMcu", "Line_Set", "USB"), each value an entry
// of it.
//
// An INI file keeps no empty group. A key exists while its group holds values; a key this copy
// created, or emptied, goes on existing here in memory while it holds none, and after a restart
// it is missing, so that the program makes it anew as it makes any missing key. Earlier versions
// kept a marker entry in every group for this. Such a file loads as it did: a marker this copy
// comes across makes its key one of the empty keys in memory, and the next write drops it.
//
// Several running copies share the file, so every call first takes in what the others wrote (a
// look at the file's size and time stamp, unless it changed) and every change is written out at
// once. A call that changes nothing writes nothing: a write costs a rewrite of the whole file.
// While writes are held (start-up) the changes stay in memory, where the calls see them, and the
// file is neither read again nor written until WriteHeld writes them all in one rewrite.
//
// Value names are escaped because a device path holds '/', which the INI layer reads as a group
// separator, and because it turns '\' into '/'.

#include "platform/SettingsStore.h"

#include <QSet>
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

    // Holding the writes; WriteHeld writes what was held and ends the hold (FALSE when the file
    // cannot be written).
    void HoldWrites();
    bool WriteHeld();

    // CSettingsStore
    BOOL OpenKey(const std::string& key) override;
    BOOL CreateKey(const std::string& key) override;
    BOOL DeleteKey(const std::string& key) override;
    BOOL ReadValue(const std::string& key, const std::string& name, std::string& value) override;
    BOOL WriteValue(const std::string& key, const std::string& name, const std::string& value) override;
    BOOL DeleteValue(const std::string& key, const std::string& name) override;

private:
    // Takes in the other copies' changes; FALSE once the file could not be read or written (Qt
    // keeps to the first such error).
    bool Sync();
    // Writes this copy's change out, with the markers seen dropped; FALSE when it cannot be
    // written.
    bool Commit();

    // Keys: in the file or in memory.
    bool HasKey(const QString& group);
    bool HoldsValues(const QString& group);
    // Whether the file could be written, for a key that is kept in memory until it is.
    bool CouldWriteFile() const;

    static QString GroupOf(const std::string& key);
    static QString EntryOf(const QString& group, const std::string& name);
    static QString MarkerOf(const QString& group);

    std::unique_ptr<QSettings> m_pSettings;
    // Keys that exist without a value in the file.
    QSet<QString> m_emptyKeys;
    // Groups seen holding an earlier version's marker, which no longer counts.
    QSet<QString> m_staleMarkers;
    // Whether writes are held.
    bool m_bHoldWrites = false;
};
