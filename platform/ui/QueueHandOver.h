#pragma once
// Work handed to the user-interface thread through Qt's event queue: a posted message, a queued
// call. Qt hands it over under a lock of its own, which the thread sanitizer cannot see, as Qt is
// not built with it. So the sanitizer is told here what that lock guarantees: everything the
// sender did before it queued the work happens before everything the receiver does once it has
// taken work from the queue. And the making of the work itself is kept from the sanitizer's eyes,
// as only the queue passes it on. Without the thread sanitizer the class does nothing.

class CQueueHandOver
{
public:
    // The sender makes and queues the work while an object lives.
    CQueueHandOver();
    ~CQueueHandOver();
    CQueueHandOver(const CQueueHandOver&) = delete;
    CQueueHandOver& operator=(const CQueueHandOver&) = delete;

    // The receiver, on taking work from the queue, before it uses it.
    static void Received();
};
