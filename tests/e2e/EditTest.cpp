// Editing sources end to end in the built-in editor windows, and how
// sources are fetched, against the Zope double.

#include "EditFixture.h"

// ---------------------------------------------------------------------------
// The built-in editor

TEST_F(EditTest, TheEditorStoresExactlyWhatItsBoxHolds) {
    // The title is set here because a store sends it along with the source; the last part of the
    // test checks that it came through all the saves unchanged.
    Zope().Load(Served({Method("m", "<p>old</p>\nsecond line\n", "The title")}));
    Connect();
    TTheEditor *w = OpenInWindow("/m");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Quillet TheEditor - object:/m[*]"));
    // The final line break has to survive the way into the box, or the plain save below would
    // shorten the source by one character.
    EXPECT_EQ(w->Memo->toPlainText(), QStringLiteral("<p>old</p>\nsecond line\n"));
    EXPECT_FALSE(w->Modified);

    // Saving what was loaded gives the same source back.
    w->Save->trigger();
    EXPECT_EQ(Zope().Source("/m"), "<p>old</p>\nsecond line\n");

    struct Case {
        const char *what;
        std::string typed;
    };
    const std::vector<Case> cases = {
        {"markup", "<dtml-var standard_html_header>\n<p class=\"x\">'hi'</p>\n<dtml-var standard_html_footer>"},
        {"a lone ampersand", "Fish & Chips"},
        {"an entity stays text", "&amp; &lt;b&gt; &#13;"},
        {"non-ASCII", "Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac"},
        {"lone line feeds", "one\ntwo\n\nfour"},
        {"a final line break", "last line\n"},
        {"empty lines only", "\n\n"},
        {"tabs and blanks", "\tindented  \n   "},
        {"nothing at all", ""},
    };
    // All cases run in the same window, and Type replaces the whole text. The order matters for
    // the last one: inserting an empty string counts as a change because it removes the text that
    // the case before left selected.
    for (const Case &c : cases) {
        Type(w, c.typed);
        EXPECT_TRUE(w->Modified) << c.what;
        // With the log emptied here, the comparison below also proves that one save makes exactly
        // one store, to this path and no other.
        Zope().ResetLog();
        w->Save->trigger();
        EXPECT_FALSE(w->Modified) << c.what;
        EXPECT_EQ(Zope().Source("/m"), c.typed) << c.what;
        EXPECT_EQ(EditedPaths(Zope()), std::vector<std::string>{"/m"}) << c.what;
    }
    // Keys typed into the box: Return makes a line break.
    Type(w, "first");
    // The key event carries a carriage return, as a real Return key does, yet the source must get
    // a line feed. Type leaves the cursor behind "first", so Return and x give "first\nx".
    Key(w, Qt::Key_Return, QStringLiteral("\r"));
    Key(w, Qt::Key_X, QStringLiteral("x"));
    w->Save->trigger();
    EXPECT_EQ(Zope().Source("/m"), "first\nx");
    // The title goes back as the listing gave it.
    EXPECT_EQ(Zope().Object("/m")->value(QStringLiteral("title")).toString(), QStringLiteral("The title"));
    EXPECT_TRUE(Answers->Messages.empty());
}

TEST_F(EditTest, TheEditorTakesItsLookFromTheSettingsAndComesForwardAgain) {
    Zope().Load(Served({Method("m", "text\n")}));
    Connect();
    MainForm->Bench.Settings.EditorFontName = "DejaVu Sans Mono";
    MainForm->Bench.Settings.EditorFontSize = "13";
    // Colour values keep red in the lowest byte and blue in the third: 255 * 65536 = 16711680,
    // which must come out as QColor(0, 0, 255). Read the other way round it would be red.
    MainForm->Bench.Settings.EditorFontColor = "16711680";            // blue
    MainForm->Bench.Settings.EditorBackgroundColor = "-2147483643";   // the window colour
    TTheEditor *w = OpenInWindow("/m");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Memo->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(w->Memo->font().pointSize(), 13);
    EXPECT_EQ(w->Memo->palette().color(QPalette::Text), QColor(0, 0, 255));
    // The same value as in the setting, written as bits: 0x80000005 is 2147483653 unsigned, and
    // less 4294967296 that is -2147483643. The cast keeps the sign that the decimal text has.
    EXPECT_EQ(w->Memo->palette().color(QPalette::Base), ColorFromValue(int32_t(0x80000005u)));
    // For a built-in window the record's EditFile holds the window's name instead of a work
    // file's; its number is the window's EditorIndex.
    EXPECT_EQ(Record("/m")->EditFile, "TheEditor_0");
    EXPECT_EQ(w->EditorIndex, 0);
    MainForm->TreeViewClick();
    EXPECT_EQ(FormObject->InfoValues[6], "TheEditor_0");

    // Opening again, by double click or by the menu, brings the window
    // forward: no second window, no second fetch, the typed text kept.
    Type(w, "typed, not saved");
    // The unsaved text is typed before the loop, so a window that was filled again from the server
    // would show it by losing that text.
    for (const char *how : {"double click", "Edit source"}) {
        Zope().ResetLog();
        SelectPath("/m");
        if (std::string(how) == "Edit source")
            Trigger("Edit");
        else
            MainForm->TreeViewDblClick();
        EXPECT_EQ(MainForm->Editors.size(), 1u) << how;
        // XML-RPC calls travel as POST, so a second fetch that way would show up here. The check
        // of the box's text below covers any other fetch that refilled the window.
        for (const std::string &r : QuilletRequests(Zope()))
            EXPECT_EQ(r.find("POST"), std::string::npos) << how << ": " << r;
        EXPECT_EQ(w->Memo->toPlainText(), QStringLiteral("typed, not saved")) << how;
    }
    EXPECT_TRUE(Answers->Messages.empty());

    // The main window's end takes the open windows with it, unasked.
    QPointer<TTheEditor> open(w);
    // The window still holds unsaved text at this point, so the empty message list afterwards
    // proves that no closing question came up. After this call w dangles; the QPointer turns null
    // by itself and can still be asked.
    DestroyWindows();
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(Answers->Messages.empty());
}

TEST_F(EditTest, EditorWindowsKeepTheirObjectsWhenOthersCloseAndTheTreeChanges) {
    Zope().Load(Served({Folder("a", {Method("m1", "one\n"), Method("m2", "two\n")})}));
    Connect();
    ExpandFolder("/a");
    TTheEditor *w1 = OpenInWindow("/a/m1");
    TTheEditor *w2 = OpenInWindow("/a/m2");
    ASSERT_TRUE(w1 && w2);
    EXPECT_EQ(Record("/a/m1")->EditFile, "TheEditor_0");
    EXPECT_EQ(Record("/a/m2")->EditFile, "TheEditor_1");

    // The first closes from its menu; it goes once its handler has returned.
    QPointer<TTheEditor> first(w1);
    w1->Exit->trigger();
    // The record and the window list are cleared at once, while the window object lives on for a
    // moment: deleting it inside its own action's handler would pull the sender away under the
    // running signal.
    EXPECT_EQ(Record("/a/m1")->EditFile, "");
    EXPECT_EQ(Record("/a/m2")->EditFile, "TheEditor_1");
    EXPECT_EQ(MainForm->Editors, std::vector<TTheEditor *>{w2});
    EXPECT_FALSE(first.isNull());
    // A deferred delete waits for control to return to an event loop, which doesn't happen inside
    // a test body, so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // Objects appear before the second one and the tree above it is built
    // anew: its node and index change, its window does not.
    Zope().Load(Served({Folder("0new"), Folder("a", {Method("0new"), Method("m1", "one\n"), Method("m2", "two\n")})}));
    // Counted from 0, /a/m2 moves from index 1 to index 2 and /a/m1 takes its old place. A window
    // that remembered a position or a node instead of the path would now save into the wrong
    // object.
    MainForm->RebuildNode(Node("/"));
    ExpandFolder("/a");
    EXPECT_EQ(Record("/a/m2")->EditFile, "TheEditor_1");
    // The same pointer must come back: the open window is found again although the node it was
    // opened from has been replaced.
    EXPECT_EQ(OpenInWindow("/a/m2"), w2);
    EXPECT_EQ(MainForm->Editors.size(), 1u);

    Type(w2, "the second window's text");
    Zope().ResetLog();
    w2->Save->trigger();
    EXPECT_EQ(EditedPaths(Zope()), std::vector<std::string>{"/a/m2"});
    EXPECT_EQ(Zope().Source("/a/m2"), "the second window's text");
    // This is the object that now stands at the second window's old index, so it would be the one
    // hit by a save that went by position.
    EXPECT_EQ(Zope().Source("/a/m1"), "one\n");

    w2->close();   // saved: no question
    EXPECT_EQ(Record("/a/m2")->EditFile, "");
    EXPECT_EQ(Record("/a/m1")->EditFile, "");
    EXPECT_EQ(Record("/a/0new")->EditFile, "");
    EXPECT_TRUE(MainForm->Editors.empty());
    EXPECT_TRUE(Answers->Messages.empty());

    // Numbers are not used twice.
    ASSERT_NE(OpenInWindow("/a/m1"), nullptr);
    // No window is open any more and the names with 0 and 1 are free, yet the next number is 2. It
    // therefore can't be taken from the size of the window list.
    EXPECT_EQ(Record("/a/m1")->EditFile, "TheEditor_2");
}

TEST_F(EditTest, ARefusedSaveLeavesTheTextMarkedChangedAndNamesTheObject_DoubleOnly) {
    Zope().Load(Served({Folder("site", {Method("page", "old\n")})}));
    Connect();
    ExpandFolder("/site");
    // Each kind of refusal gets a full round of its own: open, refused save, Cancel, Yes, then the
    // server's tree is put back for the next one.
    for (const char *refusal : {"401", "400", "fault", "500"}) {
        SCOPED_TRACE(refusal);
        TTheEditor *w = OpenInWindow("/site/page");
        ASSERT_NE(w, nullptr);
        const std::string text = std::string("refused by ") + refusal;
        Type(w, text);
        // Messages pile up over the rounds, closing questions included, so the refusal is counted
        // against this mark and not against zero.
        const size_t before = Answers->Messages.size();
        QJsonObject config;
        config[QStringLiteral("refuse_next_edit")] = QString::fromLatin1(refusal);
        Zope().Configure(config);
        w->Save->trigger();
        // The mark must stay set after the failure; without it close() would take the text for
        // saved and drop it without asking.
        EXPECT_TRUE(w->Modified);
        EXPECT_EQ(Zope().Source("/site/page"), "old\n");
        ASSERT_EQ(Answers->Messages.size(), before + 1);
        const std::string said = Answers->Messages.back().Text;
        EXPECT_NE(said.find("/site/page"), std::string::npos) << said;
        EXPECT_NE(said.find("not stored"), std::string::npos) << said;

        // The closing question still protects the text: Cancel keeps the
        // window, Yes stores (the server takes it now) and closes.
        Answers->Answers = {mrCancel};
        // The question is asked and answered inside close(), so the answer has to be lined up
        // before the call, and the last message can be read as soon as it returns.
        w->close();
        EXPECT_EQ(Answers->Messages.back().Text, kCloseQuestion);
        EXPECT_EQ(MainForm->Editors.size(), 1u);
        Answers->Answers = {mrYes};
        w->close();
        EXPECT_EQ(Zope().Source("/site/page"), text);
        EXPECT_TRUE(MainForm->Editors.empty());
        EXPECT_EQ(Record("/site/page")->EditFile, "");
        // The closed window is still waiting to be deleted; it goes now, before the next round
        // opens another one for the same path.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Zope().Load(Served({Folder("site", {Method("page", "old\n")})}));
    }
}

TEST_F(EditTest, ASourceOverTheServersMemoryLimitIsReportedAsNotStored) {
    Zope().Load(Served({Method("big", "small\n")}));
    Connect();
    TTheEditor *w = OpenInWindow("/big");
    ASSERT_NE(w, nullptr);
    // Escaping makes it longer still on the wire.
    std::string text;
    // A line has 17 bytes, so the loop ends after 64706 lines with 1100002 bytes. Escaped as XML,
    // the two "<" and the one "&" of a line add at least 10 bytes more.
    while (text.size() < 1100000)
        text += "<p>a &amp; b</p>\n";
    Type(w, text);
    w->Save->trigger();
    // The refusal must leave both sides as they were: the window keeps its text as unsaved, and
    // the server keeps the old source whole, not a part of the new one.
    EXPECT_TRUE(w->Modified);
    EXPECT_EQ(Zope().Source("/big"), "small\n");
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_NE(Answers->Messages.back().Text.find("/big"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Fetching a source

TEST_F(EditTest, SourcesComeThroughManageDAVgetOnNewServersAndDocumentSrcOnOldOnes_XmlRpcOnly) {
    struct Case {
        const char *what;
        bool oldZope;
        std::vector<std::string> first, again;
    };
    // The first fetch on a new server tries document_src, then manage_DAVget; the second goes
    // straight to the one that worked. An old server answers document_src at once, so both fetches
    // look alike.
    const std::vector<Case> cases = {
        {"new server", false, {"POST /m document_src", "POST /m manage_DAVget"}, {"POST /m manage_DAVget"}},
        {"old server (double only)", true, {"POST /m document_src"}, {"POST /m document_src"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.oldZope && ZopeDouble::RunsOnRealZope())
            continue;   // a real Zope 5.13 cannot be an older one
        // The server of the round before is dropped first, so that the next call of Zope() gets
        // one made with this round's options.
        Server.reset();
        ZopeDouble::Options options;
        options.OldZope = c.oldZope;
        Zope(options).Load(
            Served({Method("m", "<p>&amp; \"q\"</p>\r\nlone\rcr\n"), Folder("f"), FileObject("f.txt", "\x89PNG\r\n", "image/png")}));
        Connect();
        std::vector<std::string> lines{"left alone on failure"};
        Zope().ResetLog();
        EXPECT_EQ(MainForm->FetchSource(Node("/m"), lines), 0);
        // CR LF, a lone CR and LF each end a line, and the final one adds no empty fourth line.
        // The old content of the list is replaced, not added to, and "&amp;" stays as written.
        EXPECT_EQ(lines, (std::vector<std::string>{"<p>&amp; \"q\"</p>", "lone", "cr"}));
        EXPECT_EQ(QuilletRequests(Zope()), c.first);
        Zope().ResetLog();
        EXPECT_EQ(MainForm->FetchSource(Node("/m"), lines), 0);
        EXPECT_EQ(QuilletRequests(Zope()), c.again);

        // A folder has no source, and a File that is no text opens none,
        // in either editing mode.
        Zope().ResetLog();
        for (const char *path : {"/f", "/f.txt"}) {
            const std::string said = std::string(path) == "/f"
                                         ? kNoSource
                                         : "/f.txt is a File of the type image/png, not text: Quillet opens no "
                                           "source for it.";
            for (TEditBy mode : {TEditBy::TheEditor, TEditBy::Exe}) {
                MainForm->Bench.Settings.EditBy = mode;
                MainForm->Bench.Settings.EditorExecutable = "true";
                // The whole list of texts is compared below, so messages of the other path or mode
                // must not be left in it.
                Answers->Messages.clear();
                SelectPath(path);
                Trigger("Edit");
                EXPECT_EQ(Answers->Texts(), std::vector<std::string>{said}) << path;
                EXPECT_TRUE(MainForm->Editors.empty()) << path;
                EXPECT_EQ(Record(path)->EditFile, "") << path;
                EXPECT_EQ(Record(path)->LastOpened, 0.0) << path;
            }
        }
        // The refusal comes before the content is asked for: even on the new server, where
        // manage_DAVget is known to work by now, neither object is fetched through it.
        for (const std::string &r : QuilletRequests(Zope()))
            EXPECT_EQ(r.find("manage_DAVget"), std::string::npos) << r;
        EXPECT_TRUE(QDir(QString::fromStdString(MainForm->WorkDir)).entryList(QDir::Files).isEmpty());
        MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    }
}

TEST_F(EditTest, AnswersWithoutASourceEndInTheNoSourceMessage_DoubleOnly) {
    Zope().Load(Served({Method("m", "kept\n")}));
    Connect();
    const auto answer = [](const std::string &body) {
        // The length is counted from the body, so the client gets a complete, well-formed HTTP
        // answer and the case tests what is in it, not a broken transfer.
        return "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    };
    struct Case {
        const char *what;
        std::string raw;
    };
    const std::vector<Case> cases = {
        {"an answer without a value",
         answer("<?xml version=\"1.0\"?>\n<methodResponse>\n<params>\n</params>\n</methodResponse>\n")},
        {"a fault",
         answer("<?xml version=\"1.0\"?>\n<methodResponse>\n<fault>\n<value><struct>\n<member>\n<name>faultCode</name>\n"
                "<value><int>-1</int></value>\n</member>\n<member>\n<name>faultString</name>\n"
                "<value><string>Unexpected Zope exception</string></value>\n</member>\n</struct></value>\n"
                "</fault>\n</methodResponse>\n")},
    };
    UseOutsideEditor("true");
    for (const Case &c : cases) {
        Answers->Messages.clear();
        // An XML-RPC answer, so no second way is tried.
        Zope().Craft("/m", c.raw);
        SelectPath("/m");
        EXPECT_NO_THROW(Trigger("Edit")) << c.what;
        // The user gets the fixed text in both cases; the server's own fault string isn't passed
        // on, and no exception leaves the menu handler.
        EXPECT_EQ(Answers->Texts(), std::vector<std::string>{kNoSource}) << c.what;
        // An empty EditFile shows that the failed fetch handed nothing to the outside editor, so
        // the object isn't taken for one being edited.
        EXPECT_EQ(Record("/m")->EditFile, "") << c.what;
    }
}
