#pragma once
// A request that runs on a thread of its own, so that the thread that
// started it (the window's) goes on with its events meanwhile, and can ask
// it to stop.
//
// TTransferProgress is what libcurl's progress callback and the waiting
// thread share; TTransferJob runs one piece of work (a request, with its
// reading of the answer as the client keeps it) on a worker thread and hands
// the outcome back: the caller keeps its synchronous shape and only decides
// how to wait.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Written by the transfer, read by whoever waits; Stop the other way round.
class TTransferProgress {
public:
    std::atomic<int64_t> Received{0};       // body bytes so far
    std::atomic<int64_t> Expected{0};       // as the server announced them; 0 when it did not (yet)
    std::atomic<int64_t> Sent{0};           // request body bytes so far
    std::atomic<int64_t> ToSend{0};         // the request body's size

    // Ends the transfer: at once when it waits on its connection (the
    // socket is shut down under it), else at its next progress call.  From
    // any thread.
    void Stop();
    bool Stopped() const { return StopFlag.load(); }

private:
    friend struct TTransferSockets;
    std::atomic<bool> StopFlag{false};
    std::mutex Lock;
    std::vector<int> Sockets;   // the transfer's open sockets
};

// Watches a transfer on an easy handle (a CURL *): libcurl's progress
// callback fills progress and aborts the transfer once Stop was asked, and
// the handle's sockets are known to Stop.  Nothing without progress.
void WatchTransfer(void *curlEasy, TTransferProgress *progress);
// Whether the request watched by progress was stopped (false without one).
inline bool TransferStopped(const TTransferProgress *progress) { return progress && progress->Stopped(); }

// What a running request is doing, for the status bar: "Listing /shop ...",
// then the bytes so far and, when the server announced them, the total
// ("Storing /a/m ... 310 KB of 1.0 MB sent", "... 12 KB of 1.4 MB received").
std::string TransferProgressText(const std::string &what, const TTransferProgress &progress);

class TTransferJob {
public:
    // Starts work on a worker thread, and lets it run first when the two
    // share a processor.  what says in a few words what the request does
    // ("Listing /shop"); it is for the user.
    TTransferJob(std::string what, std::function<void(TTransferProgress &)> work);
    // Stops the work if it still runs, and waits for it.
    ~TTransferJob();
    TTransferJob(const TTransferJob &) = delete;
    TTransferJob &operator=(const TTransferJob &) = delete;

    const std::string &What() const { return Description; }
    const TTransferProgress &Progress() const { return Shared; }
    bool Done() const;
    // Asks the transfer to end; Done follows promptly.
    void Stop() { Shared.Stop(); }
    bool StopAsked() const { return Shared.Stopped(); }
    // wake runs once, on the worker's thread, as soon as the work ended
    // (at once, on the caller's, when it already had).  It must only post
    // to the waiting thread; the job outlives it.
    void WhenDone(std::function<void()> wake);
    // Blocks until the work ended.
    void Wait();
    // After the work ended: rethrows on the caller's thread what the work
    // threw.
    void Rethrow();

private:
    void Run();
    std::string Description;
    std::function<void(TTransferProgress &)> Work;
    TTransferProgress Shared;
    mutable std::mutex Lock;
    std::condition_variable Ended;
    bool Finished = false;
    std::function<void()> Wake;
    std::exception_ptr Thrown;
    std::thread Worker;
};
