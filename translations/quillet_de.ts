<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CommandLine</name>
    <message>
        <source>option --settings needs a file</source>
        <translation>Die Option --settings braucht eine Datei</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>Die Option %1 braucht einen Wert</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>Usage: %1 [options]
Quillet, a desktop client for the Zope application server.

Options:
  -h, --help         Displays help on commandline options.
  -v, --version      Displays version information.
  --settings &lt;file&gt;  Keeps the settings in &lt;file&gt; instead of settings.ini
                     beside the program or in ~/.config/Quillet.
  --connect          Connects to the server the settings name at start,
                     without showing the settings window first.
  --no-sandbox       Runs the web view without Chromium&apos;s sandbox (as
                     root it always does).

Qt&apos;s own options are accepted too:</source>
        <translation>Aufruf: %1 [Optionen]
Quillet, ein Desktop-Programm für den Zope-Anwendungsserver.

Optionen:
  -h, --help         Zeigt die Hilfe zu den Optionen.
  -v, --version      Zeigt die Version.
  --settings &lt;Datei&gt; Hält die Einstellungen in &lt;Datei&gt; statt in settings.ini
                     neben dem Programm oder in ~/.config/Quillet.
  --connect          Verbindet beim Start mit dem Server der Einstellungen,
                     ohne zuerst das Einstellungsfenster zu zeigen.
  --no-sandbox       Zeigt die Webansicht ohne Chromiums Sandbox (als root
                     immer).

Auch Qts eigene Optionen werden angenommen:</translation>
    </message>
    <message>
        <source>See QGuiApplication and QApplication in Qt&apos;s documentation for them.
Arguments after --webEngineArgs go to the web engine (Chromium).
</source>
        <translation>Sie beschreibt Qts Dokumentation bei QGuiApplication und QApplication.
Argumente nach --webEngineArgs gehen an die Web-Engine (Chromium).
</translation>
    </message>
</context>
<context>
    <name>Reasons</name>
    <message>
        <source>the server could not be reached.</source>
        <translation>der Server war nicht erreichbar.</translation>
    </message>
    <message>
        <source>the server did not answer in time.</source>
        <translation>der Server hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>the server&apos;s answer was incomplete (the connection broke off).</source>
        <translation>die Antwort des Servers war unvollständig (die Verbindung brach ab).</translation>
    </message>
    <message>
        <source>the server&apos;s answer was too large.</source>
        <translation>die Antwort des Servers war zu groß.</translation>
    </message>
    <message>
        <source>the transfer failed.</source>
        <translation>die Übertragung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>the server&apos;s certificate is not trusted (%1).</source>
        <translation>dem Zertifikat des Servers wird nicht vertraut (%1).</translation>
    </message>
    <message>
        <source>the server&apos;s certificate is not trusted.</source>
        <translation>dem Zertifikat des Servers wird nicht vertraut.</translation>
    </message>
    <message>
        <source>the request was stopped.</source>
        <translation>die Anfrage wurde gestoppt.</translation>
    </message>
    <message>
        <source>the answer&apos;s head broke off</source>
        <translation>der Kopf der Antwort brach ab</translation>
    </message>
    <message>
        <source>no TLS handshake within %1 s: does the port speak HTTPS?</source>
        <translation>kein TLS-Handshake innerhalb von %1 s: spricht der Port HTTPS?</translation>
    </message>
    <message>
        <source>stopped before it was sent</source>
        <translation>gestoppt, bevor sie gesendet wurde</translation>
    </message>
    <message>
        <source>the operation&apos;s time ran out</source>
        <translation>die Zeit für den Vorgang ist abgelaufen</translation>
    </message>
    <message>
        <source>%1 ...</source>
        <translation>%1 ...</translation>
    </message>
    <message>
        <source>%1 ... %2 of %3 sent</source>
        <translation>%1 ... %2 von %3 gesendet</translation>
    </message>
    <message>
        <source>%1 ... %2 of %3 received</source>
        <translation>%1 ... %2 von %3 empfangen</translation>
    </message>
    <message>
        <source>%1 ... %2 received</source>
        <translation>%1 ... %2 empfangen</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>the server refused the login (401 Unauthorized).</source>
        <translation>der Server hat die Anmeldung abgelehnt (401 Unauthorized).</translation>
    </message>
    <message>
        <source>the server answered %1 without a body.</source>
        <translation>der Server antwortete %1 ohne Inhalt.</translation>
    </message>
    <message>
        <source>the server did not answer (no connection, or the login was refused).</source>
        <translation>der Server hat nicht geantwortet (keine Verbindung, oder die Anmeldung wurde abgelehnt).</translation>
    </message>
    <message>
        <source>the server answered with an error page (%1).</source>
        <translation>der Server antwortete mit einer Fehlerseite (%1).</translation>
    </message>
    <message>
        <source>the server answered with an error page.</source>
        <translation>der Server antwortete mit einer Fehlerseite.</translation>
    </message>
    <message>
        <source>the server reported a fault (%1).</source>
        <translation>der Server meldete einen Fehler (%1).</translation>
    </message>
    <message>
        <source>the server failed with an internal error (500 Internal Server Error).</source>
        <translation>der Server scheiterte an einem internen Fehler (500 Internal Server Error).</translation>
    </message>
    <message>
        <source>the server&apos;s answer is not XML-RPC (%1).</source>
        <translation>die Antwort des Servers ist kein XML-RPC (%1).</translation>
    </message>
    <message>
        <source>the server&apos;s answer was incomplete.</source>
        <translation>die Antwort des Servers war unvollständig.</translation>
    </message>
    <message>
        <source>the server&apos;s answer could not be read.</source>
        <translation>die Antwort des Servers konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>the server did not take it but redirected it (%1 to %2).</source>
        <translation>der Server hat es nicht angenommen, sondern umgeleitet (%1 nach %2).</translation>
    </message>
    <message>
        <source>the server did not take it but redirected it (%1).</source>
        <translation>der Server hat es nicht angenommen, sondern umgeleitet (%1).</translation>
    </message>
    <message>
        <source>the server answered %1.</source>
        <translation>der Server antwortete %1.</translation>
    </message>
    <message>
        <source>the server answered %1 (%2).</source>
        <translation>der Server antwortete %1 (%2).</translation>
    </message>
    <message>
        <source>the server answered %1, which does not say it stored it.</source>
        <translation>der Server antwortete %1, was nicht besagt, dass er es gespeichert hat.</translation>
    </message>
    <message>
        <source>the server answered %1 without the source.</source>
        <translation>der Server antwortete %1 ohne den Quelltext.</translation>
    </message>
    <message>
        <source>the server did not answer.</source>
        <translation>der Server hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>this user may not change it (401 Unauthorized).</source>
        <translation>dieser Benutzer darf es nicht ändern (401 Unauthorized).</translation>
    </message>
    <message>
        <source>this user may not read it (401 Unauthorized).</source>
        <translation>dieser Benutzer darf es nicht lesen (401 Unauthorized).</translation>
    </message>
    <message>
        <source>it is locked through WebDAV, perhaps by a colleague&apos;s external editor (423 Locked).</source>
        <translation>es ist über WebDAV gesperrt, vielleicht vom externen Editor eines Kollegen (423 Locked).</translation>
    </message>
    <message>
        <source>it is locked through WebDAV by &quot;%1&quot; (423 Locked).</source>
        <translation>es ist über WebDAV gesperrt von „%1“ (423 Locked).</translation>
    </message>
    <message>
        <source>it is larger than the server takes, over 1 MiB (400 data exceeds memory limit).</source>
        <translation>es ist größer, als der Server annimmt, über 1 MiB (400 data exceeds memory limit).</translation>
    </message>
    <message>
        <source>the server&apos;s answer ended before any of the source came.</source>
        <translation>die Antwort des Servers endete, bevor etwas vom Quelltext kam.</translation>
    </message>
    <message>
        <source>line %1, column %2 holds a NUL byte, which cannot be sent; nothing was sent.</source>
        <translation>Zeile %1, Spalte %2 enthält ein NUL-Byte, das sich nicht senden lässt; es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>line %1, column %2 holds a byte that cannot be sent (a control character, NUL, or text that is not UTF-8); nothing was sent.</source>
        <translation>Zeile %1, Spalte %2 enthält ein Byte, das sich nicht senden lässt (ein Steuerzeichen, NUL oder Text, der kein UTF-8 ist); es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>its title could not be read.</source>
        <translation>sein Titel konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>its source could not be read back.</source>
        <translation>sein Quelltext konnte nicht zurückgelesen werden.</translation>
    </message>
    <message>
        <source>its working file %1 holds %2, more than the server takes for a %3 (%4 at most). The file stays as it is; a smaller version of it is stored as usual.</source>
        <translation>seine Arbeitsdatei %1 enthält %2, mehr als der Server für ein %3 annimmt (höchstens %4). Die Datei bleibt, wie sie ist; eine kleinere Fassung davon wird wie üblich gespeichert.</translation>
    </message>
    <message>
        <source>the object is no longer known.</source>
        <translation>das Objekt ist nicht mehr bekannt.</translation>
    </message>
    <message>
        <source>stopped.</source>
        <translation>gestoppt.</translation>
    </message>
    <message>
        <source>the listing ended inside an object&apos;s lines.</source>
        <translation>die Auflistung endete mitten in den Zeilen eines Objekts.</translation>
    </message>
    <message>
        <source>the source of %1 could not be read: %2</source>
        <translation>der Quelltext von %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>the server&apos;s answer is no history Quillet can read.</source>
        <translation>die Antwort des Servers ist kein Verlauf, den Quillet lesen kann.</translation>
    </message>
    <message>
        <source>the server&apos;s answer is not the find&apos;s list of results.</source>
        <translation>die Antwort des Servers ist nicht die Ergebnisliste der Suche.</translation>
    </message>
    <message>
        <source>someone who gave no name</source>
        <translation>jemandem, der keinen Namen angab</translation>
    </message>
    <message>
        <source>the server holds no lock on it with that token (412 Precondition Failed): it ended or was released meanwhile.</source>
        <translation>der Server hält darauf keine Sperre mit diesem Token (412 Precondition Failed): sie ist inzwischen abgelaufen oder wurde aufgehoben.</translation>
    </message>
    <message>
        <source>the root folder has no folder to export it from.</source>
        <translation>der Wurzelordner hat keinen Ordner, aus dem er exportiert werden könnte.</translation>
    </message>
    <message>
        <source>the server refused the export: this login may not export objects (401 Unauthorized).</source>
        <translation>der Server hat den Export abgelehnt: diese Anmeldung darf keine Objekte exportieren (401 Unauthorized).</translation>
    </message>
    <message>
        <source>the server failed on it (500 Internal Server Error): Zope answers so when the object is not in its folder.</source>
        <translation>der Server scheiterte daran (500 Internal Server Error): so antwortet Zope, wenn das Objekt nicht in seinem Ordner liegt.</translation>
    </message>
    <message>
        <source>the server&apos;s answer is no Zope export. Nothing was written.</source>
        <translation>die Antwort des Servers ist kein Zope-Export. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>this login may not change the object&apos;s properties (401 Unauthorized).</source>
        <translation>diese Anmeldung darf die Eigenschaften des Objekts nicht ändern (401 Unauthorized).</translation>
    </message>
    <message>
        <source>the server could not take it (500 Internal Server Error), as when a value does not fit the property&apos;s type.</source>
        <translation>der Server konnte es nicht annehmen (500 Internal Server Error), so wie wenn ein Wert nicht zum Typ der Eigenschaft passt.</translation>
    </message>
    <message>
        <source>an %1 property takes a whole number, not &quot;%2&quot;.</source>
        <translation>eine Eigenschaft vom Typ %1 nimmt eine ganze Zahl, nicht „%2“.</translation>
    </message>
    <message>
        <source>a float property takes a number, not &quot;%1&quot;.</source>
        <translation>eine Eigenschaft vom Typ float nimmt eine Zahl, nicht „%1“.</translation>
    </message>
    <message>
        <source>The properties could not be read: manage_propertiesForm: %1; %2: %3</source>
        <translation>Die Eigenschaften konnten nicht gelesen werden: manage_propertiesForm: %1; %2: %3</translation>
    </message>
    <message>
        <source>The properties could not be read: %1: %2</source>
        <translation>Die Eigenschaften konnten nicht gelesen werden: %1: %2</translation>
    </message>
    <message>
        <source>the server&apos;s answer was not a list of properties.</source>
        <translation>die Antwort des Servers war keine Liste von Eigenschaften.</translation>
    </message>
    <message>
        <source>the answer lacks values of properties propertyMap names.</source>
        <translation>der Antwort fehlen Werte von Eigenschaften, die propertyMap nennt.</translation>
    </message>
    <message>
        <source>this login may not open the object&apos;s Properties form (%1 Unauthorized)</source>
        <translation>diese Anmeldung darf das Properties-Formular des Objekts nicht öffnen (%1 Unauthorized)</translation>
    </message>
    <message>
        <source>this login may not open the object&apos;s Properties form (%1 Forbidden)</source>
        <translation>diese Anmeldung darf das Properties-Formular des Objekts nicht öffnen (%1 Forbidden)</translation>
    </message>
    <message>
        <source>the server&apos;s answer was not the Properties form.</source>
        <translation>die Antwort des Servers war nicht das Properties-Formular.</translation>
    </message>
    <message>
        <source>the answer lacks values the Properties form does not show.</source>
        <translation>der Antwort fehlen Werte, die das Properties-Formular nicht zeigt.</translation>
    </message>
    <message>
        <source>A DTML Method has no properties of its own: asked for them, Zope answers with its folder&apos;s.</source>
        <translation>Eine DTML Method hat keine eigenen Eigenschaften: danach gefragt, antwortet Zope mit denen ihres Ordners.</translation>
    </message>
    <message>
        <source>A Script (Python) has no properties: asked for them, Zope runs the script.</source>
        <translation>Ein Script (Python) hat keine Eigenschaften: danach gefragt, führt Zope das Skript aus.</translation>
    </message>
    <message>
        <source>Quillet does not know whether a object of this kind has properties of its own, so it does not ask.</source>
        <translation>Quillet weiß nicht, ob ein Objekt dieser Art eigene Eigenschaften hat, und fragt deshalb nicht danach.</translation>
    </message>
    <message>
        <source>Quillet does not know whether a %1 has properties of its own, so it does not ask.</source>
        <translation>Quillet weiß nicht, ob ein Objekt vom Typ %1 eigene Eigenschaften hat, und fragt deshalb nicht danach.</translation>
    </message>
    <message>
        <source>a new property needs an id.</source>
        <translation>eine neue Eigenschaft braucht eine ID.</translation>
    </message>
    <message>
        <source>XML-RPC is off on the server (enable-xmlrpc)</source>
        <translation>XML-RPC ist auf dem Server abgeschaltet (enable-xmlrpc)</translation>
    </message>
    <message>
        <source>XML-RPC is off on the server (enable-xmlrpc): Quillet works over HTTP</source>
        <translation>XML-RPC ist auf dem Server abgeschaltet (enable-xmlrpc): Quillet arbeitet über HTTP</translation>
    </message>
    <message>
        <source>No answer from %1</source>
        <translation>Keine Antwort von %1</translation>
    </message>
    <message>
        <source>Cannot reach %1</source>
        <translation>%1 ist nicht erreichbar</translation>
    </message>
    <message>
        <source>Certificate of %1 not trusted</source>
        <translation>Dem Zertifikat von %1 wird nicht vertraut</translation>
    </message>
    <message>
        <source>Login refused</source>
        <translation>Anmeldung abgelehnt</translation>
    </message>
    <message>
        <source>The probe could not be installed</source>
        <translation>Die Sonde konnte nicht installiert werden</translation>
    </message>
    <message>
        <source>Calling %1</source>
        <translation>%1 wird aufgerufen</translation>
    </message>
    <message>
        <source>Reading %1</source>
        <translation>%1 wird gelesen</translation>
    </message>
    <message>
        <source>Storing %1</source>
        <translation>%1 wird gespeichert</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Verbindung mit %1 wird hergestellt</translation>
    </message>
    <message>
        <source>Checking the login at %1</source>
        <translation>Die Anmeldung wird an %1 geprüft</translation>
    </message>
    <message>
        <source>Looking for the probe in %1</source>
        <translation>Die Sonde wird in %1 gesucht</translation>
    </message>
    <message>
        <source>Installing %1</source>
        <translation>%1 wird installiert</translation>
    </message>
    <message>
        <source>Listing %1</source>
        <translation>%1 wird aufgelistet</translation>
    </message>
    <message>
        <source>Adding %1</source>
        <translation>%1 wird angelegt</translation>
    </message>
    <message>
        <source>Deleting %1</source>
        <translation>%1 wird gelöscht</translation>
    </message>
    <message>
        <source>Cutting %1</source>
        <translation>%1 wird ausgeschnitten</translation>
    </message>
    <message>
        <source>Copying %1</source>
        <translation>%1 wird kopiert</translation>
    </message>
    <message>
        <source>Pasting into %1</source>
        <translation>In %1 wird eingefügt</translation>
    </message>
    <message>
        <source>Exporting %1</source>
        <translation>%1 wird exportiert</translation>
    </message>
    <message>
        <source>Renaming %1</source>
        <translation>%1 wird umbenannt</translation>
    </message>
    <message>
        <source>Finding in %1</source>
        <translation>In %1 wird gesucht</translation>
    </message>
    <message>
        <source>Fetching %1</source>
        <translation>%1 wird geholt</translation>
    </message>
    <message>
        <source>Restoring %1</source>
        <translation>%1 wird wiederhergestellt</translation>
    </message>
    <message>
        <source>Locking %1</source>
        <translation>%1 wird gesperrt</translation>
    </message>
    <message>
        <source>Unlocking %1</source>
        <translation>Die Sperre von %1 wird aufgehoben</translation>
    </message>
    <message>
        <source>Asking who locked %1</source>
        <translation>Es wird erfragt, wer %1 gesperrt hat</translation>
    </message>
    <message>
        <source>Asking which objects in %1 are locked</source>
        <translation>Es wird erfragt, welche Objekte in %1 gesperrt sind</translation>
    </message>
    <message>
        <source>Checking %1 for changes</source>
        <translation>%1 wird auf Änderungen geprüft</translation>
    </message>
    <message>
        <source>Reading the history of %1</source>
        <translation>Der Verlauf von %1 wird gelesen</translation>
    </message>
    <message>
        <source>Reading the content type of %1</source>
        <translation>Der Inhaltstyp von %1 wird gelesen</translation>
    </message>
    <message>
        <source>Reading the title of %1</source>
        <translation>Der Titel von %1 wird gelesen</translation>
    </message>
    <message>
        <source>Reading the properties of %1</source>
        <translation>Die Eigenschaften von %1 werden gelesen</translation>
    </message>
    <message>
        <source>Changing the property %1 of %2</source>
        <translation>Die Eigenschaft %1 von %2 wird geändert</translation>
    </message>
    <message>
        <source>Adding the property %1 to %2</source>
        <translation>Die Eigenschaft %1 wird zu %2 hinzugefügt</translation>
    </message>
    <message>
        <source>Deleting the property %1 of %2</source>
        <translation>Die Eigenschaft %1 von %2 wird gelöscht</translation>
    </message>
    <message>
        <source>Reading the working file %1</source>
        <translation>Die Arbeitsdatei %1 wird gelesen</translation>
    </message>
    <message>
        <source>Reading %1 working files</source>
        <translation>%1 Arbeitsdateien werden gelesen</translation>
    </message>
    <message>
        <source>func ParsRawToParams: error parsing 
%1</source>
        <translation>func ParsRawToParams: Fehler beim Lesen
%1</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Die Datei %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Die Datei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Cannot create the working directory in %1 (%2)</source>
        <translation>Das Arbeitsverzeichnis kann nicht in %1 angelegt werden (%2)</translation>
    </message>
    <message>
        <source>it is a symbolic link, and Quillet does not write through links</source>
        <translation>sie ist ein symbolischer Link, und Quillet schreibt nicht durch Links hindurch</translation>
    </message>
    <message>
        <source>it has other names (hard links), and writing it in place would change the file under those names too</source>
        <translation>sie hat weitere Namen (harte Links), und sie an Ort und Stelle zu schreiben, würde die Datei auch unter diesen Namen ändern</translation>
    </message>
    <message>
        <source>other users can read it and its permissions cannot be changed, so no password is written into it</source>
        <translation>andere Benutzer können sie lesen, und ihre Rechte lassen sich nicht ändern; deshalb wird kein Passwort hineingeschrieben</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>In %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>In %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The settings file %1 could be read by other users. As it holds the saved password, it is now readable by you alone.</source>
        <translation>Die Einstellungsdatei %1 war für andere Benutzer lesbar. Da sie das gespeicherte Passwort enthält, ist sie jetzt nur noch für Sie lesbar.</translation>
    </message>
    <message>
        <source>Cannot run program &apos;%1&apos;: no program given</source>
        <translation>Das Programm „%1“ kann nicht gestartet werden: kein Programm angegeben</translation>
    </message>
    <message>
        <source>Cannot run program &apos;%1&apos;: %2</source>
        <translation>Das Programm „%1“ kann nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>the program failed to start</source>
        <translation>das Programm ließ sich nicht starten</translation>
    </message>
    <message>
        <source>Range check error</source>
        <translation>Bereichsfehler</translation>
    </message>
    <message>
        <source>The cryptographic library could not be initialised</source>
        <translation>Die Kryptografie-Bibliothek konnte nicht initialisiert werden</translation>
    </message>
    <message>
        <source>The saved password was not read from the keyring: %1</source>
        <translation>Das gespeicherte Passwort wurde nicht aus dem Schlüsselbund gelesen: %1</translation>
    </message>
    <message>
        <source>the Secret Service did not answer within %1 seconds.</source>
        <translation>der Secret Service hat nicht innerhalb von %1 Sekunden geantwortet.</translation>
    </message>
    <message>
        <source>the keyring is locked.</source>
        <translation>der Schlüsselbund ist gesperrt.</translation>
    </message>
    <message>
        <source>no Secret Service on the session bus (%1).</source>
        <translation>kein Secret Service auf dem Sitzungsbus (%1).</translation>
    </message>
    <message>
        <source>the session bus has gone (%1).</source>
        <translation>der Sitzungsbus ist weg (%1).</translation>
    </message>
    <message>
        <source>the Secret Service refused (%1).</source>
        <translation>der Secret Service hat abgelehnt (%1).</translation>
    </message>
    <message>
        <source>no D-Bus session bus (%1).</source>
        <translation>kein D-Bus-Sitzungsbus (%1).</translation>
    </message>
    <message>
        <source>no password for %1 in the keyring.</source>
        <translation>kein Passwort für %1 im Schlüsselbund.</translation>
    </message>
    <message>
        <source>the Secret Service has no default keyring.</source>
        <translation>der Secret Service hat keinen Standard-Schlüsselbund.</translation>
    </message>
    <message>
        <source>the Secret Service did not store the password.</source>
        <translation>der Secret Service hat das Passwort nicht gespeichert.</translation>
    </message>
    <message>
        <source>the Secret Service did not give the password out.</source>
        <translation>der Secret Service hat das Passwort nicht herausgegeben.</translation>
    </message>
    <message>
        <source>the Secret Service did not delete the password.</source>
        <translation>der Secret Service hat das Passwort nicht gelöscht.</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>%1 byte</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige ganze Zahl</translation>
    </message>
    <message>
        <source>the server holds the lock no more (412 Precondition Failed): it ran out or was released elsewhere.</source>
        <translation>der Server hält die Sperre nicht mehr (412 Precondition Failed): sie ist abgelaufen oder wurde anderswo aufgehoben.</translation>
    </message>
    <message>
        <source>Renewing the lock on %1</source>
        <translation>Die Sperre von %1 wird erneuert</translation>
    </message>
    <message>
        <source>%1.%2 KB</source>
        <translation>%1,%2 KB</translation>
    </message>
    <message>
        <source>%1.%2 MB</source>
        <translation>%1,%2 MB</translation>
    </message>
    <message>
        <source>%1.%2 GB</source>
        <translation>%1,%2 GB</translation>
    </message>
    <message>
        <source>%1.%2 TB</source>
        <translation>%1,%2 TB</translation>
    </message>
</context>
<context>
    <name>TBrowserView</name>
    <message>
        <source>[The text goes on: %1 bytes in all. Edit source shows all of it.]</source>
        <translation>[Der Text geht weiter: %1 Bytes insgesamt. „Quelltext bearbeiten“ zeigt ihn ganz.]</translation>
    </message>
</context>
<context>
    <name>TBusyWait</name>
    <message>
        <source>S&amp;top request</source>
        <translation>Anfrage s&amp;toppen</translation>
    </message>
</context>
<context>
    <name>TCertificateTrust</name>
    <message>
        <source>The certificate of %1 was not accepted: %2.</source>
        <translation>Das Zertifikat von %1 wurde nicht angenommen: %2.</translation>
    </message>
    <message>
        <source>SHA-256 fingerprint of its public key:
%1

Trust this certificate only when you know it is the server&apos;s own: Quillet will then accept this certificate, and no other, from %2.</source>
        <translation>SHA-256-Fingerabdruck seines öffentlichen Schlüssels:
%1

Vertrauen Sie diesem Zertifikat nur, wenn Sie wissen, dass es das des Servers ist: Quillet nimmt dann von %2 dieses Zertifikat an und kein anderes.</translation>
    </message>
</context>
<context>
    <name>TDiffView</name>
    <message>
        <source>Left text</source>
        <translation>Linker Text</translation>
    </message>
    <message>
        <source>Right text</source>
        <translation>Rechter Text</translation>
    </message>
    <message>
        <source>&amp;Next change (F7)</source>
        <translation>&amp;Nächste Änderung (F7)</translation>
    </message>
    <message>
        <source>&amp;Previous change (Shift+F7)</source>
        <translation>&amp;Vorige Änderung (Umschalt+F7)</translation>
    </message>
    <message>
        <source>No differences.</source>
        <translation>Keine Unterschiede.</translation>
    </message>
    <message>
        <source>%1 change(s), %2 line(s) differ.</source>
        <translation>%1 Änderung(en), %2 Zeile(n) unterscheiden sich.</translation>
    </message>
</context>
<context>
    <name>TFindInFolder</name>
    <message>
        <source>Find in folder</source>
        <translation>Im Ordner suchen</translation>
    </message>
    <message>
        <source>&amp;Find:</source>
        <translation>&amp;Suchen:</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Match &amp;case</source>
        <translation>&amp;Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>&amp;Whole word</source>
        <translation>&amp;Ganzes Wort</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>Fundstellen</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Objekt</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Find in folder </source>
        <translation>Im Ordner suchen: </translation>
    </message>
</context>
<context>
    <name>TFormObject</name>
    <message>
        <source>Object</source>
        <translation>Objekt</translation>
    </message>
    <message>
        <source>Object information</source>
        <translation>Angaben zum Objekt</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>id</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Value of the selected property</source>
        <translation>Wert der gewählten Eigenschaft</translation>
    </message>
    <message>
        <source>The value; lines and tokens one to a line, a boolean 1 or 0</source>
        <translation>Der Wert; bei lines und tokens ein Eintrag je Zeile, ein boolean 1 oder 0</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Id of the new property</source>
        <translation>ID der neuen Eigenschaft</translation>
    </message>
    <message>
        <source>new id</source>
        <translation>neue ID</translation>
    </message>
    <message>
        <source>Value of the new property</source>
        <translation>Wert der neuen Eigenschaft</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Release lock</source>
        <translation>Sperre &amp;aufheben</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Sperre</translation>
    </message>
    <message>
        <source>No object is selected.</source>
        <translation>Kein Objekt ausgewählt.</translation>
    </message>
    <message>
        <source>The lock was not released: %1</source>
        <translation>Die Sperre wurde nicht aufgehoben: %1</translation>
    </message>
    <message>
        <source>%1: %2 property</source>
        <translation>%1: %2 Eigenschaft</translation>
    </message>
    <message>
        <source>%1: %2 properties</source>
        <translation>%1: %2 Eigenschaften</translation>
    </message>
    <message>
        <source>Not locked through WebDAV.</source>
        <translation>Nicht über WebDAV gesperrt.</translation>
    </message>
    <message>
        <source>Locked through WebDAV by you: Quillet&apos;s editor holds the lock while the object is open, and gives it back when the window closes.</source>
        <translation>Über WebDAV von Ihnen gesperrt: Quillets Editor hält die Sperre, solange das Objekt offen ist, und gibt sie zurück, wenn das Fenster schließt.</translation>
    </message>
    <message>
        <source>Locked through WebDAV by you (this login), perhaps left behind by a program that ended without giving it back.</source>
        <translation>Über WebDAV von Ihnen (dieser Anmeldung) gesperrt, vielleicht zurückgelassen von einem Programm, das endete, ohne sie zurückzugeben.</translation>
    </message>
    <message>
        <source>Locked through WebDAV by someone else: the server does not say who took the lock, nor when.</source>
        <translation>Über WebDAV von jemand anderem gesperrt: der Server sagt nicht, wer die Sperre gesetzt hat, noch wann.</translation>
    </message>
    <message>
        <source>Owner, as its taker gave it: %1</source>
        <translation>Eigentümer, wie ihn der Sperrende angab: %1</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keiner</translation>
    </message>
    <message>
        <source>It ends %1 seconds after it was taken or last refreshed: taken at %2, so it ends at %3 unless it was refreshed since.</source>
        <translation>Sie endet %1 Sekunden, nachdem sie gesetzt oder zuletzt erneuert wurde: gesetzt um %2, sie endet also um %3, sofern sie seither nicht erneuert wurde.</translation>
    </message>
    <message>
        <source>It ends %1 seconds after it was taken or last refreshed.</source>
        <translation>Sie endet %1 Sekunden, nachdem sie gesetzt oder zuletzt erneuert wurde.</translation>
    </message>
    <message>
        <source>%1 not done: %2</source>
        <translation>%1 nicht ausgeführt: %2</translation>
    </message>
    <message>
        <source>Change of %1</source>
        <translation>Ändern von %1</translation>
    </message>
    <message>
        <source>Adding %1</source>
        <translation>Hinzufügen von %1</translation>
    </message>
    <message>
        <source>Deleting %1</source>
        <translation>Löschen von %1</translation>
    </message>
    <message>
        <source>title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>meta type</source>
        <translation>Metatyp</translation>
    </message>
    <message>
        <source>size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>last edit</source>
        <translation>letzte Änderung</translation>
    </message>
    <message>
        <source>filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>content type</source>
        <translation>Inhaltstyp</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
</context>
<context>
    <name>THelpPage</name>
    <message>
        <source>version is 0.5B</source>
        <translation>Version 0.5B</translation>
    </message>
    <message>
        <source>Quillet makes working on the visual part of a Zope site easier.</source>
        <translation>Quillet erleichtert die Arbeit am sichtbaren Teil einer Zope-Site.</translation>
    </message>
    <message>
        <source>edit DTML Methods and DTML Documents with the editor you like best</source>
        <translation>DTML Methods und DTML Documents mit dem Editor bearbeiten, den Sie am liebsten haben</translation>
    </message>
    <message>
        <source>see at once how the server renders a page, in the built-in browser</source>
        <translation>im eingebauten Browser sofort sehen, wie der Server eine Seite darstellt</translation>
    </message>
    <message>
        <source>copy and move objects by dragging them in the tree</source>
        <translation>Objekte kopieren und verschieben, indem Sie sie im Baum ziehen</translation>
    </message>
    <message>
        <source>What you need</source>
        <translation>Was Sie brauchen</translation>
    </message>
    <message>
        <source>Linux with Qt 6 and Qt WebEngine</source>
        <translation>Linux mit Qt 6 und Qt WebEngine</translation>
    </message>
    <message>
        <source>a Zope server, 5.13 or 6.2, with XML-RPC on or off: where the server has it off (Zope 6.2 and later do unless their configuration says &lt;code&gt;enable-xmlrpc on&lt;/code&gt;), Quillet works over plain HTTP as the ZMI does, and says so in the status bar</source>
        <translation>einen Zope-Server, 5.13 oder 6.2, mit XML-RPC ein- oder ausgeschaltet: wo der Server es abgeschaltet hat (Zope 6.2 und neuer tun das, sofern ihre Konfiguration nicht &lt;code&gt;enable-xmlrpc on&lt;/code&gt; sagt), arbeitet Quillet wie das ZMI über einfaches HTTP und sagt das in der Statusleiste</translation>
    </message>
    <message>
        <source>an editor program of your choice, named in the settings, unless you use the built-in TheEditor</source>
        <translation>ein Editorprogramm Ihrer Wahl, in den Einstellungen angegeben, sofern Sie nicht den eingebauten TheEditor verwenden</translation>
    </message>
    <message>
        <source>The settings are kept in &lt;code&gt;settings.ini&lt;/code&gt; beside the program, or in &lt;code&gt;~/.config/Quillet/settings.ini&lt;/code&gt;, or in the file given with &lt;code&gt;--settings FILE&lt;/code&gt;. Working files go to a directory of their own under &lt;code&gt;$TEMP&lt;/code&gt;, &lt;code&gt;$TMPDIR&lt;/code&gt; or &lt;code&gt;/tmp&lt;/code&gt;, which is removed again when Quillet ends.</source>
        <translation>Die Einstellungen stehen in &lt;code&gt;settings.ini&lt;/code&gt; neben dem Programm, in &lt;code&gt;~/.config/Quillet/settings.ini&lt;/code&gt; oder in der mit &lt;code&gt;--settings DATEI&lt;/code&gt; angegebenen Datei. Arbeitsdateien kommen in ein eigenes Verzeichnis unter &lt;code&gt;$TEMP&lt;/code&gt;, &lt;code&gt;$TMPDIR&lt;/code&gt; oder &lt;code&gt;/tmp&lt;/code&gt;, das wieder entfernt wird, wenn Quillet endet.</translation>
    </message>
    <message>
        <source>Getting started</source>
        <translation>Erste Schritte</translation>
    </message>
    <message>
        <source>Start the program: the settings window comes first. Enter the server&apos;s host, port, user name and password and the folder to start from. Save keeps the settings, Connect talks to the server.</source>
        <translation>Starten Sie das Programm: zuerst kommt das Einstellungsfenster. Geben Sie Host, Port, Benutzername und Passwort des Servers und den Ordner an, mit dem begonnen wird. „Speichern“ bewahrt die Einstellungen auf, „Verbinden“ spricht mit dem Server.</translation>
    </message>
    <message>
        <source>When it connects, Quillet looks for the DTML Document &lt;code&gt;QuilletProbe&lt;/code&gt; in the starting folder and installs it if it is not there. The probe collects the data of all objects of a folder on the server and hands it over in one answer, where plain XML-RPC would need several calls for every object.</source>
        <translation>Beim Verbinden sucht Quillet im Startordner das DTML Document &lt;code&gt;QuilletProbe&lt;/code&gt; und installiert es, wenn es fehlt. Die Sonde sammelt auf dem Server die Daten aller Objekte eines Ordners und übergibt sie in einer Antwort, wo einfaches XML-RPC für jedes Objekt mehrere Aufrufe bräuchte.</translation>
    </message>
    <message>
        <source>Editors</source>
        <translation>Editoren</translation>
    </message>
    <message>
        <source>Choose the kind of editor in the settings. Every source you open gets its own temporary file and its own editor, so you can work on several at once.</source>
        <translation>Wählen Sie die Art des Editors in den Einstellungen. Jeder Quelltext, den Sie öffnen, bekommt eine eigene temporäre Datei und einen eigenen Editor; so können Sie an mehreren zugleich arbeiten.</translation>
    </message>
    <message>
        <source>With an outside editor Quillet looks at the times of its temporary files every few seconds and sends a file that changed back to the object it came from.</source>
        <translation>Mit einem externen Editor sieht Quillet alle paar Sekunden nach den Zeiten seiner temporären Dateien und schickt eine geänderte Datei an das Objekt zurück, von dem sie stammt.</translation>
    </message>
    <message>
        <source>The built-in editor TheEditor is fully integrated: Quillet knows which window holds which source, and the text goes to the server straight from memory when you choose Save (Ctrl+S). It colours DTML, Page Templates, HTML, Python, CSS and JavaScript, in colours that suit the background you chose. Ctrl+F opens a find bar: Return or F3 goes to the next match, Shift+Return or Shift+F3 to the previous one, and Esc closes it.</source>
        <translation>Der eingebaute Editor TheEditor ist ganz eingebunden: Quillet weiß, welches Fenster welchen Quelltext enthält, und der Text geht direkt aus dem Speicher an den Server, wenn Sie „Speichern“ (Strg+S) wählen. Er färbt DTML, Page Templates, HTML, Python, CSS und JavaScript ein, in Farben, die zum gewählten Hintergrund passen. Strg+F öffnet eine Suchleiste: Eingabe oder F3 geht zur nächsten Fundstelle, Umschalt+Eingabe oder Umschalt+F3 zur vorigen, und Esc schließt sie.</translation>
    </message>
    <message>
        <source>With the option &quot;show page in browser after save&quot; the browser shows the page anew after every store.</source>
        <translation>Mit der Option „Seite nach dem Speichern im Browser zeigen“ zeigt der Browser die Seite nach jedem Speichern neu.</translation>
    </message>
    <message>
        <source>The status bar</source>
        <translation>Die Statusleiste</translation>
    </message>
    <message>
        <source>From left to right: the server you are connected to; the number of objects found so far (it grows as you open folders); the total size of those objects (not implemented yet); and the time the last XML-RPC or HTTP call took, in seconds:milliseconds, which tells you how fast the connection is.</source>
        <translation>Von links nach rechts: der Server, mit dem Sie verbunden sind; die Zahl der bisher gefundenen Objekte (sie wächst, wenn Sie Ordner öffnen); die Gesamtgröße dieser Objekte (noch nicht umgesetzt); und die Dauer des letzten XML-RPC- oder HTTP-Aufrufs in Sekunden:Millisekunden, die zeigt, wie schnell die Verbindung ist.</translation>
    </message>
    <message>
        <source>Using it</source>
        <translation>Bedienung</translation>
    </message>
    <message>
        <source>a click on an object shows it in the browser</source>
        <translation>ein Klick auf ein Objekt zeigt es im Browser</translation>
    </message>
    <message>
        <source>a double click opens it: a folder shows its contents, a method or document opens in the editor</source>
        <translation>ein Doppelklick öffnet es: ein Ordner zeigt seinen Inhalt, eine Method oder ein Document öffnet sich im Editor</translation>
    </message>
    <message>
        <source>the right mouse button on the tree gives the object&apos;s commands</source>
        <translation>die rechte Maustaste im Baum bietet die Befehle des Objekts</translation>
    </message>
    <message>
        <source>the right mouse button in the browser gives the browser&apos;s own menu</source>
        <translation>die rechte Maustaste im Browser bietet das eigene Menü des Browsers</translation>
    </message>
    <message>
        <source>Keys in the tree</source>
        <translation>Tasten im Baum</translation>
    </message>
    <message>
        <source>the arrow keys move through the tree</source>
        <translation>die Pfeiltasten bewegen sich durch den Baum</translation>
    </message>
    <message>
        <source>Del deletes an object</source>
        <translation>Entf löscht ein Objekt</translation>
    </message>
    <message>
        <source>Return opens the object, as a double click does</source>
        <translation>Eingabe öffnet das Objekt wie ein Doppelklick</translation>
    </message>
    <message>
        <source>Insert adds a new object</source>
        <translation>Einfg fügt ein neues Objekt hinzu</translation>
    </message>
    <message>
        <source>Alt+O opens the Options menu</source>
        <translation>Alt+O öffnet das Menü „Optionen“</translation>
    </message>
    <message>
        <source>How it works</source>
        <translation>Wie es arbeitet</translation>
    </message>
    <message>
        <source>Sources are read and stored, and objects created and deleted, with XML-RPC calls; the probe is requested with plain HTTP. The icons are drawn by Quillet itself, and a meta type without an icon of its own gets the question mark. The browser is Qt WebEngine in a pane of the main window.</source>
        <translation>Quelltexte werden mit XML-RPC-Aufrufen gelesen und gespeichert, Objekte angelegt und gelöscht; die Sonde wird mit einfachem HTTP abgefragt. Die Symbole zeichnet Quillet selbst, und ein Metatyp ohne eigenes Symbol bekommt das Fragezeichen. Der Browser ist Qt WebEngine in einem Bereich des Hauptfensters.</translation>
    </message>
    <message>
        <source>The tree holds only the levels you have opened so far: each double click fetches the objects inside. For every object Quillet keeps the data it was given, together with its editing state and last edit.</source>
        <translation>Der Baum enthält nur die Ebenen, die Sie bisher geöffnet haben: jeder Doppelklick holt die Objekte darin. Zu jedem Objekt bewahrt Quillet die Daten auf, die es bekam, zusammen mit seinem Bearbeitungszustand und seiner letzten Änderung.</translation>
    </message>
    <message>
        <source>Working files and TheEditor windows keep hold of the object they were opened for, also when folders above it are listed again or objects are added or deleted.</source>
        <translation>Arbeitsdateien und TheEditor-Fenster bleiben bei dem Objekt, für das sie geöffnet wurden, auch wenn Ordner darüber neu aufgelistet oder Objekte hinzugefügt oder gelöscht werden.</translation>
    </message>
    <message>
        <source>Current issues</source>
        <translation>Bekannte Einschränkungen</translation>
    </message>
    <message>
        <source>the probe&apos;s line for the modification time holds a placeholder, because the server&apos;s modification-time expression failed on one server; the &quot;last edit&quot; row shows that placeholder</source>
        <translation>die Zeile der Sonde für die Änderungszeit enthält einen Platzhalter, weil der Ausdruck des Servers für die Änderungszeit auf einem Server scheiterte; die Zeile „letzte Änderung“ zeigt diesen Platzhalter</translation>
    </message>
    <message>
        <source>the modification time is kept as text, just as the probe delivers it</source>
        <translation>die Änderungszeit wird als Text aufbewahrt, so wie die Sonde sie liefert</translation>
    </message>
    <message>
        <source>an editor program that cannot be started is reported in an error box; TheEditor needs no outside program at all</source>
        <translation>ein Editorprogramm, das sich nicht starten lässt, wird in einem Fehlerfenster gemeldet; TheEditor braucht gar kein externes Programm</translation>
    </message>
    <message>
        <source>Quillet does not see whether an outside editor is still open on a file</source>
        <translation>Quillet sieht nicht, ob ein externer Editor eine Datei noch offen hat</translation>
    </message>
    <message>
        <source>the object window is not updated when an object&apos;s data changes; click the object again</source>
        <translation>das Objektfenster wird nicht aktualisiert, wenn sich die Daten eines Objekts ändern; klicken Sie das Objekt erneut an</translation>
    </message>
    <message>
        <source>Future</source>
        <translation>Zukunft</translation>
    </message>
    <message>
        <source>On the wish list: object properties, security and roles, more kinds of objects, icons fetched from the server, dragging files from and to the desktop, cancelling a pending call, file transfer to the server, and selecting in the tree the object of the page shown in the browser.</source>
        <translation>Auf der Wunschliste: Objekteigenschaften, Sicherheit und Rollen, weitere Objektarten, vom Server geholte Symbole, Dateien vom und zum Desktop ziehen, einen laufenden Aufruf abbrechen, Dateiübertragung zum Server und im Baum das Objekt der im Browser gezeigten Seite auswählen.</translation>
    </message>
</context>
<context>
    <name>THistoryDialog</name>
    <message>
        <source>History of %1</source>
        <translation>Verlauf von %1</translation>
    </message>
    <message>
        <source>Revisions</source>
        <translation>Versionen</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>What the server says</source>
        <translation>Vermerk des Servers</translation>
    </message>
    <message>
        <source>&amp;Restore this revision</source>
        <translation>Diese Version &amp;wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schl&amp;ießen</translation>
    </message>
    <message>
        <source>The history of %1 could not be read: %2</source>
        <translation>Der Verlauf von %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>This server keeps no history for %1 (its database stores no earlier revisions), so there is nothing to compare or restore.</source>
        <translation>Dieser Server führt keinen Verlauf für %1 (seine Datenbank speichert keine früheren Versionen); es gibt also nichts zu vergleichen oder wiederherzustellen.</translation>
    </message>
    <message>
        <source>%1 revision(s) of %2, newest first. Select one to compare it with the source on the server now.</source>
        <translation>%1 Version(en) von %2, die neueste zuerst. Wählen Sie eine, um sie mit dem jetzigen Quelltext auf dem Server zu vergleichen.</translation>
    </message>
    <message>
        <source>The present source of %1 could not be read: %2</source>
        <translation>Der jetzige Quelltext von %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Revision of %1 (%2)</source>
        <translation>Version vom %1 (%2)</translation>
    </message>
    <message>
        <source>On the server now</source>
        <translation>Jetzt auf dem Server</translation>
    </message>
    <message>
        <source>The revision of %1 could not be read: %2</source>
        <translation>Die Version vom %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The present source could not be read.</source>
        <translation>Der jetzige Quelltext konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Restored: the revision of %1 is the source on the server now.</source>
        <translation>Wiederhergestellt: die Version vom %1 ist jetzt der Quelltext auf dem Server.</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Quillet</source>
        <translation>Quillet</translation>
    </message>
    <message>
        <source>Objects of the server</source>
        <translation>Objekte des Servers</translation>
    </message>
    <message>
        <source>How long the last request took (seconds:milliseconds)</source>
        <translation>Dauer der letzten Anfrage (Sekunden:Millisekunden)</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Settings...</source>
        <translation>&amp;Einstellungen...</translation>
    </message>
    <message>
        <source>Connect &amp;to</source>
        <translation>&amp;Verbinden mit</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit source</source>
        <translation>Quelltext &amp;bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Manage in browser</source>
        <translation>Im Browser &amp;verwalten</translation>
    </message>
    <message>
        <source>&amp;Add object	Ins</source>
        <translation>Objekt &amp;hinzufügen	Einfg</translation>
    </message>
    <message>
        <source>&amp;Delete object	Del</source>
        <translation>Objekt &amp;löschen	Entf</translation>
    </message>
    <message>
        <source>Re&amp;build object info</source>
        <translation>Objektangaben &amp;neu aufbauen</translation>
    </message>
    <message>
        <source>A request to the server is running</source>
        <translation>Eine Anfrage an den Server läuft</translation>
    </message>
    <message>
        <source>The last request took %1 seconds (the panel shows seconds:milliseconds)</source>
        <translation>Die letzte Anfrage dauerte %1 Sekunden (das Feld zeigt Sekunden:Millisekunden)</translation>
    </message>
    <message>
        <source>Not stored from here any more: Quillet is now connected to %1 as %2.</source>
        <translation>Von hier aus wird nicht mehr gespeichert: Quillet ist jetzt mit %1 als %2 verbunden.</translation>
    </message>
    <message>
        <source>(keep servers by name in the settings window)</source>
        <translation>(Server im Einstellungsfenster unter einem Namen ablegen)</translation>
    </message>
    <message>
        <source>Open &amp;edits</source>
        <translation>Offene &amp;Bearbeitungen</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Find in folder…</source>
        <translation>Im Ordner &amp;suchen…</translation>
    </message>
    <message>
        <source>E&amp;xport…</source>
        <translation>E&amp;xportieren…</translation>
    </message>
    <message>
        <source>Root</source>
        <translation>Wurzel</translation>
    </message>
    <message>
        <source>Object count</source>
        <translation>Anzahl Objekte</translation>
    </message>
    <message>
        <source>Total object size</source>
        <translation>Gesamtgröße</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>&amp;History…</source>
        <translation>&amp;Verlauf…</translation>
    </message>
    <message>
        <source>Locked through WebDAV by you</source>
        <translation>Über WebDAV von Ihnen gesperrt</translation>
    </message>
    <message>
        <source>Locked through WebDAV</source>
        <translation>Über WebDAV gesperrt</translation>
    </message>
    <message>
        <source>Locked through WebDAV by &quot;%1&quot;</source>
        <translation>Über WebDAV gesperrt von „%1“</translation>
    </message>
    <message>
        <source>Total objects: %1</source>
        <translation>Objekte gesamt: %1</translation>
    </message>
    <message>
        <source>Total size: %1</source>
        <translation>Größe gesamt: %1</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Do &amp;not restore</source>
        <translation>&amp;Nicht wiederherstellen</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>wartet</translation>
    </message>
    <message>
        <source>not connected to %1.</source>
        <translation>nicht mit %1 verbunden.</translation>
    </message>
    <message>
        <source>Quillet is now connected to %1 as %2, not to the server and user these came from, so they are no longer sent there:</source>
        <translation>Quillet ist jetzt mit %1 als %2 verbunden, nicht mit dem Server und Benutzer, von denen diese stammen; sie werden deshalb nicht mehr dorthin gesendet:</translation>
    </message>
    <message>
        <source>the working file %1</source>
        <translation>die Arbeitsdatei %1</translation>
    </message>
    <message>
        <source>the editor window of %1</source>
        <translation>das Editorfenster von %1</translation>
    </message>
    <message>
        <source>The working files stay when Quillet ends.</source>
        <translation>Die Arbeitsdateien bleiben, wenn Quillet endet.</translation>
    </message>
    <message>
        <source>These working files hold changes that were not stored on the server. They stay in %1 after Quillet ends:</source>
        <translation>Diese Arbeitsdateien enthalten Änderungen, die nicht auf dem Server gespeichert wurden. Sie bleiben in %1, nachdem Quillet endet:</translation>
    </message>
    <message>
        <source>Not connected to %1: no password was given.</source>
        <translation>Nicht mit %1 verbunden: es wurde kein Passwort angegeben.</translation>
    </message>
    <message>
        <source>The source of %1 was saved in the file &apos;%2&apos; and opened in the editor once before. Quillet cannot see if it was closed again. Do you want to open it once more ?</source>
        <translation>Der Quelltext von %1 wurde schon einmal in der Datei „%2“ gespeichert und im Editor geöffnet. Quillet kann nicht sehen, ob sie wieder geschlossen wurde. Wollen Sie ihn noch einmal öffnen?</translation>
    </message>
    <message>
        <source>the source of %1 was not read.</source>
        <translation>der Quelltext von %1 wurde nicht gelesen.</translation>
    </message>
    <message>
        <source>%1 is a File of the type %2, not text: Quillet opens no source for it.</source>
        <translation>%1 ist ein File vom Typ %2, kein Text: Quillet öffnet keinen Quelltext dafür.</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <translation>(unbekannt)</translation>
    </message>
    <message>
        <source>The source of %1 could not be read: %2</source>
        <translation>Der Quelltext von %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>no source available or error executing the editor</source>
        <translation>kein Quelltext verfügbar oder Fehler beim Starten des Editors</translation>
    </message>
    <message>
        <source>The source of %1 was changed on the server since Quillet last fetched or stored it. Storing now would overwrite that change.</source>
        <translation>Der Quelltext von %1 wurde auf dem Server geändert, seit Quillet ihn zuletzt geholt oder gespeichert hat. Jetzt zu speichern würde diese Änderung überschreiben.</translation>
    </message>
    <message>
        <source>&amp;Overwrite theirs</source>
        <translation>Deren Fassung &amp;überschreiben</translation>
    </message>
    <message>
        <source>&amp;Keep mine, do not send</source>
        <translation>Meine &amp;behalten, nicht senden</translation>
    </message>
    <message>
        <source>&amp;Show theirs</source>
        <translation>Deren Fassung &amp;zeigen</translation>
    </message>
    <message>
        <source>Saved %1 at %2</source>
        <translation>%1 um %2 gespeichert</translation>
    </message>
    <message>
        <source>own editor</source>
        <translation>eigener Editor</translation>
    </message>
    <message>
        <source>TheEditor %1</source>
        <translation>TheEditor %1</translation>
    </message>
    <message>
        <source>Nothing to store: %1 holds what was last stored.</source>
        <translation>Nichts zu speichern: %1 enthält, was zuletzt gespeichert wurde.</translation>
    </message>
    <message>
        <source>The working file %1 could not be read.</source>
        <translation>Die Arbeitsdatei %1 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The server holds the same text for %1.</source>
        <translation>Der Server hat für %1 denselben Text.</translation>
    </message>
    <message>
        <source>Forget the open edit of %1? Quillet stops watching its working file %2.</source>
        <translation>Die offene Bearbeitung von %1 vergessen? Quillet beobachtet seine Arbeitsdatei %2 dann nicht mehr.</translation>
    </message>
    <message>
        <source>Forget the open edit of %1? Its TheEditor window closes.</source>
        <translation>Die offene Bearbeitung von %1 vergessen? Sein TheEditor-Fenster schließt sich.</translation>
    </message>
    <message>
        <source>The working file %1 holds changes that were not stored. It stays where it is.</source>
        <translation>Die Arbeitsdatei %1 enthält Änderungen, die nicht gespeichert wurden. Sie bleibt, wo sie ist.</translation>
    </message>
    <message>
        <source>Forgot %1; its working file was removed.</source>
        <translation>%1 vergessen; seine Arbeitsdatei wurde entfernt.</translation>
    </message>
    <message>
        <source>Renamed %1 to %2</source>
        <translation>%1 in %2 umbenannt</translation>
    </message>
    <message>
        <source>Finding ...</source>
        <translation>Suche läuft ...</translation>
    </message>
    <message>
        <source>%1 line found</source>
        <translation>%1 Zeile gefunden</translation>
    </message>
    <message>
        <source>%1 lines found</source>
        <translation>%1 Zeilen gefunden</translation>
    </message>
    <message>
        <source>Stopped: %1 so far.</source>
        <translation>Gestoppt: bis dahin %1.</translation>
    </message>
    <message>
        <source>%1 is not in the tree (any more).</source>
        <translation>%1 ist (nicht mehr) im Baum.</translation>
    </message>
    <message>
        <source>the text of %1 was not read.</source>
        <translation>der Text von %1 wurde nicht gelesen.</translation>
    </message>
    <message>
        <source>The text of %1 was not read: %2</source>
        <translation>Der Text von %1 wurde nicht gelesen: %2</translation>
    </message>
    <message>
        <source>Quillet shows the history of DTML Methods and Documents, Page Templates, Scripts (Python) and Files; %1 is none of them.</source>
        <translation>Quillet zeigt den Verlauf von DTML Methods und Documents, Page Templates, Scripts (Python) und Files; %1 ist nichts davon.</translation>
    </message>
    <message>
        <source>Quillet shows the history of DTML Methods and Documents, Page Templates, Scripts (Python) and Files; %1 is a %2.</source>
        <translation>Quillet zeigt den Verlauf von DTML Methods und Documents, Page Templates, Scripts (Python) und Files; %1 ist ein Objekt vom Typ %2.</translation>
    </message>
    <message>
        <source>Restore the revision of %1 of %2? It becomes the object&apos;s source on the server (with the title it had then); the later revisions stay in the history.</source>
        <translation>Die Version von %1 vom %2 wiederherstellen? Sie wird zum Quelltext des Objekts auf dem Server (mit dem Titel, den es damals hatte); die späteren Versionen bleiben im Verlauf.</translation>
    </message>
    <message>
        <source>The changes not saved in its editor window are replaced by it.</source>
        <translation>Die nicht gespeicherten Änderungen in seinem Editorfenster werden durch sie ersetzt.</translation>
    </message>
    <message>
        <source>The revision of %1 was not restored: %2</source>
        <translation>Die Version von %1 wurde nicht wiederhergestellt: %2</translation>
    </message>
    <message>
        <source>Restored %1 to its revision of %2</source>
        <translation>%1 auf seine Version vom %2 zurückgesetzt</translation>
    </message>
    <message>
        <source>The revision of %1 was restored, but its source could not be read back: its editor window still shows the text it had.</source>
        <translation>Die Version von %1 wurde wiederhergestellt, aber ihr Quelltext konnte nicht zurückgelesen werden: sein Editorfenster zeigt noch den Text, den es hatte.</translation>
    </message>
    <message>
        <source>The listing of %1 failed: %2</source>
        <translation>Die Auflistung von %1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>the listing of %1 did not finish.</source>
        <translation>die Auflistung von %1 wurde nicht beendet.</translation>
    </message>
    <message>
        <source>another request is running; try again once it ended.</source>
        <translation>eine andere Anfrage läuft; versuchen Sie es noch einmal, wenn sie beendet ist.</translation>
    </message>
    <message>
        <source>No lock was taken on %1 for editing: %2</source>
        <translation>Für die Bearbeitung wurde keine Sperre auf %1 gesetzt: %2</translation>
    </message>
    <message>
        <source>%1 is locked through WebDAV by %2, so it opens read-only. The object window&apos;s Lock page shows what the server tells of the lock.</source>
        <translation>%1 ist über WebDAV gesperrt von %2 und öffnet sich deshalb schreibgeschützt. Die Seite „Sperre“ des Objektfensters zeigt, was der Server über die Sperre mitteilt.</translation>
    </message>
    <message>
        <source>The lock on %1 was not released: %2</source>
        <translation>Die Sperre auf %1 wurde nicht aufgehoben: %2</translation>
    </message>
    <message>
        <source>The root folder cannot be exported: Zope exports an object from the folder that holds it.</source>
        <translation>Der Wurzelordner kann nicht exportiert werden: Zope exportiert ein Objekt aus dem Ordner, der es enthält.</translation>
    </message>
    <message>
        <source>Export %1</source>
        <translation>%1 exportieren</translation>
    </message>
    <message>
        <source>Zope exports (*.zexp);;All files (*)</source>
        <translation>Zope-Exporte (*.zexp);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The export of %1 was not saved: %2</source>
        <translation>Der Export von %1 wurde nicht gespeichert: %2</translation>
    </message>
    <message>
        <source>Exported %1 to %2</source>
        <translation>%1 nach %2 exportiert</translation>
    </message>
    <message>
        <source>Give ID and optional TITLE for new Method</source>
        <translation>ID und optional TITEL für die neue Method angeben</translation>
    </message>
    <message>
        <source>Give ID and optional TITLE for new Document</source>
        <translation>ID und optional TITEL für das neue Document angeben</translation>
    </message>
    <message>
        <source>Give ID and optional TITLE for new %1</source>
        <translation>ID und optional TITEL für das neue Objekt vom Typ %1 angeben</translation>
    </message>
    <message>
        <source>Quillet does not make objects of the kind &apos;%1&apos;.</source>
        <translation>Quillet legt keine Objekte der Art „%1“ an.</translation>
    </message>
    <message>
        <source>File not found: &apos;%1&apos;</source>
        <translation>Datei nicht gefunden: „%1“</translation>
    </message>
    <message>
        <source>The %1 %2 was made, but its text was not stored: %3</source>
        <translation>Das Objekt %2 (%1) wurde angelegt, aber sein Text wurde nicht gespeichert: %3</translation>
    </message>
    <message>
        <source>The %1 %2 was not made: %3</source>
        <translation>Das Objekt %2 (%1) wurde nicht angelegt: %3</translation>
    </message>
    <message>
        <source>the %1 %2 was made, but its text was not stored.</source>
        <translation>das Objekt %2 (%1) wurde angelegt, aber sein Text wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>the %1 %2 was not made.</source>
        <translation>das Objekt %2 (%1) wurde nicht angelegt.</translation>
    </message>
    <message>
        <source>You are about to delete object &apos;%1&apos;
Are you sure ?</source>
        <translation>Sie sind dabei, das Objekt „%1“ zu löschen.
Sind Sie sicher?</translation>
    </message>
    <message>
        <source>The object %1 was not deleted: %2</source>
        <translation>Das Objekt %1 wurde nicht gelöscht: %2</translation>
    </message>
    <message>
        <source>Replace the text of the working file %1 with the server&apos;s? What it holds now and was not stored is lost.</source>
        <translation>Den Text der Arbeitsdatei %1 durch den des Servers ersetzen? Was sie jetzt enthält und nicht gespeichert wurde, geht verloren.</translation>
    </message>
    <message>
        <source>The working file %1 could not be written; it keeps its text.</source>
        <translation>Die Arbeitsdatei %1 konnte nicht geschrieben werden; sie behält ihren Text.</translation>
    </message>
    <message>
        <source>The working file %1 holds the server&apos;s text of %2 now; your editor may have to load it again.</source>
        <translation>Die Arbeitsdatei %1 enthält jetzt den Text des Servers von %2; Ihr Editor muss sie vielleicht neu laden.</translation>
    </message>
</context>
<context>
    <name>TMoveCopyDialog</name>
    <message>
        <source>Drag and drop</source>
        <translation>Ziehen und Ablegen</translation>
    </message>
    <message>
        <source>Quillet does not know if the receiving object is capable of doing so !</source>
        <translation>Quillet weiß nicht, ob das Zielobjekt das kann!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation>&amp;Verschieben</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>%1 onto %2</source>
        <translation>%1 nach %2</translation>
    </message>
</context>
<context>
    <name>TNewObject</name>
    <message>
        <source>NewObject</source>
        <translation>Neues Objekt</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Objekt</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Add and &amp;edit</source>
        <translation>Hinzufügen und &amp;bearbeiten</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Must have id !</source>
        <translation>Eine ID ist nötig!</translation>
    </message>
</context>
<context>
    <name>TOpenEdits</name>
    <message>
        <source>unchanged</source>
        <translation>unverändert</translation>
    </message>
    <message>
        <source>modified</source>
        <translation>geändert</translation>
    </message>
    <message>
        <source>stored %1</source>
        <translation>gespeichert %1</translation>
    </message>
    <message>
        <source>refused: %1</source>
        <translation>abgelehnt: %1</translation>
    </message>
    <message>
        <source>held back</source>
        <translation>zurückgehalten</translation>
    </message>
    <message>
        <source>held back: %1</source>
        <translation>zurückgehalten: %1</translation>
    </message>
    <message>
        <source>changed on the server</source>
        <translation>auf dem Server geändert</translation>
    </message>
</context>
<context>
    <name>TOpenEditsPanel</name>
    <message>
        <source>Open edits</source>
        <translation>Offene Bearbeitungen</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Objekt</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Working file</source>
        <translation>Arbeitsdatei</translation>
    </message>
    <message>
        <source>&amp;Store now</source>
        <translation>Jetzt &amp;speichern</translation>
    </message>
    <message>
        <source>Show &amp;diff</source>
        <translation>&amp;Unterschiede zeigen</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Forget</source>
        <translation>&amp;Vergessen</translation>
    </message>
</context>
<context>
    <name>TPrompts</name>
    <message>
        <source>Trust this certificate</source>
        <translation>Diesem Zertifikat vertrauen</translation>
    </message>
    <message>
        <source>The server %1 asks for a login (%2).</source>
        <translation>Der Server %1 verlangt eine Anmeldung (%2).</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
</context>
<context>
    <name>TQuilletApplication</name>
    <message>
        <source>Unknown error.</source>
        <translation>Unbekannter Fehler.</translation>
    </message>
</context>
<context>
    <name>TSettings</name>
    <message>
        <source>Automatic (XML-RPC where the server answers it)</source>
        <translation>Automatisch (XML-RPC, wo der Server es beantwortet)</translation>
    </message>
    <message>
        <source>XML-RPC</source>
        <translation>XML-RPC</translation>
    </message>
    <message>
        <source>HTTP only (no XML-RPC)</source>
        <translation>Nur HTTP (kein XML-RPC)</translation>
    </message>
    <message>
        <source>Settings for Quillet</source>
        <translation>Einstellungen für Quillet</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Objekt</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Save password in settings file (security risk!)</source>
        <translation>Passwort in der Einstellungsdatei speichern (Sicherheitsrisiko!)</translation>
    </message>
    <message>
        <source>Use HTTPS</source>
        <translation>HTTPS verwenden</translation>
    </message>
    <message>
        <source>Without HTTPS the password crosses the network unencrypted.</source>
        <translation>Ohne HTTPS geht das Passwort unverschlüsselt über das Netz.</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>Zope 6.2 and later switch XML-RPC off unless &quot;enable-xmlrpc on&quot; is set in zope.conf. Automatic finds out on connecting.</source>
        <translation>Ab Zope 6.2 ist XML-RPC abgeschaltet, wenn in zope.conf nicht „enable-xmlrpc on“ steht. Automatisch stellt das beim Verbinden fest.</translation>
    </message>
    <message>
        <source>Ser&amp;ver</source>
        <translation>Ser&amp;ver</translation>
    </message>
    <message>
        <source>Server kept by name</source>
        <translation>Unter einem Namen abgelegter Server</translation>
    </message>
    <message>
        <source>The servers kept by name: choose one to show its settings.</source>
        <translation>Die unter einem Namen abgelegten Server: wählen Sie einen, um seine Einstellungen zu sehen.</translation>
    </message>
    <message>
        <source>Name of this server</source>
        <translation>Name dieses Servers</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>Keep this server and add another, starting from its settings</source>
        <translation>Diesen Server ablegen und einen weiteren hinzufügen, ausgehend von seinen Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Forget this server and show the next one kept</source>
        <translation>Diesen Server vergessen und den nächsten abgelegten zeigen</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Show page in browser after save</source>
        <translation>Seite nach dem Speichern im Browser zeigen</translation>
    </message>
    <message>
        <source>When enabled Quillet will display a newly saved document in the browser</source>
        <translation>Wenn eingeschaltet, zeigt Quillet ein eben gespeichertes Dokument im Browser</translation>
    </message>
    <message>
        <source>Lock objects through WebDAV while TheEditor has them open</source>
        <translation>Objekte über WebDAV sperren, solange TheEditor sie offen hat</translation>
    </message>
    <message>
        <source>Colleagues cannot store an object meanwhile; the lock goes back when the window closes or Quillet ends</source>
        <translation>Kollegen können ein Objekt währenddessen nicht speichern; die Sperre wird aufgehoben, wenn das Fenster schließt oder Quillet endet</translation>
    </message>
    <message>
        <source>How to invoke an editor</source>
        <translation>Wie ein Editor aufgerufen wird</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Editor executable</source>
        <translation>Programm des Editors</translation>
    </message>
    <message>
        <source>Default handler for specific file extension</source>
        <translation>Standardprogramm für eine bestimmte Dateiendung</translation>
    </message>
    <message>
        <source>Use the build-in TheEditor</source>
        <translation>Den eingebauten TheEditor verwenden</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Settings for build-in TheEditor </source>
        <translation>Einstellungen für den eingebauten TheEditor </translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>TheEditor</source>
        <translation>TheEditor</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <source>Saved </source>
        <translation>Gespeichert </translation>
    </message>
    <message>
        <source>Select an editor for the source files</source>
        <translation>Einen Editor für die Quelltextdateien wählen</translation>
    </message>
    <message>
        <source>Font colour</source>
        <translation>Schriftfarbe</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>New server</source>
        <translation>Neuer Server</translation>
    </message>
    <message>
        <source>New server %1</source>
        <translation>Neuer Server %1</translation>
    </message>
</context>
<context>
    <name>TTheEditor</name>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>TheEditor</source>
        <translation>TheEditor</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Font</source>
        <translation>&amp;Schrift</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Go to Zope&apos;s error line</source>
        <translation>Zu Zopes Fehlerzeile</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelltext</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>S&amp;earch</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>S&amp;uchen...</translation>
    </message>
    <message>
        <source>Find &amp;next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>Find &amp;previous</source>
        <translation>&amp;Rückwärts suchen</translation>
    </message>
    <message>
        <source>&amp;Replace...</source>
        <translation>&amp;Ersetzen...</translation>
    </message>
    <message>
        <source>Close find bar</source>
        <translation>Suchleiste schließen</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find: </source>
        <translation>Suchen: </translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>&amp;Match case</source>
        <translation>&amp;Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Replace with: </source>
        <translation>Ersetzen durch: </translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>Replace &amp;all</source>
        <translation>&amp;Alle ersetzen</translation>
    </message>
    <message>
        <source>&amp;Go to line...</source>
        <translation>&amp;Gehe zu Zeile...</translation>
    </message>
    <message>
        <source>Go to Zope&apos;s &amp;error line</source>
        <translation>Zu Zopes &amp;Fehlerzeile</translation>
    </message>
    <message>
        <source>Go to line</source>
        <translation>Gehe zu Zeile</translation>
    </message>
    <message>
        <source>Go to line: </source>
        <translation>Gehe zu Zeile: </translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>&amp;Los</translation>
    </message>
    <message>
        <source>Quillet TheEditor - object:</source>
        <translation>Quillet TheEditor - Objekt:</translation>
    </message>
    <message>
        <source>Read-only: this source is not UTF-8 text, and saving it from here would change its bytes.</source>
        <translation>Nur lesbar: dieser Quelltext ist kein UTF-8-Text, und ihn von hier aus zu speichern, würde seine Bytes ändern.</translation>
    </message>
    <message>
        <source>The server&apos;s text, read-only.</source>
        <translation>Der Text des Servers, nur lesbar.</translation>
    </message>
    <message>
        <source>Saved </source>
        <translation>Gespeichert </translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>1 match</source>
        <translation>1 Treffer</translation>
    </message>
    <message>
        <source>Wrapped around</source>
        <translation>Am Anfang fortgesetzt</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>Nur lesbar</translation>
    </message>
    <message>
        <source>Replaced %1</source>
        <translation>%1 ersetzt</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>von %1</translation>
    </message>
    <message>
        <source>No line %1: the lines are numbered 1 to %2</source>
        <translation>Keine Zeile %1: die Zeilen sind von 1 bis %2 nummeriert</translation>
    </message>
    <message>
        <source>Go to Zope&apos;s &amp;line %1</source>
        <translation>Zu Zopes &amp;Zeile %1</translation>
    </message>
    <message>
        <source>Read-only: %1 is locked through WebDAV by %2.</source>
        <translation>Nur lesbar: %1 ist über WebDAV von %2 gesperrt.</translation>
    </message>
    <message>
        <source>Text has changed and is not yet saved. Do you want to save it before closing ?</source>
        <translation>Der Text wurde geändert und ist noch nicht gespeichert. Wollen Sie ihn vor dem Schließen speichern?</translation>
    </message>
</context>
<context>
    <name>TTheirsDialog</name>
    <message>
        <source>%1: the server&apos;s text against yours</source>
        <translation>%1: der Text des Servers gegen Ihren</translation>
    </message>
    <message>
        <source>Someone changed %1 on the server since Quillet last fetched or stored it. Their text is on the left, yours on the right.</source>
        <translation>Jemand hat %1 auf dem Server geändert, seit Quillet es zuletzt geholt oder gespeichert hat. Der fremde Text steht links, Ihrer rechts.</translation>
    </message>
    <message>
        <source>Theirs (on the server)</source>
        <translation>Der fremde (auf dem Server)</translation>
    </message>
    <message>
        <source>Mine (not stored)</source>
        <translation>Meiner (nicht gespeichert)</translation>
    </message>
    <message>
        <source>&amp;Take theirs</source>
        <translation>Den fremden &amp;übernehmen</translation>
    </message>
    <message>
        <source>&amp;Keep mine</source>
        <translation>Meinen &amp;behalten</translation>
    </message>
    <message>
        <source>&amp;Merge by hand</source>
        <translation>Von Hand &amp;zusammenführen</translation>
    </message>
    <message>
        <source>Merging %1 by hand: bring what you keep of theirs (left) into your text in the editor, then save. Your next save asks nothing more about their change.</source>
        <translation>Von Hand zusammenführen (%1): übernehmen Sie, was Sie vom fremden Text (links) behalten, in Ihren Text im Editor und speichern Sie dann. Ihr nächstes Speichern fragt nicht mehr nach der fremden Änderung.</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schl&amp;ießen</translation>
    </message>
</context>
<context>
    <name>TWorkbench</name>
    <message>
        <source>Stopped at %1</source>
        <translation>Gestoppt um %1</translation>
    </message>
    <message>
        <source>Stopped at %1: %2</source>
        <translation>Gestoppt um %1: %2</translation>
    </message>
    <message>
        <source>The lock Quillet took on %1 for the store was not released: %2 It ends by itself within ten minutes.</source>
        <translation>Die Sperre, die Quillet für das Speichern auf %1 gesetzt hat, wurde nicht aufgehoben: %2 Sie endet von selbst innerhalb von zehn Minuten.</translation>
    </message>
    <message>
        <source>The source of %1 was not stored: this window shows it read-only.</source>
        <translation>Der Quelltext von %1 wurde nicht gespeichert: dieses Fenster zeigt ihn schreibgeschützt.</translation>
    </message>
    <message>
        <source>The source of %1 was not stored: the object is no longer known (it was deleted, or Quillet connected to another server).</source>
        <translation>Der Quelltext von %1 wurde nicht gespeichert: das Objekt ist nicht mehr bekannt (es wurde gelöscht, oder Quillet hat sich mit einem anderen Server verbunden).</translation>
    </message>
    <message>
        <source>the source of %1 was not stored.</source>
        <translation>der Quelltext von %1 wurde nicht gespeichert.</translation>
    </message>
    <message>
        <source>The source of %1 was not stored: %2</source>
        <translation>Der Quelltext von %1 wurde nicht gespeichert: %2</translation>
    </message>
    <message>
        <source>The object %1 was not moved: %2</source>
        <translation>Das Objekt %1 wurde nicht verschoben: %2</translation>
    </message>
    <message>
        <source>The object %1 was not copied: %2</source>
        <translation>Das Objekt %1 wurde nicht kopiert: %2</translation>
    </message>
    <message>
        <source>Nothing was pasted into %1: %2</source>
        <translation>In %1 wurde nichts eingefügt: %2</translation>
    </message>
    <message>
        <source>The object %1 was not renamed to %2: %3</source>
        <translation>Das Objekt %1 wurde nicht in %2 umbenannt: %3</translation>
    </message>
    <message>
        <source>The lock on %1 was not renewed: %2</source>
        <translation>Die Sperre von %1 wurde nicht erneuert: %2</translation>
    </message>
</context>
</TS>
