#pragma once
// The size of one HID report as it crosses to and from the device: byte 0 the report number
// (always 0), bytes 1..64 data.

constexpr int HidReportBytes = 65;
constexpr int HidReportDataBytes = 64;
