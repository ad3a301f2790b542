#pragma once
// How one unit of the device is known again. The device has no identity of its own: its tag names
// the model and firmware, the same on every unit. What tells units apart is what only this program
// writes to a unit and the unit never changes by itself: the names of its six stored presets and
// its speaker roles. Never a value the unit's own controls change or its item list reports (the
// source, the levels, the master switch): a car's owner turning the volume between a cut and the
// next connection does not make the car a stranger. A unit read at a connection is matched against
// the marks a transfer left: the tag, for each stored preset the names it may hold (the one it held,
// or the one a write on its way was writing), and the roles where no write on its way changes
// them. Units that agree on all of it cannot be told apart.
//
// Kept in its record as words ("tag=<hex> name1=<hex>[,<hex>] ... sys6=<hex>"), read back
// only exactly as Encode writes them, or as the earlier form wrote them, which also named the
// source and the advanced item: in that form alone those words are read, and no longer required.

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
    // The form of the words: today's, or the earlier one.
    enum class Form
    {
        Current,
        Earlier,
    };

    // The unit as the model holds it: after a read of the device, what the device returned.
    static CUnitMarks Read();
    // The system items of the speaker roles, which mark a unit beside its presets' names; and every
    // item whose writes change what marks it (the stored presets' names too).
    static const std::vector<int>& RoleItems();
    static const std::vector<int>& WrittenItems();

    // A write of item (preset n for a name) with its payload: one the unit answered, which it holds
    // now, and one that may or may not have reached it.
    void TakeWrite(int item, int preset, const BYTE* payload);
    void AcceptWrite(int item, int preset, const BYTE* payload);

    // The marks of the same unit at another moment taken in: the names they hold are more the
    // presets may hold, and a role the two do not agree on is not asked.
    void Accept(const CUnitMarks& other);

    // A preset's name as read (one name each).
    const Name& NameOf(int preset) const;

    // Whether unit, as just read, is the one these marks were taken of.
    bool Matches(const CUnitMarks& unit) const;

    // The record's words, and reading them back from the first words given in one form: the
    // count taken, 0 when they are not exactly that form's.
    std::string Encode() const;
    static size_t Decode(const std::vector<std::string>& words, Form form, CUnitMarks& marks);

private:
    // Whether a write of item (preset n) changes what marks a unit.
    static bool WritesName(int item, int preset);
    static bool WritesRoles(int item);
    void AcceptName(int preset, const Name& name);
    // A role item as the model holds it.
    static Values ModelRoles(int item);

    std::array<BYTE, TagLen> m_tag{};
    std::array<std::vector<Name>, 6> m_names;
    std::map<int, Values> m_roles;
};
