// The session's part in renaming an object and in finding objects by
// their sources: one request each, over plain HTTP whichever protocol the
// connection speaks, and the reads of several sources in one call.

#include "session/ZopeSession.h"

#include "lib/StringLib.h"
#include "net/Reasons.h"
#include "session/PageAddress.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A path as a WebDAV Destination carries it: every byte but the unreserved
// ones and the path's own punctuation escaped, so that the server reads
// back exactly the id typed ("a b" -> "a%20b", "a?b" -> "a%3Fb").
std::string DestinationPath(const std::string &path) {
    static const char hex[] = "0123456789ABCDEF";
    static const std::string keep = "-._~/!$'()*+,;=:@";
    std::string out;
    for (char ch : path) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            keep.find(ch) != std::string::npos) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string FolderOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Runs work on this thread and on threads more, count in all, and returns
// once each has returned; what one of them threw is thrown here.
void RunTogether(size_t count, const std::function<void()> &work) {
    std::vector<std::exception_ptr> failed(count);
    std::vector<std::thread> others;
    for (size_t k = 1; k < count; ++k)
        others.emplace_back([&work, &failed, k] {
            try {
                work();
            } catch (...) {
                failed[k] = std::current_exception();
            }
        });
    try {
        work();
    } catch (...) {
        failed[0] = std::current_exception();
    }
    for (std::thread &t : others)
        t.join();
    for (const std::exception_ptr &e : failed)
        if (e)
            std::rethrow_exception(e);
}

}  // namespace

TMovePlan TZopeSession::RenameObject(const std::string &path, const std::string &newId) {
    // WebDAV MOVE within the folder, not manage_renameObject: on Zope 5.13
    // and 6.2 that method (over XML-RPC and as the ZMI's form post alike)
    // answers every refusal with waitress's bare 500, the same for an id in
    // use, one not allowed, the object's own id and a missing object, so
    // the user could not be told why.  MOVE names the reason (seen on both
    // servers; webdav/Resource.py MOVE): 412 "Resource <url> exists." for a
    // name the folder holds (an object, or an attribute of its class), 403
    // with checkValidId's words for an id it does not allow, 423 for a
    // locked object; 201 when it is done.  Overwrite: F, Zope's default,
    // said all the same: the object of that name must never be replaced.
    TMovePlan plan;
    const std::string to = ChildPath(FolderOf(path), newId);
    const std::string body =
        Send("MOVE", path, {}, {}, {"Destination: " + Server().Origin() + DestinationPath(to), "Overwrite: F"},
             "Renaming " + path);
    if (Http.Fault == TTransferFault::None && (Http.Status == 201 || Http.Status == 204)) {
        plan.From = path;
        plan.To = to;
        return plan;
    }
    plan.Why = ReadRefusal(Http.Status, body, Http.Fault, true).Why;
    if (plan.Why.empty())
        plan.Why = "the server answered " + IntToText(Http.Status) + ".";
    return plan;
}

TFindOutcome TZopeSession::FindObjects(const std::string &folderPath, const std::string &term,
                                       const std::vector<std::string> &metaTypes, const std::string &expression) {
    // The ZMI's Find tab: manage_findForm runs ZopeFind on the server when
    // the form's button is sent with it, and lists what it found; Zope 5.13
    // and 6.2 have no manage_findResult, and ZopeFind itself takes the
    // folder as an object, which no request can send.  obj_searchterm is a
    // plain "in" on each object's PrincipiaSearchSource (case counts; a
    // File's only when its type is text/...), search_sub:int=1 goes into
    // every folder below, and the batch is made large enough for one page
    // (OFS/FindSupport.py, OFS/dtml/findForm.dtml; seen on both servers).
    TFindOutcome out;
    std::vector<std::pair<std::string, std::string>> fields{
        {"btn_submit", "Find"}, {"search_sub:int", "1"}, {"batch_size:int", "1000000"}};
    if (!term.empty())
        fields.emplace_back("obj_searchterm", term);
    for (const std::string &m : metaTypes)
        fields.emplace_back("obj_metatypes:list", m);
    if (!expression.empty())
        fields.emplace_back("obj_expr", expression);
    const std::string page =
        Get(ChildPath(folderPath, "manage_findForm") + "?" + FormEncode(fields), "Finding in " + folderPath);
    if (Http.Fault != TTransferFault::None || Http.Status != 200) {
        out.Why = ReadRefusal(Http.Status, page, Http.Fault, false).Why;
        if (out.Why.empty())
            out.Why = "the server answered " + IntToText(Http.Status) + ".";
        return out;
    }
    // Each object found is an item of the result list: a link to its
    // management page by its path below the folder (URL-quoted), and an
    // icon titled with its meta type.
    const size_t list = page.find("<ul class=\"zmi-find-results");
    if (list == std::string::npos) {
        out.Why = "the server's answer is not the find's list of results.";
        return out;
    }
    const size_t end = page.find("</ul>", list);
    const std::string item = "<li class=\"list-group-item\">";
    for (size_t at = page.find(item, list); at != std::string::npos && at < end; at = page.find(item, at + 1)) {
        std::string href = TextBetween(page, "<a href=\"", "\"", at);
        const std::string suffix = "/manage_workspace";
        if (href.size() > suffix.size() && href.compare(href.size() - suffix.size(), suffix.size(), suffix) == 0)
            href.resize(href.size() - suffix.size());
        const std::string relative = PercentDecoded(UnescapeMarkup(href));
        if (relative.empty())
            continue;
        out.Objects.push_back({ChildPath(folderPath, relative), UnescapeMarkup(TextBetween(page, "<i title=\"", "\"", at))});
    }
    return out;
}

void TZopeSession::GetInto(THTTP &answer, const std::string &path, std::chrono::steady_clock::time_point start) {
    if (TransferStopped(Http.Progress)) {
        answer.Fault = TTransferFault::Cancelled;
        answer.FaultReason = "stopped before it was sent";
        return;
    }
    answer.TakeSettings(Http);
    // What is left of the call's time, as RunRequest set it.
    const long spent = long(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    answer.DeadlineMs = std::max(1L, Http.DeadlineMs - spent);
    // The call's progress: its Stop ends the reads that run.
    answer.Progress = Http.Progress;
    answer.Get(path);
    answer.Progress = nullptr;
}

std::vector<THTTP> TZopeSession::GetSeveral(const std::vector<std::string> &paths, const std::string &what) {
    std::vector<THTTP> answers(paths.size());
    if (paths.empty())
        return answers;
    // Two at a time, each on a thread of its own: against one Zope that
    // costs about what one after another costs (its threads take turns on
    // Python's interpreter lock; four or eight at once took longer), and
    // against instances behind a balancer, as production sites run them,
    // it halves the time.  What a call costs here besides its requests (the
    // worker, the window's wait) comes once for them all.
    constexpr size_t kAtOnce = 2;
    RunRequest(TCallKind::Http, Http, what, [&] {
        const auto start = std::chrono::steady_clock::now();
        std::atomic<size_t> next{0};
        const auto readNext = [&] {
            for (size_t i; (i = next++) < paths.size();)
                GetInto(answers[i], paths[i], start);
        };
        RunTogether(std::min(kAtOnce, paths.size()), readNext);
        // Http tells of the call: a stop first, else the first answer that
        // failed, else the last one.
        size_t told = answers.size() - 1;
        for (size_t i = answers.size(); i-- > 0;)
            if (answers[i].Fault != TTransferFault::None || answers[i].Status < 200 || answers[i].Status > 299)
                told = i;
        for (size_t i = 0; i < answers.size(); ++i)
            if (answers[i].Fault == TTransferFault::Cancelled) {
                told = i;
                break;
            }
        Http.TakeAnswer(answers[told]);
        Http.Total = Http.Elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    return answers;
}
