#pragma once
// The frame both sides exchange: its layout, the commands, the units a frame addresses and the
// system items. The same layout carries requests and replies.

#include "platform/WinTypes.h"

// The frame: sync, start, header fields, payload, check, end. The same in both directions.
constexpr BYTE FRAME_SYNC = 0x72;
constexpr BYTE FRAME_START = 0xEE;
constexpr BYTE FRAME_END = 0xAA;
constexpr int FRAME_COMMAND = 4;
constexpr int FRAME_ADDRESS = 5;
constexpr int FRAME_PRESET = 6;
constexpr int FRAME_TYPE = 7;
constexpr int FRAME_ITEM = 8;      // channel for types 1-4, system item for type 9
constexpr int FRAME_PARAM = 9;
constexpr int FRAME_LINK = 10;
constexpr int FRAME_LENGTH = 12;   // 16-bit payload length
constexpr int FRAME_HEADER_LEN = 14;
constexpr int FRAME_OVERHEAD = 16; // header, check and end
constexpr int MAX_PAYLOAD_LEN = 300;
constexpr BYTE DEVICE_ADDRESS = 1;

// Commands: from the program, and from the device.
constexpr BYTE CMD_WRITE = 0xA1;
constexpr BYTE CMD_READ = 0xA2;
constexpr BYTE CMD_ACK = 0x51;
constexpr BYTE CMD_NAK = 0x52;
constexpr BYTE CMD_DATA = 0x53;

// Units a frame addresses.
constexpr int TYPE_MIC = 1;
constexpr int TYPE_EFFECT = 2;
constexpr int TYPE_MUSIC = 3;
constexpr int TYPE_OUTPUT = 4;
constexpr int TYPE_ITEM_POLL = 7;  // asks MakeParamPacket for the item-list poll
constexpr int TYPE_SYSTEM = 9;
constexpr BYTE PARAM_WHOLE_BLOCK = 0x77;

// System items.
constexpr int SYS_NAME = 0;
constexpr int SYS_SOURCE = 2;
constexpr int SYS_ITEM_LIST = 3;
constexpr int SYS_DEVICE_TAG = 4;
constexpr int SYS_ADVANCED = 5;
constexpr int SYS_SPEAKER_ROLES_1 = 6;
constexpr int SYS_SPEAKER_ROLES_2 = 7;
constexpr int SYS_MODE = 8;
constexpr int SYS_CUR_PRESET = 52;
constexpr int SYS_EXT_BLOCK = 64;
constexpr int SYS_WIFI_RESET = 65;
constexpr int SYS_FACTORY_RESET = 96;
constexpr int SYS_PRESET_WRITE = 97;
constexpr int SYS_LOADED_PRESET = 98;
constexpr int SYS_HANDSHAKE = 204;
