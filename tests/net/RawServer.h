#pragma once
// A loopback TCP server that answers each connection with bytes given by
// the test, byte for byte, and records every request it read.  It serves
// the transport cases that need answers no real server would give:
// missing framing, zero bytes, stalls, challenges of other schemes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RawServer {
public:
    struct Answer {
        std::string Bytes;   // status line, headers and body, sent as they are
        bool Hang = false;   // send Bytes, then neither close nor send more
        // When set, Bytes go out this many at a time, each a few
        // milliseconds after the last, so that they arrive as pieces.
        size_t Piece = 0;
        // Send Bytes, then reset the connection (RST) instead of closing it.
        bool Reset = false;
    };

    RawServer() {
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(Listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(Listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(Listener, 16);
        socklen_t len = sizeof addr;
        ::getsockname(Listener, reinterpret_cast<sockaddr *>(&addr), &len);
        PortNumber = ntohs(addr.sin_port);
        Worker = std::thread([this] { Run(); });
    }

    ~RawServer() {
        Stop = true;
        Worker.join();
        for (int fd : Held)
            ::close(fd);
        ::close(Listener);
    }

    RawServer(const RawServer &) = delete;
    RawServer &operator=(const RawServer &) = delete;

    int Port() const { return PortNumber; }

    // Answers for the coming connections, in order.  Once they are used up
    // every connection gets a short 200 answer.
    void Queue(const Answer &answer) {
        std::lock_guard<std::mutex> lock(Mutex);
        Answers.push_back(answer);
    }
    void Queue(const std::string &bytes) { Queue(Answer{bytes, false}); }

    // Every request read so far, raw: request line, headers and body.
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(Mutex);
        return Received;
    }

    // A loopback port on which nothing listens: a connection is refused.
    static int ClosedPort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

private:
    void Run() {
        while (!Stop) {
            pollfd p{Listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            int fd = ::accept(Listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            std::string request = ReadRequest(fd);
            Answer answer{"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", false};
            {
                std::lock_guard<std::mutex> lock(Mutex);
                Received.push_back(request);
                if (!Answers.empty()) {
                    answer = Answers.front();
                    Answers.pop_front();
                }
            }
            if (answer.Piece) {
                int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            }
            size_t sent = 0;
            while (sent < answer.Bytes.size()) {
                const size_t want = answer.Piece ? std::min(answer.Piece, answer.Bytes.size() - sent)
                                                 : answer.Bytes.size() - sent;
                if (answer.Piece && sent > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                ssize_t n = ::send(fd, answer.Bytes.data() + sent, want, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += size_t(n);
            }
            if (answer.Hang) {
                Held.push_back(fd);
                continue;
            }
            if (answer.Reset) {
                linger reset{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                ::close(fd);
                continue;
            }
            ::shutdown(fd, SHUT_WR);
            // Let the client read to the end before the socket goes away.
            char sink[4096];
            pollfd q{fd, POLLIN, 0};
            while (::poll(&q, 1, 2000) > 0 && ::recv(fd, sink, sizeof sink, 0) > 0) {
            }
            ::close(fd);
        }
    }

    // The head up to the blank line, then as many body bytes as its
    // Content-Length names.
    static std::string ReadRequest(int fd) {
        std::string data;
        char buf[65536];
        size_t headEnd = std::string::npos;
        size_t need = std::string::npos;
        for (;;) {
            if (headEnd != std::string::npos && data.size() >= need)
                break;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                break;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            data.append(buf, size_t(n));
            if (headEnd == std::string::npos) {
                headEnd = data.find("\r\n\r\n");
                if (headEnd != std::string::npos)
                    need = headEnd + 4 + ContentLength(data.substr(0, headEnd));
            }
        }
        return data;
    }

    static size_t ContentLength(const std::string &head) {
        std::string lower = head;
        for (char &c : lower)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        size_t at = lower.find("\r\ncontent-length:");
        if (at == std::string::npos)
            return 0;
        return size_t(std::strtoull(lower.c_str() + at + 17, nullptr, 10));
    }

    int Listener = -1;
    int PortNumber = 0;
    std::atomic<bool> Stop{false};
    std::thread Worker;
    std::mutex Mutex;
    std::deque<Answer> Answers;
    std::vector<std::string> Received;
    std::vector<int> Held;
};
