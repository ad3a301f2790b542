#pragma once
// How one unit of the device is known again. The device has no identity of its own: its tag names
// the model and firmware, the same on every unit. What tells units apart is what they hold: the
// names of their six stored presets and their system values. A unit read at a connection is matched
// against the marks a transfer left: the tag, for each stored preset the names it may hold now (the
// one it held, or the one a transfer cut short was writing), and the system values the transfer did
// not write and that were known to stand on the unit. Units that agree on all of it cannot be told
// apart.
//
// Kept in the settings file as words ("tag=<hex> name1=<hex>[,<hex>] ... sys5=<hex>"), read back
// only exactly as Encode writes them.

#include "platform/WinTypes.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class CUnitMarks
{
public:
    static constexpr size_t TagLen = 11;
    static constexpr size_t NameLen = 13;
    static constexpr size_t ValuesLen = 8;
    static constexpr size_t MostNames = 3;
    using Name = std::array<BYTE, NameLen>;
    using Values = std::array<BYTE, ValuesLen>;

    // The unit as the model holds it: after a read of the device, what the device returned.
    static CUnitMarks Read();
    // The system items that mark a unit, with the model's values of one.
    static const std::vector<int>& SystemItems();
    static Values ModelValues(int item);

    // Marks for a transfer: another name preset n (1 to 6) may hold, a system value it must hold,
    // and one it need not.
    void AcceptName(int preset, const Name& name);
    void RequireValues(int item, const Values& values);
    void ForgetValues(int item);
    // The one name preset n holds now, written over whatever it was known to hold.
    void HoldName(int preset, const Name& name);

    // The names and values as read (one name each, every item), read from a packet's payload.
    const Name& NameOf(int preset) const;
    const std::map<int, Values>& SystemValues() const;
    static Name NameFrom(const BYTE* payload);
    static Values ValuesFrom(const BYTE* payload);

    // Whether unit, as just read, is the one these marks were taken of.
    bool Matches(const CUnitMarks& unit) const;

    // The settings file's words, and reading them back from the first words given: the count
    // taken, 0 when they are not exactly Encode's.
    std::string Encode() const;
    static size_t Decode(const std::vector<std::string>& words, CUnitMarks& marks);

private:
    std::array<BYTE, TagLen> m_tag{};
    std::array<std::vector<Name>, 6> m_names;
    std::map<int, Values> m_system;
};
