#pragma once
// Firmware files for the update tests, laid out by hand: "WDSP", the DSP image of 0x3FFFF bytes
// and an unused byte, then "WMCU" and the MCU image (its 4-byte start record, then the records).

#include "tests/devicesim/SimFrame.h"

#include <cstddef>
#include <cstdint>

namespace simfirmware {

constexpr std::size_t DspImageBytes = 0x3FFFF;

// Image bytes that differ from their neighbours, so that a shifted copy shows.
SimBytes Pattern(std::size_t n, std::uint8_t seed);
// The tag's four characters, then the body.
SimBytes Tagged(const char* tag, const SimBytes& body);
// The DSP section (its unused byte set, which the program must pass over), then whatever follows.
SimBytes DspFile(const SimBytes& after = {});
// Both sections, with an MCU image of mcuBytes (its start record included).
SimBytes BothSections(std::size_t mcuBytes);

} // namespace simfirmware
