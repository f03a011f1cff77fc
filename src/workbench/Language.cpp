/*
 * Turns English texts made elsewhere in the program into the windows' language by recognising
 * them, since they arrive as finished strings with names and numbers already in them. ReasonText
 * hands a text to Translated, which tries it against the expressions Patterns builds from
 * kReasons, takes the filled-in parts out again, calls itself for those marked as texts in turn,
 * and lets Filled put them into the translated pattern. Fill shares only that last step, for
 * sentences the caller has translated already. The pattern list is built at the first lookup and
 * constant afterwards.
 */
#include "workbench/Language.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

// The texts the layers beneath make, as patterns: %1, %2, ... stand for
// what they fill in.  Where a part is filled in only at times, both forms
// are here.
// Each with the numbers of the places that hold such a text in turn (a
// reason inside a reason, what a request is doing); the other places hold
// names, numbers and what the server said, and stay as they came.
struct TReason {
    const char *English;
    // One digit for each such place, without separators: "24" means %2 and %4. For "the source of
    // %1 could not be read: %2" it is "2", so the reason in %2 is looked up again, while what
    // stands in %1 is not, even if it happens to read like one of these texts.
    const char *Nested = "";
};
// Each English text is both the key for its translation and the pattern to recognise, so it must
// agree to the letter, full stop included, with what the layer beneath makes; a wording changed
// there but not here finds no match and shows in English. QT_TRANSLATE_NOOP leaves the literal as
// it is and marks it for Qt's lupdate under "Reasons", the context Translated must name too.
const TReason kReasons[] = {
    // The transfer (net/httplib, net/Transfer).
    {QT_TRANSLATE_NOOP("Reasons", "the server could not be reached.")},
    {QT_TRANSLATE_NOOP("Reasons", "the server did not answer in time.")},
    {QT_TRANSLATE_NOOP("Reasons", "the server's answer was incomplete (the connection broke off).")},
    {QT_TRANSLATE_NOOP("Reasons", "the server's answer was too large.")},
    {QT_TRANSLATE_NOOP("Reasons", "the transfer failed.")},
    {QT_TRANSLATE_NOOP("Reasons", "the server's certificate is not trusted (%1)."), "1"},
    {QT_TRANSLATE_NOOP("Reasons", "the server's certificate is not trusted.")},
    {QT_TRANSLATE_NOOP("Reasons", "the request was stopped.")},
    {QT_TRANSLATE_NOOP("Reasons", "the answer's head broke off")},
    {QT_TRANSLATE_NOOP("Reasons", "no TLS handshake within %1 s: does the port speak HTTPS?")},
    {QT_TRANSLATE_NOOP("Reasons", "stopped before it was sent")},
    {QT_TRANSLATE_NOOP("Reasons", "the operation's time ran out")},
    {QT_TRANSLATE_NOOP("Reasons", "%1 ..."), "1"},
    {QT_TRANSLATE_NOOP("Reasons", "%1 ... %2 of %3 sent"), "123"},
    {QT_TRANSLATE_NOOP("Reasons", "%1 ... %2 of %3 received"), "123"},
    {QT_TRANSLATE_NOOP("Reasons", "%1 ... %2 received"), "12"},
    {QT_TRANSLATE_NOOP("Reasons", "%1 bytes")},
    {QT_TRANSLATE_NOOP("Reasons", "%1 byte")},
    // Sizes in tenths of a unit (SizeText): the decimal sign is the language's.
    {QT_TRANSLATE_NOOP("Reasons", "%1.%2 KB")},
    {QT_TRANSLATE_NOOP("Reasons", "%1.%2 MB")},
    {QT_TRANSLATE_NOOP("Reasons", "%1.%2 GB")},
    {QT_TRANSLATE_NOOP("Reasons", "%1.%2 TB")},
    // Answers that are no success (net/Reasons).
    {QT_TRANSLATE_NOOP("Reasons", "the server refused the login (401 Unauthorized).")},
    {QT_TRANSLATE_NOOP("Reasons", "the server answered %1 without a body.")},
    {QT_TRANSLATE_NOOP("Reasons", "the server did not answer (no connection, or the login was refused).")},
    {QT_TRANSLATE_NOOP("Reasons", "the server answered with an error page (%1).")},
    {QT_TRANSLATE_NOOP("Reasons", "the server answered with an error page.")},
    {QT_TRANSLATE_NOOP("Reasons", "the server reported a fault (%1).")},
    {QT_TRANSLATE_NOOP("Reasons", "the server failed with an internal error (500 Internal Server Error).")},
    {QT_TRANSLATE_NOOP("Reasons", "the server's answer is not XML-RPC (%1).")},
    {QT_TRANSLATE_NOOP("Reasons", "the server's answer was incomplete.")},
    {QT_TRANSLATE_NOOP("Reasons", "the server's answer could not be read.")},
    // Refusals of reads and stores (session).
    {QT_TRANSLATE_NOOP("Reasons", "the server did not take it but redirected it (%1 to %2).")},
    {QT_TRANSLATE_NOOP("Reasons", "the server did not take it but redirected it (%1).")},
    {QT_TRANSLATE_NOOP("Reasons", "the server answered %1.")},
    {QT_TRANSLATE_NOOP("Reasons", "the server holds the lock no more (412 Precondition Failed): it ran out or was "
                                  "released elsewhere.")},
    {QT_TRANSLATE_NOOP("Reasons", "the server answered %1 (%2).")},
    {QT_TRANSLATE_NOOP("Reasons", "the server answered %1, which does not say it stored it.")},
    {QT_TRANSLATE_NOOP("Reasons", "the server answered %1 without the source.")},
    {QT_TRANSLATE_NOOP("Reasons", "the server did not answer.")},
    {QT_TRANSLATE_NOOP("Reasons", "this user may not change it (401 Unauthorized).")},
    {QT_TRANSLATE_NOOP("Reasons", "this user may not read it (401 Unauthorized).")},
    {QT_TRANSLATE_NOOP("Reasons", "it is locked through WebDAV, perhaps by a colleague's external editor (423 Locked).")},
    {QT_TRANSLATE_NOOP("Reasons", "it is locked through WebDAV by \"%1\" (423 Locked).")},
    {QT_TRANSLATE_NOOP("Reasons", "it is larger than the server takes, over 1 MiB (400 data exceeds memory limit).")},
    {QT_TRANSLATE_NOOP("Reasons", "the server's answer ended before any of the source came.")},
    {QT_TRANSLATE_NOOP("Reasons", "line %1, column %2 holds a NUL byte, which cannot be sent; nothing was sent.")},
    {QT_TRANSLATE_NOOP("Reasons", "line %1, column %2 holds a byte that cannot be sent (a control character, NUL, or "
                                 "text that is not UTF-8); nothing was sent.")},
    {QT_TRANSLATE_NOOP("Reasons", "its title could not be read.")},
    {QT_TRANSLATE_NOOP("Reasons", "its source could not be read back.")},
    {QT_TRANSLATE_NOOP("Reasons", "its working file %1 holds %2, more than the server takes for a %3 (%4 at most). "
                                 "The file stays as it is; a smaller version of it is stored as usual."),
     "24"},
    {QT_TRANSLATE_NOOP("Reasons", "the object is no longer known.")},
    {QT_TRANSLATE_NOOP("Reasons", "stopped.")},
    {QT_TRANSLATE_NOOP("Reasons", "the listing ended inside an object's lines.")},
    {QT_TRANSLATE_NOOP("Reasons", "the source of %1 could not be read: %2"), "2"},
    {QT_TRANSLATE_NOOP("Reasons", "the server's answer is no history Quillet can read.")},
    {QT_TRANSLATE_NOOP("Reasons", "the server's answer is not the find's list of results.")},
    {QT_TRANSLATE_NOOP("Reasons", "someone who gave no name")},
    {QT_TRANSLATE_NOOP("Reasons", "the server holds no lock on it with that token (412 Precondition Failed): it ended "
                                 "or was released meanwhile.")},
    // Exports.
    {QT_TRANSLATE_NOOP("Reasons", "the root folder has no folder to export it from.")},
    {QT_TRANSLATE_NOOP("Reasons", "the server refused the export: this login may not export objects (401 "
                                 "Unauthorized).")},
    {QT_TRANSLATE_NOOP("Reasons", "the server failed on it (500 Internal Server Error): Zope answers so when the "
                                 "object is not in its folder.")},
    {QT_TRANSLATE_NOOP("Reasons", "the server's answer is no Zope export. Nothing was written.")},
    // Properties.
    {QT_TRANSLATE_NOOP("Reasons", "this login may not change the object's properties (401 Unauthorized).")},
    {QT_TRANSLATE_NOOP("Reasons", "the server could not take it (500 Internal Server Error), as when a value does "
                                 "not fit the property's type.")},
    {QT_TRANSLATE_NOOP("Reasons", "an %1 property takes a whole number, not \"%2\".")},
    {QT_TRANSLATE_NOOP("Reasons", "a float property takes a number, not \"%1\".")},
    {QT_TRANSLATE_NOOP("Reasons", "The properties could not be read: manage_propertiesForm: %1; %2: %3"), "13"},
    {QT_TRANSLATE_NOOP("Reasons", "The properties could not be read: %1: %2"), "2"},
    {QT_TRANSLATE_NOOP("Reasons", "the server's answer was not a list of properties.")},
    {QT_TRANSLATE_NOOP("Reasons", "the answer lacks values of properties propertyMap names.")},
    {QT_TRANSLATE_NOOP("Reasons", "this login may not open the object's Properties form (%1 Unauthorized)")},
    {QT_TRANSLATE_NOOP("Reasons", "this login may not open the object's Properties form (%1 Forbidden)")},
    {QT_TRANSLATE_NOOP("Reasons", "the server's answer was not the Properties form.")},
    {QT_TRANSLATE_NOOP("Reasons", "the answer lacks values the Properties form does not show.")},
    {QT_TRANSLATE_NOOP("Reasons", "A DTML Method has no properties of its own: asked for them, Zope answers with its "
                                 "folder's.")},
    {QT_TRANSLATE_NOOP("Reasons", "A Script (Python) has no properties: asked for them, Zope runs the script.")},
    {QT_TRANSLATE_NOOP("Reasons", "Quillet does not know whether a object of this kind has properties of its own, so "
                                 "it does not ask.")},
    {QT_TRANSLATE_NOOP("Reasons", "Quillet does not know whether a %1 has properties of its own, so it does not ask.")},
    {QT_TRANSLATE_NOOP("Reasons", "a new property needs an id.")},
    // Connecting (the last panel of the status bar).
    {QT_TRANSLATE_NOOP("Reasons", "XML-RPC is off on the server (enable-xmlrpc)")},
    {QT_TRANSLATE_NOOP("Reasons", "XML-RPC is off on the server (enable-xmlrpc): Quillet works over HTTP")},
    {QT_TRANSLATE_NOOP("Reasons", "No answer from %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Cannot reach %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Certificate of %1 not trusted")},
    {QT_TRANSLATE_NOOP("Reasons", "Login refused")},
    {QT_TRANSLATE_NOOP("Reasons", "Cancelled")},
    {QT_TRANSLATE_NOOP("Reasons", "The probe could not be installed")},
    // What a request is doing (the progress label).
    {QT_TRANSLATE_NOOP("Reasons", "Calling %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Reading %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Storing %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Connecting to %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Checking the login at %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Looking for the probe in %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Installing %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Listing %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Adding %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Deleting %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Cutting %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Copying %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Pasting into %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Exporting %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Renaming %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Finding in %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Fetching %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Restoring %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Locking %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Renewing the lock on %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Unlocking %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Asking who locked %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Asking which objects in %1 are locked")},
    {QT_TRANSLATE_NOOP("Reasons", "Checking %1 for changes")},
    {QT_TRANSLATE_NOOP("Reasons", "Reading the history of %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Reading the content type of %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Reading the title of %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Reading the properties of %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Changing the property %1 of %2")},
    {QT_TRANSLATE_NOOP("Reasons", "Adding the property %1 to %2")},
    {QT_TRANSLATE_NOOP("Reasons", "Deleting the property %1 of %2")},
    {QT_TRANSLATE_NOOP("Reasons", "Reading the working file %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Reading %1 working files")},
    // The reader of XML-RPC answers.
    {QT_TRANSLATE_NOOP("Reasons", "func ParsRawToParams: error parsing \n%1")},
    // Files, programs, settings and the keyring (lib, session).
    {QT_TRANSLATE_NOOP("Reasons", "Cannot create file %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Cannot open file %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Cannot create the working directory in %1 (%2)")},
    {QT_TRANSLATE_NOOP("Reasons", "it is a symbolic link, and Quillet does not write through links")},
    {QT_TRANSLATE_NOOP("Reasons", "it has other names (hard links), and writing it in place would change the file "
                                 "under those names too")},
    {QT_TRANSLATE_NOOP("Reasons", "other users can read it and its permissions cannot be changed, so no password is "
                                 "written into it")},
    {QT_TRANSLATE_NOOP("Reasons", "Unable to write to %1")},
    {QT_TRANSLATE_NOOP("Reasons", "Unable to write to %1: %2"), "2"},
    {QT_TRANSLATE_NOOP("Reasons", "The settings file %1 could be read by other users. As it holds the saved password, "
                                 "it is now readable by you alone.")},
    {QT_TRANSLATE_NOOP("Reasons", "Cannot run program '%1': no program given")},
    {QT_TRANSLATE_NOOP("Reasons", "Cannot run program '%1': %2"), "2"},
    {QT_TRANSLATE_NOOP("Reasons", "the program failed to start")},
    {QT_TRANSLATE_NOOP("Reasons", "Range check error")},
    {QT_TRANSLATE_NOOP("Reasons", "'%1' is not a valid integer value")},
    {QT_TRANSLATE_NOOP("Reasons", "The cryptographic library could not be initialised")},
    {QT_TRANSLATE_NOOP("Reasons", "The saved password was not read from the keyring: %1"), "1"},
    {QT_TRANSLATE_NOOP("Reasons", "the Secret Service did not answer within %1 seconds.")},
    {QT_TRANSLATE_NOOP("Reasons", "the keyring is locked.")},
    {QT_TRANSLATE_NOOP("Reasons", "no Secret Service on the session bus (%1).")},
    {QT_TRANSLATE_NOOP("Reasons", "the session bus has gone (%1).")},
    {QT_TRANSLATE_NOOP("Reasons", "the Secret Service refused (%1).")},
    {QT_TRANSLATE_NOOP("Reasons", "no D-Bus session bus (%1).")},
    {QT_TRANSLATE_NOOP("Reasons", "no password for %1 in the keyring.")},
    {QT_TRANSLATE_NOOP("Reasons", "the Secret Service has no default keyring.")},
    {QT_TRANSLATE_NOOP("Reasons", "the Secret Service did not store the password.")},
    {QT_TRANSLATE_NOOP("Reasons", "the Secret Service did not give the password out.")},
    {QT_TRANSLATE_NOOP("Reasons", "the Secret Service did not delete the password.")},
};

struct TPattern {
    // Kept with its %n, for translate() looks a text up by this source string.
    const char *English;
    QRegularExpression Match;   // the whole text; one group for each %n, in the order they stand
    std::vector<int> Numbers;   // the n of each group
    QString Nested;             // the n that are translated in turn
    int Fixed = 0;              // characters outside the %n
};

// The patterns, those with more fixed text first: where two match ("the
// server answered %1." and "the server answered %1 (%2)."), the narrower
// one is meant.
const std::vector<TPattern> &Patterns() {
    // Built once, at the first call, by a lambda run on the spot, so the expressions are not made
    // again for each text. If threads meet here, C++ lets one build the list while the others
    // wait.
    static const std::vector<TPattern> patterns = [] {
        // Takes one digit only, as Filled does: "%12" is place 1 followed by the character 2. The
        // two must read places alike.
        static const QRegularExpression place(QStringLiteral("%(\\d)"));
        std::vector<TPattern> out;
        for (const TReason &reason : kReasons) {
            const QString text = QString::fromUtf8(reason.English);
            TPattern p{reason.English, {}, {}, QString::fromUtf8(reason.Nested), 0};
            QString expression = QStringLiteral("\\A");
            qsizetype at = 0;
            for (auto m = place.globalMatch(text); m.hasNext();) {
                const auto found = m.next();
                // The text between places is matched literally. Without the escaping, a dot would
                // match any character, and the brackets around a "(%1)" would form a group of
                // their own and shift the group numbers that Numbers relies on.
                expression += QRegularExpression::escape(text.mid(at, found.capturedStart() - at)) +
                              QStringLiteral("(.*?)");
                p.Fixed += int(found.capturedStart() - at);
                // Groups count from left to right while places carry their own numbers, so a %2
                // standing before a %1 would still reach the right argument.
                p.Numbers.push_back(found.captured(1).toInt());
                at = found.capturedEnd();
            }
            // \A and \z tie the expression to the whole text, so a pattern cannot match a mere
            // part of a longer one. They also decide how far the lazy groups stretch: in "Changing
            // the property a of b of c" the first stops at "a", and the last must run to the end
            // and takes "b of c". Where a text can be split in several ways, the earlier place
            // gets the shortest part.
            expression += QRegularExpression::escape(text.mid(at)) + QStringLiteral("\\z");
            // The tail counts as well: "%1 bytes" has 0 characters before its place and 6 after
            // it, so Fixed is 6. A text without places skips the loop and gets its full length.
            p.Fixed += int(text.size() - at);
            // Lets a place hold line breaks too; by default the dot stops at a newline, and a text
            // with several lines filled in would match no pattern.
            p.Match = QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption);
            out.push_back(std::move(p));
        }
        // Translated takes the first match, so this order picks between patterns. "the server
        // answered 404 (Not Found)." fits both patterns named above; they have 21 and 24 fixed
        // characters, so the one with two places is tried first. A text without places counts its
        // whole length and so comes before a pattern that matches it only by filling a place.
        // Equal counts stay in table order, as the sort is stable.
        std::stable_sort(out.begin(), out.end(), [](const TPattern &a, const TPattern &b) { return a.Fixed > b.Fixed; });
        return out;
    }();
    return patterns;
}

// Copies text and swaps each place for its argument on the way, without looking at inserted
// characters again: "Reading %1" with "/a%2" gives "Reading /a%2", where chained QString::arg()
// calls could take that %2 for a place. A place without an argument, a %0 and a % at the end are
// copied as they stand. An argument the text does not mention is dropped.
QString Filled(const QString &text, const std::vector<QString> &args) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1].isDigit()) {
            const int n = text[i + 1].digitValue();
            if (n >= 1 && size_t(n) <= args.size()) {
                out += args[size_t(n) - 1];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Works from the outer text inwards. "Reading /a ... 10 bytes received" fits "%1 ... %2 received"
// and yields "Reading /a" and "10 bytes"; both places are marked as nested, so each comes back
// here, where "Reading %1" takes "/a" and "%1 bytes" takes "10". The outer sentence is then filled
// with the two translated parts.
QString Translated(const QString &english, int depth) {
    // The outermost text has depth 0, so four levels are looked up, 0 to 3, and what is nested
    // deeper stays English. This bounds the work, as each nested place may run through the whole
    // list again.
    if (english.isEmpty() || depth > 3)
        return english;
    for (const TPattern &p : Patterns()) {
        const QRegularExpressionMatch m = p.Match.match(english);
        if (!m.hasMatch())
            continue;
        // One slot for each place, so the numbers in a pattern must run from 1 without a gap: with
        // only %1 and %3 the size would be 2, the 3 would be passed over below, and "%3" would
        // stand in the result.
        std::vector<QString> args(p.Numbers.size());
        for (size_t g = 0; g < p.Numbers.size(); ++g)
            if (p.Numbers[g] >= 1 && size_t(p.Numbers[g]) <= args.size()) {
                const QString value = m.captured(int(g) + 1);
                // With n from 1 to 9, u'0' + n is the digit looked for in Nested.
                args[size_t(p.Numbers[g]) - 1] =
                    p.Nested.contains(QChar(char16_t(u'0' + p.Numbers[g]))) ? Translated(value, depth + 1) : value;
            }
        // Translates the pattern, not the text received, as only the pattern is a key a translator
        // can know. The translation may put the places in another order, since args is sorted by
        // place number. Where there is none, translate() gives the English pattern back and the
        // filling restores the text that came in.
        return Filled(QCoreApplication::translate("Reasons", p.English), args);
    }
    return english;
}

}  // namespace

// Puts the arguments in untranslated; a caller whose argument is itself a reason passes it through
// ReasonText first, as EditStateText does. With an empty list it merely converts the text to a
// std::string.
std::string Fill(const QString &text, std::initializer_list<std::string> args) {
    std::vector<QString> values;
    for (const std::string &a : args)
        values.push_back(QString::fromStdString(a));
    return Filled(text, values).toStdString();
}

// Needs the text with the full stop it has in kReasons, because patterns match the whole text;
// ReasonWithoutStop shows how a reason kept without one is looked up.
std::string ReasonText(const std::string &english) {
    return Translated(QString::fromStdString(english), 0).toStdString();
}
