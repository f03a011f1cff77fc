#pragma once
// TBrowserView: the main window's web view.  Its profile sends Quillet's
// user agent and keeps no cache; a login the connected server asks for is
// answered with the connection's own credentials once, any other (or a
// second ask) goes to the user.  A certificate error is overridden only for
// the connected server, and only when the certificate carries the key the
// user trusted for it.

#include "net/Server.h"

#include <QWebEngineView>

#include <functional>
#include <string>

class QAuthenticator;
class QWebEngineCertificateError;
class QWebEngineDownloadRequest;

class TBrowserView : public QWebEngineView {
    Q_OBJECT
public:
    explicit TBrowserView(QWidget *parent = nullptr);

    // The server the program is connected to (host empty when none).
    std::function<TServer()> ConnectedServer;

    // Goes to address; with refresh, the same address again is reloaded.
    void ShowAddress(const std::string &address, bool refresh);
    // A new connection: its login is tried again first.
    void NewConnection() { LoginAttempts = 0; }
    // Answers a login request (the page's authenticationRequired).
    void AnswerLogin(const QUrl &url, QAuthenticator *authenticator);
    // Accepts or rejects a certificate that did not verify (the page's
    // certificateError).
    void AnswerCertificateError(QWebEngineCertificateError error);
    // A page the server sent as a download (the profile's
    // downloadRequested): for a text of the connected server's ShowTextOf
    // is called with its address; nothing is saved.
    void AnswerDownload(QWebEngineDownloadRequest *download);
    std::function<void(const QUrl &)> ShowTextOf;
    // Shows text as plain text, as the page at url.
    void ShowText(const std::string &text, const QUrl &url);

private:
    int LoginAttempts = 0;
};

// The address that shows the object at path, and the one of its
// management page, with the scheme, host and port the settings window
// gives.
std::string ViewAddress(bool https, const std::string &host, const std::string &portText, const std::string &path);
std::string ManageAddress(bool https, const std::string &host, const std::string &portText,
                          const std::string &path);
