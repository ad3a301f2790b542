// The simulated device as a program of its own, for tests of the built program: it serves the
// device on 127.0.0.1 (an ephemeral port), prints "listening on 127.0.0.1:<port>" once it listens,
// and appends one line per frame it received to the record file given as its first argument:
//   <command> <preset> <type> <item> <parameter> <payload length>
// in hexadecimal command and decimal fields. SIGTERM or SIGINT ends it.
//
// With --factory-data after the record file, the device starts with the program's own start-up
// values instead of the test pattern, so a person trying the program sees a plausible device
// rather than a stream of out-of-range questions. With --locked besides, its live output data carry
// the data lock with the password "123456", so the program covers its output page. With
// --slow-update the device takes its time over a firmware update, as a real one does: 3 s for the
// erase and 2 ms for each record's write, so that the update's progress can be watched. With
// --drop-in-erase or --drop-in-programming the device's network end goes away during the update,
// at the erase request (the connection closed) or at the 200th DSP record (the connection reset):
// it answers nothing more and its port refuses connects, as when the processor behind the Wi-Fi
// module restarts. With --refuse-writes the device refuses every write frame and answers the
// reads, as a device whose settings cannot be changed; with --silent-writes it leaves every write
// frame unanswered and answers the reads. With --ignore-item ITEM it never answers a read of the
// system item ITEM (8, the mode, as an older firmware that does not know it); with --lose-every N
// it leaves every Nth frame unanswered, and with --spoil-every N it answers every Nth reply with a
// bad check byte, as a device on a poor link; with --lose-random N it leaves each frame unanswered
// with a chance of one in N, as a device on a fair link, the same frames again with the same
// --seed S (1 unless given).
// A factory reset restarts the device: it hangs up on the program (coming back with the start-up
// values again under --factory-data). SIGUSR1 restarts it with every output's gain 6 dB lower, as
// a device changed while the program was away from it. SIGUSR2 makes it hang up on the program at
// the ninth write from then on, leaving that write unanswered, as a device whose network end
// restarts in the middle of a store.
// --help prints the usage on standard output; an option it does not know, or none of its own
// arguments, prints it on standard error and ends with 2. Either way no record file is made.

#include "tests/devicesim/SimDevice.h"
#include "tests/devicesim/SimTcpServer.h"

#include "model/DataDefine.h"
#include "model/DefaultData.h"
#include "protocol/FrameFormat.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace {

volatile std::sig_atomic_t Ending = 0;
volatile std::sig_atomic_t RestartAsked = 0;
volatile std::sig_atomic_t HangUpAsked = 0;

// The write a hang-up asked for by signal falls on: a block in the middle of a store.
constexpr int HangUpWrite = 9;

void OnEndSignal(int)
{
    Ending = 1;
}

void OnRestartSignal(int)
{
    RestartAsked = 1;
}

void OnHangUpSignal(int)
{
    HangUpAsked = 1;
}

// Gains are kept in tenths of a dB above -60 dB.
constexpr int GainDrop = 60;

// The live set with every output's gain lowered, down to -60 dB at most.
SimBytes LoweredGains(const SimBytes& image)
{
    SimBytes lowered = image;
    for (int ch = 0; ch < CSimDevice::OutputChannels; ++ch) {
        const std::size_t at = std::size_t(OutBlockOffset(ch) + OutChannelBlock::GAIN);
        const int gain = std::max((lowered[at] | lowered[at + 1] << 8) - GainDrop, 0);
        lowered[at] = std::uint8_t(gain & 0xFF);
        lowered[at + 1] = std::uint8_t(gain >> 8);
    }
    return lowered;
}

// Appends the frames received since the last call.
void WriteNewFrames(const CSimDevice& device, std::FILE* record, std::size_t& written)
{
    const std::vector<CSimFrame> frames = device.Frames();
    for (; written < frames.size(); ++written) {
        const CSimFrame& f = frames[written];
        std::fprintf(record, "%02x %d %d %d %d %zu\n", f.m_byCmd, f.m_byPreset, f.m_byType, f.m_byItem,
                     f.m_byParam, f.m_payload.size());
    }
    std::fflush(record);
}

// The start-up values of the program in every preset and in the device-wide items.
void LoadFactoryData(CSimDevice& device)
{
    InitDefaultData();
    for (int preset = 0; preset <= MACHINE_PRESET_COUNT; ++preset)
    {
        SimBytes image(ParamImage, ParamImage + PARAM_IMAGE_SIZE);
        const std::string name = preset == 0 ? "SIM LIVE" : "SIM PRESET " + std::to_string(preset);
        std::fill_n(image.begin(), 16, 0);
        std::copy(name.begin(), name.end(), image.begin());
        device.SetImage(preset, image);
    }
    device.SetItem(SYS_SOURCE, SimBytes(pc_source_set, pc_source_set + sizeof pc_source_set));
    device.SetItem(SYS_SPEAKER_ROLES_1, SimBytes(system_spk_type, system_spk_type + 8));
    device.SetItem(SYS_SPEAKER_ROLES_2, SimBytes(system_spk_type + 8, system_spk_type + 16));
    device.SetItem(SYS_MODE, SimBytes(ModeBytes, ModeBytes + sizeof ModeBytes));
}

// The lock marker in every live output block and the password in the first.
void LockLiveData(CSimDevice& device)
{
    constexpr char Password[] = "123456";
    SimBytes image = device.Image(0);
    for (int ch = 0; ch < CSimDevice::OutputChannels; ++ch)
        image[std::size_t(OutBlockOffset(ch) + OutChannelBlock::LOCK_MARKER)] = OutChannelBlock::LOCK_MARKER_SET;
    std::copy(Password, Password + OutChannelBlock::PASSWORD_LEN, image.begin() + OutBlockOffset(0) + OutChannelBlock::PASSWORD);
    device.SetImage(0, image);
}

// The options, those followed by a number apart.
constexpr std::array<std::string_view, 7> Switches{"--factory-data", "--locked", "--slow-update", "--drop-in-erase",
                                                   "--drop-in-programming", "--refuse-writes", "--silent-writes"};
constexpr std::array<std::string_view, 5> NumberOptions{"--ignore-item", "--lose-every", "--spoil-every",
                                                        "--lose-random", "--seed"};

void PrintUsage(std::FILE* to, const char* program)
{
    std::fprintf(to,
                 "usage: %s <record file> [--factory-data] [--locked] [--slow-update] "
                 "[--drop-in-erase | --drop-in-programming] [--refuse-writes] [--silent-writes] "
                 "[--ignore-item ITEM] [--lose-every N] [--spoil-every N] [--lose-random N [--seed S]]\n"
                 "Serves the simulated device on 127.0.0.1, on a port the system gives, which it prints once it\n"
                 "listens; appends a line for each frame it receives to the record file. SIGTERM or SIGINT ends it.\n",
                 program);
}

template <std::size_t N>
bool IsOneOf(const std::array<std::string_view, N>& options, std::string_view argument)
{
    return std::find(options.begin(), options.end(), argument) != options.end();
}

enum class Arguments { Serve, Help, Wrong };

// The record file comes first; after it only the options, each number option with its number.
Arguments CheckArguments(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help")
            return Arguments::Help;
    if (argc < 2 || argv[1][0] == '-')
        return Arguments::Wrong;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (IsOneOf(NumberOptions, argument)) {
            if (++i == argc)
                return Arguments::Wrong;
        } else if (argument.starts_with('-') && !IsOneOf(Switches, argument)) {
            return Arguments::Wrong;
        }
    }
    return Arguments::Serve;
}

bool HasOption(int argc, char** argv, const std::string& option)
{
    for (int i = 2; i < argc; ++i)
        if (option == argv[i])
            return true;
    return false;
}

// The number after an option; 0 without the option, and for a number that is not one.
int OptionNumber(int argc, char** argv, const std::string& option)
{
    for (int i = 2; i + 1 < argc; ++i)
        if (option == argv[i])
            return std::atoi(argv[i + 1]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    constexpr int RecordPeriodMs = 10;
    switch (CheckArguments(argc, argv)) {
    case Arguments::Help:
        PrintUsage(stdout, argv[0]);
        return 0;
    case Arguments::Wrong:
        PrintUsage(stderr, argv[0]);
        return 2;
    case Arguments::Serve:
        break;
    }
    std::FILE* record = std::fopen(argv[1], "w");
    if (!record)
        return 1;
    std::signal(SIGTERM, OnEndSignal);
    std::signal(SIGINT, OnEndSignal);
    std::signal(SIGUSR1, OnRestartSignal);
    std::signal(SIGUSR2, OnHangUpSignal);
    std::signal(SIGPIPE, SIG_IGN);

    constexpr int SlowEraseMs = 3000;
    constexpr int SlowWriteMs = 2;
    constexpr int DropAtRecord = 200;
    CSimDevice device;
    if (HasOption(argc, argv, "--factory-data"))
        LoadFactoryData(device);
    if (HasOption(argc, argv, "--locked"))
        LockLiveData(device);
    if (HasOption(argc, argv, "--slow-update"))
        device.SetUpdateWaits(SlowEraseMs, SlowWriteMs);
    if (HasOption(argc, argv, "--drop-in-erase"))
        device.DropNetworkAtStep(CSimDevice::StepErase);
    if (HasOption(argc, argv, "--drop-in-programming"))
        device.DropNetworkAtStep(CSimDevice::StepDspData, DropAtRecord, CSimDevice::NetworkDrop::Reset);
    if (HasOption(argc, argv, "--refuse-writes"))
        device.RefuseWrites(CSimDevice::Always);
    if (HasOption(argc, argv, "--silent-writes"))
        device.SilenceWrites(CSimDevice::Always);
    if (HasOption(argc, argv, "--ignore-item"))
        device.IgnoreRead(CSimDevice::TypeSystem, OptionNumber(argc, argv, "--ignore-item"));
    device.LoseEvery(OptionNumber(argc, argv, "--lose-every"));
    device.SpoilEvery(OptionNumber(argc, argv, "--spoil-every"));
    const int seed = HasOption(argc, argv, "--seed") ? OptionNumber(argc, argv, "--seed") : 1;
    device.LoseAtRandom(OptionNumber(argc, argv, "--lose-random"), unsigned(seed));
    CSimTcpServer server(device);
    const bool factoryData = HasOption(argc, argv, "--factory-data");
    device.SetRestartHandler([&](CSimDevice::Restart restart) {
        if (restart == CSimDevice::Restart::AfterFactoryReset && factoryData)
            LoadFactoryData(device);
        if (restart == CSimDevice::Restart::AfterFactoryReset || restart == CSimDevice::Restart::WithOtherSet)
            server.DropClient();
    });
    if (!server.Start())
        return 1;
    std::printf("listening on 127.0.0.1:%d\n", server.Port());
    std::fflush(stdout);

    std::size_t written = 0;
    while (!Ending) {
        if (RestartAsked) {
            device.RestartWith(LoweredGains(device.Image(0)));
            RestartAsked = 0;
        }
        if (HangUpAsked) {
            device.HangUpAtWrite(HangUpWrite);
            HangUpAsked = 0;
        }
        WriteNewFrames(device, record, written);
        std::this_thread::sleep_for(std::chrono::milliseconds(RecordPeriodMs));
    }
    server.Stop();
    WriteNewFrames(device, record, written);
    std::fclose(record);
    return 0;
}
