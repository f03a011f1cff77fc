#pragma once
// What the benchmark's parts share: the plain request each Quillet figure
// is paired with, and the figures' medians and lines.

#include <QElapsedTimer>

#include <string>
#include <vector>

// One request as Quillet sends it (HTTP/1.0, a fresh connection, Basic),
// with nothing around it: a GET, or a POST or a PUT of body with its type;
// the answer's body and status.
struct TPlainAnswer {
    std::string Body;
    long Status = 0;
};

// The login the plain requests send.
extern std::string User, Password;

TPlainAnswer PlainRequest(const char *verb, int port, const std::string &path, const std::string &body,
                          const char *contentType, const std::vector<std::string> &more = {});
std::string PlainPost(int port, const std::string &path, const std::string &body);

struct TFigures {
    double Median, Min, Max;
};
TFigures Of(std::vector<double> v);
void Print(const char *what, const std::vector<double> &plain, const std::vector<double> &quillet);
void PrintRow(const std::string &what, const std::vector<double> &plain, const std::vector<double> &quillet);
double Ms(QElapsedTimer &t);
// Before each timed request: the server is done with the last one.
void Pause();
