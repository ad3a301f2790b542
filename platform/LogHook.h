#pragma once
// The program's one road to its diagnostic log. The platform layer notes here why a call failed;
// by default the line goes to standard error, and tests install a handler that keeps the lines
// and writes them to the test log.

#include <functional>
#include <string>

// Gets one line of text (UTF-8, no line end).
using LogHandler = std::function<void(const std::string& line)>;

// Installs the handler (an empty one means standard error) and returns the one it replaces.
LogHandler SetLogHandler(LogHandler handler);

// Writes one line through the handler installed.
void LogLine(const std::string& line);
