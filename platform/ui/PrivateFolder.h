#pragma once
// A folder of this process's own in a shared parent folder (the user's runtime folder), removed with
// it, and the folders of the same kind that processes killed before they could remove theirs left
// behind. A folder is known to be in use by the lock its process holds on it (an flock of the folder
// itself) for as long as it lives, which the system lets go however the process ended: a folder whose
// lock can be taken is one whose process is gone, and it is removed under that lock, but only when
// it holds nothing but regular files named as its kind names them: a folder of the user's that
// merely shares the name, or one holding a subfolder, a socket or a link, stays as it is, and no
// link is followed. A process making its folder takes the lock and then looks whether the folder
// is still there, so that one removed between its making and its lock is made again, never used.

#include <QRegularExpression>
#include <QString>

class CPrivateFolder
{
public:
    // Removes the folders of the kind named by prefix left behind in parent, holding only files
    // named as files matches them (a pattern of whole names), then makes this process's own;
    // IsValid is false when none could be made.
    CPrivateFolder(const QString& parent, const QString& prefix, const QRegularExpression& files);
    ~CPrivateFolder();
    CPrivateFolder(const CPrivateFolder&) = delete;
    CPrivateFolder& operator=(const CPrivateFolder&) = delete;

    bool IsValid() const;
    QString FilePath(const QString& name) const;

private:
    // Makes the folder and takes its lock: FALSE when it was removed before the lock was taken and
    // is to be made again, TRUE when it is held or cannot be made.
    bool TryMake(const QString& pattern);
    static void RemoveLeftBehind(const QString& parent, const QString& prefix, const QRegularExpression& files);

    QString m_strPath;
    int m_nFd = -1;
};
