#include "lib/Digest.h"

#include <sodium.h>

#include <pthread.h>
#include <sched.h>

#include <memory>

std::string ContentDigest(std::string_view bytes) {
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), nullptr,
                       0);
    return std::string(reinterpret_cast<const char *>(out), sizeof out);
}

namespace {

using TDigestTask = std::packaged_task<std::string()>;

void *RunDigest(void *task) {
    std::unique_ptr<TDigestTask> own(static_cast<TDigestTask *>(task));
    (*own)();
    return nullptr;
}

// Starts the task on a thread of its own that does not preempt a running
// thread when it starts (SCHED_BATCH): a new thread often starts on its
// creator's processor, and a digest wanted later must not hold up the
// window that just got its text.  It still gets its fair share of the
// processor.  Where that policy is refused, a thread as any other.
bool StartDetached(std::unique_ptr<TDigestTask> &task) {
    for (const bool batch : {true, false}) {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0)
            return false;
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
#ifdef SCHED_BATCH
        if (batch) {
            const sched_param normal{};
            pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
            pthread_attr_setschedpolicy(&attr, SCHED_BATCH);
            pthread_attr_setschedparam(&attr, &normal);
        }
#endif
        pthread_t thread;
        const int rc = pthread_create(&thread, &attr, RunDigest, task.get());
        pthread_attr_destroy(&attr);
        if (rc == 0) {
            task.release();
            return true;
        }
    }
    return false;
}

}  // namespace

TLaterDigest::TLaterDigest(std::function<std::string()> bytes) {
    auto task = std::make_unique<TDigestTask>([bytes = std::move(bytes)] { return ContentDigest(bytes()); });
    Value = task->get_future().share();
    // Without a thread, here and now.
    if (!StartDetached(task))
        (*task)();
}
