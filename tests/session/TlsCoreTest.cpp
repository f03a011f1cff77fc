// Connecting over HTTPS against the double serving its test certificates:
// verified against an authority, refused with the reason and the key the
// server showed, pinned to a key the user trusted, and refused again once
// that key changes.  No request may reach a server whose certificate was
// refused.

#include "CoreFixture.h"

#include "net/Reasons.h"
#include "net/Tls.h"
#include "support/TestCertificates.h"

#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened comes back as an empty string with no error, so callers have to
// check what they got. Binary mode keeps the bytes as they stand.
std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Serve puts up a double showing one certificate pair, and ConnectOverHttps then connects to
// whatever double Zope() returns, so Serve has to run first in a test.
class TlsTest : public CoreTest {
protected:
    ZopeDouble &Serve(const TTestCertificates::TPair &pair) {
        // The double of the case before is dropped first, so that the next one starts with the new
        // certificate pair.
        Server.reset();
        return Zope(ServingHttps(pair));
    }

    // An empty trustedKey pins nothing and leaves the decision to verification; an empty caFile
    // names no test authority.
    TConnectOutcome ConnectOverHttps(const std::string &trustedKey, const std::string &caFile = "") {
        TServer server = ServerFor(Zope());
        server.Https = true;
        server.TrustedKey = trustedKey;
        // Set on both clients at each call, even to empty: the session outlives a single case, and
        // an authority left from an earlier one would let a certificate verify that should be
        // refused.
        Session.XmlRpc.CaFile = Session.Http.CaFile = caFile;
        Session.Begin(server);
        return Session.Connect("/");
    }

    // The cases below hold references into this member, so it has to live as long as the test
    // does.
    TTestCertificates Certs;
};

}  // namespace

TEST_F(TlsTest, certificatesAreVerifiedOrPinned_andARefusedOneNamesWhyAndItsKey) {
    const std::string self = Certs.KeyFingerprint(Certs.SelfSigned.Cert);
    const std::string other = Certs.KeyFingerprint(Certs.OtherSelfSigned.Cert);
    const std::string signedKey = Certs.KeyFingerprint(Certs.Signed.Cert);
    // A fingerprint is a SHA-256 digest in hex: 32 bytes, two digits each.
    ASSERT_EQ(self.size(), 64u);
    // Were the two keys equal, the cases of a mismatched pin would prove nothing.
    ASSERT_NE(self, other);

    struct Case {
        const char *Name;
        const TTestCertificates::TPair &Served;
        bool WithTestCa;
        std::string Trusted;
        std::string Refusal;   // part of libcurl's reason; empty: it connects
        std::string Shown;     // the key the refused server showed
    };
    const std::vector<Case> cases = {
        {"signed by the authority the client knows", Certs.Signed, true, "", "", ""},
        {"signed by an authority the system does not know", Certs.Signed, false, "",
         "unable to get local issuer certificate", signedKey},
        {"self-signed and unknown", Certs.SelfSigned, false, "", "self-signed certificate", self},
        {"self-signed, unknown to the authority too", Certs.SelfSigned, true, "", "self-signed certificate", self},
        {"self-signed and trusted", Certs.SelfSigned, false, self, "", ""},
        {"another key than the trusted one", Certs.OtherSelfSigned, false, self,
         "public key does not match pinned public key", other},
        // A pinned server shows the trusted key or nothing is accepted, even
        // a certificate that would verify.
        {"verifiable, but not the trusted key", Certs.Signed, true, self,
         "public key does not match pinned public key", signedKey},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // With the log emptied before connecting, whatever Requests() holds at the end of the loop
        // came from this case.
        Serve(c.Served).ResetLog();
        const TConnectOutcome outcome = ConnectOverHttps(c.Trusted, c.WithTestCa ? Certs.CaCert : "");
        if (c.Refusal.empty()) {
            EXPECT_FALSE(outcome.Untrusted);
            EXPECT_EQ(outcome.Listing.Result, xrOk) << outcome.Problem;
            // No objects were loaded into this double, so the one id listed is the probe that
            // connecting installed.
            EXPECT_EQ(Ids(outcome.Listing), std::vector<std::string>{"QuilletProbe"});
            EXPECT_EQ(Session.XmlRpc.Fault, TTransferFault::None);
            continue;
        }
        EXPECT_TRUE(outcome.Untrusted);
        // Only a part is compared, since libcurl may put words of its own around the reason, such
        // as the "SSL: " seen in the next test.
        EXPECT_NE(outcome.CertificateReason.find(c.Refusal), std::string::npos) << outcome.CertificateReason;
        EXPECT_EQ(outcome.Fingerprint, c.Shown);
        EXPECT_EQ(outcome.Problem, "Certificate of 127.0.0.1:" + std::to_string(Zope().Port()) + " not trusted");
        EXPECT_EQ(outcome.Listing.Result, xrNoAnswer);
        // The client keeps the same fault, reason and key that the outcome reports, and the two
        // must agree.
        EXPECT_EQ(Session.XmlRpc.Fault, TTransferFault::Untrusted);
        EXPECT_EQ(Session.XmlRpc.FaultReason, outcome.CertificateReason);
        EXPECT_EQ(Session.XmlRpc.Fingerprint, c.Shown);
        // Nothing went out: neither the request nor the credentials.
        EXPECT_TRUE(Zope().Requests().isEmpty());
    }
}

TEST_F(TlsTest, aCertificateReplacedAfterTrustIsRefused_untilItsKeyIsTrusted) {
    Serve(Certs.SelfSigned);
    const std::string trusted = Certs.KeyFingerprint(Certs.SelfSigned.Cert);
    ASSERT_EQ(ConnectOverHttps(trusted).Listing.Result, xrOk);
    // A store that works before the swap shows that the refusal after it comes from the new key
    // alone.
    const TStoreOutcome before = Session.StoreSource("/QuilletProbe", "", EscapeMarkup(ProbeText()));
    EXPECT_TRUE(before.Stored()) << before.Why;

    // The certificate is swapped in the running double; calling Serve again would put up another
    // server instead.
    Zope().ReplaceCertificate(Certs.OtherSelfSigned.Cert, Certs.OtherSelfSigned.Key);
    // Reset after the store that worked, because the check for no requests further down covers
    // both the refused store and the refused connection.
    Zope().ResetLog();
    // A call of the connection already made meets the new key as well.
    const TStoreOutcome store = Session.StoreSource("/QuilletProbe", "", EscapeMarkup(ProbeText()));
    EXPECT_EQ(store.Why, "the server's certificate is not trusted (SSL: public key does not match pinned public "
                         "key).");
    const TConnectOutcome again = ConnectOverHttps(trusted);
    EXPECT_TRUE(again.Untrusted);
    EXPECT_EQ(again.Fingerprint, Certs.KeyFingerprint(Certs.OtherSelfSigned.Cert));
    EXPECT_TRUE(Zope().Requests().isEmpty());

    // The key reported with the refusal is all that is needed to trust the server: handed back as
    // the pin, it connects.
    EXPECT_EQ(ConnectOverHttps(again.Fingerprint).Listing.Result, xrOk);
}

TEST_F(TlsTest, theKeyIsReadFromTheCertificatesOwnBytes) {
    const std::string der = CertificateFromPem(ReadFile(Certs.SelfSigned.Cert));
    // From an empty result the shortened copies below would all be empty too, and would test
    // nothing about broken certificates.
    ASSERT_FALSE(der.empty());
    EXPECT_EQ(PublicKeyFingerprint(der), Certs.KeyFingerprint(Certs.SelfSigned.Cert));
    EXPECT_EQ(PublicKeyFingerprint(CertificateFromPem(ReadFile(Certs.CaCert))), Certs.KeyFingerprint(Certs.CaCert));
    // Anything that is not a whole certificate names no key.
    for (const std::string &bytes : {std::string(), der.substr(0, der.size() / 2), der.substr(0, 40),
                                     std::string("\x30\x84\xff\xff\xff\xff", 6), std::string(der.size(), '\x30'),
                                     CertificateFromPem(ReadFile(Certs.SelfSigned.Key))})
        EXPECT_EQ(PublicKeyFingerprint(bytes), "") << bytes.size() << " bytes";
}

TEST(TrustEntry, namesOneServerByHostAndPort) {
    const std::string key(64, 'a');
    TServer server;
    server.Host = "Zope.Example";
    server.Port = 8443;
    server.Https = true;
    // The host is written as the user spelled it; case is ignored only when an entry is matched,
    // as the first case below shows.
    EXPECT_EQ(TrustEntry(server, key), "Zope.Example:8443=" + key);

    struct Case {
        std::string Entry;
        std::string Host;
        int32_t Port;
        std::string Trusted;
    };
    // An entry gives its key only if host and port both match and the key is 64 lower-case hex
    // digits: 63 digits or capitals give none. An IPv6 host stands in brackets in the entry but
    // without them in the server.
    for (const Case &c : std::vector<Case>{
             {"zope.example:8443=" + key, "ZOPE.example", 8443, key},
             {"zope.example:8443=" + key, "zope.example", 8444, ""},
             {"zope.example:8443=" + key, "other.example", 8443, ""},
             {"zope.example:443=" + key, "zope.example", 0, key},   // the scheme's default port
             {"[::1]:8443=" + key, "::1", 8443, key},
             {"zope.example:8443=" + key.substr(1), "zope.example", 8443, ""},
             {"zope.example:8443=" + std::string(64, 'A'), "zope.example", 8443, ""},
             {"zope.example:8443", "zope.example", 8443, ""},
             {"", "", 8443, ""},
         }) {
        TServer s;
        s.Host = c.Host;
        s.Port = c.Port;
        s.Https = true;
        EXPECT_EQ(TrustedKeyIn(c.Entry, s), c.Trusted) << c.Entry << " for " << c.Host << ":" << c.Port;
    }
    // libcurl takes a pin as "sha256//" and the digest in base64, not hex: 64 hex digits are 32
    // bytes, which make 44 characters, the last one "=".
    EXPECT_EQ(PinnedKeyOption(std::string(64, '0')), "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    EXPECT_EQ(PinnedKeyOption("not a fingerprint"), "");
    // This form is for display only: an entry holding a key in capitals is not accepted, as the
    // cases above show.
    EXPECT_EQ(ShowFingerprint("0a1b"), "0A:1B");
}
