#pragma once
// A list of the link-group feature that takes no mouse input: a press, a double click or a move
// over its rows neither selects nor activates anything, nor tells the parent. The link-group
// editor uses plain lists; this one is kept with its three colours, which nothing reads yet.

#include "platform/ui/ListCtrl.h"

#include <cstdint>

class CJodeListCtrl : public CListCtrl
{
public:
    // The colours, as alpha, red, green, blue; all opaque black.
    static constexpr std::uint32_t OpaqueBlack = 0xFF000000;
    std::uint32_t m_argbBack = OpaqueBlack;
    std::uint32_t m_argbText = OpaqueBlack;
    std::uint32_t m_argbLine = OpaqueBlack;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};
