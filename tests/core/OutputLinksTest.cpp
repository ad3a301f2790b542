// The links between output channels as the model keeps them: the link slots' first free entry.

#include "model/OutputLinks.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputLinksTest, FirstFreeLinkGroup)
{
    COutputLinks links;
    EXPECT_EQ(links.FirstFreeLinkGroup(), 0);
    links.SetGroupUsed(0, 1);
    links.SetGroupUsed(1, 3);
    links.SetGroupUsed(3, 1);
    EXPECT_EQ(links.FirstFreeLinkGroup(), 2);
    for (int slot = 0; slot < COutputLinks::TableSize; ++slot)
        links.SetGroupUsed(slot, 1);
    links.SetGroupUsed(11, 0);
    EXPECT_EQ(links.FirstFreeLinkGroup(), 11);
    links.SetGroupUsed(11, 2);
    EXPECT_EQ(links.FirstFreeLinkGroup(), 0) << "all in use gives 0";
}

} // namespace
