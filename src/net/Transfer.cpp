#include "net/Transfer.h"

#include <curl/curl.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

// libcurl's socket callbacks: the transfer's sockets are made and closed
// here, so that Stop can shut one down while libcurl waits on it, and never
// touches a descriptor after libcurl let it go.
struct TTransferSockets {
    static curl_socket_t Open(void *user, curlsocktype, struct curl_sockaddr *address) {
        auto *p = static_cast<TTransferProgress *>(user);
        const curl_socket_t s = ::socket(address->family, address->socktype, address->protocol);
        if (s == CURL_SOCKET_BAD)
            return s;
        std::lock_guard<std::mutex> hold(p->Lock);
        p->Sockets.push_back(s);
        if (p->StopFlag)
            ::shutdown(s, SHUT_RDWR);
        return s;
    }
    static int Close(void *user, curl_socket_t s) {
        auto *p = static_cast<TTransferProgress *>(user);
        std::lock_guard<std::mutex> hold(p->Lock);
        p->Sockets.erase(std::remove(p->Sockets.begin(), p->Sockets.end(), s), p->Sockets.end());
        return ::close(s);
    }
};

void TTransferProgress::Stop() {
    std::lock_guard<std::mutex> hold(Lock);
    StopFlag = true;
    for (int s : Sockets)
        ::shutdown(s, SHUT_RDWR);
}

namespace {

int OnProgress(void *user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow) {
    auto *p = static_cast<TTransferProgress *>(user);
    p->Received.store(int64_t(downNow), std::memory_order_relaxed);
    p->Expected.store(int64_t(downTotal), std::memory_order_relaxed);
    p->Sent.store(int64_t(upNow), std::memory_order_relaxed);
    p->ToSend.store(int64_t(upTotal), std::memory_order_relaxed);
    return p->Stopped() ? 1 : 0;
}

}  // namespace

void WatchTransfer(void *curlEasy, TTransferProgress *progress) {
    if (!progress)
        return;
    CURL *h = static_cast<CURL *>(curlEasy);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, progress);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, TTransferSockets::Open);
    curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, progress);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, TTransferSockets::Close);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, progress);
}

namespace {

std::string Bytes(int64_t n) {
    char text[32];
    if (n < 10 * 1024)
        std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(n));
    else if (n < 1024 * 1024)
        std::snprintf(text, sizeof text, "%.0f KB", double(n) / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f MB", double(n) / (1024 * 1024));
    return text;
}

}  // namespace

std::string TransferProgressText(const std::string &what, const TTransferProgress &progress) {
    std::string text = what + " ...";
    const int64_t sent = progress.Sent, toSend = progress.ToSend;
    const int64_t received = progress.Received, expected = progress.Expected;
    if (toSend > 0 && sent < toSend && received == 0)
        text += " " + Bytes(sent) + " of " + Bytes(toSend) + " sent";
    else if (received > 0 || expected > 0)
        text += " " + Bytes(received) + (expected > 0 ? " of " + Bytes(expected) : std::string()) + " received";
    return text;
}

TTransferJob::TTransferJob(std::string what, std::function<void(TTransferProgress &)> work)
    : Description(std::move(what)), Work(std::move(work)) {
    Worker = std::thread([this] { Run(); });
    // A new thread often starts on its creator's processor and waits there
    // until the creator sleeps, while the window goes on painting: the
    // request goes out first, and the window goes on once it waits for the
    // server.
    std::this_thread::yield();
}

TTransferJob::~TTransferJob() {
    Stop();
    if (Worker.joinable())
        Worker.join();
}

void TTransferJob::Run() {
    try {
        Work(Shared);
    } catch (...) {
        Thrown = std::current_exception();
    }
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> hold(Lock);
        Finished = true;
        wake = std::move(Wake);
    }
    Ended.notify_all();
    if (wake)
        wake();
}

bool TTransferJob::Done() const {
    std::lock_guard<std::mutex> hold(Lock);
    return Finished;
}

void TTransferJob::WhenDone(std::function<void()> wake) {
    {
        std::lock_guard<std::mutex> hold(Lock);
        if (!Finished) {
            Wake = std::move(wake);
            return;
        }
    }
    if (wake)
        wake();
}

void TTransferJob::Wait() {
    std::unique_lock<std::mutex> hold(Lock);
    Ended.wait(hold, [this] { return Finished; });
    hold.unlock();
    // The worker may still be calling its wake; after the join it is gone.
    if (Worker.joinable())
        Worker.join();
}

void TTransferJob::Rethrow() {
    if (Thrown)
        std::rethrow_exception(Thrown);
}
