#pragma once
// Server certificates: the fingerprint that names one, libcurl's pinned-key
// form of it, and the settings file's note of the one the user trusted.
//
// A certificate is named by the SHA-256 of its public key (the DER
// SubjectPublicKeyInfo), not of the whole certificate: that is the value
// libcurl's CURLOPT_PINNEDPUBLICKEY compares during the handshake, before
// any request (and so the password) goes out.  A hash of the whole
// certificate could only be compared after a transfer, when the
// credentials would already be on their way.  A server that renews its
// certificate on the same key stays trusted; a new key is a new
// certificate to the user.

#include "net/Server.h"

#include <string>

// The lower-case hex SHA-256 of the public key of a certificate in DER;
// empty when the bytes are not a certificate.
std::string PublicKeyFingerprint(const std::string &certificateDer);
// The first certificate of a PEM text ("-----BEGIN CERTIFICATE-----" ...)
// in DER; empty when there is none.
std::string CertificateFromPem(const std::string &pem);

// Whether a text is a fingerprint as PublicKeyFingerprint writes it.
bool IsFingerprint(const std::string &text);
// "sha256//" and the fingerprint's bytes in base64, as
// CURLOPT_PINNEDPUBLICKEY takes them; empty for a text that is no
// fingerprint.
std::string PinnedKeyOption(const std::string &fingerprint);
// The fingerprint for people: upper-case byte pairs with colons between.
std::string ShowFingerprint(const std::string &fingerprint);

// The settings file's value for a trusted certificate: "host:port=" and the
// fingerprint, the port the one connections go to.
std::string TrustEntry(const TServer &server, const std::string &fingerprint);
// The fingerprint an entry trusts for this server's host and port; empty
// when it names another server or is no entry.
std::string TrustedKeyIn(const std::string &entry, const TServer &server);
