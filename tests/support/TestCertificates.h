#pragma once
// Certificates for the HTTPS tests, made with openssl when the object is
// made, in a directory of its own that goes with it: a test certificate
// authority and a server certificate it signed, and two self-signed server
// certificates with keys of their own.  Every server certificate names
// 127.0.0.1, where the double listens, so only who signed it matters.

#include "support/ZopeDouble.h"

#include <string>

class TTestCertificates {
public:
    TTestCertificates();
    ~TTestCertificates();
    TTestCertificates(const TTestCertificates &) = delete;
    TTestCertificates &operator=(const TTestCertificates &) = delete;

    struct TPair {
        std::string Cert, Key;   // PEM files
    };
    std::string CaCert;   // the test authority's certificate
    TPair Signed;         // signed by the test authority
    TPair SelfSigned;
    TPair OtherSelfSigned;

    // The SHA-256 of a certificate's public key in hex, as openssl works it
    // out (x509 -pubkey, pkey -outform der, dgst -sha256).
    std::string KeyFingerprint(const std::string &certFile) const;

private:
    std::string Dir;
};

// The options of a double that serves HTTPS with this certificate and key.
ZopeDouble::Options ServingHttps(const TTestCertificates::TPair &pair);
