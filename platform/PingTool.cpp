#include "platform/PingTool.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <chrono>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Reads the child's output until it closes its end (0), the deadline passes (ETIMEDOUT) or the
// caller gives up (ECANCELED), asking the check between short polls.
int ReadOutput(int fd, Clock::time_point deadline, const CancelCheck& cancelled, std::string& output)
{
    char chunk[256];
    for (;;)
    {
        if (const int waited = PollCancellable(fd, POLLIN, deadline, cancelled); waited != 0)
            return waited;
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0)
            return 0;
        if (n < 0)
            return errno;
        output.append(chunk, size_t(std::min<ssize_t>(n, CPingTool::OutputLimit - ssize_t(output.size()))));
    }
}

// Reaps the child if it ends before the deadline; kills and reaps it otherwise.
bool AwaitExit(pid_t pid, Clock::time_point deadline)
{
    constexpr auto ReapStep = std::chrono::milliseconds(5);
    for (;;)
    {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return true;
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(ReapStep);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

} // namespace

CPingTool::CPingTool(std::string program, int waitMs) : m_strProgram(std::move(program)), m_nWaitMs(waitMs)
{
}

BOOL CPingTool::Ping(const std::string& address, const CancelCheck& cancelled, CPlatformError* why) const
{
    in_addr parsed{};
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return FALSE;
    std::string output;
    CPlatformError failure;
    BOOL ran = Run(address, cancelled, output, failure);
    if (why)
        *why = failure;
    return ran && IsAnswer(output);
}

BOOL CPingTool::IsAnswer(const std::string& output)
{
    std::string lower(output);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("ttl=") != std::string::npos;
}

// A tool that cannot be started is a fault of the installation and goes to the log; one that
// runs out of time or is given up is an ordinary "no answer".
BOOL CPingTool::Run(const std::string& address, const CancelCheck& cancelled, std::string& output,
                    CPlatformError& why) const
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
    {
        why = CPlatformError::FromErrno("ping output pipe", errno).Log();
        return FALSE;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    std::string args[] = {m_strProgram, "-n", "-c", "1", "-W", "1", address};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), args[6].data(), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, m_strProgram.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0)
    {
        close(pipeFds[0]);
        why = CPlatformError::FromErrno("start " + m_strProgram, spawned).Log();
        return FALSE;
    }
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_nWaitMs);
    const int ended = ReadOutput(pipeFds[0], deadline, cancelled, output);
    close(pipeFds[0]);
    if (ended != 0)
        why = CPlatformError::FromErrno(m_strProgram + " " + address, ended);
    return AwaitExit(pid, ended == 0 ? deadline : Clock::now()) && ended == 0;
}
