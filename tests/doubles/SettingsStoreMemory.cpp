#include "tests/doubles/SettingsStoreMemory.h"

void CSettingsStoreMemory::SetReachable(bool reachable)
{
    std::lock_guard lock(m_mutex);
    m_bReachable = reachable;
}

void CSettingsStoreMemory::SetWritable(bool writable)
{
    std::lock_guard lock(m_mutex);
    m_bWritable = writable;
}

std::vector<std::string> CSettingsStoreMemory::ValueNames(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_keys.find(key);
    return it != m_keys.end() ? NamesOf(it->second) : std::vector<std::string>();
}

std::vector<std::string> CSettingsStoreMemory::NamesOf(const Values& values)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : values)
        names.push_back(name);
    return names;
}

CSettingsStoreMemory::Values* CSettingsStoreMemory::Find(const std::string& key)
{
    auto it = m_keys.find(key);
    return m_bReachable && it != m_keys.end() ? &it->second : nullptr;
}

BOOL CSettingsStoreMemory::OpenKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    return Find(key) != nullptr;
}

BOOL CSettingsStoreMemory::CreateKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    if (!m_bReachable)
        return FALSE;
    m_keys[key];
    return TRUE;
}

BOOL CSettingsStoreMemory::DeleteKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    return m_bReachable && m_keys.erase(key) > 0;
}

BOOL CSettingsStoreMemory::ReadValue(const std::string& key, const std::string& name, std::string& value)
{
    std::lock_guard lock(m_mutex);
    Values* values = Find(key);
    if (!values || !values->count(name))
        return FALSE;
    value = values->at(name);
    return TRUE;
}

BOOL CSettingsStoreMemory::WriteValue(const std::string& key, const std::string& name, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    Values* values = Find(key);
    if (!values)
        return FALSE;
    (*values)[name] = value;
    return m_bWritable;
}

BOOL CSettingsStoreMemory::DeleteValue(const std::string& key, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    Values* values = Find(key);
    return values && values->erase(name) > 0 && m_bWritable;
}

BOOL CSettingsStoreMemory::ValueNames(const std::string& key, std::vector<std::string>& names)
{
    std::lock_guard lock(m_mutex);
    const Values* values = Find(key);
    if (!values)
        return FALSE;
    names = NamesOf(*values);
    return TRUE;
}

BOOL CSettingsStoreMemory::DeleteValues(const std::string& key, const std::vector<std::string>& names)
{
    std::lock_guard lock(m_mutex);
    Values* values = Find(key);
    if (!values)
        return FALSE;
    bool removed = false;
    for (const std::string& name : names)
        removed = values->erase(name) > 0 || removed;
    return !removed || m_bWritable;
}

BOOL CSettingsStoreMemory::UpdateValues(const std::string& key, Update update)
{
    std::lock_guard lock(m_mutex);
    if (!m_bReachable)
        return FALSE;
    Values& values = m_keys[key];
    const Values before = values;
    update(values, m_elsewhere == Elsewhere::Free);
    return values == before || m_bWritable;
}

BOOL CSettingsStoreMemory::AwaitValues(const std::string&, std::function<void()> whenFree)
{
    std::lock_guard lock(m_mutex);
    if (m_elsewhere != Elsewhere::Held)
        return TRUE;
    m_whenFree.push_back(std::move(whenFree));
    return FALSE;
}

void CSettingsStoreMemory::HoldValuesElsewhere()
{
    std::lock_guard lock(m_mutex);
    m_elsewhere = Elsewhere::Held;
}

void CSettingsStoreMemory::RunOutTheWait()
{
    {
        std::lock_guard lock(m_mutex);
        m_elsewhere = Elsewhere::RanOut;
    }
    EndTheWait();
}

void CSettingsStoreMemory::LetGoElsewhere()
{
    {
        std::lock_guard lock(m_mutex);
        m_elsewhere = Elsewhere::Free;
    }
    EndTheWait();
}

void CSettingsStoreMemory::EndTheWait()
{
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(m_mutex);
        calls.swap(m_whenFree);
    }
    for (const std::function<void()>& call : calls)
        call();
}
