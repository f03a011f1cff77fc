/*
 * Builds two fixed texts from tables of string literals and hands each back as one string. Both
 * functions pass their table to the same helper, which copies the literals into strings and joins
 * them with a carriage return. Nothing is read from disk or from the settings and no state is
 * kept, so a call needs no preparation and gives the same text each time. The two tables differ in
 * how strict they are: in the help page a line may be broken at any space, while in the list of
 * names both the spelling and the order count.
 */
#include "forms/Quillet_TextFiles.h"

#include "lib/StringLib.h"

#include <initializer_list>
#include <vector>

namespace {

// Both texts keep carriage returns between their lines: the help page goes
// through the list-of-lines rule before it is written, and the meta-type
// names are read back one per line.
std::string JoinWithCR(std::initializer_list<const char *> lines) {
    // The range constructor turns each literal into a std::string of its own, so the joined result
    // does not depend on the list, which lives only for the call. The carriage return goes between
    // the lines: "Unknown" and "Folder" become "Unknown\rFolder". A line in the tables therefore
    // carries no line end itself; one written there would show up as an additional character in
    // the result.
    return JoinLinesWith(std::vector<std::string>(lines.begin(), lines.end()), "\r");
}

}  // namespace

// Gives the list by which a meta type is matched to its icon. Counting starts at 0: "Unknown" is
// 0, "Folder" 1, "DTML Method" 5 and "Image" 9. A name put in the middle moves those after it up
// by one, so the icons have to be put in the same order along with it. Take care with the commas
// too: C++ joins neighbouring literals, so a comma left out after "File" would make one name
// "FileMetaPublisher" and move the later names down by one.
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
    });
}

// Gives the whole help page, from the opening html tag to the closing one. Nothing is filled in
// when the program runs, so the version, the names of keys and the paths in the text have to be
// changed here by hand when the program changes. A sentence may run over several entries, because
// HTML treats the carriage return between them as a space; a word must not be split that way, or a
// gap would appear in it.
std::string HelpPageText() {
    // The entries are HTML source inside C++ literals, so both sets of rules apply. A double quote
    // needs a backslash, as in the content attribute of the meta tag, and a literal ampersand or
    // angle bracket in the prose has to be written as an entity. A list or paragraph opened in one
    // entry is closed in a later one, so moving entries means moving the whole group.
    return JoinWithCR({
        "<html>",
        "<head>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
        "<title>Quillet</title>",
        "</head>",
        "<body bgcolor=\"#FFFFCC\">",
        "<font style=\"font-size:9pt;font-family:verdana,helvetica,arial\">",
        "<h1>Quillet</h1>",
        "<p>version is 0.5B</p>",
        "<p><b>Quillet makes working on the visual part of a Zope site easier.</b></p>",
        "<ul>",
        "<li>edit DTML Methods and DTML Documents with the editor you like best</li>",
        "<li>see at once how the server renders a page, in the built-in browser</li>",
        "<li>copy and move objects by dragging them in the tree</li>",
        "</ul>",
        "<h3>What you need</h3>",
        "<ul>",
        "<li>Linux with Qt 6 and Qt WebEngine</li>",
        "<li>a Zope server that answers XML-RPC; Zope 6.2 and later switch XML-RPC off",
        "unless its configuration says <code>enable-xmlrpc on</code></li>",
        "<li>an editor program of your choice, named in the settings, unless you use",
        "the built-in TheEditor</li>",
        "</ul>",
        "<p>The settings are kept in <code>settings.ini</code> beside the program, or in",
        "<code>~/.config/Quillet/settings.ini</code>, or in the file given with",
        "<code>--settings FILE</code>. Working files go to a directory of their own under",
        "<code>$TEMP</code>, <code>$TMPDIR</code> or <code>/tmp</code>, which is removed again",
        "when Quillet ends.</p>",
        "<h3>Getting started</h3>",
        "<p>Start the program: the settings window comes first. Enter the server's host,",
        "port, user name and password and the folder to start from. Save keeps the",
        "settings, Connect talks to the server.</p>",
        "<p>When it connects, Quillet looks for the DTML Document <code>QuilletProbe</code> in",
        "the starting folder and installs it if it is not there. The probe collects the",
        "data of all objects of a folder on the server and hands it over in one answer,",
        "where plain XML-RPC would need several calls for every object.</p>",
        "<h3>Editors</h3>",
        "<p>Choose the kind of editor in the settings. Every source you open gets its own",
        "temporary file and its own editor, so you can work on several at once.</p>",
        "<p>With an outside editor Quillet looks at the times of its temporary files every",
        "few seconds and sends a file that changed back to the object it came from.</p>",
        "<p>The built-in editor TheEditor is fully integrated: Quillet knows which window",
        "holds which source, and the text goes to the server straight from memory when you",
        "choose Save.</p>",
        "<p>With the option \"show page in browser after save\" the browser shows the page",
        "anew after every store.</p>",
        "<h3>The status bar</h3>",
        "<p>From left to right: the server you are connected to; the number of objects found",
        "so far (it grows as you open folders); the total size of those objects (not",
        "implemented yet); and the time the last XML-RPC or HTTP call took, in",
        "seconds:milliseconds, which tells you how fast the connection is.</p>",
        "<h3>Using it</h3>",
        "<ul>",
        "<li>a click on an object shows it in the browser</li>",
        "<li>a double click opens it: a folder shows its contents, a method or document",
        "opens in the editor</li>",
        "<li>the right mouse button on the tree gives the object's commands</li>",
        "<li>the right mouse button in the browser gives the browser's own menu</li>",
        "</ul>",
        "<h3>Keys in the tree</h3>",
        "<ul>",
        "<li>the arrow keys move through the tree</li>",
        "<li>Del deletes an object</li>",
        "<li>Return opens the object, as a double click does</li>",
        "<li>Insert adds a new object</li>",
        "<li>Alt+O opens the Options menu</li>",
        "</ul>",
        "<h3>How it works</h3>",
        "<p>Sources are read and stored, and objects created and deleted, with XML-RPC calls;",
        "the probe is requested with plain HTTP. The icons are drawn by Quillet itself, and a",
        "meta type without an icon of its own gets the question mark. The browser is Qt",
        "WebEngine in a pane of the main window.</p>",
        "<p>The tree holds only the levels you have opened so far: each double click fetches",
        "the objects inside. For every object Quillet keeps the data it was given, together",
        "with its editing state and last edit.</p>",
        "<p>Working files and TheEditor windows keep hold of the object they were opened for,",
        "also when folders above it are listed again or objects are added or deleted.</p>",
        "<h3>Current issues</h3>",
        "<ul>",
        "<li>the probe's line for the modification time holds a placeholder, because the",
        "server's modification-time expression failed on one server; the \"last edit\" row",
        "shows that placeholder</li>",
        "<li>the modification time is kept as text, just as the probe delivers it</li>",
        "<li>an editor program that cannot be started is reported in an error box;",
        "TheEditor needs no outside program at all</li>",
        "<li>Quillet does not see whether an outside editor is still open on a file</li>",
        "<li>the object window is not updated when an object's data changes; click the",
        "object again</li>",
        "</ul>",
        "<h3>Future</h3>",
        "<p>On the wish list: object properties, security and roles, more kinds of objects,",
        "icons fetched from the server, dragging files from and to the desktop, cancelling a",
        "pending call, syntax highlighting in TheEditor, file transfer to the server, and",
        "selecting in the tree the object of the page shown in the browser.</p>",
        "</font>",
        "</body>",
        "</html>",
    });
}
