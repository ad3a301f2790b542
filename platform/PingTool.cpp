#include "platform/PingTool.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::max<long long>(left, 0));
}

// Reads the child's output until it closes its end or the deadline passes; TRUE on end of output.
bool ReadOutput(int fd, Clock::time_point deadline, std::string& output)
{
    char chunk[256];
    for (;;)
    {
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, MsLeft(deadline)) <= 0)
            return false;
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0)
            return true;
        if (n < 0)
            return false;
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

BOOL CPingTool::Ping(const std::string& address) const
{
    in_addr parsed{};
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return FALSE;
    std::string output;
    return Run(address, output) && IsAnswer(output);
}

BOOL CPingTool::IsAnswer(const std::string& output)
{
    std::string lower(output);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("ttl=") != std::string::npos;
}

BOOL CPingTool::Run(const std::string& address, std::string& output) const
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return FALSE;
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
        return FALSE;
    }
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_nWaitMs);
    bool complete = ReadOutput(pipeFds[0], deadline, output);
    close(pipeFds[0]);
    return AwaitExit(pid, complete ? deadline : Clock::now()) && complete;
}
