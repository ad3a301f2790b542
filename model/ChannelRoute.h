#pragma once
// What the three routes share: an owned, indexed array of channel objects of one kind, each
// loaded from its block and cleared of its pending flags as a whole. A route adds only how it
// creates its channels.

#include "platform/WinTypes.h"

#include <memory>
#include <utility>
#include <vector>

template <typename Channel>
class CChannelRoute
{
public:
    CChannelRoute() = default;
    CChannelRoute(const CChannelRoute&) = delete;
    CChannelRoute& operator=(const CChannelRoute&) = delete;

    // Channel i, null outside the route.
    int GetSize() const { return static_cast<int>(m_channels.size()); }
    Channel* GetAt(int i) const { return i >= 0 && i < GetSize() ? m_channels[i].get() : nullptr; }

    // Channel i from its block of an image.
    void LoadChannel(const BYTE* block, int i)
    {
        if (Channel* channel = GetAt(i))
            channel->LoadFromBlock(block);
    }

    // Calls fn with every channel in index order.
    template <typename Fn>
    void ForEach(Fn fn) const
    {
        for (const auto& channel : m_channels)
            fn(*channel);
    }

    // Every channel's pending flags.
    void SetAllPending(int value)
    {
        ForEach([value](Channel& channel) { channel.SetAllPending(value); });
    }

protected:
    ~CChannelRoute() = default;

    // Appends a channel the route has set up; the route owns it from now on.
    void Add(std::unique_ptr<Channel> channel) { m_channels.push_back(std::move(channel)); }

private:
    std::vector<std::unique_ptr<Channel>> m_channels;
};
