#include "pages/GlobalsPages.h"

#include "link/ProgramState.h"

int AppMode = 1;
int LinkPickChannel = -1;
int LinkPickGroup = -1;

namespace {

void ResetPageState()
{
    AppMode = 1;
    LinkPickChannel = -1;
    LinkPickGroup = -1;
}

[[maybe_unused]] const bool ResetAdded = (AddStateReset(ResetPageState), true);

} // namespace
