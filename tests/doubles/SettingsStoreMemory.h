#pragma once
// Settings held in memory, for tests: one object shared by several transports stands for the
// store that several copies of the program share. It can be made unreachable, as a registry that
// refuses access would be, or unwritable, as a settings file the program may only read: its
// changes are kept for the calls to read back, and answered as not written.

#include "platform/SettingsStore.h"

#include <map>
#include <mutex>
#include <vector>

class CSettingsStoreMemory : public CSettingsStore
{
public:
    // An unreachable store fails every call.
    void SetReachable(bool reachable);
    // An unwritable store keeps its changes and answers each FALSE.
    void SetWritable(bool writable);
    // The value names of a key, sorted; empty when the key is missing.
    std::vector<std::string> ValueNames(const std::string& key) const;

    // CSettingsStore
    BOOL OpenKey(const std::string& key) override;
    BOOL CreateKey(const std::string& key) override;
    BOOL DeleteKey(const std::string& key) override;
    BOOL ReadValue(const std::string& key, const std::string& name, std::string& value) override;
    BOOL WriteValue(const std::string& key, const std::string& name, const std::string& value) override;
    BOOL DeleteValue(const std::string& key, const std::string& name) override;
    BOOL ValueNames(const std::string& key, std::vector<std::string>& names) override;

private:
    // A key's values, each name with its text.
    using Values = std::map<std::string, std::string>;

    // The key's values, or null when the key is missing or the store unreachable.
    Values* Find(const std::string& key);
    static std::vector<std::string> NamesOf(const Values& values);

    // The calls come from the transports' threads as well as the test's.
    mutable std::mutex m_mutex;
    std::map<std::string, Values> m_keys;
    bool m_bReachable = true;
    bool m_bWritable = true;
};
