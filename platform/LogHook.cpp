/*
 * Routes each log line to one replaceable handler, falling back to standard error when none is
 * set.
 */
#include "platform/LogHook.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex HandlerLock;
LogHandler Handler;

void WriteToStandardError(const std::string& line)
{
    std::fprintf(stderr, "[vyj-w58t] %s\n", line.c_str());
}

} // namespace

LogHandler SetLogHandler(LogHandler handler)
{
    std::lock_guard<std::mutex> guard(HandlerLock);
    return std::exchange(Handler, std::move(handler));
}

void LogLine(const std::string& line)
{
    LogHandler handler;
    {
        std::lock_guard<std::mutex> guard(HandlerLock);
        // Copied under the lock and called outside it, so a slow handler never holds up
        // SetLogHandler.
        handler = Handler;
    }
    if (handler)
        handler(line);
    else
        WriteToStandardError(line);
}
