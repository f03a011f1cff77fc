#include "bench/bench_parts.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// libcurl may hand over one answer in several pieces, so each is appended; returning any other
// count than it passed would abort the transfer.
size_t Append(char *data, size_t size, size_t count, void *user) {
    static_cast<std::string *>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

std::string User = "admin", Password = "secret";

// Status stays 0 when no HTTP answer arrives, so a caller tells success by comparing it with 200.
TPlainAnswer PlainRequest(const char *verb, int port, const std::string &path, const std::string &body,
                          const char *contentType, const std::vector<std::string> &more) {
    TPlainAnswer answer;
    CURL *h = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    const std::string type = std::string("Content-Type: ") + contentType;
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, "Accept: */*");
    headers = curl_slist_append(headers, type.c_str());
    headers = curl_slist_append(headers, "Expect:");
    for (const std::string &h : more)
        headers = curl_slist_append(headers, h.c_str());
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_USERNAME, User.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, Password.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    if (std::string(verb) == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, verb);
        // The explicit size lets a body with NUL bytes go out whole. libcurl keeps only the
        // pointer to the body, which must therefore live until the transfer ends.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer.Body);
    curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.Status);
    curl_easy_cleanup(h);
    // The handle refers to this list without copying it, so it is freed last.
    curl_slist_free_all(headers);
    return answer;
}

std::string PlainPost(int port, const std::string &path, const std::string &body) {
    return PlainRequest("POST", port, path, body, "text/xml").Body;
}

// Takes a copy because it sorts; v must not be empty. An even count gives the upper middle: 4, 1,
// 3, 2 yields median 3, min 1, max 4.
TFigures Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

void Print(const char *what, const std::vector<double> &plain, const std::vector<double> &quillet) {
    const TFigures p = Of(plain), q = Of(quillet);
    std::printf("%-8s plain %7.1f ms (%6.1f-%6.1f)   Quillet %7.1f ms (%6.1f-%6.1f)   ratio %.2f (min %.2f)\n", what,
                p.Median, p.Min, p.Max, q.Median, q.Min, q.Max, q.Median / p.Median, q.Min / p.Min);
}

double Ms(QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

void PrintRow(const std::string &what, const std::vector<double> &plain, const std::vector<double> &quillet) {
    const TFigures p = Of(plain), q = Of(quillet);
    std::printf("%-30s plain %8.1f (%8.1f-%8.1f)  Quillet %8.1f (%8.1f-%8.1f)  ratio %.2f\n", what.c_str(),
                p.Median, p.Min, p.Max, q.Median, q.Min, q.Max, q.Median / p.Median);
    std::fflush(stdout);
}
