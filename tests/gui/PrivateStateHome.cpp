#include "tests/gui/PrivateStateHome.h"

#include <QtGlobal>

namespace {

constexpr char StateHomeVariable[] = "XDG_STATE_HOME";
// Where the state home points when no temporary folder could be made: below a file, so that no
// folder can be made there and nothing is written anywhere. An empty or relative value would send
// the program to the user's own state folder.
constexpr char NowhereHome[] = "/dev/null";

} // namespace

CPrivateStateHome::CPrivateStateHome() : m_oldValue(qgetenv(StateHomeVariable))
{
    qputenv(StateHomeVariable, m_home.isValid() ? m_home.path().toUtf8() : QByteArray(NowhereHome));
}

CPrivateStateHome::~CPrivateStateHome()
{
    if (m_oldValue.isNull())
        qunsetenv(StateHomeVariable);
    else
        qputenv(StateHomeVariable, m_oldValue);
}

QString CPrivateStateHome::Path() const
{
    return m_home.isValid() ? m_home.path() : QString::fromLatin1(NowhereHome);
}

std::string CPrivateStateHome::RecordFolder() const
{
    return Path().toStdString() + "/VYJ-W58T";
}
