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

#include <functional>
#include <map>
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

    // A change of a key's values decided on what they are: update is given the key's values (each
    // name with its text, a value that is not a text as an empty one) and whether the other copies'
    // changes are held off, and changes them. It is made at once over what this copy holds, with the
    // others not held off, and made again over what the file holds when it is written, held off
    // where they can be: a change that waited for another copy's hold is decided again over what
    // that copy wrote. update may run on another thread, and must give the same values made again
    // over its own outcome. The key is made when missing. Answers as WriteValue, TRUE also while the
    // change waits to be written; an update that changes nothing writes nothing.
    using Values = std::map<std::string, std::string>;
    using Update = std::function<void(Values& values, bool othersHeldOff)>;
    virtual BOOL UpdateValues(const std::string& key, Update update) = 0;
    // For a caller that must not send what depends on the key's values before they are written:
    // TRUE when an update would be written now with the other copies held off and nothing of this
    // copy's waits to be written; else FALSE, and whenFree is called once, on another thread, when
    // the other copy lets the values go, or the bounded wait for it has run out, and what waited has
    // been written.
    virtual BOOL AwaitValues(const std::string& key, std::function<void()> whenFree) = 0;
};
