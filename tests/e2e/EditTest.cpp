// Editing sources end to end: the outside editor and its working files, the
// change watcher, and the built-in editor windows, against the Zope double.

#include "Session.h"

#include "forms/Colors.h"
#include "forms/Quillet_ObjectInfo.h"
#include "forms/Quillet_TextFiles.h"
#include "forms/Quillet_TheEditor.h"
#include "lib/Errors.h"
#include "lib/ProbeLib.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

const std::string kNoSource = "no source available or error executing the editor";
const std::string kCloseQuestion =
    "Text has changed and is not yet saved. Do you want to save it before closing ?";

QJsonObject Probe() { return Document("QuilletProbe", ProbeText()); }

// A server tree that keeps the probe in the root, as a connected server has.
QJsonObject Served(QJsonArray children) {
    children.append(Probe());
    return Root(children);
}


// The paths that were sent a source since the log was last reset.
std::vector<std::string> EditedPaths(ZopeDouble &zope) {
    std::vector<std::string> out;
    for (const auto &v : zope.Requests()) {
        const QJsonObject r = v.toObject();
        if (r[QStringLiteral("xmlrpc_method")].toString() == QStringLiteral("manage_edit"))
            out.push_back(QUrl::fromPercentEncoding(r[QStringLiteral("path")].toString().toUtf8()).toStdString());
    }
    return out;
}

// Local date-times in seconds, the watcher's clock.
double LocalSeconds(double days) { return (days - 25569.0) * 86400.0; }
double Days(double localSeconds) { return localSeconds / 86400.0 + 25569.0; }

void SetLocalMTime(const std::string &path, double localSeconds) {
    const time_t near = time_t(localSeconds);
    struct tm local {};
    localtime_r(&near, &local);
    const double unixSeconds = localSeconds - double(local.tm_gmtoff);
    timespec times[2];
    times[0].tv_sec = time_t(std::floor(unixSeconds));
    times[0].tv_nsec = long((unixSeconds - std::floor(unixSeconds)) * 1e9);
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::string FileText(const std::string &path) { return FileExists(path) ? ReadFileBytes(path) : std::string(); }

std::vector<std::string> FileLines(const std::string &path) {
    std::vector<std::string> out;
    const std::string text = FileText(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

void WriteScript(const std::string &path, const std::string &body) {
    WriteFileBytes(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

}  // namespace

class EditTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        Dir = Temp.path().toStdString();
        // Steps of the watcher's clock, all in the past: a hand-out in the
        // middle of one two-second step, saves later in it or in the next.
        const double now = LocalSeconds(DateTimeNow());
        StepStart = std::floor((now - 60) / 2) * 2;
    }

    void UseOutsideEditor(const std::string &program) {
        Settings->EditByExe->setChecked(true);
        Settings->EditorExecutable->setText(QString::fromStdString(program));
    }

    std::string WorkFile(uint64_t serial) const {
        return MainForm->WorkDir + "/" + MainForm->RecordTable().Find(serial)->EditFile;
    }

    // The record's last hand-out is put in the middle of a step long past,
    // so that saves can be placed before or after it.
    void HandedOutAt(uint64_t serial) { MainForm->RecordTable().Find(serial)->LastOpened = Days(StepStart + 1.0); }

    // An editor's save: new content and a modification time relative to the
    // hand-out's step (1.5: the same step, 2.5: the next one).
    void SaveFile(const std::string &file, const std::string &text, double offset = 2.5) {
        WriteFileBytes(file, text);
        SetLocalMTime(file, StepStart + offset);
    }

    // Hands the object to the outside editor and returns its record's serial.
    uint64_t OpenOutside(const std::string &path) {
        QTreeWidgetItem *node = Node(path);
        EXPECT_NE(node, nullptr) << path;
        if (!node)
            return 0;
        EXPECT_EQ(MainForm->EditSource(node), 0) << path;
        return RecordOf(node)->Serial;
    }

    // Opens the object in a built-in editor window by double click.
    TTheEditor *OpenInWindow(const std::string &path) {
        if (!SelectPath(path))
            return nullptr;
        MainForm->TreeViewDblClick();
        for (TTheEditor *w : MainForm->Editors)
            if (w->ObjectPath == path)
                return w;
        return nullptr;
    }

    // What typing or pasting does: the box reports a change by the user.
    static void Type(TTheEditor *w, const std::string &text) {
        w->Memo->selectAll();
        w->Memo->insertPlainText(QString::fromStdString(text));
    }

    static void Key(TTheEditor *w, int key, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w->Memo, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w->Memo, &release);
    }

    void ExpandFolder(const std::string &path) {
        ASSERT_NE(SelectPath(path), nullptr) << path;
        MainForm->TreeViewDblClick();
    }

    std::string Dir;
    double StepStart = 0;
};

// ---------------------------------------------------------------------------
// The built-in editor

TEST_F(EditTest, TheEditorStoresExactlyWhatItsBoxHolds) {
    Zope().Load(Served({Method("m", "<p>old</p>\nsecond line\n", "The title")}));
    Connect();
    TTheEditor *w = OpenInWindow("/m");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Quillet TheEditor - object:/m"));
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
    for (const Case &c : cases) {
        Type(w, c.typed);
        EXPECT_TRUE(w->Modified) << c.what;
        Zope().ResetLog();
        w->Save->trigger();
        EXPECT_FALSE(w->Modified) << c.what;
        EXPECT_EQ(Zope().Source("/m"), c.typed) << c.what;
        EXPECT_EQ(EditedPaths(Zope()), std::vector<std::string>{"/m"}) << c.what;
    }
    // Keys typed into the box: Return makes a line break.
    Type(w, "first");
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
    Settings->EditorFontName->setText(QStringLiteral("DejaVu Sans Mono"));
    Settings->EditorFontSize->setText(QStringLiteral("13"));
    Settings->EditorFontColor->setText(QStringLiteral("16711680"));            // blue
    Settings->EditorBackgroundColor->setText(QStringLiteral("-2147483643"));   // the window colour
    TTheEditor *w = OpenInWindow("/m");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Memo->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(w->Memo->font().pointSize(), 13);
    EXPECT_EQ(w->Memo->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(w->Memo->palette().color(QPalette::Base), ColorFromValue(int32_t(0x80000005u)));
    EXPECT_EQ(Record("/m")->EditFile, "TheEditor_0");
    EXPECT_EQ(w->EditorIndex, 0);
    MainForm->TreeViewClick();
    EXPECT_EQ(FormObject->InfoValues[6], "TheEditor_0");

    // Opening again, by double click or by the menu, brings the window
    // forward: no second window, no second fetch, the typed text kept.
    Type(w, "typed, not saved");
    for (const char *how : {"double click", "Edit source"}) {
        Zope().ResetLog();
        SelectPath("/m");
        if (std::string(how) == "Edit source")
            MainForm->EditExecute();
        else
            MainForm->TreeViewDblClick();
        EXPECT_EQ(MainForm->Editors.size(), 1u) << how;
        for (const std::string &r : QuilletRequests(Zope()))
            EXPECT_EQ(r.find("POST"), std::string::npos) << how << ": " << r;
        EXPECT_EQ(w->Memo->toPlainText(), QStringLiteral("typed, not saved")) << how;
    }
    EXPECT_TRUE(Answers->Messages.empty());

    // The main window's end takes the open windows with it, unasked.
    QPointer<TTheEditor> open(w);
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
    EXPECT_EQ(Record("/a/m1")->EditFile, "");
    EXPECT_EQ(Record("/a/m2")->EditFile, "TheEditor_1");
    EXPECT_EQ(MainForm->Editors, std::vector<TTheEditor *>{w2});
    EXPECT_FALSE(first.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // Objects appear before the second one and the tree above it is built
    // anew: its node and index change, its window does not.
    Zope().Load(Served({Folder("0new"), Folder("a", {Method("0new"), Method("m1", "one\n"), Method("m2", "two\n")})}));
    MainForm->RebuildNode(Node("/"));
    ExpandFolder("/a");
    EXPECT_EQ(Record("/a/m2")->EditFile, "TheEditor_1");
    EXPECT_EQ(OpenInWindow("/a/m2"), w2);
    EXPECT_EQ(MainForm->Editors.size(), 1u);

    Type(w2, "the second window's text");
    Zope().ResetLog();
    w2->Save->trigger();
    EXPECT_EQ(EditedPaths(Zope()), std::vector<std::string>{"/a/m2"});
    EXPECT_EQ(Zope().Source("/a/m2"), "the second window's text");
    EXPECT_EQ(Zope().Source("/a/m1"), "one\n");

    w2->close();   // saved: no question
    EXPECT_EQ(Record("/a/m2")->EditFile, "");
    EXPECT_EQ(Record("/a/m1")->EditFile, "");
    EXPECT_EQ(Record("/a/0new")->EditFile, "");
    EXPECT_TRUE(MainForm->Editors.empty());
    EXPECT_TRUE(Answers->Messages.empty());

    // Numbers are not used twice.
    ASSERT_NE(OpenInWindow("/a/m1"), nullptr);
    EXPECT_EQ(Record("/a/m1")->EditFile, "TheEditor_2");
}

TEST_F(EditTest, ARefusedSaveLeavesTheTextMarkedChangedAndNamesTheObject) {
    Zope().Load(Served({Folder("site", {Method("page", "old\n")})}));
    Connect();
    ExpandFolder("/site");
    for (const char *refusal : {"401", "400", "fault", "500"}) {
        SCOPED_TRACE(refusal);
        TTheEditor *w = OpenInWindow("/site/page");
        ASSERT_NE(w, nullptr);
        const std::string text = std::string("refused by ") + refusal;
        Type(w, text);
        const size_t before = Answers->Messages.size();
        QJsonObject config;
        config[QStringLiteral("refuse_next_edit")] = QString::fromLatin1(refusal);
        Zope().Configure(config);
        w->Save->trigger();
        EXPECT_TRUE(w->Modified);
        EXPECT_EQ(Zope().Source("/site/page"), "old\n");
        ASSERT_EQ(Answers->Messages.size(), before + 1);
        const std::string said = Answers->Messages.back().Text;
        EXPECT_NE(said.find("/site/page"), std::string::npos) << said;
        EXPECT_NE(said.find("not stored"), std::string::npos) << said;

        // The closing question still protects the text: Cancel keeps the
        // window, Yes stores (the server takes it now) and closes.
        Answers->Answers = {mrCancel};
        w->close();
        EXPECT_EQ(Answers->Messages.back().Text, kCloseQuestion);
        EXPECT_EQ(MainForm->Editors.size(), 1u);
        Answers->Answers = {mrYes};
        w->close();
        EXPECT_EQ(Zope().Source("/site/page"), text);
        EXPECT_TRUE(MainForm->Editors.empty());
        EXPECT_EQ(Record("/site/page")->EditFile, "");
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
    while (text.size() < 1100000)
        text += "<p>a &amp; b</p>\n";
    Type(w, text);
    w->Save->trigger();
    EXPECT_TRUE(w->Modified);
    EXPECT_EQ(Zope().Source("/big"), "small\n");
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_NE(Answers->Messages.back().Text.find("/big"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Fetching a source

TEST_F(EditTest, SourcesComeThroughManageDAVgetOnNewServersAndDocumentSrcOnOldOnes) {
    struct Case {
        const char *what;
        bool oldZope;
        std::vector<std::string> first, again;
    };
    const std::vector<Case> cases = {
        {"new server", false, {"POST /m document_src", "POST /m manage_DAVget"}, {"POST /m manage_DAVget"}},
        {"old server", true, {"POST /m document_src"}, {"POST /m document_src"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Server.reset();
        ZopeDouble::Options options;
        options.OldZope = c.oldZope;
        Zope(options).Load(
            Served({Method("m", "<p>&amp; \"q\"</p>\r\nlone\rcr\n"), Folder("f"), Other("f.txt", "File", 5)}));
        Connect();
        std::vector<std::string> lines{"left alone on failure"};
        Zope().ResetLog();
        EXPECT_EQ(MainForm->FetchSource(Node("/m"), lines), 0);
        EXPECT_EQ(lines, (std::vector<std::string>{"<p>&amp; \"q\"</p>", "lone", "cr"}));
        EXPECT_EQ(QuilletRequests(Zope()), c.first);
        Zope().ResetLog();
        EXPECT_EQ(MainForm->FetchSource(Node("/m"), lines), 0);
        EXPECT_EQ(QuilletRequests(Zope()), c.again);

        // A folder or a file has no source, in either editing mode.
        Zope().ResetLog();
        for (const char *path : {"/f", "/f.txt"}) {
            for (QRadioButton *mode : {Settings->EditByTheEditor, Settings->EditByExe}) {
                mode->setChecked(true);
                Settings->EditorExecutable->setText(QStringLiteral("true"));
                Answers->Messages.clear();
                SelectPath(path);
                MainForm->EditExecute();
                EXPECT_EQ(Answers->Texts(), std::vector<std::string>{kNoSource}) << path;
                EXPECT_TRUE(MainForm->Editors.empty()) << path;
                EXPECT_EQ(Record(path)->EditFile, "") << path;
                EXPECT_EQ(Record(path)->LastOpened, 0.0) << path;
            }
        }
        for (const std::string &r : QuilletRequests(Zope()))
            EXPECT_EQ(r.find("manage_DAVget"), std::string::npos) << r;
        EXPECT_TRUE(QDir(QString::fromStdString(MainForm->WorkDir)).entryList(QDir::Files).isEmpty());
        Settings->EditByTheEditor->setChecked(true);
    }
}

TEST_F(EditTest, AnswersWithoutASourceEndInTheNoSourceMessage) {
    Zope().Load(Served({Method("m", "kept\n")}));
    Connect();
    const auto answer = [](const std::string &body) {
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
        EXPECT_NO_THROW(MainForm->EditExecute()) << c.what;
        EXPECT_EQ(Answers->Texts(), std::vector<std::string>{kNoSource}) << c.what;
        EXPECT_EQ(Record("/m")->EditFile, "") << c.what;
    }
}

// ---------------------------------------------------------------------------
// The outside editor

TEST_F(EditTest, TheEditorProgramGetsTheWorkingFileAsOneArgumentWithoutBlockingQuillet) {
    Zope().Load(Served({Method("my page!", "<p>&amp; &lt;</p>\nGr\xc3\xbc\xc3\x9f" "e\r\nend")}));
    Connect();
    // The program waits for a sign from the test before it saves: were
    // Quillet waiting for the program, it would give up and say so.
    const std::string log = Dir + "/editor.log";
    const std::string go = Dir + "/go";
    WriteScript(Dir + "/editor.sh",
                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> " + log + "; last=\"$a\"; done\n"
                "i=0; while [ ! -e " + go + " ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                "[ -e " + go + " ] || echo gave-up >> " + log + "\n"
                "printf 'added by the editor\\n' >> \"$last\"\n"
                "echo done >> " + log + "\n");
    UseOutsideEditor(Dir + "/editor.sh --flag \"two words\"");

    QTreeWidgetItem *node = SelectPath("/my page!");
    ASSERT_NE(node, nullptr);
    const int index = MainForm->TreeView->AbsoluteIndex(node);
    const double before = DateTimeNow();
    MainForm->EditExecute();
    TItem *record = Record("/my page!");
    const std::string name = std::to_string(index) + "_my page!.html";
    EXPECT_EQ(record->EditFile, name);
    EXPECT_GE(record->LastOpened, before);
    const std::string file = MainForm->WorkDir + "/" + name;
    EXPECT_EQ(QFileInfo(QString::fromStdString(file)).absolutePath(), QString::fromStdString(MainForm->WorkDir));
    EXPECT_EQ(FileText(file), "<p>&amp; &lt;</p>\r\nGr\xc3\xbc\xc3\x9f" "e\r\nend\r\n");

    ASSERT_TRUE(WaitFor([&] { return FileLines(log).size() >= 3; }));
    EXPECT_EQ(FileLines(log), (std::vector<std::string>{"--flag", "two words", file}));
    // Just written: not sent back.
    Zope().ResetLog();
    MainForm->WatchTimerTick();
    EXPECT_TRUE(EditedPaths(Zope()).empty());

    WriteFileBytes(go, "");
    ASSERT_TRUE(WaitFor([&] { return FileLines(log).size() >= 4; }));
    EXPECT_EQ(FileLines(log).back(), "done");

    // Saved in the step of the hand-out: not seen yet.
    HandedOutAt(record->Serial);
    SetLocalMTime(file, StepStart + 1.5);
    MainForm->WatchTimerTick();
    EXPECT_TRUE(EditedPaths(Zope()).empty());
    // The editor's save, seen in a later step.
    SetLocalMTime(file, StepStart + 2.5);
    MainForm->WatchTimerTick();
    EXPECT_EQ(EditedPaths(Zope()), std::vector<std::string>{"/my page!"});
    EXPECT_EQ(Zope().Source("/my page!"), "<p>&amp; &lt;</p>\nGr\xc3\xbc\xc3\x9f" "e\nend\nadded by the editor\n");
    EXPECT_TRUE(Answers->Messages.empty());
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
    Settings->EditByExtension->setChecked(true);
    Settings->DefaultExtension->setText(QStringLiteral(".txt"));
    EXPECT_EQ(MainForm->EditSource(Node("/m")), 0);
    setenv("PATH", path.c_str(), 1);
    const std::string file = MainForm->WorkDir + "/" + Record("/m")->EditFile;
    EXPECT_EQ(Record("/m")->EditFile.substr(Record("/m")->EditFile.size() - 4), ".txt");
    ASSERT_TRUE(WaitFor([&] { return !FileLines(log).empty(); }));
    EXPECT_EQ(FileLines(log), std::vector<std::string>{file});
}

TEST_F(EditTest, AProgramThatCannotStartReachesTheErrorBoxAfterTheFileIsWritten) {
    Zope().Load(Served({Method("m", "x\n")}));
    Connect();
    UseOutsideEditor(Dir + "/no-such-editor");
    SelectPath("/m");
    EXPECT_THROW(MainForm->EditExecute(), EOSError);
    EXPECT_EQ(FileText(MainForm->WorkDir + "/" + Record("/m")->EditFile), "x\r\n");
    EXPECT_GT(Record("/m")->LastOpened, 0.0);
    // Handed out once: the next edit asks.
    Answers->Answers = {mrNo};
    EXPECT_EQ(MainForm->EditSource(Node("/m")), 0);
    EXPECT_EQ(Answers->Messages.size(), 1u);
}

TEST_F(EditTest, TheOnceBeforeQuestionStopsOnNoAndWritesAnewOnYes) {
    Zope().Load(Served({Method("m", "first\n"), Method("other", "o\n")}));
    Connect();
    UseOutsideEditor("true");
    const uint64_t other = OpenOutside("/other");
    const uint64_t m = OpenOutside("/m");
    EXPECT_TRUE(Answers->Messages.empty());
    const std::string file = WorkFile(m);
    const std::string name = Record("/m")->EditFile;
    const double opened = Record("/m")->LastOpened;
    EXPECT_EQ(FileText(file), "first\r\n");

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
    EXPECT_EQ(FileText(file), "first\r\n");
    EXPECT_EQ(Record("/m")->EditFile, name);
    EXPECT_EQ(Record("/m")->LastOpened, opened);

    // While the question is open the watcher stores another file; the
    // source fetched for this edit is what reaches the working file.
    HandedOutAt(other);
    Answers->OnMessage = [&](const TMessageRequest &) {
        SaveFile(WorkFile(other), "other's new text");
        MainForm->WatchTimerTick();
    };
    Zope().ResetLog();
    Answers->Answers = {mrYes};
    EXPECT_EQ(MainForm->EditSource(Node("/m")), 0);
    Answers->OnMessage = nullptr;
    EXPECT_EQ(Answers->Messages.size(), 2u);
    EXPECT_EQ(EditedPaths(Zope()), std::vector<std::string>{"/other"});
    EXPECT_EQ(Zope().Source("/other"), "other's new text\n");
    EXPECT_EQ(FileText(file), "second\r\n");
    EXPECT_EQ(Record("/m")->EditFile, name);
    EXPECT_GT(Record("/m")->LastOpened, opened);
}

TEST_F(EditTest, HostileIdsNeverNameAFileOutsideTheWorkingDirectory) {
    const std::vector<std::string> ids = {"..", ".", "", "/", "../../etc/passwd", "a/b", "a\\b", "c:d",
                                          "x\x01y\x7f", "line\nbreak", "/.."};
    for (const std::string &id : ids) {
        for (const std::string &extension : {std::string(".html"), std::string("/../x")}) {
            const std::string name = WorkFileName(12, id, extension);
            EXPECT_EQ(name.rfind("12_", 0), 0u) << name;
            EXPECT_EQ(name.find('/'), std::string::npos) << name;
            for (char c : name)
                EXPECT_GE(static_cast<unsigned char>(c), 32) << name;
            const QString path = QDir(Temp.path()).absoluteFilePath(QString::fromStdString(name));
            EXPECT_EQ(QFileInfo(QDir::cleanPath(path)).absolutePath(), QDir::cleanPath(Temp.path())) << name;
        }
    }
}

// ---------------------------------------------------------------------------
// The change watcher

TEST_F(EditTest, TheWatcherSendsEachChangeOnceAndOnlyFromALaterStep) {
    Zope().Load(Served({Method("m", "a\n", "Fish & <Chips>")}));
    Connect();
    UseOutsideEditor("true");
    const uint64_t m = OpenOutside("/m");
    const std::string file = WorkFile(m);

    struct Step {
        const char *what;
        std::function<void()> save;
        std::vector<std::string> sent;
        std::string source;
    };
    // Each save follows a hand-out in the middle of a step.
    const auto save = [&](const std::string &text, double offset) {
        HandedOutAt(m);
        SaveFile(file, text, offset);
    };
    const std::vector<Step> steps = {
        {"nothing saved since it was written", [] {}, {}, "a\n"},
        {"saved in the step of the hand-out", [&] { save("x1", 1.5); }, {}, "a\n"},
        {"saved again a step later", [&] { SaveFile(file, "x2\r\n", 2.5); }, {"/m"}, "x2\n"},
        {"saved twice between ticks",
         [&] {
             save("x3a", 2.5);
             SaveFile(file, "x3b", 3.0);
         },
         {"/m"},
         "x3b\n"},
        {"any line ends", [&] { save("p\rq\nr\r\n\ns", 2.5); }, {"/m"}, "p\nq\nr\n\ns\n"},
        {"markup and entities", [&] { save("<b>&amp; & </b>", 2.5); }, {"/m"}, "<b>&amp; & </b>\n"},
        {"emptied", [&] { save("", 2.5); }, {"/m"}, ""},
    };
    for (const Step &s : steps) {
        s.save();
        Zope().ResetLog();
        MainForm->WatchTimerTick();
        EXPECT_EQ(EditedPaths(Zope()), s.sent) << s.what;
        EXPECT_EQ(Zope().Source("/m"), s.source) << s.what;
        // Stored once: the next tick finds nothing newer.
        Zope().ResetLog();
        MainForm->WatchTimerTick();
        EXPECT_TRUE(EditedPaths(Zope()).empty()) << s.what;
    }
    EXPECT_EQ(Zope().Object("/m")->value(QStringLiteral("title")).toString(), QStringLiteral("Fish & <Chips>"));
    EXPECT_TRUE(Answers->Messages.empty());

    // Only files of the current extension are watched.
    Settings->DefaultExtension->setText(QStringLiteral(".dtml"));
    HandedOutAt(m);
    SaveFile(file, "not watched now");
    Zope().ResetLog();
    MainForm->WatchTimerTick();
    EXPECT_TRUE(EditedPaths(Zope()).empty());
    Settings->DefaultExtension->setText(QStringLiteral(".html"));

    // With DisplayAfterEdit the stored object is selected and shown.
    for (bool display : {false, true}) {
        Settings->DisplayAfterEdit->setChecked(display);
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
    QTimer::singleShot(0, MainForm, [&] {
        inner = true;
        MainForm->WatchTimerTick();
    });
    Zope().ResetLog();
    MainForm->WatchTimerTick();
    EXPECT_TRUE(inner);
    EXPECT_EQ(EditedPaths(Zope()), std::vector<std::string>{"/m"});
}

TEST_F(EditTest, TheWatcherReportsARefusedStoreOnceAndSendsTheNextChange) {
    Zope().Load(Served({Folder("site", {Method("page", "old\n")})}));
    Connect();
    ExpandFolder("/site");
    UseOutsideEditor("true");
    const uint64_t page = OpenOutside("/site/page");
    const std::string file = WorkFile(page);
    for (const char *refusal : {"401", "400", "fault", "500"}) {
        SCOPED_TRACE(refusal);
        Answers->Messages.clear();
        QJsonObject config;
        config[QStringLiteral("refuse_next_edit")] = QString::fromLatin1(refusal);
        Zope().Configure(config);
        HandedOutAt(page);
        SaveFile(file, std::string("refused ") + refusal);
        MainForm->WatchTimerTick();
        ASSERT_EQ(Answers->Messages.size(), 1u);
        EXPECT_NE(Answers->Messages[0].Text.find("/site/page"), std::string::npos) << Answers->Messages[0].Text;
        EXPECT_EQ(Zope().Source("/site/page"), "old\n");

        Zope().ResetLog();
        MainForm->WatchTimerTick();
        MainForm->WatchTimerTick();
        EXPECT_TRUE(EditedPaths(Zope()).empty());
        EXPECT_EQ(Answers->Messages.size(), 1u);

        HandedOutAt(page);
        SaveFile(file, std::string("then taken ") + refusal);
        MainForm->WatchTimerTick();
        EXPECT_EQ(Zope().Source("/site/page"), std::string("then taken ") + refusal + "\n");
        EXPECT_EQ(Answers->Messages.size(), 1u);
        Zope().Load(Served({Folder("site", {Method("page", "old\n")})}));
    }
}

TEST_F(EditTest, WorkingFilesKeepTheirObjectWhateverHappensToTheTree) {
    Zope().Load(Served({Folder("a", {Method("k", "k\n"), Method("m", "a's m\n")}),
                        Folder("c", {Method("m", "c's m\n")}), Folder("d")}));
    Connect();
    ExpandFolder("/a");
    UseOutsideEditor("true");
    const uint64_t am = OpenOutside("/a/m");
    const std::string aFile = WorkFile(am);
    uint64_t cm = 0;
    std::string cFile;

    // Saves the file and ticks; returns the paths that got it.
    const auto saveAndTick = [&](uint64_t serial, const std::string &file, const std::string &text) {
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
             Zope().Load(Served({Folder("0", {Method("0")}),
                                 Folder("a", {Method("0first"), Method("k"), Method("m", "a's m\n")}),
                                 Folder("c", {Method("m", "c's m\n")}), Folder("d")}));
             MainForm->RebuildNode(Node("/"));
             ExpandFolder("/0");
             ExpandFolder("/a");
             ExpandFolder("/c");
         }},
    };
    for (const Step &s : steps) {
        s.change();
        EXPECT_EQ(saveAndTick(am, aFile, std::string("a: ") + s.what), std::vector<std::string>{"/a/m"}) << s.what;
        EXPECT_EQ(Zope().Source("/a/m"), std::string("a: ") + s.what + "\n");
        if (cm) {
            EXPECT_EQ(saveAndTick(cm, cFile, std::string("c: ") + s.what), std::vector<std::string>{"/c/m"}) << s.what;
            EXPECT_EQ(Zope().Source("/c/m"), std::string("c: ") + s.what + "\n");
        }
    }
    EXPECT_NE(aFile, cFile);
    EXPECT_TRUE(Answers->Messages.empty());

    // Moved into a folder whose listing is known: the file follows its object.
    ExpandFolder("/d");
    MainForm->CutObject(Node("/c/m"));
    MainForm->PasteObjects(Node("/d"));
    ASSERT_TRUE(Zope().Source("/d/m").has_value());
    EXPECT_EQ(saveAndTick(cm, cFile, "moved"), std::vector<std::string>{"/d/m"});
    EXPECT_EQ(Zope().Source("/d/m"), "moved\n");

    // Deleted through the main window, or on the server and the folder
    // listed again: nothing is stored, and nothing is said at any tick.
    MainForm->DeleteObject(Node("/a/m"));
    ASSERT_FALSE(Zope().Source("/a/m").has_value());
    Zope().Load(Served({Folder("0", {Method("0")}), Folder("a", {Method("0first"), Method("k")}),
                        Folder("c"), Folder("d")}));
    MainForm->RebuildNode(Node("/d"));
    const size_t said = Answers->Messages.size();
    EXPECT_EQ(saveAndTick(am, aFile, "deleted"), none);
    EXPECT_EQ(saveAndTick(cm, cFile, "deleted on the server"), none);
    MainForm->WatchTimerTick();
    EXPECT_EQ(Answers->Messages.size(), said);
    EXPECT_FALSE(Zope().Source("/a/m").has_value());
    EXPECT_FALSE(Zope().Source("/d/m").has_value());

    // A new connection: the files belong to objects of the old one.
    // /a/m has the index again that named its old file.
    Zope().Load(Served({Folder("a", {Method("k"), Method("m", "new a's m\n")})}));
    const uint64_t before = Record("/")->Serial;
    Connect();
    EXPECT_NE(Record("/")->Serial, before);
    ExpandFolder("/a");
    SaveFile(aFile, "after reconnecting");
    Zope().ResetLog();
    MainForm->WatchTimerTick();
    EXPECT_EQ(EditedPaths(Zope()), none);
    EXPECT_EQ(Zope().Source("/a/m"), "new a's m\n");
    // Handing the object out again does not take over the old file.
    const uint64_t again = OpenOutside("/a/m");
    EXPECT_NE(WorkFile(again), aFile);
    EXPECT_EQ(FileText(aFile), "after reconnecting");
    EXPECT_EQ(Answers->Messages.size(), said);
}
