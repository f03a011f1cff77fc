<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>TBusyWait</name>
    <message>
        <source>S&amp;top request</source>
        <translation>Anfrage s&amp;toppen</translation>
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
</TS>
