#pragma once
// Settings held in memory, for tests: one object shared by several transports stands for the
// store that several copies of the program share. It can be made unreachable, as a registry that
// refuses access would be, or unwritable, as a settings file the program may only read: its
// changes are kept for the calls to read back, and answered as not written.

#include "platform/SettingsStore.h"

#include <functional>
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
    // Another copy holding the values, as the settings folder's lock: taken (updates then decide
    // with the other copies not held off); the wait for it run out; let go. Those waiting are called
    // at the end of the wait.
    void HoldValuesElsewhere();
    void RunOutTheWait();
    void LetGoElsewhere();

    // CSettingsStore
    BOOL OpenKey(const std::string& key) override;
    BOOL CreateKey(const std::string& key) override;
    BOOL DeleteKey(const std::string& key) override;
    BOOL ReadValue(const std::string& key, const std::string& name, std::string& value) override;
    BOOL WriteValue(const std::string& key, const std::string& name, const std::string& value) override;
    BOOL DeleteValue(const std::string& key, const std::string& name) override;
    BOOL ValueNames(const std::string& key, std::vector<std::string>& names) override;
    BOOL DeleteValues(const std::string& key, const std::vector<std::string>& names) override;
    BOOL UpdateValues(const std::string& key, Update update) override;
    BOOL AwaitValues(const std::string& key, std::function<void()> whenFree) override;

private:
    // The key's values, or null when the key is missing or the store unreachable.
    Values* Find(const std::string& key);
    static std::vector<std::string> NamesOf(const Values& values);
    // Calls those waiting for another copy's hold.
    void EndTheWait();

    mutable std::mutex m_mutex;
    // Another copy's hold: none, held, or held past the wait; and who waits for its end.
    enum class Elsewhere
    {
        Free,
        Held,
        RanOut,
    };
    Elsewhere m_elsewhere = Elsewhere::Free;
    std::vector<std::function<void()>> m_whenFree;
    std::map<std::string, CSettingsStore::Values> m_keys;
    bool m_bReachable = true;
    bool m_bWritable = true;
};
