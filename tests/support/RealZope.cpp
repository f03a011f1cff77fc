/*
 * Finds out where the real server of a run listens and whether it takes XML-RPC. The constructor,
 * run once through the static instance, reads the environment and either sets host and port or
 * leaves the port 0 with a reason. XmlRpc() builds on that address: it posts one call to the
 * server and keeps the verdict, so later calls cost no request.
 */
#include "support/RealZope.h"

#include "lib/WorkFiles.h"

#include <curl/curl.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

RealZope &RealZope::Instance() {
    static RealZope zope;
    return zope;
}

RealZope::RealZope() {
    std::string address;
    const char *named = std::getenv("QUILLET_REAL_ZOPE");
    const char *dir = std::getenv("QUILLET_REAL_ZOPE_DIR");
    if (named && *named) {
        address = named;
    } else if (dir && *dir) {
        if (ReadWholeFile(std::string(dir) + "/address", address) != TReadState::Ok) {
            Reason = std::string("the real Zope of this run did not start (no ") + dir + "/address)";
            return;
        }
    } else {
        Reason = "no real Zope in this run (QUILLET_REAL_ZOPE_DIR and QUILLET_REAL_ZOPE unset)";
        return;
    }
    // A file written line by line ends in a newline, which would otherwise end up in the reason
    // text and hide an empty address.
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r' || address.back() == ' '))
        address.pop_back();
    // The last colon splits the address: "localhost:8080" has it at 9, giving the host "localhost"
    // and the port 8080. A colon at 0 would mean an empty host.
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        Reason = "not host:port: " + address;
        return;
    }
    HostName = address.substr(0, colon);
    PortNumber = std::atoi(address.c_str() + colon + 1);
    // atoi gives 0 for text without leading digits, so "host:" ends here; 0 is also what
    // Available() takes as "none".
    if (PortNumber <= 0) {
        PortNumber = 0;
        Reason = "not host:port: " + address;
    }
}

namespace {
// curl takes any return value other than the size offered as a write error and aborts the
// transfer.
size_t KeepBody(char *data, size_t size, size_t count, void *user) {
    static_cast<std::string *>(user)->append(data, size * count);
    return size * count;
}
}  // namespace

bool RealZope::XmlRpc() {
    // Answers is -1 before the first question, then 0 or 1. An unavailable server gives false
    // without anything being recorded.
    if (Answers >= 0 || !Available())
        return Answers > 0;
    const std::string url = "http://" + Address() + "/";
    const std::string call = "<?xml version=\"1.0\"?><methodCall><methodName>getId</methodName><params/></methodCall>";
    std::string body;
    long status = 0;
    CURL *h = curl_easy_init();
    if (!h)
        throw std::runtime_error("curl_easy_init failed");
    curl_slist *headers = curl_slist_append(nullptr, "Content-Type: text/xml");
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, call.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, KeepBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 60L);
    const CURLcode rc = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    // Thrown before Answers is set, so a failed transfer is not remembered and the next call asks
    // again.
    if (rc != CURLE_OK)
        throw std::runtime_error("the real Zope at " + Address() + " does not answer: " + curl_easy_strerror(rc));
    // Only a 400 with that text counts as off; any other completed answer, even another error
    // status, counts as on.
    Answers = (status == 400 && body.find("Unsupported request type") != std::string::npos) ? 0 : 1;
    return Answers > 0;
}
