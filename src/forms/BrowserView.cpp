#include "forms/BrowserView.h"

#include "forms/Prompts.h"
#include "forms/QtText.h"

#include <QAuthenticator>
#include <QWebEnginePage>
#include <QWebEngineProfile>

TBrowserView::TBrowserView(QWidget *parent) : QWebEngineView(parent) {
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    profile->setHttpUserAgent(QStringLiteral("Quillet"));
    // Every page comes from the server, never from a cache.
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    connect(page(), &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *a) { AnswerLogin(url, a); });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) { LoginAttempts = 0; });
}

void TBrowserView::AnswerLogin(const QUrl &url, QAuthenticator *authenticator) {
    const TServer server = ConnectedServer ? ConnectedServer() : TServer();
    // The connection's own login first; if the server refuses it (or it is
    // another server), the user is asked.
    if (server.Is(S(url.host()), url.port(80)) && LoginAttempts == 0) {
        ++LoginAttempts;
        authenticator->setUser(Q(server.UserName));
        authenticator->setPassword(Q(server.Password));
        return;
    }
    ++LoginAttempts;
    TLoginRequest request{S(url.host()) + ":" + std::to_string(url.port(80)), S(authenticator->realm())};
    if (auto answer = Prompts().Login(this, request)) {
        authenticator->setUser(Q(answer->UserName));
        authenticator->setPassword(Q(answer->Password));
    } else {
        *authenticator = QAuthenticator();
    }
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

std::string ViewAddress(const std::string &host, const std::string &portText, const std::string &path) {
    std::string address = BrowserAddress(host, portText, path);
    if (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

std::string ManageAddress(const std::string &host, const std::string &portText, const std::string &path) {
    return BrowserAddress(host, portText, path) + "/manage_workspace";
}
