#pragma once
// Settings held in memory, for tests: one object shared by several transports stands for the
// store that several copies of the program share. It can be made unreachable, as a registry that
// refuses access would be.

#include "platform/SettingsStore.h"

#include <map>
#include <mutex>
#include <vector>

class CSettingsStoreMemory : public CSettingsStore
{
public:
    // An unreachable store fails every call.
    void SetReachable(bool reachable);
    // The value names of a key, sorted; empty when the key is missing.
    std::vector<std::string> ValueNames(const std::string& key) const;

    // CSettingsStore
    BOOL OpenKey(const std::string& key) override;
    BOOL CreateKey(const std::string& key) override;
    BOOL DeleteKey(const std::string& key) override;
    BOOL ReadValue(const std::string& key, const std::string& name, std::string& value) override;
    BOOL WriteValue(const std::string& key, const std::string& name, const std::string& value) override;
    BOOL DeleteValue(const std::string& key, const std::string& name) override;

private:
    using Values = std::map<std::string, std::string>;
    // The key's values, or null when the key is missing or the store unreachable.
    Values* Find(const std::string& key);

    mutable std::mutex m_mutex;
    std::map<std::string, Values> m_keys;
    bool m_bReachable = true;
};
