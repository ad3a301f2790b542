#pragma once
// The program's per-user settings as keys holding named string values, in the manner of the
// registry the settings were first kept in. Core code reaches them only through this interface;
// the window layer supplies the store on disk, tests an in-memory one. Several running copies of
// the program share one store. Value names may hold any character, '/' and '\' included: an
// implementation escapes what its storage cannot keep as it stands.

#include "platform/WinTypes.h"

#include <string>

class CSettingsStore
{
public:
    virtual ~CSettingsStore() = default;

    // Keys: FALSE when the key is missing or the store cannot be reached.
    virtual BOOL OpenKey(const std::string& key) = 0;
    virtual BOOL CreateKey(const std::string& key) = 0;
    // Removes the key with all its values.
    virtual BOOL DeleteKey(const std::string& key) = 0;

    // Values of an existing key: FALSE when missing or when the store cannot be reached.
    virtual BOOL ReadValue(const std::string& key, const std::string& name, std::string& value) = 0;
    virtual BOOL WriteValue(const std::string& key, const std::string& name, const std::string& value) = 0;
    virtual BOOL DeleteValue(const std::string& key, const std::string& name) = 0;
};
