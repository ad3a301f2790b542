/*
 * Waits on one descriptor in short polls, asking the cancel check between them until the deadline
 * passes.
 */
#include "platform/CancelCheck.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

int MsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return int(std::max<long long>(left, 0));
}

int PollCancellable(int fd, short events, std::chrono::steady_clock::time_point deadline,
                    const CancelCheck& cancelled)
{
    for (;;)
    {
        if (cancelled && cancelled())
            return ECANCELED;
        const int left = MsLeft(deadline);
        if (left == 0)
            return ETIMEDOUT;
        pollfd pending{fd, events, 0};
        // With a check, each poll lasts at most 10 ms so the check is asked again; without one, a
        // single poll covers the whole time left.
        const int ready = poll(&pending, 1, cancelled ? std::min(left, CancelPollMs) : left);
        // An interrupted or empty poll loops again, and the time left is worked out anew.
        if (ready < 0 && errno != EINTR)
            return errno;
        if (ready > 0)
            return 0;
    }
}
