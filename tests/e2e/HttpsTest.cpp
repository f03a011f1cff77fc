// The main window against the double serving HTTPS: the certificate
// question, the trust kept in the settings file, a replaced certificate
// asked about again, and the browser view taking only the trusted one.

#include "Session.h"

#include "forms/CertificateTrust.h"
#include "lib/ProbeLib.h"
#include "lib/StringLib.h"
#include "lib/inifilelib.h"
#include "support/TestCertificates.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QWebEngineView>

#include <fstream>
#include <sstream>

namespace {

// Runs the main window against a local HTTPS double and checks what the user, the settings file
// and the browser view each get to see. A test picks a certificate pair with Serve, queues the
// answer to the coming question in Answers, connects, and then compares the tree, the panels, the
// recorded questions and the stored entry. Trust is tied to host and port, so expected strings are
// built from the port of the double that is running at that moment. Loads covers the browser view,
// which reports its result later through a signal.
class HttpsTest : public SessionTest {
protected:
    // Drops the current double first, so that Zope is asked for one with this pair. Call Where()
    // after this, since the port belongs to the new double.
    ZopeDouble &Serve(const TTestCertificates::TPair &pair) {
        Server.reset();
        return Zope(ServingHttps(pair));
    }

    // Connects as the user does, with "Use HTTPS" ticked.
    void ConnectOverHttps() {
        MainForm->Bench.Settings.UseHttps = true;
        Connect();
    }

    std::string Where() { return "127.0.0.1:" + std::to_string(Zope().Port()); }

    std::string Stored() const { return SettingsFile->ReadString(kSettingsSection, "TrustedCertificate", ""); }

    // Reads the raw bytes from disk, because the order of the lines matters to a test and
    // ReadString cannot show it.
    std::string SettingsText() const {
        std::ifstream in(SettingsFile->FilePath(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Judged by the tree alone: a first item with at least one child. An empty tree gives false.
    bool Connected() {
        QTreeWidgetItem *root = MainForm->TreeView->topLevelItem(0);
        return root && root->childCount() > 0;
    }

    // Shows an address in the browser view; whether the page loaded.
    static bool Loads(const std::function<void()> &show) {
        // The spy must exist before show() runs, or a load that finishes quickly would be missed.
        QSignalSpy finished(MainForm->Browser, &QWebEngineView::loadFinished);
        show();
        // No signal within 30 seconds counts as not loaded, just like a load that finished with
        // false.
        if (!WaitFor([&] { return !finished.isEmpty(); }, 30000))
            return false;
        return finished.first().at(0).toBool();
    }

    TTestCertificates Certs;
};

}  // namespace

TEST_F(HttpsTest, ACertificateThatDoesNotVerifyIsTrustedOnlyOnTheUsersWord) {
    const std::string selfKey = Certs.KeyFingerprint(Certs.SelfSigned.Cert);
    struct Case {
        const char *Name;
        // A reference into the fixture's Certs, which outlives the table.
        const TTestCertificates::TPair &Served;
        bool WithTestCa;
        int Answer;                 // to the question, when one comes
        std::string Reason;         // in the question; empty: no question
        bool Connects;
        std::string Trusted;        // the settings file's entry afterwards, host:port left out
    };
    // The trusting case stands last: it leaves an entry in the settings file, while the two before
    // it expect none.
    const std::vector<Case> cases = {
        {"verified against the test authority", Certs.Signed, true, mrCancel, "", true, ""},
        {"self-signed, cancelled", Certs.SelfSigned, false, mrCancel, "self-signed certificate", false, ""},
        {"self-signed, trusted", Certs.SelfSigned, false, mrTrust, "self-signed certificate", true, selfKey},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Serve(c.Served).ResetLog();
        Answers->Messages.clear();
        Answers->Answers = {c.Answer};
        // Both clients get the same authority file, and it is set in each round so that the first
        // case's file does not carry over to the self-signed ones.
        MainForm->Session.XmlRpc.CaFile = MainForm->Session.Http.CaFile = c.WithTestCa ? Certs.CaCert : "";
        ConnectOverHttps();

        EXPECT_EQ(Connected(), c.Connects);
        EXPECT_EQ(MainForm->PanelText(0), "https://" + Where() + "/");
        EXPECT_EQ(Stored(), c.Trusted.empty() ? "" : Where() + "=" + c.Trusted);
        if (c.Reason.empty()) {
            EXPECT_TRUE(Answers->Messages.empty());
            // The panel text depends on whether the double speaks XML-RPC; a single space stands
            // for nothing to report.
            EXPECT_EQ(MainForm->PanelText(4),
                      Zope().SpeaksXmlRpc() ? " "
                                            : "XML-RPC is off on the server (enable-xmlrpc): Quillet works over HTTP");
            continue;
        }
        // One question, before anything reached the server; a trusted
        // certificate then connects at once.
        ASSERT_EQ(Answers->Messages.size(), 1u);
        const TMessageRequest &question = Answers->Messages.front();
        EXPECT_NE(question.Text.find("The certificate of " + Where() + " was not accepted"), std::string::npos)
            << question.Text;
        EXPECT_NE(question.Text.find(c.Reason), std::string::npos) << question.Text;
        // The question shows the fingerprint in upper case with colons, so a key starting "3fa9"
        // must appear as "3F:".
        EXPECT_NE(question.Text.find(UpperCase(selfKey.substr(0, 2)) + ":"), std::string::npos) << question.Text;
        EXPECT_EQ(question.Buttons, (std::vector<int>{mrTrust, mrCancel}));
        // Enter and Escape both mean cancel, so trust takes a deliberate choice.
        EXPECT_EQ(question.DefaultButton, mrCancel);
        EXPECT_EQ(question.EscapeButton, mrCancel);
        if (!c.Connects) {
            EXPECT_EQ(MainForm->PanelText(4), "Certificate of " + Where() + " not trusted");
            // The log was reset after Serve, so an empty one shows that the refusal came before
            // any request was sent.
            EXPECT_TRUE(Zope().Requests().isEmpty());
        }
    }
}

TEST_F(HttpsTest, AReplacedCertificateIsAskedAboutAgain_andTheTrustFollowsTheKeys) {
    Serve(Certs.SelfSigned);
    MainForm->Bench.Settings.UseHttps = true;
    // Saving through the settings window puts its keys in the file first, which fixes the order
    // checked below.
    Settings->ShowValue(MainForm->Bench.Settings);
    Settings->SaveClick();
    Answers->Answers = {mrTrust};
    ConnectOverHttps();
    ASSERT_TRUE(Connected());
    const std::string first = Where() + "=" + Certs.KeyFingerprint(Certs.SelfSigned.Cert);
    ASSERT_EQ(Stored(), first);
    // After the keys the window saved; nothing else changed.
    const std::vector<std::string> lines = SplitLines(SettingsText());
    EXPECT_EQ(lines.back(), "TrustedCertificate=" + first);
    EXPECT_EQ(lines[lines.size() - 4], "UseHttps=1");
    EXPECT_EQ(lines[lines.size() - 3], "Protocol=auto");
    EXPECT_EQ(lines[lines.size() - 2], "LockWhileEditing=0");

    // Trusted now: no question.
    Answers->Messages.clear();
    ConnectOverHttps();
    EXPECT_TRUE(Connected());
    EXPECT_TRUE(Answers->Messages.empty());

    // Another certificate, another key: refused, and asked about again.
    Zope().ReplaceCertificate(Certs.OtherSelfSigned.Cert, Certs.OtherSelfSigned.Key);
    const std::string other = Certs.KeyFingerprint(Certs.OtherSelfSigned.Cert);
    Answers->Answers = {mrCancel};
    ConnectOverHttps();
    EXPECT_FALSE(Connected());
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_NE(Answers->Messages[0].Text.find("public key does not match pinned public key"), std::string::npos)
        << Answers->Messages[0].Text;
    EXPECT_NE(Answers->Messages[0].Text.find(UpperCase(other.substr(0, 2)) + ":" + UpperCase(other.substr(2, 2))),
              std::string::npos);
    // Cancelling leaves the earlier trust as it was.
    EXPECT_EQ(Stored(), first);

    Answers->Answers = {mrTrust};
    ConnectOverHttps();
    EXPECT_TRUE(Connected());
    // The new key takes the place of the old one; the entry does not hold both.
    EXPECT_EQ(Stored(), Where() + "=" + other);
    // The cancelled question and this one, counted since the list was last cleared.
    EXPECT_EQ(Answers->Messages.size(), 2u);
}

TEST_F(HttpsTest, TheBrowserViewTakesTheTrustedCertificateOnlyFromTheTrustedServer) {
    Serve(Certs.SelfSigned).Load(Root({Document("QuilletProbe", ProbeText()), Method("m", "<p>over https</p>")}));
    // The same certificate from another port is another server.
    ZopeDouble elsewhere(ServingHttps(Certs.SelfSigned));

    // The view remembers a certificate it took for a host, so the refusals
    // come first.
    PointSettingsAt(Zope().Port());
    MainForm->Bench.Settings.UseHttps = true;
    EXPECT_FALSE(Loads([] { MainForm->Browser->ShowAddress(MainForm->ViewAddress("/"), false); }))
        << "before any trust";
    Answers->Answers = {mrTrust};
    ConnectOverHttps();
    ASSERT_TRUE(Connected());
    // Host and certificate are the trusted ones and only the port differs, so a match on the key
    // alone would wrongly load.
    EXPECT_FALSE(Loads([&] {
        MainForm->Browser->ShowAddress("https://127.0.0.1:" + std::to_string(elsewhere.Port()) + "/", false);
    })) << "another port";

    Zope().ResetLog();
    SelectPath("/m");
    EXPECT_TRUE(Loads([] { MainForm->TreeViewClick(); }));
    EXPECT_TRUE(Loads([] { Trigger("Manage_browser"); }));
    bool managed = false;
    for (const auto &v : Zope().Requests()) {
        const QJsonObject r = v.toObject();
        // Path and status must match in the same request: a manage_main answered with 401 does not
        // count.
        managed = managed || (r[QStringLiteral("path")].toString().endsWith(QStringLiteral("/manage_main")) &&
                              r[QStringLiteral("status")].toInt() == 200);
    }
    EXPECT_TRUE(managed) << "no authorised manage_main over https";
    EXPECT_TRUE(Answers->LoginRequests.empty());

    Zope().ReplaceCertificate(Certs.OtherSelfSigned.Cert, Certs.OtherSelfSigned.Key);
    SelectPath("/m");
    // The same object loaded a moment ago, so the refusal comes from the new key and not from the
    // address.
    EXPECT_FALSE(Loads([] { MainForm->TreeViewClick(); })) << "a replaced certificate";
}
