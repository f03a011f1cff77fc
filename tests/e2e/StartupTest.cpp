// Start-up, the main window's frame, the working directory, the help page,
// the error box and the tree's records.

#include "Session.h"

#include "forms/Quillet_TextFiles.h"
#include "lib/Errors.h"
#include "lib/StringLib.h"
#include "lib/ProbeLib.h"
#include "lib/WorkFiles.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QStatusBar>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat does not follow a symbolic link, so a link is reported as a link and never passes S_ISREG
// or S_ISDIR. Any failure gives 0, which the tests below read as "nothing there".
mode_t ModeOf(const std::string &path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mode;
}

}  // namespace

TEST_F(SessionTest, MainWindowHasItsCaptionSizeAndDesignTexts) {
    // The expected date is the modification day of the running executable, so it moves with each
    // build and cannot be written here as a constant.
    const QString date = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Quillet - 0.5B ") + date);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The product is cut, not rounded: a screen 1366 wide gives 1092.8 and so a window of 1092.
    EXPECT_EQ(MainForm->width(), int(screen.width() * 0.8));
    EXPECT_EQ(MainForm->height(), int(screen.height() * 0.8));
    EXPECT_FALSE(MainForm->TreeView->isEnabled());
    EXPECT_EQ(MainForm->TreeView->topLevelItemCount(), 0);
    const std::vector<std::string> design = {"Root", "Object count", "Total object size", "Speed", " "};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(MainForm->PanelText(i), design[size_t(i)]) << "panel " << i;
    EXPECT_EQ(MainForm->MetaTypes.size(), 23u);
    EXPECT_EQ(MainForm->ImageList1.size(), 23u);
    EXPECT_EQ(MainForm->XmlRpc.Agent, "Quillet");
    EXPECT_EQ(MainForm->Http.Agent, "Quillet");
    EXPECT_FALSE(MainForm->WatchTimer->isActive());
    EXPECT_EQ(MainForm->WatchTimer->interval(), 3000);
    EXPECT_EQ(MainForm->Browser->page()->profile()->httpUserAgent(), QStringLiteral("Quillet"));
}

TEST(Application, NamesItsInstalledDesktopEntry) {
    EXPECT_EQ(QGuiApplication::applicationName(), QStringLiteral("Quillet"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("io.github.quillet.Quillet"));
}

TEST_F(SessionTest, WorkingDirectoryIsPrivateAndGoesAtExit) {
    // A copy, since the path is still needed after DestroyWindows, when MainForm can no longer be
    // asked.
    const std::string dir = MainForm->WorkDir;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(dir.rfind(Temp.path().toStdString() + "/QLET", 0), 0u) << dir;
    EXPECT_TRUE(S_ISDIR(ModeOf(dir)));
    EXPECT_EQ(ModeOf(dir) & 0777, 0700u);
    // A file an outside editor left behind goes with the directory.
    WriteFileBytes(dir + "/3_index_html.html", "x");
    DestroyWindows();
    EXPECT_EQ(ModeOf(dir), 0u) << "still there: " << dir;
    // TearDown destroys the windows once more, so it is given a new set.
    CreateWindows(Temp.path().toStdString() + "/settings.ini");
}

TEST(WorkDirectory, IsAlwaysANewPrivateDirectoryOrNone) {
    QTemporaryDir temp;
    const std::string t = temp.path().toStdString();
    // What another account may have left in TEMP is never taken instead.
    ::mkdir((t + "/QLET").c_str(), 0777);
    const std::string first = CreateWorkDir(t), second = CreateWorkDir(t);
    for (const std::string &dir : {first, second}) {
        EXPECT_EQ(dir.rfind(t + "/QLET", 0), 0u) << dir;
        // The 11 characters are the 5 of "/QLET" and 6 more, so the plain QLET directory made
        // above would not pass.
        EXPECT_EQ(dir.size(), t.size() + 11) << dir;
        EXPECT_TRUE(S_ISDIR(ModeOf(dir)));
        EXPECT_EQ(ModeOf(dir) & 0777, 0700u);
    }
    EXPECT_NE(first, second);
    // No directory can be made: an error, not a directory of someone else.
    EXPECT_THROW(CreateWorkDir(t + "/no/such/dir"), EFileError);
}

TEST(WorkDirectory, TempFallsBackToTmpdirThenTmp) {
    struct Case {
        const char *temp;
        const char *tmpdir;
        std::string expected;
    };
    // The first value that is neither unset nor empty wins, TEMP before TMPDIR, and "/tmp" is the
    // last resort. The third case also shows that a slash at the end is dropped: "/x/tmpdir/"
    // gives "/x/tmpdir".
    const std::vector<Case> cases = {
        {"/x/temp", "/x/tmpdir", "/x/temp"},
        {"", "/x/tmpdir", "/x/tmpdir"},
        {nullptr, "/x/tmpdir/", "/x/tmpdir"},
        {nullptr, nullptr, "/tmp"},
        {"", "", "/tmp"},
    };
    const std::string savedTemp = GetEnvVar("TEMP"), savedTmpdir = GetEnvVar("TMPDIR");
    for (const Case &c : cases) {
        // setenv must not be given a null pointer, so a null in the table stands for an unset
        // variable and an empty string for one set to nothing.
        c.temp ? setenv("TEMP", c.temp, 1) : unsetenv("TEMP");
        c.tmpdir ? setenv("TMPDIR", c.tmpdir, 1) : unsetenv("TMPDIR");
        EXPECT_EQ(TempDirectory(), c.expected) << (c.temp ? c.temp : "(unset)");
    }
    // An empty saved value is put back as unset; TempDirectory treats the two alike, as the cases
    // above show.
    savedTemp.empty() ? unsetenv("TEMP") : setenv("TEMP", savedTemp.c_str(), 1);
    savedTmpdir.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", savedTmpdir.c_str(), 1);
}

TEST_F(SessionTest, HelpPageLivesInThePrivateWorkingDirectory) {
    // Whatever another account planted in TEMP under the page's name is
    // neither used nor an error.
    const std::string planted = Temp.path().toStdString() + "/QuilletHelp.html";
    const std::string victim = Temp.path().toStdString() + "/victim";
    WriteFileBytes(victim, "precious");
    // A page written through this link would land in victim, so victim's unchanged content below
    // proves that the link was not followed.
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);

    Trigger("MenuItem_About");

    const std::string file = MainForm->WorkDir + "/QuilletHelp.html";
    EXPECT_EQ(MainForm->HelpPageFile(), file);
    EXPECT_EQ(ReadFileBytes(victim), "precious");
    // Because ModeOf does not follow links, this also shows that the page is a file of its own and
    // not a link to one.
    EXPECT_TRUE(S_ISREG(ModeOf(file)));
    EXPECT_EQ(ReadFileBytes(file), JoinLines(SplitLines(HelpPageText())));
    EXPECT_EQ(MainForm->Browser->url(), QUrl::fromLocalFile(QString::fromStdString(file)));
    EXPECT_TRUE(Answers->Messages.empty());
}

TEST_F(SessionTest, HelpPageThatCannotBeWrittenEndsInTheErrorBox) {
    // A directory where the page should go: it cannot be replaced.
    const std::string file = MainForm->WorkDir + "/QuilletHelp.html";
    ::unlink(file.c_str());
    ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);
    const QUrl before = MainForm->Browser->url();
    // Through the event loop, as a menu command runs.
    QTimer::singleShot(0, MainForm, [] { Trigger("MenuItem_About"); });
    // The trigger is only queued so far; waiting runs the event loop until the action has failed
    // and its message has reached the prompts.
    ASSERT_TRUE(WaitFor([&] { return !Answers->Messages.empty(); }));
    EXPECT_EQ(Answers->Messages[0].Text, "Cannot create file " + file + ".");
    EXPECT_EQ(Answers->Messages[0].Icon, TMsgIcon::Error);
    // The browser must stay on its old page, as the new one was never written.
    EXPECT_EQ(MainForm->Browser->url(), before);
    ::rmdir(file.c_str());
}

TEST_F(SessionTest, AnExceptionEndsOnlyItsActionAndShowsTheErrorBox) {
    bool after = false;
    // One more than 2147483647, the largest 32-bit signed integer, so the conversion throws inside
    // the timer's event.
    QTimer::singleShot(0, MainForm, [] { TextToInt("2147483648"); });
    // Due after the failing action, so it runs only if the event loop outlived the exception.
    QTimer::singleShot(5, MainForm, [&] { after = true; });
    ASSERT_TRUE(WaitFor([&] { return after; }));
    ASSERT_EQ(Answers->Texts(), std::vector<std::string>{"Range check error."});
}

TEST(ErrorBox, PeriodIsAppendedAfterCharactersAboveIt) {
    // The last character is compared with the period by its code, 0x2E. Letters and "?" (0x3F) lie
    // above it and get a period, even as "why ?."; "!" (0x21) and "-" (0x2D) lie below, "." is
    // equal, and all three stay as they are. An empty message has no last character and stays
    // empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Range check error", "Range check error."},
        {"Must have id !", "Must have id !"},
        {"Unable to write to /x/settings.ini", "Unable to write to /x/settings.ini."},
        {"done.", "done."},
        {"why ?", "why ?."},
        {"", ""},
        {"a-", "a-"},
    };
    for (const auto &[message, shown] : cases)
        EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

TEST(TreePaths, ChildPathsReduceOnlyALeadingPairOfSlashes) {
    // Parent, slash and id are joined, then a pair of slashes is reduced only at the very start:
    // "/" and "images" make "//images" and so "/images", while the pair inside "/site//images"
    // stays.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"/", "images", "/images"},
        {"/images", "logo", "/images/logo"},
        {"/site", "images", "/site/images"},
        {"/site/", "images", "/site//images"},
        {"", "images", "/images"},
    };
    for (const auto &[parent, id, path] : cases)
        EXPECT_EQ(ChildPath(parent, id), path) << parent << " + " << id;
}

TEST(RecordTable, ReleasingAFolderReleasesItsSubtreeOnly) {
    TRecordTable table;
    bool isNew = false;
    for (const char *p : {"/a", "/a/b", "/a/b/c", "/ab", "/b"})
        table.RecordFor(p, isNew);
    // "/ab" begins with the same characters as "/a" but is not inside it, so a release that
    // compared bare prefixes would wrongly take it too. Only the serial is kept, to look the
    // record up again afterwards.
    const uint64_t ab = table.RecordFor("/ab", isNew)->Serial;
    EXPECT_FALSE(isNew);
    table.Release("/a");
    // Of the five records "/a", "/a/b" and "/a/b/c" are gone; "/ab" and "/b" remain.
    EXPECT_EQ(table.RecordCount(), 2u);
    EXPECT_NE(table.Find(ab), nullptr);
    table.RecordFor("/a/b", isNew);
    EXPECT_TRUE(isNew) << "a released path is a new object";
}

TEST_F(SessionTest, DeletingANodeReleasesItsWholeSubtreeAndIndicesFollowTheWalk) {
    QTreeWidgetItem *root = MainForm->AddObjectNode(nullptr, "/");
    QTreeWidgetItem *a = MainForm->AddObjectNode(root, "a");
    QTreeWidgetItem *b = MainForm->AddObjectNode(a, "b");
    MainForm->AddObjectNode(b, "c");
    QTreeWidgetItem *d = MainForm->AddObjectNode(root, "d");
    EXPECT_EQ(MainForm->NodeCount(), 5);
    EXPECT_EQ(MainForm->NodePath(d), "/d");
    EXPECT_EQ(RecordOf(b)->Path, "/a/b");
    EXPECT_EQ(RecordOf(root)->MetaType, "Folder");
    // Indices count from 0 down the tree, children before the next sibling: root 0, a 1, b 2, c 3,
    // d 4.
    EXPECT_EQ(MainForm->TreeView->AbsoluteIndex(d), 4);
    EXPECT_EQ(MainForm->TreeView->NodeAt(2), b);

    // Taken before the delete, since the nodes and their records cannot be asked afterwards.
    const uint64_t serials[] = {RecordOf(a)->Serial, RecordOf(b)->Serial};
    MainForm->DeleteNode(a);
    EXPECT_EQ(MainForm->NodeCount(), 2);
    for (uint64_t s : serials)
        EXPECT_EQ(MainForm->NodeOf(s), nullptr);
    // With a, b and c gone, d follows the root directly and moves from 4 to 1.
    EXPECT_EQ(MainForm->TreeView->AbsoluteIndex(d), 1);
}

// The user moves and sizes the main window, drags the splitter, sizes
// TheEditor and ends Quillet: the next run starts with them so.  They are
// kept in a file of their own (beside the test's settings file in the test
// mode), never in settings.ini and never in the user's own directory.
TEST_F(SessionTest, WindowsComeBackAsTheUserLeftThem) {
    const QString config = Temp.path() + QStringLiteral("/config");
    const QByteArray hadConfig = qgetenv("XDG_CONFIG_HOME");
    // Set before any window is shown or closed here, so that a file written to the user's
    // configuration directory by mistake would land under Temp, where the check further down looks
    // for it.
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    Zope().Load(Root({Document("QuilletProbe", ProbeText()), Method("page", "<p>x</p>\n")}));
    Connect();
    MainForm->WatchTimer->start();  // shown without the first activation's settings window
    MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    MainForm->setGeometry(60, 70, 900, 600);
    // The window system may apply a new geometry later, so the splitter is not touched until the
    // width has arrived.
    ASSERT_TRUE(WaitFor([] { return MainForm->width() == 900; }));
    // The splitter dragged 120 pixels to the right.
    QSplitterHandle *handle = MainForm->Splitter1->handle(1);
    const int treeBefore = MainForm->Splitter1->sizes()[0];
    // Mouse positions are relative to the handle, so the drag starts at its middle and ends 120 to
    // the right of that.
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(120, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(120, 0));
    const int tree = MainForm->Splitter1->sizes()[0];
    // Stops here if the drag did not work; otherwise the comparison after the restart could pass
    // with an untouched splitter.
    ASSERT_EQ(tree, treeBefore + 120);

    SelectPath("/page");
    Trigger("Edit");
    ASSERT_EQ(MainForm->Editors.size(), 1u);
    MainForm->Editors[0]->resize(520, 380);
    Trigger("MenuItem_Exit");

    DestroyWindows();
    const std::string settings = Temp.path().toStdString() + "/settings.ini";
    std::string ini;
    // settings.ini need not exist at this point; its content is checked only if it can be read.
    if (ReadWholeFile(settings, ini) == TReadState::Ok)
        EXPECT_EQ(ini.find("Splitter"), std::string::npos) << ini;
    EXPECT_TRUE(QFileInfo::exists(Temp.path() + QStringLiteral("/windows.ini")));
    EXPECT_FALSE(QFileInfo::exists(config + QStringLiteral("/Quillet/windows.ini")));

    CreateWindows(settings);
    // Compared before show, so the geometry must already be restored when CreateWindows returns.
    // The splitter is compared only once the window is exposed.
    EXPECT_EQ(MainForm->geometry(), QRect(60, 70, 900, 600));
    MainForm->WatchTimer->start();
    MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    EXPECT_EQ(MainForm->Splitter1->sizes()[0], tree);
    // The double belongs to the fixture, not to the windows, so it is still running with the tree
    // loaded above; only the new MainForm has to connect.
    Connect();
    SelectPath("/page");
    Trigger("Edit");
    ASSERT_EQ(MainForm->Editors.size(), 1u);
    EXPECT_EQ(MainForm->Editors[0]->size(), QSize(520, 380));
    MainForm->hide();
    if (hadConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", hadConfig);
}
