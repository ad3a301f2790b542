#pragma once
// Many window tests share one process (a shard runs them in turn), so what Qt's test library keeps
// for the whole process is put back after every test: a test starts as if it ran alone, whatever
// ran before it.

#include <gtest/gtest.h>

class CCaseBoundary : public ::testing::EmptyTestEventListener
{
public:
    // Appends one to GoogleTest's listeners, which own it.
    static void Install();

    void OnTestEnd(const ::testing::TestInfo& test) override;
};
