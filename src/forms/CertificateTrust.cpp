/*
 * Looks up and records the public key fingerprint a user has accepted for a server whose
 * certificate did not verify. The lookup takes the settings file's entry for the host and port and
 * lets TrustedKeyIn draw the key from it. The asking half explains the refusal, offers trust only
 * when there is a fingerprint to pin, and writes the answer back to the same file.
 */
#include "forms/CertificateTrust.h"

#include "forms/Prompts.h"
#include "lib/inifilelib.h"
#include "net/Tls.h"
#include "session/Profiles.h"
#include "workbench/Language.h"

#include <QCoreApplication>

const char *const kTrustedCertificateKey = "TrustedCertificate";

std::string TrustedFingerprint(const TSettingsFile *file, const TServer &server) {
    if (!file)
        return {};
    // The server in use, or one kept by name, may have one trusted.
    return TrustedKeyIn(TrustEntryFor(*file, server.HostPort()), server);
}

bool TrustOnAsking(QWidget *parent, TSettingsFile *file, const TServer &server, const std::string &reason,
                   const std::string &fingerprint) {
    std::string text = Fill(QCoreApplication::translate("TCertificateTrust", "The certificate of %1 was not accepted: %2."),
                            {server.HostPort(), ReasonText(reason)});
    // With no valid fingerprint to pin, or no file to keep it in, OK is the only button and
    // nothing is written.
    if (!IsFingerprint(fingerprint) || !file) {
        Prompts().Message(parent, TMessageRequest{text, TMsgIcon::Warning, {mrOk}, mrOk, mrOk});
        return false;
    }
    text += "\n\n" +
            Fill(QCoreApplication::translate("TCertificateTrust",
                                             "SHA-256 fingerprint of its public key:\n%1\n\nTrust this certificate "
                                             "only when you know it is the server's own: Quillet will then accept "
                                             "this certificate, and no other, from %2."),
                 {ShowFingerprint(fingerprint), server.HostPort()});
    // Cancel is the default: Enter or Esc never trusts.
    const int answer = Prompts().Message(
        parent, TMessageRequest{text, TMsgIcon::Warning, {mrTrust, mrCancel}, mrCancel, mrCancel});
    if (answer != mrTrust)
        return false;
    file->WriteString(kSettingsSection, kTrustedCertificateKey, TrustEntry(server, fingerprint));
    // Taken after the write, so that a notice the write leaves is shown at once; it does not
    // change the result.
    if (const std::string notice = file->TakeNotice(); !notice.empty())
        Prompts().Message(parent, TMessageRequest{ReasonText(notice), TMsgIcon::Information, {mrOk}, mrOk, mrOk});
    return true;
}
