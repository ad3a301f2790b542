#pragma once
// The program's per-user settings as keys holding named string values, in the manner of the
// registry the settings were first kept in. Core code reaches them only through this interface;
// the window layer supplies the store on disk, tests an in-memory one. Several running copies of
// the program share one store. Value names may hold any character, '/' and '\' included: an
// implementation escapes what its storage cannot keep as it stands.
//
// A change answers whether it reached the store that outlives the run. One that could not (the
// store refuses it, or can be kept in memory only) answers FALSE, yet is kept in memory where the
// store can: the calls of this run read it back as if it had been written.

#include "platform/WinTypes.h"

#include <functional>
#include <string>
#include <vector>

class CSettingsStore
{
public:
    virtual ~CSettingsStore() = default;

    // Keys: FALSE when the key is missing or the store cannot be reached.
    virtual BOOL OpenKey(const std::string& key) = 0;
    virtual BOOL CreateKey(const std::string& key) = 0;
    // Removes the key with all its values.
    virtual BOOL DeleteKey(const std::string& key) = 0;

    // Values of an existing key: FALSE when missing or when the store cannot be reached; a write or
    // a removal FALSE too when the change did not reach the store that outlives the run.
    virtual BOOL ReadValue(const std::string& key, const std::string& name, std::string& value) = 0;
    virtual BOOL WriteValue(const std::string& key, const std::string& name, const std::string& value) = 0;
    virtual BOOL DeleteValue(const std::string& key, const std::string& name) = 0;

    // The names of every value the key holds, whatever the value (one ReadValue cannot read
    // included), each as DeleteValue takes it; FALSE when the key is missing.
    virtual BOOL ValueNames(const std::string& key, std::vector<std::string>& names) = 0;
    // Removes those of the names the key holds, all in one change, and passes over the others;
    // FALSE when the key is missing or a removal did not reach the store that outlives the run.
    virtual BOOL DeleteValues(const std::string& key, const std::vector<std::string>& names) = 0;

    // The other copies' changes of a key's values wait from LockValues to UnlockValues, so that a
    // value read and then written is not changed by another copy in between. The wait for another
    // copy's hold is short and bounded: past it, or where the store cannot hold, the change goes on
    // unheld, and LockValues answers FALSE (UnlockValues is called all the same). Once a wait has
    // run out, later ones do not wait for the same hold.
    virtual BOOL LockValues(const std::string& key) = 0;
    virtual void UnlockValues(const std::string& key) = 0;
    // For a caller that must not block: TRUE when LockValues would not wait now; else FALSE, and
    // whenFree is called once, on another thread, when the other copy lets the values go or the
    // bounded wait has run out.
    virtual BOOL AwaitValues(const std::string& key, std::function<void()> whenFree) = 0;
};
