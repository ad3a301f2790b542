#pragma once
// Cases of parameterised tests are shown by their names, in test names and in messages, never as
// raw bytes. A file brings PrintTo into the namespace of its case structs (using casenames::PrintTo)
// and names its instantiations with CaseName.

#include <ostream>
#include <string>

namespace casenames {

template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

struct CaseName
{
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return info.param.name;
    }
};

} // namespace casenames
