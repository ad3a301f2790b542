#pragma once
// Addresses for tests of the subnet test: one that no adapter of the machine running the tests
// covers, whatever networks that machine is on. Nothing is ever sent to it.

#include <string>

// A documentation-range IPv4 address outside every local adapter's subnet.
std::string UncoveredTestAddress();
