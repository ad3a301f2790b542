/*
 * Tests the send path in two layers: CSendData cuts one frame into fixed-size reports and tracks a
 * send position and last-of flags, and CKTVCommand keeps those packets in a queue whose head the
 * sender drains report by report. Packets built by MakePacket carry a byte pattern, so every
 * report byte can be traced back to its frame index. The queue hands out shared references from
 * GetHead, and the tests rely on that: a packet the sender still holds stays whole when RemoveHead
 * or ClearQueue drops it from the queue. The last two tests run producers, a clearer and a meddler
 * against one consumer thread.
 */
#include "link/KTVCommand.h"
#include "protocol/SendData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A packet whose frame byte i is (seed + i) & 0xFF, so every byte says where it came from.
std::unique_ptr<CSendData> MakePacket(int len, int seed = 1)
{
    auto packet = std::make_unique<CSendData>();
    BYTE* buf = packet->AllocFrame(len);
    for (int i = 0; i < len; ++i)
        buf[i] = static_cast<BYTE>(seed + i);
    return packet;
}

// Every report TakeNextChunk produces for a packet, until it says the frame is all taken.
std::vector<std::vector<BYTE>> TakeAllReports(CSendData& packet)
{
    std::vector<std::vector<BYTE>> reports;
    BYTE report[HidReportBytes];
    std::memset(report, 0xCC, sizeof report); // stale bytes of an earlier report
    // Each report is copied whole, so a padding byte left at the 0xCC fill would fail the zero
    // checks below.
    while (packet.TakeNextChunk(report))
        reports.emplace_back(report, report + HidReportBytes);
    return reports;
}

TEST(SendQueueTest, FrameIsCutIntoZeroPaddedReports)
{
    // Frame lengths of a status read, a name write, a preset-number write, the extended block
    // and the two whole-block writes, plus the boundaries around one report.
    struct Case { int len; int reports; };
    // A 65-byte frame is one byte past a full report, so it needs two; 304 and 312 need five
    // because four reports carry only 256 bytes.
    const Case cases[] = {{17, 1}, {24, 1}, {32, 1}, {63, 1}, {64, 1}, {65, 2},
                          {114, 2}, {128, 2}, {304, 5}, {312, 5}};
    for (const Case& c : cases) {
        auto packet = MakePacket(c.len, 7);
        const auto reports = TakeAllReports(*packet);
        ASSERT_EQ(static_cast<int>(reports.size()), c.reports) << c.len;
        for (int r = 0; r < c.reports; ++r) {
            // Byte 0 of every report is zero, and frame data starts at byte 1.
            EXPECT_EQ(reports[r][0], 0) << c.len << " report " << r;
            for (int pos = 1; pos <= HidReportDataBytes; ++pos) {
                // Report r, position pos carries frame byte r * HidReportDataBytes + pos - 1, so
                // position 1 of report 1 is frame byte 64.
                const int frameIndex = r * HidReportDataBytes + pos - 1;
                // Past the frame's end, the padding must overwrite the stale fill with zeros.
                const BYTE expected = frameIndex < c.len ? static_cast<BYTE>(7 + frameIndex) : 0;
                ASSERT_EQ(reports[r][pos], expected) << c.len << " report " << r << " pos " << pos;
            }
        }
        // After the last report, the send position rests at the frame length.
        EXPECT_EQ(packet->GetSendPos(), c.len);
    }
}

TEST(SendQueueTest, FifthReportOfAnOutputBlockCarriesItsLast56Bytes)
{
    auto packet = MakePacket(312);
    const auto reports = TakeAllReports(*packet);
    ASSERT_EQ(reports.size(), 5u);
    // Offset 256 is the four full reports before this one, so the last 56 bytes fill positions 1
    // to 56 and everything from 57 on is padding.
    EXPECT_EQ(0, std::memcmp(&reports[4][1], packet->GetBuf() + 256, 56));
    for (int pos = 57; pos < HidReportBytes; ++pos)
        EXPECT_EQ(reports[4][pos], 0) << pos;
}

TEST(SendQueueTest, EmptyOrFinishedPacketGivesNoReport)
{
    CSendData empty;
    BYTE report[HidReportBytes] = {};
    // A packet that never had a frame allocated has nothing to send.
    EXPECT_FALSE(empty.TakeNextChunk(report));

    auto packet = MakePacket(24);
    EXPECT_TRUE(packet->TakeNextChunk(report));
    // The 24-byte frame fit in one report, so the next call must return false without writing.
    report[5] = 0xEE;
    EXPECT_FALSE(packet->TakeNextChunk(report));
    EXPECT_EQ(report[5], 0xEE); // a finished packet leaves the report alone
}

TEST(SendQueueTest, SendPositionStaysInsideTheFrame)
{
    auto packet = MakePacket(100);
    // SetSendPos clamps into 0 through the frame length, and at the length no report is left.
    packet->SetSendPos(-5);
    EXPECT_EQ(packet->GetSendPos(), 0);
    packet->SetSendPos(500);
    EXPECT_EQ(packet->GetSendPos(), 100);
    BYTE report[HidReportBytes];
    EXPECT_FALSE(packet->TakeNextChunk(report));
    // From 90, ten bytes remain: positions 1 to 10 get frame bytes 90 to 99 (value 91 first, with
    // seed 1), and position 11 is padding.
    packet->SetSendPos(90);
    EXPECT_TRUE(packet->TakeNextChunk(report));
    EXPECT_EQ(report[1], static_cast<BYTE>(1 + 90));
    EXPECT_EQ(report[11], 0);
}

TEST(SendQueueTest, LastOfFlagsCountWhileLinkedOrOnceTheFrameIsSent)
{
    struct Case { int interfaceType; int sendPos; int expected; };
    // With interface type 0, a flag counts only once the send position reaches the 24-byte length;
    // types 1 and 2 count it at any position.
    const Case cases[] = {{0, 0, 0}, {0, 10, 0}, {0, 24, 1}, {1, 0, 1}, {2, 10, 1}};
    for (const Case& c : cases) {
        auto packet = MakePacket(24);
        packet->SetLastOfRead(1);
        packet->SetLastOfWrite(1);
        packet->SetSendPos(c.sendPos);
        EXPECT_EQ(packet->LastOfReadReached(c.interfaceType), c.expected) << c.interfaceType << "/" << c.sendPos;
        EXPECT_EQ(packet->LastOfWriteReached(c.interfaceType), c.expected) << c.interfaceType << "/" << c.sendPos;
        // Asking whether the flag was reached leaves the stored flag unchanged.
        EXPECT_EQ(packet->GetLastOfRead(), 1);
    }
    auto plain = MakePacket(24);
    // Without the flags set, nothing counts, even on a type that ignores the position.
    EXPECT_EQ(plain->LastOfReadReached(1), 0);
    EXPECT_EQ(plain->LastOfWriteReached(1), 0);
}

TEST(SendQueueTest, QueueIsFirstInFirstOut)
{
    CKTVCommand engine;
    EXPECT_EQ(engine.GetHead(), nullptr);
    EXPECT_EQ(engine.GetCount(), 0);
    for (int seed : {10, 20, 30})
        EXPECT_TRUE(engine.AddPacket(MakePacket(24, seed)));
    EXPECT_EQ(engine.GetCount(), 3);
    for (int seed : {10, 20, 30}) {
        auto head = engine.GetHead();
        ASSERT_NE(head, nullptr);
        // The first frame byte is the seed, so the heads must come out in the order they were
        // added.
        EXPECT_EQ(head->GetBuf()[0], seed);
        engine.RemoveHead();
    }
    EXPECT_EQ(engine.GetHead(), nullptr);
    engine.RemoveHead(); // on an empty queue: nothing happens
    EXPECT_EQ(engine.GetCount(), 0);
}

TEST(SendQueueTest, RefusedBuildIsNotQueued)
{
    CKTVCommand engine;
    // A null packet is refused and leaves the queue untouched.
    EXPECT_FALSE(engine.AddPacket(nullptr));
    EXPECT_EQ(engine.GetCount(), 0);
    EXPECT_EQ(engine.GetHead(), nullptr);
}

TEST(SendQueueTest, RefusedHeadGoesOutAgainFromItsFirstByte)
{
    CKTVCommand engine;
    engine.AddPacket(MakePacket(312, 3));
    engine.AddPacket(MakePacket(24, 9));
    auto head = engine.GetHead();
    BYTE report[HidReportBytes];
    ASSERT_TRUE(head->TakeNextChunk(report));
    // The head is now two reports into its 312-byte frame.
    ASSERT_TRUE(head->TakeNextChunk(report));

    engine.RewindHead();
    // Rewinding and marking change only the head's state; the count and the head itself stay the
    // same.
    engine.MarkHeadResend();
    EXPECT_EQ(head->GetSendPos(), 0);
    EXPECT_EQ(head->GetResend(), 1);
    EXPECT_EQ(engine.GetCount(), 2);
    EXPECT_EQ(engine.GetHead(), head);
    ASSERT_TRUE(head->TakeNextChunk(report));
    // Frame byte 0 with seed 3 shows the resend starts at the beginning.
    EXPECT_EQ(report[1], 3);

    engine.RemoveHead();
    // The resend mark belongs to the old head only; the next packet starts unmarked.
    EXPECT_EQ(engine.GetHead()->GetResend(), 0);
}

TEST(SendQueueTest, HeadOperationsOnAnEmptyQueueDoNothing)
{
    CKTVCommand engine;
    engine.RewindHead();
    engine.MarkHeadResend();
    engine.ClearQueue();
    EXPECT_EQ(engine.GetHead(), nullptr);
    EXPECT_EQ(engine.GetCount(), 0);
}

TEST(SendQueueTest, ClearFreesPacketsButNotAHeadStillBeingSent)
{
    CKTVCommand engine;
    for (int i = 0; i < 4; ++i)
        engine.AddPacket(MakePacket(24, i));
    // The weak reference shows whether the queue alone was holding the second packet.
    std::weak_ptr<CSendData> second;
    {
        auto head = engine.GetHead();
        // The head leaves the queue, but the local reference keeps it alive, as a sender's would.
        engine.RemoveHead();
        second = engine.GetHead();
        engine.AddPacket(MakePacket(24, 99));
        engine.ClearQueue();
        EXPECT_EQ(engine.GetCount(), 0);
        EXPECT_EQ(engine.GetHead(), nullptr);
        // Only the queue held the second packet, so clearing frees it.
        EXPECT_TRUE(second.expired());
        // The sender's own reference keeps its packet whole.
        EXPECT_EQ(head->GetBuf()[0], 0);
        EXPECT_EQ(head->GetLen(), 24);
    }
    // The queue takes new packets normally after a clear.
    engine.AddPacket(MakePacket(24, 5));
    EXPECT_EQ(engine.GetHead()->GetBuf()[0], 5);
}

// The UI thread and the worker add packets at once while the worker takes the head apart; each
// producer's packets must arrive once each and in order.
TEST(SendQueueTest, QueueConcurrentProducersAndOneConsumerKeepEveryPacketInOrder)
{
    // Four producers of 3000 each give 12000 packets for the consumer to account for.
    constexpr int PRODUCERS = 4;
    constexpr int PER_PRODUCER = 3000;
    CKTVCommand engine;
    std::atomic<bool> producing{true};

    std::vector<std::thread> producers;
    for (int p = 0; p < PRODUCERS; ++p) {
        producers.emplace_back([&engine, p] {
            for (int n = 0; n < PER_PRODUCER; ++n) {
                auto packet = std::make_unique<CSendData>();
                BYTE* buf = packet->AllocFrame(24);
                buf[0] = static_cast<BYTE>(p);
                // Bytes 1 to 4 carry the sequence number, so each producer's order can be checked.
                std::memcpy(buf + 1, &n, sizeof n);
                engine.AddPacket(std::move(packet));
            }
        });
    }
    std::thread meddler([&] {
        // Refusals and counts arrive from yet another thread.
        while (producing) {
            engine.RewindHead();
            engine.MarkHeadResend();
            EXPECT_GE(engine.GetCount(), 0);
        }
    });

    std::vector<int> next(PRODUCERS, 0);
    int received = 0;
    BYTE report[HidReportBytes];
    while (received < PRODUCERS * PER_PRODUCER) {
        auto head = engine.GetHead();
        if (!head) {
            std::this_thread::yield();
            continue;
        }
        while (head->TakeNextChunk(report)) {
        }
        const int p = head->GetBuf()[0];
        int n = 0;
        std::memcpy(&n, head->GetBuf() + 1, sizeof n);
        ASSERT_LT(p, PRODUCERS);
        // Each producer's packets must come in its own order, with none lost or doubled.
        ASSERT_EQ(n, next[p]) << "producer " << p;
        ++next[p];
        ++received;
        engine.RemoveHead();
    }
    // The meddler stops only after every packet has been taken.
    producing = false;
    for (auto& t : producers)
        t.join();
    meddler.join();
    EXPECT_EQ(engine.GetCount(), 0);
    for (int p = 0; p < PRODUCERS; ++p)
        EXPECT_EQ(next[p], PER_PRODUCER);
}

// A clear from the UI thread or the reconnect poller may hit while the worker sends the head.
TEST(SendQueueTest, QueueConcurrentClearNeverPullsAPacketFromUnderTheSender)
{
    CKTVCommand engine;
    std::atomic<bool> running{true};
    std::thread producer([&] {
        int seed = 0;
        while (running)
            engine.AddPacket(MakePacket(312, seed++));
    });
    std::thread clearer([&] {
        while (running)
            engine.ClearQueue();
    });

    BYTE report[HidReportBytes];
    int sent = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The loop ends after 500 heads or 20 seconds, and the final check catches the timeout.
    while (sent < 500 && std::chrono::steady_clock::now() < deadline) {
        auto head = engine.GetHead();
        if (!head)
            continue;
        const BYTE first = head->GetBuf()[0];
        int reports = 0;
        while (head->TakeNextChunk(report)) {
            ++reports;
            // Report k must carry frame byte (k-1) * HidReportDataBytes, offset from the first
            // byte modulo 256; a packet freed or swapped mid-send would break the pattern.
            ASSERT_EQ(report[1], static_cast<BYTE>(first + (reports - 1) * HidReportDataBytes));
        }
        head->Rewind();
        // A head with nothing left to take is not counted as sent.
        sent += reports > 0;
        engine.RemoveHead();
    }
    running = false;
    producer.join();
    clearer.join();
    // The final clear frees whatever the producer added after the loop.
    engine.ClearQueue();
    EXPECT_EQ(engine.GetCount(), 0);
    EXPECT_EQ(sent, 500);
}

} // namespace
