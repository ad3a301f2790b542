/*
 * Builds firmware files for the update tests by hand: Pattern makes image bytes, Tagged puts a
 * four-character tag before a body, and DspFile and BothSections join the DSP section, its spare
 * byte and any MCU section in file order.
 */
#include "tests/devicesim/SimFirmwareFile.h"

#include <algorithm>

namespace simfirmware {

SimBytes Pattern(std::size_t n, std::uint8_t seed)
{
    SimBytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = std::uint8_t(i * 13 + seed + i / 251);
    return bytes;
}

SimBytes Tagged(const char* tag, const SimBytes& body)
{
    SimBytes file(4 + body.size());
    std::copy(tag, tag + 4, file.begin());
    std::copy(body.begin(), body.end(), file.begin() + 4);
    return file;
}

SimBytes DspFile(const SimBytes& after)
{
    SimBytes file = Tagged("WDSP", Pattern(DspImageBytes, 1));
    file.push_back(0xEE);
    file.insert(file.end(), after.begin(), after.end());
    return file;
}

SimBytes BothSections(std::size_t mcuBytes)
{
    return DspFile(Tagged("WMCU", Pattern(mcuBytes, 9)));
}

} // namespace simfirmware
