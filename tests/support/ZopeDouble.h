#pragma once
// Starts the Zope test double (tests/zope/zope_double.py) on a free
// loopback port for the lifetime of the object, and talks to its control
// interface (/__double__/...), which needs no credentials.

#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <string>
#include <vector>

// In the real-server run of the tests (QUILLET_REAL_ZOPE_DIR set), the same
// object starts tests/zope/real_front.py instead: the real Zope of the run
// with a fresh folder of its own as the whole site, and the same control
// interface for what a real server can do.
class ZopeDouble {
public:
    struct Options {
        std::string User = "admin";
        std::string Password = "secret";
        // A second user with the Authenticated role only, as a stock
        // Zope's user without roles: reads what WebDAV access allows, may
        // change nothing.  Empty: no such user.
        std::string Viewer = "viewer";
        std::string ViewerPassword = "viewer";
        bool OldZope = false;   // publishes objectIds and document_src (Zope 2)
        bool XmlRpc = true;     // false: answers as Zope 6.2 with XML-RPC off
        // Both set: serves HTTPS with this certificate and key (PEM files).
        std::string TlsCert;
        std::string TlsKey;
    };

    ZopeDouble();
    explicit ZopeDouble(const Options &options);
    ~ZopeDouble();
    ZopeDouble(const ZopeDouble &) = delete;
    ZopeDouble &operator=(const ZopeDouble &) = delete;

    int Port() const { return PortNumber; }
    // This test run is against the real Zope, through its front.
    static bool RunsOnRealZope();
    const Options &Opts() const { return Opt; }
    // The server answers XML-RPC, so that a client left to choose talks
    // XML-RPC to it: XML-RPC folds a CR LF (and a lone CR) it carries into
    // LF, a PUT or a form post keeps every byte.
    bool SpeaksXmlRpc() const;

    // Replaces the server's whole tree below the root with this one:
    // {"children": [{"id": "a", "meta_type": "Folder", "title": "",
    //   "children": [...]}, {"id": "m", "meta_type": "DTML Method",
    //   "title": "T", "source": "..."}, {"id": "f", "meta_type": "File",
    //   "size": 12}]}
    // Page Templates carry "source" (the text) and "content_type", Scripts
    // (Python) "source" (the body), "params" and their title, Files "data"
    // (or "data_b64" for bytes that are no UTF-8) and "content_type"; a
    // locked object shows "locked_by".
    void Load(const QJsonObject &tree);
    QJsonObject Tree();                       // the same shape, as it is now
    // One object by path ("/a/m"); nothing when it does not exist.
    std::optional<QJsonObject> Object(const std::string &path);
    std::optional<std::string> Source(const std::string &path);
    // A File's bytes.
    std::optional<std::string> Data(const std::string &path);
    // A field of the object as text ("title", "params", "content_type").
    std::string Field(const std::string &path, const std::string &name);
    std::vector<std::string> ChildIds(const std::string &path);   // server order

    // Every request since the last ResetLog, oldest first:
    // {"method": "POST", "path": "/a", "xmlrpc_method": "manage_edit",
    //  "params": ["...", "..."], "headers": {"User-Agent": "Quillet", ...},
    //  "body": "<raw body>", "status": 200}
    QJsonArray Requests();
    void ResetLog();
    // Short form of the log: "GET /a/QuilletProbe", "POST /a manage_edit", ...
    std::vector<std::string> RequestLines();

    // {"old_zope": bool, "xmlrpc": bool,
    //  "refuse_next_edit": "401" | "400" | "fault" | "500" | null}
    void Configure(const QJsonObject &config);
    // The next request for path is answered with exactly these bytes
    // (status line, headers and body as given), then the connection closes.
    // hang = true: accept the request and never answer.
    void Craft(const std::string &path, const std::string &rawAnswer, bool hang = false);
    // How a crafted answer goes out: closed after the bytes, never sent,
    // sent at two bytes a second, or the connection reset after the bytes.
    enum class TCraft { Close, Hang, Trickle, Reset };
    // times: for that many requests in a row.
    void Craft(const std::string &path, const std::string &rawAnswer, TCraft mode, int times = 1);
    // The same for requests of that verb alone ("PUT", "POST").
    void Craft(const std::string &verb, const std::string &path, const std::string &rawAnswer, TCraft mode,
               int times);
    // An HTTPS double shows this certificate from the next connection on.
    void ReplaceCertificate(const std::string &certFile, const std::string &keyFile);
    // "https://127.0.0.1:port" or "http://...".
    std::string Origin() const;
    // A WebDAV lock on the object at path held by another user, as a
    // colleague's external editor takes it; returns its token.
    std::string LockAs(const std::string &path, const std::string &user = "colleague",
                       const std::string &owner = "External Editor");

private:
    std::vector<std::string> RealFrontArguments();
    std::string Control(const std::string &verb, const std::string &what, const std::string &body);
    void Stop();   // closes the double's stdin, sends SIGTERM and reaps it
    Options Opt;
    int PortNumber = 0;
    long long Pid = 0;
    int StdinFd = -1;   // write end of the double's stdin; its end of file stops the double
};
