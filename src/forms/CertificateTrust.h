#pragma once
// Trusting a server's certificate that did not verify: the user is asked,
// and a certificate trusted is kept in the settings file (key
// TrustedCertificate, "host:port=fingerprint", one server) so that later
// connections pin its key.  Nothing is trusted without the user's word.

#include "net/Server.h"

#include <string>

class QWidget;
class TSettingsFile;

extern const char *const kTrustedCertificateKey;

// The fingerprint the settings file trusts for the server's host and
// port; empty when none (or no file).
std::string TrustedFingerprint(const TSettingsFile *file, const TServer &server);

// Tells the user that the server's certificate was not accepted, naming
// the server and libcurl's reason, and asks whether to trust it.  When they
// do, the file keeps the fingerprint for the server in place of any other.
// True when the certificate is trusted now.  Without a fingerprint (the
// key could not be read) there is nothing to trust: the user is told, not
// asked.
bool TrustOnAsking(QWidget *parent, TSettingsFile *file, const TServer &server, const std::string &reason,
                   const std::string &fingerprint);
