#include "forms/BrowserView.h"

#include "forms/Prompts.h"
#include "forms/QtText.h"
#include "lib/ObjectKinds.h"
#include "net/Tls.h"

#include <QAuthenticator>
#include <QSslCertificate>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

bool IsHttps(const QUrl &url) { return url.scheme() == QStringLiteral("https"); }

// The address's port, or its scheme's default.
int32_t PortOf(const QUrl &url) { return url.port(DefaultPort(IsHttps(url))); }

}  // namespace

TBrowserView::TBrowserView(QWidget *parent) : QWebEngineView(parent) {
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    profile->setHttpUserAgent(QStringLiteral("Quillet"));
    // Every page comes from the server, never from a cache.
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    connect(page(), &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *a) { AnswerLogin(url, a); });
    connect(page(), &QWebEnginePage::certificateError, this,
            [this](const QWebEngineCertificateError &error) { AnswerCertificateError(error); });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) { LoginAttempts = 0; });
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest *download) { AnswerDownload(download); });
}

// Zope sends a File whose type is not on its list of types shown inline
// (style sheets and scripts among them) as an attachment, which the web
// engine would save rather than show.  One of the connected server's with
// a text type is shown as text instead (read by the window, which knows
// the object); nothing is ever saved on the user's disk.
void TBrowserView::AnswerDownload(QWebEngineDownloadRequest *download) {
    const TServer server = ConnectedServer ? ConnectedServer() : TServer();
    const QUrl url = download->url();
    const bool text = download->page() == page() && IsTextContentType(S(download->mimeType())) &&
                      server.Is(IsHttps(url), S(url.host()), PortOf(url));
    download->cancel();
    // After the engine is done with the download it refused.
    if (text && ShowTextOf)
        QTimer::singleShot(0, this, [this, url] { ShowTextOf(url); });
}

void TBrowserView::ShowText(const std::string &text, const QUrl &url) {
    // The view takes at most 2 MB this way; a longer text is shown up to
    // there.
    constexpr size_t kMost = 2000000 - 200;
    std::string shown = text;
    if (shown.size() > kMost) {
        shown.resize(kMost);
        shown += "\n\n" +
                 S(tr("[The text goes on: %1 bytes in all. Edit source shows all of it.]").arg(text.size())) + "\n";
    }
    setContent(QByteArray::fromStdString(shown), QStringLiteral("text/plain;charset=utf-8"), url);
}

void TBrowserView::AnswerLogin(const QUrl &url, QAuthenticator *authenticator) {
    const TServer server = ConnectedServer ? ConnectedServer() : TServer();
    // The connection's own login first; if the server refuses it (or it is
    // another server), the user is asked.
    if (server.Is(IsHttps(url), S(url.host()), PortOf(url)) && LoginAttempts == 0) {
        ++LoginAttempts;
        authenticator->setUser(Q(server.UserName));
        authenticator->setPassword(Q(server.Password));
        return;
    }
    ++LoginAttempts;
    TLoginRequest request{S(url.host()) + ":" + std::to_string(PortOf(url)), S(authenticator->realm())};
    if (auto answer = Prompts().Login(this, request)) {
        authenticator->setUser(Q(answer->UserName));
        authenticator->setPassword(Q(answer->Password));
    } else {
        *authenticator = QAuthenticator();
    }
}

// The web engine remembers, for the rest of the run, a certificate it was
// told to take for a host, and does not ask again for it there; one with
// another key is asked about anew.
void TBrowserView::AnswerCertificateError(QWebEngineCertificateError error) {
    const TServer server = ConnectedServer ? ConnectedServer() : TServer();
    const QUrl url = error.url();
    const QList<QSslCertificate> chain = error.certificateChain();
    // The server's own certificate comes first in the chain.
    const bool trusted = !server.TrustedKey.empty() && error.isOverridable() && !chain.isEmpty() &&
                         server.Is(IsHttps(url), S(url.host()), PortOf(url)) &&
                         PublicKeyFingerprint(chain.first().toDer().toStdString()) == server.TrustedKey;
    if (trusted)
        error.acceptCertificate();
    else
        error.rejectCertificate();
}

void TBrowserView::ShowAddress(const std::string &address, bool refresh) {
    const QUrl url(Q(address));
    // The view keeps no cache, so a new navigation always fetches anew; the
    // same address again needs an explicit reload.
    if (refresh && this->url() == url)
        reload();
    else
        setUrl(url);
}

std::string ViewAddress(bool https, const std::string &host, const std::string &portText, const std::string &path) {
    std::string address = BrowserAddress(https, host, portText, path);
    if (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

std::string ManageAddress(bool https, const std::string &host, const std::string &portText,
                          const std::string &path) {
    return BrowserAddress(https, host, portText, path) + "/manage_workspace";
}
