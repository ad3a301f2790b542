/*
 * Holds the pages' program state and a reset restoring the same starting values.
 */
#include "pages/GlobalsPages.h"

#include "link/ProgramState.h"

int AppMode = 1;
int LinkPickChannel = -1;
int LinkPickGroup = -1;
int DelayUnit = 1;
CSourcePeer* InputPagePtr = nullptr;
CSourcePeer* LevelDelayDlgPtr = nullptr;

namespace {

void ResetPageState()
{
    AppMode = 1;
    LinkPickChannel = -1;
    LinkPickGroup = -1;
    DelayUnit = 1;
    InputPagePtr = nullptr;
    LevelDelayDlgPtr = nullptr;
}

// The initialiser runs the registration once, as a side effect.
[[maybe_unused]] const bool ResetAdded = (AddStateReset(ResetPageState), true);

} // namespace
