/*
 * Builds two texts in memory: the list of meta type names and the HTML help page. Each is written
 * as a list of strings, one for each line, which JoinWithCR puts together. The names go in exactly
 * as they stand. The sentences of the page pass through Words, either directly or by way of
 * Tagged, which adds the element around them, and so come out in the language in force at the
 * moment of the call. Nothing is kept between calls: each call builds its text anew and hands the
 * string to the caller, and no file is touched here.
 */
#include "forms/Quillet_TextFiles.h"

#include "lib/StringLib.h"

#include <QCoreApplication>

#include <initializer_list>
#include <vector>

namespace {

// Both texts keep carriage returns between their lines: the help page goes
// through the list-of-lines rule before it is written, and the meta-type
// names are read back one per line.
std::string JoinWithCR(std::initializer_list<std::string> lines) {
    // The strings are copied into a vector because JoinLinesWith is given one, and the elements of
    // an initializer list are const and cannot be moved out. The separator is a lone carriage
    // return without a line feed, so a reader that splits only at line feeds would see a single
    // line. Each entry has to stay one line: a carriage return inside an entry would split it in
    // two, and in the list of names that would shift the index of every name after it.
    return JoinLinesWith(std::vector<std::string>(lines.begin(), lines.end()), "\r");
}

// A paragraph, heading or item of the help page in the windows' language,
// inside its element.
std::string Words(const char *english) { return QCoreApplication::translate("THelpPage", english).toStdString(); }
// The element is the bare name of a tag, because it is written into both the opening and the
// closing one: "h3" with the English text "Editors" gives <h3>Editors</h3> when no translation is
// found. An attribute given here would turn up in the closing tag as well. That is why lines that
// need more than one plain element, such as the bold sentence at the top of the page, are put
// together by hand around Words.
std::string Tagged(const std::string &element, const char *english) {
    // The words go in without escaping, because several of them carry markup of their own, such as
    // <code>settings.ini</code>, that must reach the page as tags. A translation therefore has to
    // keep those tags paired and write a literal ampersand or angle bracket as an entity. If no
    // installed translator knows the text, Qt gives back the English one, so the element is not
    // left empty. The result is UTF-8, as toStdString delivers it, which matches the charset the
    // page declares in its head.
    return "<" + element + ">" + Words(english) + "</" + element + ">";
}

}  // namespace

// The position counts from 0: "Unknown" is 0, "Folder" is 1, "DTML Method" is 5 and
// "BTreeFolder2", the last, is 22. A new name therefore goes at the end, together with its icon;
// inserting, removing or sorting names would give every later type the icon of another. The
// spelling has to stay as the server writes it, with capitals, blanks and brackets, as in "Script
// (Python)" and "zcatalog". For the same reason these strings are not passed through the
// translation that the help page uses.
std::string MetaTypeNames() {
    // The server's own spellings; the position of a name is its icon's index.
    return JoinWithCR({
        "Unknown",
        "Folder",
        "User Folder",
        "Control Panel",
        "DTML Document",
        "DTML Method",
        "External Method",
        "File",
        "MetaPublisher",
        "Image",
        "Z SQL Method",
        "worldpilot",
        "zcatalog",
        "Database Management",
        "Version Management",
        "Product Management",
        "Product",
        "Broken Product",
        "Broken Because Product is Gone",
        "Page Template",
        "Script (Python)",
        "Folder (Ordered)",
        "BTreeFolder2",
    });
}

// Each sentence is marked with QT_TRANSLATE_NOOP so that Qt's tools collect it under the context
// THelpPage, the same one Words looks it up in. The adjacent literals form one string, and that
// whole string is the key: after a change to a single character the sentence appears in English
// until its translation is updated. Lists are opened and closed by entries of their own, so a new
// item belongs between the <ul> and </ul> of its section. The font element opened near the top
// stays open until just before the end of the body.
std::string HelpPageText() {
    return JoinWithCR({
        "<html>",
        "<head>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
        "<title>Quillet</title>",
        "</head>",
        "<body bgcolor=\"#FFFFCC\">",
        "<font style=\"font-size:9pt;font-family:verdana,helvetica,arial\">",
        "<h1>Quillet</h1>",
        Tagged("p", QT_TRANSLATE_NOOP("THelpPage", "version is 0.5B")),
        "<p><b>" +
            Words(QT_TRANSLATE_NOOP("THelpPage", "Quillet makes working on the visual part of a Zope site easier.")) +
            "</b></p>",
        "<ul>",
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage",
                                       "edit DTML Methods and DTML Documents with the editor you like best")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage",
                                       "see at once how the server renders a page, in the built-in browser")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage", "copy and move objects by dragging them in the tree")),
        "</ul>",
        Tagged("h3", QT_TRANSLATE_NOOP("THelpPage", "What you need")),
        "<ul>",
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage", "Linux with Qt 6 and Qt WebEngine")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage",
                                       "a Zope server, 5.13 or 6.2, with XML-RPC on or off: where the server has it "
                                       "off (Zope 6.2 and later do unless their configuration says "
                                       "<code>enable-xmlrpc on</code>), Quillet works over plain HTTP as the ZMI "
                                       "does, and says so in the status bar")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage",
                                       "an editor program of your choice, named in the settings, unless you use the "
                                       "built-in TheEditor")),
        "</ul>",
        Tagged("p", QT_TRANSLATE_NOOP("THelpPage",
                                      "The settings are kept in <code>settings.ini</code> beside the program, or in "
                                      "<code>~/.config/Quillet/settings.ini</code>, or in the file given with "
                                      "<code>--settings FILE</code>. Working files go to a directory of their own "
                                      "under <code>$TEMP</code>, <code>$TMPDIR</code> or <code>/tmp</code>, which "
                                      "is removed again when Quillet ends.")),
        Tagged("h3", QT_TRANSLATE_NOOP("THelpPage", "Getting started")),
        Tagged("p", QT_TRANSLATE_NOOP("THelpPage",
                                      "Start the program: the settings window comes first. Enter the server's host, "
                                      "port, user name and password and the folder to start from. Save keeps the "
                                      "settings, Connect talks to the server.")),
        Tagged("p", QT_TRANSLATE_NOOP("THelpPage",
                                      "When it connects, Quillet looks for the DTML Document "
                                      "<code>QuilletProbe</code> in the starting folder and installs it if it is "
                                      "not there. The probe collects the data of all objects of a folder on the "
                                      "server and hands it over in one answer, where plain XML-RPC would need "
                                      "several calls for every object.")),
        Tagged("h3", QT_TRANSLATE_NOOP("THelpPage", "Editors")),
        Tagged("p", QT_TRANSLATE_NOOP("THelpPage",
                                      "Choose the kind of editor in the settings. Every source you open gets its "
                                      "own temporary file and its own editor, so you can work on several at once.")),
        Tagged("p", QT_TRANSLATE_NOOP("THelpPage",
                                      "With an outside editor Quillet looks at the times of its temporary files "
                                      "every few seconds and sends a file that changed back to the object it came "
                                      "from.")),
        Tagged("p", QT_TRANSLATE_NOOP("THelpPage",
                                      "The built-in editor TheEditor is fully integrated: Quillet knows which "
                                      "window holds which source, and the text goes to the server straight from "
                                      "memory when you choose Save (Ctrl+S). It colours DTML, Page Templates, HTML, "
                                      "Python, CSS and JavaScript, in colours that suit the background you chose. "
                                      "Ctrl+F opens a find bar: Return or F3 goes to the next match, Shift+Return "
                                      "or Shift+F3 to the previous one, and Esc closes it.")),
        Tagged("p", QT_TRANSLATE_NOOP("THelpPage",
                                      "With the option \"show page in browser after save\" the browser shows the page "
                                      "anew after every store.")),
        Tagged("h3", QT_TRANSLATE_NOOP("THelpPage", "The status bar")),
        Tagged("p", QT_TRANSLATE_NOOP("THelpPage",
                                      "From left to right: the server you are connected to; the number of objects "
                                      "found so far (it grows as you open folders); the total size of those objects "
                                      "(not implemented yet); and the time the last XML-RPC or HTTP call took, in "
                                      "seconds:milliseconds, which tells you how fast the connection is.")),
        Tagged("h3", QT_TRANSLATE_NOOP("THelpPage", "Using it")),
        "<ul>",
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage", "a click on an object shows it in the browser")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage",
                                       "a double click opens it: a folder shows its contents, a method or document "
                                       "opens in the editor")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage",
                                       "the right mouse button on the tree gives the object's commands")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage",
                                       "the right mouse button in the browser gives the browser's own menu")),
        "</ul>",
        Tagged("h3", QT_TRANSLATE_NOOP("THelpPage", "Keys in the tree")),
        "<ul>",
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage", "the arrow keys move through the tree")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage", "Del deletes an object")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage", "Return opens the object, as a double click does")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage", "Insert adds a new object")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage", "Alt+O opens the Options menu")),
        "</ul>",
        Tagged("h3", QT_TRANSLATE_NOOP("THelpPage", "How it works")),
        Tagged("p", QT_TRANSLATE_NOOP("THelpPage",
                                      "Sources are read and stored, and objects created and deleted, with XML-RPC "
                                      "calls; the probe is requested with plain HTTP. The icons are drawn by "
                                      "Quillet itself, and a meta type without an icon of its own gets the question "
                                      "mark. The browser is Qt WebEngine in a pane of the main window.")),
        Tagged("p", QT_TRANSLATE_NOOP("THelpPage",
                                      "The tree holds only the levels you have opened so far: each double click "
                                      "fetches the objects inside. For every object Quillet keeps the data it was "
                                      "given, together with its editing state and last edit.")),
        Tagged("p", QT_TRANSLATE_NOOP("THelpPage",
                                      "Working files and TheEditor windows keep hold of the object they were opened "
                                      "for, also when folders above it are listed again or objects are added or "
                                      "deleted.")),
        Tagged("h3", QT_TRANSLATE_NOOP("THelpPage", "Current issues")),
        "<ul>",
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage",
                                       "the probe's line for the modification time holds a placeholder, because the "
                                       "server's modification-time expression failed on one server; the \"last edit\" "
                                       "row shows that placeholder")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage",
                                       "the modification time is kept as text, just as the probe delivers it")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage",
                                       "an editor program that cannot be started is reported in an error box; "
                                       "TheEditor needs no outside program at all")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage",
                                       "Quillet does not see whether an outside editor is still open on a file")),
        Tagged("li", QT_TRANSLATE_NOOP("THelpPage",
                                       "the object window is not updated when an object's data changes; click the "
                                       "object again")),
        "</ul>",
        Tagged("h3", QT_TRANSLATE_NOOP("THelpPage", "Future")),
        Tagged("p", QT_TRANSLATE_NOOP("THelpPage",
                                      "On the wish list: object properties, security and roles, more kinds of "
                                      "objects, icons fetched from the server, dragging files from and to the "
                                      "desktop, cancelling a pending call, file transfer to the server, and "
                                      "selecting in the tree the object of the page shown in the browser.")),
        "</font>",
        "</body>",
        "</html>",
    });
}
