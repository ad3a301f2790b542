#pragma once
// The program's state folder kept in a temporary folder of the test's own for the object's life:
// XDG_STATE_HOME names it from the construction on, and is put back exactly as it was (its value,
// or unset) at the end. A view or a transfer manager made meanwhile keeps the records of its cut
// transfers there, never in the user's own state folder (~/.local/state/VYJ-W58T), and a view made
// again in the same object's life, as a program killed and started again, finds them.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <string>

class CPrivateStateHome
{
public:
    CPrivateStateHome();
    ~CPrivateStateHome();
    CPrivateStateHome(const CPrivateStateHome&) = delete;
    CPrivateStateHome& operator=(const CPrivateStateHome&) = delete;

    // The state home, and the program's folder of records in it, which the program makes at its
    // first record.
    QString Path() const;
    std::string RecordFolder() const;

private:
    QTemporaryDir m_home;
    // The variable as it was: null when it was unset.
    QByteArray m_oldValue;
};
