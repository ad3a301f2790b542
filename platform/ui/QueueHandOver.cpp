#include "platform/ui/QueueHandOver.h"

// One compiler says so by a macro, the other by a feature test.
#if defined(__SANITIZE_THREAD__)
#define VYJ_THREAD_SANITIZER
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VYJ_THREAD_SANITIZER
#endif
#endif

#if defined(VYJ_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>

// The thread sanitizer's switches for what the calling thread does.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

namespace {

// Stands for the queue's lock: one queue, the user-interface thread's, takes all the work.
char QueueLock;

} // namespace

CQueueHandOver::CQueueHandOver()
{
    __tsan_release(&QueueLock);
    __tsan_ignore_thread_begin();
}

CQueueHandOver::~CQueueHandOver()
{
    __tsan_ignore_thread_end();
}

void CQueueHandOver::Received()
{
    __tsan_acquire(&QueueLock);
}
#else
CQueueHandOver::CQueueHandOver() = default;
CQueueHandOver::~CQueueHandOver() = default;

void CQueueHandOver::Received()
{
}
#endif
