#pragma once
// The program's settings on disk: one INI file in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), VYJ-W58T/VYJ-W58T.ini, in the format of Qt's INI settings.
// Each key is an INI group named as the key ("PC_File", "DspMcu", "Line_Set", "USB"), each value
// an entry of it.
//
// An INI file keeps no empty group. A key exists while its group holds values; a key this copy
// created, or emptied, goes on existing here in memory while it holds none, and after a restart
// it is missing, so that the program makes it anew as it makes any missing key. Earlier versions
// kept a marker entry in every group for this. Such a file loads as it did: a marker this copy
// comes across makes its key one of the empty keys in memory, and the next write drops it.
//
// Several running copies share the file, so every call first takes in what the others wrote (a look
// at the file's kind, size and time stamps, and a read only when they changed) and every change is
// written out at once. A call that changes nothing writes nothing: a write costs a rewrite of the
// whole file. While writes are held (start-up) the changes stay in memory, where the calls see
// them, and the file is neither read again nor written until WriteHeld writes them all in one
// rewrite.
//
// No call waits for another copy: while one holds the settings folder (for the few milliseconds of
// its write, or for long when it was stopped while it held it), this copy's changes are kept in
// memory, where its calls read them, and written in the order they were made, off the calling
// thread, once the hold is let go or its bound has run out (then without it, the file still
// replaced whole). At the end of the run (WriteBeforeTheEnd, and the store's own end) what still
// waits is written once the hold is let go, or after a short wait without it.
//
// The file is the program's own and is used only while it is a regular file: its kind is looked at
// before it is opened, it is opened without waiting and read whole (CRegularFile), and it is
// replaced whole by a rename, never written in place. Qt's INI settings read and print it in a copy
// of this store's own, in a private folder of the user's runtime folder, so that nothing of Qt's
// ever opens the file itself, nor writes it when its event loop turns. Writes of several copies
// take turns by one lock on the settings folder (CFolderLock): no lock file stands beside the
// settings, so nothing put in its place can stop a write. A missing file is a first start. A file
// that cannot be used (a pipe, a folder or a device in its place, a folder on its way that is a
// file, a file that may not be read or written, or too large) is given up for the rest of the run,
// with one line on standard error: the store goes on in memory from what it last read (nothing,
// when that was the first look), and the file is not touched again.
//
// A change (WriteValue, DeleteValue, DeleteKey) answers TRUE only when it reached the file, or
// waits for another copy's hold to be written: FALSE once the file is given up, and FALSE when its
// write failed, which gives the file up (a write made after the hold says so on standard error
// alone). While writes are held a change answers whether the file could be written then. A write
// is judged by what reached the file, never by whether Qt's copy changed. A change that
// answered FALSE is kept in memory all the same, and the calls of the run read it back.
//
// Value names are escaped because a device path holds '/', which the INI layer reads as a group
// separator, and because it turns '\' into '/'. A name read from a file another program wrote
// may not be in that form: ValueNames gives it as it reads unescaped, and DeleteValue removes every
// entry that reads as the name given.

#include "platform/FolderLock.h"
#include "platform/SettingsStore.h"
#include "platform/ui/PrivateFolder.h"

#include <QSet>
#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/stat.h>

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

    // Holding the writes; WriteHeld ends the hold and writes what was held, now or once another
    // copy lets the file go (FALSE when the file cannot be written).
    void HoldWrites();
    bool WriteHeld();
    // The end of the run: what waits for another copy's hold is written once it is let go, or past
    // a short wait without it; every change from now on is written at once, held or not.
    void WriteBeforeTheEnd();

    // CSettingsStore
    BOOL OpenKey(const std::string& key) override;
    BOOL CreateKey(const std::string& key) override;
    BOOL DeleteKey(const std::string& key) override;
    BOOL ReadValue(const std::string& key, const std::string& name, std::string& value) override;
    BOOL WriteValue(const std::string& key, const std::string& name, const std::string& value) override;
    BOOL DeleteValue(const std::string& key, const std::string& name) override;
    BOOL ValueNames(const std::string& key, std::vector<std::string>& names) override;

private:
    // A change to the settings, made on Qt's settings object.
    using Change = std::function<void(QSettings&)>;
    // What the calls of a wait for another copy's hold reach: the store while it lives.
    struct CWaitLink;
    // What the file was when this copy last read or wrote it: nothing there, or its identity.
    struct Seen
    {
        bool m_bThere = false;
        struct stat m_info{};
    };

    // ---- The file ----
    // Takes in what other copies wrote, unless writes are held after the first look; FALSE once
    // the file is given up.
    bool Sync();
    // The file as it is now taken in when it changed, or always; gives it up when it cannot be used.
    void TakeIn(bool always = false);
    // The text of the file into a new copy, which new Qt settings read, with this copy's changes
    // not yet written made again over it.
    bool LoadCopy(const QByteArray& text);
    std::unique_ptr<QSettings> OpenCopy(const QString& path) const;
    // Makes the change and writes it out, now or once another copy's hold ends, or holds it;
    // whether it reached the file or waits to.
    bool Commit(const Change& change);
    // The changes not yet written, written with the folder held; when another copy holds it, once
    // it is let go or the wait's bound has run out (FlushAwaited, on a thread of the wait's).
    bool WriteNowOrLater();
    void FlushAwaited();
    // Writes out what Qt's settings hold, the file taken in and the changes not yet written made
    // again over it first; FALSE (the file given up) when it could not be written.
    bool WriteOut();
    // The settings printed as Qt's settings print them, by settings of their own in a new file;
    // empty when they could not be.
    std::optional<QByteArray> Print();
    // Whether the file, or the nearest folder on its way, may be written.
    bool CouldWriteFile() const;
    void GiveUpFile(const std::string& why);

    // ---- Keys and names ----
    bool HasKey(const QString& group);
    bool HoldsValues(const QString& group);
    // The group's entries by the names they read as, and those that read as name: an entry this
    // store wrote, and any written in another form.
    std::map<std::string, QStringList> EntriesByName(const QString& group);
    QStringList EntriesNamed(const QString& group, const std::string& name);
    // Removes the group's entries as one change; whether it reached the file.
    bool RemoveEntries(const QString& group, const QStringList& entries);

    static QString GroupOf(const std::string& key);
    static QString EntryOf(const QString& group, const std::string& name);
    static QString MarkerOf(const QString& group);

    // The calls come from the user-interface thread, the firmware update's reconnect poller and the
    // waits for another copy's hold.
    std::mutex m_mutex;
    std::condition_variable m_written;
    QString m_strPath;
    // The private folder of the copies Qt's settings work on, and the count that names each copy
    // and each print.
    CPrivateFolder m_copyFolder;
    std::unique_ptr<QSettings> m_pSettings;
    long m_nCopyFiles = 0;
    Seen m_seen;
    // Whether the file has been looked at, and whether it has been given up.
    bool m_bLooked = false;
    bool m_bInMemory = false;
    // Keys that exist without a value in the file.
    QSet<QString> m_emptyKeys;
    // Groups seen holding an earlier version's marker, which no longer counts.
    QSet<QString> m_staleMarkers;
    // Whether writes are held, and the changes not yet written, in order.
    bool m_bHoldWrites = false;
    std::vector<Change> m_held;
    // The lock of the settings folder; whether a write waits for another copy's hold, and whether
    // none may wait any more.
    CFolderLock m_folderLock;
    bool m_bWriteAwaited = false;
    bool m_bNoWaits = false;
    std::shared_ptr<CWaitLink> m_pWaitLink;
};
