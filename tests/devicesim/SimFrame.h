#pragma once
// One frame of the device protocol, as the simulated device reads and writes it:
//   72 72 72 EE, command, address, preset, type, channel or item, parameter, link flag, reserved,
//   payload length (16-bit little-endian), payload, check (XOR of command .. last payload byte),
//   AA.

#include <chrono>
#include <cstdint>
#include <vector>

using SimBytes = std::vector<std::uint8_t>;

// Wire values the simulated device knows.
constexpr std::uint8_t SIM_SYNC = 0x72;
constexpr std::uint8_t SIM_START = 0xEE;
constexpr std::uint8_t SIM_END = 0xAA;
constexpr std::uint8_t SIM_WRITE = 0xA1;
constexpr std::uint8_t SIM_READ = 0xA2;
constexpr std::uint8_t SIM_ACK = 0x51;
constexpr std::uint8_t SIM_NAK = 0x52;
constexpr std::uint8_t SIM_DATA = 0x53;
constexpr int SIM_HEADER_BYTES = 14;
constexpr int SIM_FRAME_OVERHEAD = 16;

struct CSimFrame
{
    std::uint8_t m_byCmd = 0;
    std::uint8_t m_byAddress = 1;
    std::uint8_t m_byPreset = 0;
    std::uint8_t m_byType = 0;
    std::uint8_t m_byItem = 0;
    std::uint8_t m_byParam = 0;
    std::uint8_t m_byLink = 0;
    std::uint8_t m_byReserved = 0;
    SimBytes m_payload;
    // As received: every byte from the first 0x72 to the end byte, and whether the check and end
    // bytes were right.
    SimBytes m_raw;
    bool m_bIntact = true;
    // When the device took the frame in (set by CSimDevice), for the benchmarks' timings, and
    // whether it left the frame unanswered.
    std::chrono::steady_clock::time_point m_tReceived;
    bool m_bLeftUnanswered = false;

    // The frame's bytes with length, check and end byte computed.
    SimBytes Encode() const;
    // The check byte of encoded bytes: XOR of offsets 4 .. len-3.
    static std::uint8_t CheckOf(const SimBytes& bytes);
};
