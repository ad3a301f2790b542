#pragma once
// The program's per-user settings as keys holding named string values, in the manner of the
// registry the settings were first kept in. Core code reaches them only through this interface;
// the window layer supplies the store on disk, tests an in-memory one. Several running copies of
// the program share one store. Value names may hold any character, '/' and '\' included: an
// implementation escapes what its storage cannot keep as it stands.
//
// A change answers whether it reached the store that outlives the run, or waits to reach it (while
// another copy holds the store). One that could not (the store refuses it, or can be kept in memory
// only) answers FALSE, yet is kept in memory where the store can: the calls of this run read it
// back as if it had been written.

#include "platform/WinTypes.h"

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
};
