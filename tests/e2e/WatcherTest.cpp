// Editing sources end to end in an outside editor: the working files and
// the change watcher, against the Zope double.

#include "EditFixture.h"
#include "support/FileClock.h"

#include <unistd.h>

// ---------------------------------------------------------------------------
// The outside editor

TEST_F(EditTest, TheEditorProgramGetsTheWorkingFileAsOneArgumentWithoutBlockingQuillet) {
    // The source mixes LF and CRLF, holds UTF-8 bytes and has no line end at the end, so any
    // rewriting on the way to the file shows. The literal is split before "e" because a hex escape
    // takes in every hex digit after it: \x9fe would be one number too large for a char.
    Zope().Load(Served({Method("my page!", "<p>&amp; &lt;</p>\nGr\xc3\xbc\xc3\x9f" "e\r\nend")}));
    Connect();
    // The program waits for a sign from the test before it saves: were
    // Quillet waiting for the program, it would give up and say so.
    const std::string log = Dir + "/editor.log";
    const std::string go = Dir + "/go";
    // The script logs each argument on a line of its own, then polls for the go file up to 200
    // times with 0.05 s between, about ten seconds. After that it appends a line to its last
    // argument, which is the working file, and logs "done" last, so a "done" in the log means the
    // save is complete.
    WriteScript(Dir + "/editor.sh",
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> " + log + "; last=\"$a\"; done\n"
                "i=0; while [ ! -e " + go + " ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                "[ -e " + go + " ] || echo gave-up >> " + log + "\n"
                "printf 'added by the editor\\n' >> \"$last\"\n"
                "echo done >> " + log + "\n");
    // The quoted part has to arrive as one argument. With the working file added at the end, the
    // log then holds three lines: --flag, two words, and the full path, whose own space must not
    // split it either.
    UseOutsideEditor(Dir + "/editor.sh --flag \"two words\"");

    QTreeWidgetItem *node = SelectPath("/my page!");
    ASSERT_NE(node, nullptr);
    // Taken before the edit, because the file name is built from the node's index at that moment:
    // index, underscore, id, extension.
    const int index = MainForm->TreeView->AbsoluteIndex(node);
    const double before = DateTimeNow();
    Trigger("Edit");
    TItem *record = Record("/my page!");
    const std::string name = std::to_string(index) + "_my page!.html";
    EXPECT_EQ(record->EditFile, name);
    EXPECT_GE(record->LastOpened, before);
    const std::string file = MainForm->WorkDir + "/" + name;
    EXPECT_EQ(QFileInfo(QString::fromStdString(file)).absolutePath(), QString::fromStdString(MainForm->WorkDir));
    // The server's bytes as they came: no CR added, no line end appended.
    EXPECT_EQ(FileText(file), "<p>&amp; &lt;</p>\nGr\xc3\xbc\xc3\x9f" "e\r\nend");

    // The program runs on its own, so its log is polled. Had Trigger waited for the script, the
    // ten seconds would have run out first and "gave-up" would stand in the log as a fourth line,
    // failing the comparison below.
    ASSERT_TRUE(WaitFor([&] { return FileLines(log).size() >= 3; }));
    EXPECT_EQ(FileLines(log), (std::vector<std::string>{"--flag", "two words", file}));
    // Just written: not sent back.
    Zope().ResetLog();
    // The tick is called directly, so the check does not depend on when a timer fires. Writing the
    // working file must itself leave the watcher with nothing to send.
    MainForm->WatchTimerTick();
    EXPECT_TRUE(EditedPaths(Zope()).empty());

    // An empty file is enough: the script tests for its existence, not its content.
    WriteFileBytes(go, "");
    ASSERT_TRUE(WaitFor([&] { return FileLines(log).size() >= 4; }));
    EXPECT_EQ(FileLines(log).back(), "done");

    // The editor's save, whenever it happened: the bytes changed.
    MainForm->WatchTimerTick();
    EXPECT_EQ(EditedPaths(Zope()), std::vector<std::string>{"/my page!"});
    // Two things change on the way back: the CRLF after the third word reaches the server as LF,
    // and the added text joins "end" directly because the file had no final line end.
    EXPECT_EQ(StoredSource(Zope(), "/my page!"), "<p>&amp; &lt;</p>\nGr\xc3\xbc\xc3\x9f" "e\nendadded by the editor\n");
    EXPECT_TRUE(Answers->Messages.empty());
    MainForm->WatchTimerTick();
    // The log was not reset since the store, so a count of one means this second tick sent
    // nothing.
    EXPECT_EQ(EditedPaths(Zope()).size(), 1u);
}

TEST_F(EditTest, TheDesktopOpensTheWorkingFileInTheExtensionMode) {
    Zope().Load(Served({Method("m", "x\n")}));
    Connect();
    const std::string bin = Dir + "/bin";
    QDir().mkpath(QString::fromStdString(bin));
    const std::string log = Dir + "/open.log";
    WriteScript(bin + "/xdg-open", "for a in \"$@\"; do printf '%s\\n' \"$a\" >> " + log + "; done\n");
    const std::string path = GetEnvVar("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    MainForm->Bench.Settings.EditBy = TEditBy::Extension;
    MainForm->Bench.Settings.DefaultExtension = ".txt";
    EXPECT_EQ(MainForm->EditSource(Node("/m")), 0);
    // PATH belongs to the whole process, so it is put back as soon as EditSource returns;
    // otherwise later tests would still find the script.
    setenv("PATH", path.c_str(), 1);
    const std::string file = MainForm->WorkDir + "/" + Record("/m")->EditFile;
    EXPECT_EQ(Record("/m")->EditFile.substr(Record("/m")->EditFile.size() - 4), ".txt");
    ASSERT_TRUE(WaitFor([&] { return !FileLines(log).empty(); }));
    // The file's path is the sole argument: one line in the log, and it equals the path built from
    // the record.
    EXPECT_EQ(FileLines(log), std::vector<std::string>{file});
}

TEST_F(EditTest, AProgramThatCannotStartReachesTheErrorBoxAfterTheFileIsWritten) {
    Zope().Load(Served({Method("m", "x\n")}));
    Connect();
    UseOutsideEditor(Dir + "/no-such-editor");
    SelectPath("/m");
    // The exception leaves the edit half way on purpose of the order of steps: the file is written
    // and LastOpened set before the program is started, so both can be checked after the throw.
    EXPECT_THROW(Trigger("Edit"), EOSError);
    EXPECT_EQ(FileText(MainForm->WorkDir + "/" + Record("/m")->EditFile), "x\n");
    EXPECT_GT(Record("/m")->LastOpened, 0.0);
    // Handed out once: the next edit asks.
    Answers->Answers = {mrNo};
    // With "No" the missing program is not started again, or this call would throw as well.
    // Declining counts as a normal end, hence 0.
    EXPECT_EQ(MainForm->EditSource(Node("/m")), 0);
    EXPECT_EQ(Answers->Messages.size(), 1u);
}

TEST_F(EditTest, TheOnceBeforeQuestionStopsOnNoAndWritesAnewOnYes) {
    Zope().Load(Served({Method("m", "first\n"), Method("other", "o\n")}));
    Connect();
    // The command "true" exits at once and leaves its argument alone, so each later change to a
    // working file comes from the test itself.
    UseOutsideEditor("true");
    const uint64_t other = OpenOutside("/other");
    const uint64_t m = OpenOutside("/m");
    EXPECT_TRUE(Answers->Messages.empty());
    const std::string file = WorkFile(m);
    const std::string name = Record("/m")->EditFile;
    const double opened = Record("/m")->LastOpened;
    EXPECT_EQ(FileText(file), "first\n");

    // The server now holds another text than the file. That makes the two answers distinguishable:
    // "first" in the file means it was left alone, "second" means it was fetched and written
    // again.
    Zope().Load(Served({Method("m", "second\n"), Method("other", "o\n")}));
    Answers->Answers = {mrNo};
    EXPECT_EQ(MainForm->EditSource(Node("/m")), 0);
    ASSERT_EQ(Answers->Messages.size(), 1u);
    const TMessageRequest &asked = Answers->Messages.back();
    EXPECT_EQ(asked.Text, "The source of m was saved in the file '" + name +
                              "' and opened in the editor once before. Quillet cannot see if it was closed "
                              "again. Do you want to open it once more ?");
    EXPECT_EQ(asked.Icon, TMsgIcon::None);
    EXPECT_EQ(asked.Buttons, (std::vector<int>{mrYes, mrNo}));
    // After "No" the file, its name and the opening time all stay as they were.
    EXPECT_EQ(FileText(file), "first\n");
    EXPECT_EQ(Record("/m")->EditFile, name);
    EXPECT_EQ(Record("/m")->LastOpened, opened);

    // While the question is open the watcher stores another file; the
    // source fetched for this edit is what reaches the working file.
    HandedOutAt(other);
    // The callback runs while the question is pending, so the tick happens in the middle of
    // EditSource. It stores /other, which uses the same session as the edit of /m that is still
    // under way.
    Answers->OnMessage = [&](const TMessageRequest &) {
        SaveFile(WorkFile(other), "other's new text");
        MainForm->WatchTimerTick();
    };
    Zope().ResetLog();
    Answers->Answers = {mrYes};
    EXPECT_EQ(MainForm->EditSource(Node("/m")), 0);
    // The lambda captures locals of this test by reference, so it is taken out once the question
    // has been answered.
    Answers->OnMessage = nullptr;
    EXPECT_EQ(Answers->Messages.size(), 2u);
    // /m is missing from the list because its working file was still unchanged when the nested
    // tick ran; it is rewritten after the answer.
    EXPECT_EQ(EditedPaths(Zope()), std::vector<std::string>{"/other"});
    EXPECT_EQ(Zope().Source("/other"), "other's new text");
    EXPECT_EQ(FileText(file), "second\n");
    EXPECT_EQ(Record("/m")->EditFile, name);
    EXPECT_GT(Record("/m")->LastOpened, opened);
}

TEST_F(EditTest, HostileIdsNeverNameAFileOutsideTheWorkingDirectory) {
    // The list covers dot names, an empty id, both kinds of slash, a drive-like colon, control
    // characters and a line break. None of them may change where the file ends up.
    const std::vector<std::string> ids = {"..", ".", "", "/", "../../etc/passwd", "a/b", "a\\b", "c:d",
                                          "x\x01y\x7f", "line\nbreak", "/.."};
    for (const std::string &id : ids) {
        // The extension is tried with path parts too, since it ends up in the same name as the id.
        for (const std::string &extension : {std::string(".html"), std::string("/../x")}) {
            const std::string name = WorkFileName(12, id, extension);
            // The index prefix keeps an id such as ".." from standing alone as a name: the result
            // begins with "12_" and so is neither "." nor "..".
            EXPECT_EQ(name.rfind("12_", 0), 0u) << name;
            EXPECT_EQ(name.find('/'), std::string::npos) << name;
            // The cast matters where char is signed: a byte of 0x80 or more would be negative
            // there and fail the comparison with 32.
            for (char c : name)
                EXPECT_GE(static_cast<unsigned char>(c), 32) << name;
            const QString path = QDir(Temp.path()).absoluteFilePath(QString::fromStdString(name));
            // cleanPath resolves any ".." in the path, so a name that climbed out would show up
            // here with another parent directory.
            EXPECT_EQ(QFileInfo(QDir::cleanPath(path)).absolutePath(), QDir::cleanPath(Temp.path())) << name;
        }
    }
}

// ---------------------------------------------------------------------------
// The change watcher

TEST_F(EditTest, TheWatcherSendsEachChangeOnceWhateverItsTime) {
    // The title carries characters that are markup, so a store that escaped it once too often or
    // not at all would show at the end of the steps.
    Zope().Load(Served({Method("m", "a\n", "Fish & <Chips>")}));
    Connect();
    UseOutsideEditor("true");
    const uint64_t m = OpenOutside("/m");
    const std::string file = WorkFile(m);

    // One save and what must follow: the paths sent at the next tick and the source the server
    // holds afterwards. File and server carry over from step to step, so the order matters; the
    // touched file, for example, expects "x3b" from the step before it.
    struct Step {
        const char *what;
        std::function<void()> save;
        std::vector<std::string> sent;
        std::string source;
    };
    const std::vector<Step> steps = {
        {"nothing saved since it was written", [] {}, {}, "a\n"},
        {"saved in the second of the hand-out", [&] { SaveFile(file, "x1", 1.1); }, {"/m"}, "x1"},
        {"saved again right after the store", [&] { SaveFile(file, "x2\r\n", 1.2); }, {"/m"}, "x2\n"},
        {"saved twice between ticks",
         [&] {
             // Both saves are given the same time, so the text that arrives has to be the later
             // one, and in a single store.
             SaveFile(file, "x3a", 1.3);
             SaveFile(file, "x3b", 1.3);
         },
         {"/m"},
         "x3b"},
        {"touched without a change", [&] { SetLocalMTime(file, StepStart + 9); }, {}, "x3b"},
        {"any line ends", [&] { SaveFile(file, "p\rq\nr\r\n\ns"); }, {"/m"}, "p\nq\nr\n\ns"},
        {"markup and entities", [&] { SaveFile(file, "<b>&amp; & </b>"); }, {"/m"}, "<b>&amp; & </b>"},
        {"emptied", [&] { SaveFile(file, ""); }, {"/m"}, ""},
    };
    for (const Step &s : steps) {
        s.save();
        // Reset after the save and before the tick, so the list read below belongs to this tick
        // alone.
        Zope().ResetLog();
        MainForm->WatchTimerTick();
        EXPECT_EQ(EditedPaths(Zope()), s.sent) << s.what;
        EXPECT_EQ(StoredSource(Zope(), "/m"), s.source) << s.what;
        // A store is said in the status bar, with its time.
        if (!s.sent.empty()) {
            // rfind with position 0 tests for a prefix. The length check that follows leaves room
            // for exactly eight characters of time.
            EXPECT_EQ(MainForm->PanelText(4).rfind("Saved /m at ", 0), 0u) << MainForm->PanelText(4);
            EXPECT_EQ(MainForm->PanelText(4).size(), std::string("Saved /m at hh:mm:ss").size());
            // The panel is blanked so that the next step cannot pass on the message left by this
            // one.
            MainForm->SetPanelText(4, " ");
        }
        // Stored once: the next tick finds nothing new.
        Zope().ResetLog();
        MainForm->WatchTimerTick();
        EXPECT_TRUE(EditedPaths(Zope()).empty()) << s.what;
    }
    // The title the server holds goes back with every store.
    EXPECT_EQ(Zope().Object("/m")->value(QStringLiteral("title")).toString(), QStringLiteral("Fish & <Chips>"));
    EXPECT_TRUE(Answers->Messages.empty());

    // Files handed out are watched whatever the extension set now.
    MainForm->Bench.Settings.DefaultExtension = ".dtml";
    // The file still ends in .html while the setting says .dtml. Watching by the present extension
    // would miss it.
    SaveFile(file, "watched still");
    Zope().ResetLog();
    MainForm->WatchTimerTick();
    EXPECT_EQ(EditedPaths(Zope()), std::vector<std::string>{"/m"});
    MainForm->Bench.Settings.DefaultExtension = ".html";

    // With DisplayAfterEdit the stored object is selected and shown.
    for (bool display : {false, true}) {
        // The root is selected first, so a selection that moves to /m can be told from one that
        // stays. Each turn saves a different text, because an unchanged one would not be sent and
        // nothing would be shown.
        MainForm->Bench.Settings.DisplayAfterEdit = display;
        MainForm->Select(Node("/"));
        HandedOutAt(m);
        SaveFile(file, display ? "shown" : "not shown");
        MainForm->WatchTimerTick();
        EXPECT_EQ(MainForm->Selected(), display ? Node("/m") : Node("/")) << display;
        if (display)
            EXPECT_EQ(MainForm->Browser->url(), QUrl(QString::fromStdString(MainForm->ViewAddress("/m"))));
    }
}

TEST_F(EditTest, ATickInsideAnotherTicksServerCallStoresNothingTwice) {
    Zope().Load(Served({Method("m", "a\n")}));
    Connect();
    UseOutsideEditor("true");
    const uint64_t m = OpenOutside("/m");
    HandedOutAt(m);
    SaveFile(WorkFile(m), "once");
    bool inner = false;
    // A zero timer fires when events are handled next. The outer tick handles them while it waits
    // for the server, so the inner tick starts in the middle of the outer one's store.
    QTimer::singleShot(0, MainForm, [&] {
        inner = true;
        MainForm->WatchTimerTick();
    });
    Zope().ResetLog();
    MainForm->WatchTimerTick();
    // Without this check the test would also pass if the inner tick had never run, and then it
    // would prove nothing about nesting.
    EXPECT_TRUE(inner);
    EXPECT_EQ(EditedPaths(Zope()), std::vector<std::string>{"/m"});
}

TEST_F(EditTest, TheWatcherReportsARefusedStoreOnceAndSendsTheNextChange_DoubleOnly) {
    Zope().Load(Served({Folder("site", {Method("page", "old\n")})}));
    Connect();
    ExpandFolder("/site");
    UseOutsideEditor("true");
    const uint64_t page = OpenOutside("/site/page");
    const std::string file = WorkFile(page);
    // What the server should hold at each point. It begins as "old\n" and becomes the text of the
    // last store taken, so the second refusal is checked against "then taken 401".
    std::string stored = "old\n";
    for (const char *refusal : {"401", "400", "fault", "500"}) {
        SCOPED_TRACE(refusal);
        Answers->Messages.clear();
        QJsonObject config;
        // The double refuses the next edit, not those after it, which is why the second save in
        // this turn can go through without configuring again.
        config[QStringLiteral("refuse_next_edit")] = QString::fromLatin1(refusal);
        Zope().Configure(config);
        HandedOutAt(page);
        SaveFile(file, std::string("refused ") + refusal);
        MainForm->WatchTimerTick();
        ASSERT_EQ(Answers->Messages.size(), 1u);
        EXPECT_NE(Answers->Messages[0].Text.find("/site/page"), std::string::npos) << Answers->Messages[0].Text;
        EXPECT_EQ(Zope().Source("/site/page"), stored);

        Zope().ResetLog();
        // Two more ticks with the refused text still in the file: it is neither sent again nor
        // reported again.
        MainForm->WatchTimerTick();
        MainForm->WatchTimerTick();
        EXPECT_TRUE(EditedPaths(Zope()).empty());
        EXPECT_EQ(Answers->Messages.size(), 1u);

        HandedOutAt(page);
        SaveFile(file, std::string("then taken ") + refusal);
        MainForm->WatchTimerTick();
        // A refusal does not end the watching of the file. The next change is stored, and the
        // message count stays at the one from the refusal.
        stored = std::string("then taken ") + refusal;
        EXPECT_EQ(Zope().Source("/site/page"), stored);
        EXPECT_EQ(Answers->Messages.size(), 1u);
    }
}

TEST_F(EditTest, WorkingFilesKeepTheirObjectWhateverHappensToTheTree) {
    // Two objects share the id m but differ in source, so a file sent to the wrong one is noticed.
    Zope().Load(Served({Folder("a", {Method("k", "k\n"), Method("m", "a's m\n")}),
                        Folder("c", {Method("m", "c's m\n")}), Folder("d")}));
    Connect();
    ExpandFolder("/a");
    UseOutsideEditor("true");
    // The serial identifies the object from here on. Its index in the tree changes in the steps
    // below, and its path does too when it is moved.
    const uint64_t am = OpenOutside("/a/m");
    const std::string aFile = WorkFile(am);
    // Zero until the second step opens /c/m; the loop uses that to leave the file out of the first
    // step.
    uint64_t cm = 0;
    std::string cFile;

    // Saves the file and ticks; returns the paths that got it.
    const auto saveAndTick = [&](uint64_t serial, const std::string &file, const std::string &text) {
        // After a deletion the serial is no longer in the table, and the file is then saved
        // without touching a record.
        if (MainForm->RecordTable().Find(serial))
            HandedOutAt(serial);
        SaveFile(file, text);
        Zope().ResetLog();
        MainForm->WatchTimerTick();
        return EditedPaths(Zope());
    };
    const std::vector<std::string> none;

    struct Step {
        const char *what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"the folders above it built anew", [&] { MainForm->RebuildNode(Node("/")); }},
        {"another object takes its old index",
         [&] {
             // /, a, c, /c/m: the index /a/m had when its file was written.
             ExpandFolder("/c");
             cm = OpenOutside("/c/m");
             cFile = WorkFile(cm);
         }},
        {"objects created before it",
         [&] {
             // Only the new objects are new: the sources stay as stored.
             const std::string a = Zope().Source("/a/m").value_or(""), c = Zope().Source("/c/m").value_or("");
             // Load gives the server a whole new tree, so the current sources are read first and
             // put back in. With the folders open and / counted as 0, /a/m moves from index 3 to
             // 6, behind the folder 0, its child, a, 0first and k.
             Zope().Load(Served({Folder("0", {Method("0")}), Folder("a", {Method("0first"), Method("k"), Method("m", a)}),
                                 Folder("c", {Method("m", c)}), Folder("d")}));
             MainForm->RebuildNode(Node("/"));
             ExpandFolder("/0");
             ExpandFolder("/a");
             ExpandFolder("/c");
         }},
    };
    for (const Step &s : steps) {
        s.change();
        // The step's name is part of the text, so each save is a real change and the text on the
        // server tells which step it came from.
        EXPECT_EQ(saveAndTick(am, aFile, std::string("a: ") + s.what), std::vector<std::string>{"/a/m"}) << s.what;
        EXPECT_EQ(Zope().Source("/a/m"), std::string("a: ") + s.what);
        if (cm) {
            EXPECT_EQ(saveAndTick(cm, cFile, std::string("c: ") + s.what), std::vector<std::string>{"/c/m"}) << s.what;
            EXPECT_EQ(Zope().Source("/c/m"), std::string("c: ") + s.what);
        }
    }
    // Both objects were handed out at the same index with the same id, so index and id alone would
    // give one name twice. The names must differ all the same, or the two would share a file.
    EXPECT_NE(aFile, cFile);
    EXPECT_TRUE(Answers->Messages.empty());

    // Moved into a folder whose listing is known: the file follows its object.
    ExpandFolder("/d");
    MainForm->CutObject(Node("/c/m"));
    MainForm->PasteObjects(Node("/d"));
    ASSERT_TRUE(Zope().Source("/d/m").has_value());
    EXPECT_EQ(saveAndTick(cm, cFile, "moved"), std::vector<std::string>{"/d/m"});
    EXPECT_EQ(Zope().Source("/d/m"), "moved");

    // Deleted through the main window, or on the server and the folder
    // listed again: nothing is stored, and nothing is said at any tick.
    MainForm->DeleteObject(Node("/a/m"));
    ASSERT_FALSE(Zope().Source("/a/m").has_value());
    // The new tree has neither /a/m nor /d/m. Listing /d again is how the program learns that the
    // moved object is gone.
    Zope().Load(Served({Folder("0", {Method("0")}), Folder("a", {Method("0first"), Method("k")}),
                        Folder("c"), Folder("d")}));
    MainForm->RebuildNode(Node("/d"));
    // Deleting and moving may have put questions of their own, so later counts are taken relative
    // to this one.
    const size_t said = Answers->Messages.size();
    EXPECT_EQ(saveAndTick(am, aFile, "deleted"), none);
    EXPECT_EQ(saveAndTick(cm, cFile, "deleted on the server"), none);
    MainForm->WatchTimerTick();
    EXPECT_EQ(Answers->Messages.size(), said);
    EXPECT_FALSE(Zope().Source("/a/m").has_value());
    EXPECT_FALSE(Zope().Source("/d/m").has_value());

    // A new connection to the same server, where an /a/m exists again.
    // The file of the object deleted through the program never goes to
    // the new one; the file of the object deleted on the server goes by
    // its path and is told that nothing stands there.
    Zope().Load(Served({Folder("a", {Method("k"), Method("m", "new a's m\n")})}));
    const uint64_t before = Record("/")->Serial;
    Connect();
    // Serials are not reused for the new connection, not even for the root. An old file's serial
    // therefore cannot match a new object at the same path.
    EXPECT_NE(Record("/")->Serial, before);
    ExpandFolder("/a");
    SaveFile(aFile, "after reconnecting");
    Zope().ResetLog();
    MainForm->WatchTimerTick();
    EXPECT_EQ(EditedPaths(Zope()), none);
    EXPECT_EQ(Zope().Source("/a/m"), "new a's m\n");
    // The message is about cFile, which still holds "deleted on the server" from before the
    // connection; aFile is passed over in silence although it was just saved.
    ASSERT_EQ(Answers->Messages.size(), said + 1);
    EXPECT_EQ(Answers->Messages.back().Text.rfind("The source of /d/m was not stored: ", 0), 0u);
    MainForm->WatchTimerTick();
    EXPECT_EQ(Answers->Messages.size(), said + 1);
    // Handing the object out again does not take over the old file.
    const uint64_t again = OpenOutside("/a/m");
    // The new /a/m gets a file of its own, and the text saved in the old one is left there.
    EXPECT_NE(WorkFile(again), aFile);
    EXPECT_EQ(FileText(aFile), "after reconnecting");
}

namespace {


}  // namespace

TEST_F(EditTest, TheWatcherReadsAFileOnlyWhenItsStampChangedAndTheWindowGoesOnMeanwhile) {
    Zope().Load(Served({Method("m", "a\n")}));
    Connect();
    UseOutsideEditor("true");
    const uint64_t m = OpenOutside("/m");
    const std::string file = WorkFile(m);
    TZopeSession &session = MainForm->Session;

    // A large change (nearly as large as a DTML source may be once it is
    // escaped), saved a while before the tick.
    std::string text;
    while (text.size() < 900 * 1024)
        text += "line " + std::to_string(text.size()) + "\n";
    SaveFile(file, text);
    WaitPastChange(file);
    Zope().ResetLog();
    MainForm->WatchTimerTick();
    EXPECT_EQ(EditedPaths(Zope()), std::vector<std::string>{"/m"});
    ASSERT_EQ(Zope().Source("/m"), text);

    // Unchanged since: later ticks do not read it.
    const long long reads = session.WorkFileReads();
    MainForm->WatchTimerTick();
    MainForm->WatchTimerTick();
    EXPECT_EQ(session.WorkFileReads(), reads);

    // Touched: read once more, and while it is read the window handles
    // its events.  Nothing goes to the server.
    SetLocalMTime(file, StepStart + 9);
    WaitPastChange(file);
    bool handled = false;
    // The flag can turn true before the tick returns only if events are handled inside it. The
    // read counter then shows that the touch cost one read, and that the tick after it cost none.
    QTimer::singleShot(0, MainForm, [&] { handled = true; });
    Zope().ResetLog();
    MainForm->WatchTimerTick();
    EXPECT_TRUE(handled);
    EXPECT_EQ(session.WorkFileReads(), reads + 1);
    MainForm->WatchTimerTick();
    EXPECT_EQ(session.WorkFileReads(), reads + 1);
    EXPECT_TRUE(EditedPaths(Zope()).empty());
    EXPECT_TRUE(Answers->Messages.empty());
}

TEST_F(EditTest, AWorkingFileLargerThanTheServerTakesIsRefusedUnreadOnceAndKept) {
    Zope().Load(Served({Method("m", "a\n")}));
    Connect();
    UseOutsideEditor("true");
    const uint64_t m = OpenOutside("/m");
    const std::string file = WorkFile(m);
    const std::string name = Record("/m")->EditFile;
    TZopeSession &session = MainForm->Session;

    // 600 MB, nearly all of it a hole: cheap to make, long to read.
    WriteFileBytes(file, "<p>the start</p>\n");
    // truncate lengthens the file to 600 times 1,048,576 bytes without writing them, which the
    // message gives as 600.0 MB.
    ASSERT_EQ(::truncate(file.c_str(), off_t(600) << 20), 0);
    const long long reads = session.WorkFileReads();
    Zope().ResetLog();
    MainForm->WatchTimerTick();
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_EQ(Answers->Messages[0].Text,
              "The source of /m was not stored: its working file " + name +
                  " holds 600.0 MB, more than the server takes for a DTML Method (1.0 MB at most). The file stays "
                  "as it is; a smaller version of it is stored as usual.");
    MainForm->WatchTimerTick();
    MainForm->WatchTimerTick();
    EXPECT_EQ(Answers->Messages.size(), 1u);
    // The counter has not moved, so the size alone decided; the content was never loaded.
    EXPECT_EQ(session.WorkFileReads(), reads);
    EXPECT_TRUE(EditedPaths(Zope()).empty());
    EXPECT_EQ(Zope().Source("/m"), "a\n");
    // The file holds text the server does not have, so the session lists it as one to keep. The
    // list is empty again once a smaller version has been stored.
    EXPECT_EQ(session.WorkFilesToKeep(), std::vector<std::string>{name});
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, off_t(600) << 20);

    // Saved again under the limit: stored as usual, with nothing said.
    SaveFile(file, "<p>smaller</p>\n");
    MainForm->WatchTimerTick();
    EXPECT_EQ(EditedPaths(Zope()), std::vector<std::string>{"/m"});
    EXPECT_EQ(Zope().Source("/m"), "<p>smaller</p>\n");
    EXPECT_EQ(Answers->Messages.size(), 1u);
    EXPECT_TRUE(session.WorkFilesToKeep().empty());
}
