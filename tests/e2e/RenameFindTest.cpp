// Renaming an object in place in the tree (F2, typing, Return or Esc) and
// the find in a folder (Ctrl+Shift+F), driven by keys and the mouse
// against the Zope double and the real servers.

#include "EditFixture.h"

#include "forms/Quillet_FindInFolder.h"
#include "lib/ObjectPath.h"

#include <QApplication>
#include <QLabel>
#include <QTextBlock>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace {

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The window in front and active (the object window may have taken it),
// as the keys need it.  The main window's first activation would open the
// settings window, as at the program's start, unless the change watcher
// already runs: it is started.
void Activate(QWidget *window) {
    if (!MainForm->WatchTimer->isActive())
        MainForm->WatchTimer->start();
    window->show();
    ASSERT_TRUE(WaitFor([window] {
        if (QApplication::activeWindow() == window)
            return true;
        window->activateWindow();
        QTest::qWait(10);
        return QApplication::activeWindow() == window;
    })) << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
}

// The main window active with the tree focused.
void FocusTree() {
    Activate(MainForm);
    MainForm->TreeView->setFocus();
}

// The field the tree edits an id in, while it is open.
QLineEdit *IdField() {
    for (QLineEdit *field : MainForm->TreeView->findChildren<QLineEdit *>())
        if (field->isVisible())
            return field;
    return nullptr;
}

}  // namespace

class RenameFindTest : public EditTest {
protected:
    void Start(const QJsonObject &tree, const std::vector<std::string> &listed = {}) {
        Zope().Load(tree);
        Connect();
        for (const auto &path : listed)
            ExpandFolder(path);
        Zope().ResetLog();
        Answers->Messages.clear();
    }

    // F2 on the node of path, text typed over its id, then key (Return or
    // Esc) in the field; the rename runs once the field is gone.
    void RenameByKeys(const std::string &path, const std::string &text, Qt::Key key) {
        FocusTree();
        // Selected right before the key: the tree follows the page the
        // browser view shows, which may still be arriving.
        ASSERT_NE(SelectPath(path), nullptr) << path;
        QTest::keyClick(MainForm->TreeView, Qt::Key_F2);
        QLineEdit *field = IdField();
        ASSERT_NE(field, nullptr) << "F2 opened no field on " << path;
        EXPECT_EQ(field->text().toStdString(), PathId(path));
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(text));
        QTest::keyClick(field, key);
        QTest::qWait(50);
        EXPECT_EQ(IdField(), nullptr);
    }

    TFindInFolder *OpenFind(const std::string &folder) {
        FocusTree();
        EXPECT_NE(SelectPath(folder), nullptr) << folder;
        QTest::keyClick(MainForm->TreeView, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        TFindInFolder *w = MainForm->FindWindow;
        if (!w || !w->isVisible())
            return nullptr;
        Activate(w);
        return w;
    }

    // Types the term, sets the boxes with the mouse and presses Return.
    static void FindByKeys(TFindInFolder *w, const std::string &term, bool matchCase, bool wholeWord) {
        for (QCheckBox *box : {w->MatchCase, w->WholeWord})
            if (box->isChecked() != (box == w->MatchCase ? matchCase : wholeWord))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ASSERT_EQ(w->MatchCase->isChecked(), matchCase);
        ASSERT_EQ(w->WholeWord->isChecked(), wholeWord);
        w->FindText->setFocus();
        w->FindText->clear();
        QTest::keyClicks(w->FindText, QString::fromStdString(term));
        QTest::keyClick(w->FindText, Qt::Key_Return);
    }

    // The list as "path: text" rows.
    static std::vector<std::string> Rows(TFindInFolder *w) {
        std::vector<std::string> out;
        for (int i = 0; i < w->Results->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = w->Results->topLevelItem(i);
            out.push_back(row->text(0).toStdString() + ": " + row->text(2).toStdString());
        }
        return out;
    }

    static QTreeWidgetItem *Row(TFindInFolder *w, const std::string &path, int line) {
        for (int i = 0; i < w->Results->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = w->Results->topLevelItem(i);
            if (row->text(0).toStdString() == path && row->data(1, Qt::DisplayRole).toInt() == line)
                return row;
        }
        return nullptr;
    }

    static int CursorLine(TTheEditor *w) { return w->Memo->textCursor().blockNumber() + 1; }
};

// ---------------------------------------------------------------------------
// Renaming

TEST_F(RenameFindTest, F2TypingAndReturnRenameAndWhatIsOpenStoresToTheNewPath) {
    Start(Served({Folder("a", {Method("m", "old\n", "M"), Folder("sub", {Method("inner", "in\n")}), Method("z")}),
                  Folder("c")}),
          {"/a", "/a/sub"});
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    TTheEditor *window = OpenInWindow("/a/m");
    ASSERT_NE(window, nullptr);
    UseOutsideEditor("true");
    const uint64_t inner = OpenOutside("/a/sub/inner");
    const std::string file = WorkFile(inner);
    Zope().ResetLog();

    // The object itself: renamed on the server, title and source kept; the
    // folder listed anew with the renamed node selected.
    RenameByKeys("/a/m", "page", Qt::Key_Return);
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Messages.front().Text;
    EXPECT_EQ(Sorted(Zope().ChildIds("/a")), (std::vector<std::string>{"page", "sub", "z"}));
    EXPECT_EQ(Zope().Field("/a/page", "title"), "M");
    EXPECT_EQ(StoredSource(Zope(), "/a/page"), "old\n");
    ASSERT_NE(Node("/a/page"), nullptr);
    EXPECT_EQ(Node("/a/m"), nullptr);
    EXPECT_EQ(MainForm->TreeView->currentItem(), Node("/a/page"));
    EXPECT_TRUE(Node("/a")->isExpanded());
    ASSERT_NE(Node("/a/sub"), nullptr);
    EXPECT_TRUE(Node("/a/sub")->isExpanded()) << "the tree keeps what was open";
    EXPECT_EQ(Captions(Node("/a/sub")), std::vector<std::string>{"inner"});
    // The Return that ended the edit opened nothing.
    EXPECT_EQ(MainForm->Editors.size(), 1u);

    // The editor window opened before stores to the new path.
    EXPECT_EQ(window->ObjectPath, "/a/page");
    Type(window, "new\n");
    Zope().ResetLog();
    EXPECT_TRUE(MainForm->EditorSave(window));
    EXPECT_EQ(StoredSource(Zope(), "/a/page").value_or("").rfind("new", 0), 0u);
    EXPECT_FALSE(Zope().Object("/a/m").has_value());

    // A folder: the working file of an object inside it follows as well.
    RenameByKeys("/a/sub", "sub2", Qt::Key_Return);
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Messages.front().Text;
    EXPECT_EQ(Sorted(Zope().ChildIds("/a")), (std::vector<std::string>{"page", "sub2", "z"}));
    ASSERT_NE(Node("/a/sub2"), nullptr);
    EXPECT_TRUE(Node("/a/sub2")->isExpanded());
    ASSERT_NE(Node("/a/sub2/inner"), nullptr);
    EXPECT_EQ(RecordOf(Node("/a/sub2/inner"))->Serial, inner);
    MainForm->WatchTimer->start(50);
    SaveFile(file, "inner new\n");
    ASSERT_TRUE(WaitFor([&] { return StoredSource(Zope(), "/a/sub2/inner") == std::string("inner new\n"); }))
        << ::testing::PrintToString(QuilletRequests(Zope())) << MainForm->PanelText(4);
    EXPECT_FALSE(Zope().Object("/a/sub").has_value());
}

TEST_F(RenameFindTest, ARefusedIdIsSaidInZopesWordsAndEscRenamesNothing) {
    struct Case {
        const char *name;
        std::string typed;
        Qt::Key key;
        std::string starts, ends;   // the warning; both empty: none, and nothing sent
    };
    const std::vector<Case> cases = {
        {"an id in use", "z", Qt::Key_Return, "The object /a/m was not renamed to z: the server answered 412 (Resource ",
         "/a/z exists.)."},
        {"a name the folder has of its own", "title", Qt::Key_Return,
         "The object /a/m was not renamed to title: the server answered 412 (Resource ", "/a/title exists.)."},
        {"an id Zope does not allow", "_m", Qt::Key_Return,
         "The object /a/m was not renamed to _m: the server answered 403 (The id \"_m\" is invalid because it "
         "begins with an underscore.).",
         ""},
        {"Esc", "other", Qt::Key_Escape, "", ""},
        {"the same id", "m", Qt::Key_Return, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Start(Served({Folder("a", {Method("m", "<p>m</p>\n", "M"), Method("z")})}), {"/a"});
        const QJsonObject onServer = Zope().Tree();
        QTreeWidgetItem *before = Node("/a/m");
        RenameByKeys("/a/m", c.typed, c.key);
        EXPECT_EQ(Zope().Tree(), onServer);
        if (c.starts.empty()) {
            EXPECT_TRUE(Answers->Messages.empty()) << Answers->Messages.front().Text;
            EXPECT_TRUE(QuilletRequests(Zope()).empty()) << ::testing::PrintToString(QuilletRequests(Zope()));
        } else {
            ASSERT_EQ(Answers->Messages.size(), 1u);
            const std::string &said = Answers->Messages.front().Text;
            EXPECT_EQ(said.rfind(c.starts, 0), 0u) << said;
            EXPECT_TRUE(said.size() >= c.ends.size() && said.compare(said.size() - c.ends.size(), c.ends.size(), c.ends) == 0)
                << said;
            EXPECT_EQ(Answers->Messages.front().Icon, TMsgIcon::Warning);
        }
        // The node keeps its old id, and the folder was not listed anew.
        EXPECT_EQ(Node("/a/m"), before);
        ASSERT_NE(Node("/a/m"), nullptr);
        EXPECT_EQ(Node("/a/m")->text(0).toStdString(), "m");
        EXPECT_EQ(Captions(Node("/a")), (std::vector<std::string>{"m", "z"}));
    }
}

// ---------------------------------------------------------------------------
// Finding in a folder

namespace {

QJsonObject FindTree() {
    return Served({Folder("shop", {Method("page", "Hello world\nhello\nsay HELLO there\nhelloworld\n"),
                                   Method("other", "nothing here\n"),
                                   Folder("sub", {PageTemplate("pt", "<p>hello</p>\n"),
                                                  PythonScript("s", "return 'Hello'\n"),
                                                  FileObject("f.css", "/* hello */\n", "text/css"),
                                                  FileObject("app.js", "var hello;\n", "application/javascript"),
                                                  FileObject("data.bin", "hello", "application/octet-stream")})}),
                   Method("outside", "hello\n")});
}

}  // namespace

TEST_F(RenameFindTest, MatchCaseAndWholeWordChooseTheLinesAndTheServerNarrowsWhereItCan) {
    struct Case {
        const char *name;
        std::string term;
        bool matchCase, wholeWord;
        std::vector<std::string> rows;
        bool otherRead;   // the server could not leave out the object without the term
    };
    const std::vector<Case> cases = {
        {"case ignored", "hello", false, false,
         {"/shop/page: Hello world", "/shop/page: hello", "/shop/page: say HELLO there", "/shop/page: helloworld",
          "/shop/sub/app.js: var hello;", "/shop/sub/f.css: /* hello */", "/shop/sub/pt: <p>hello</p>",
          "/shop/sub/s: return 'Hello'"},
         false},
        {"case matched", "hello", true, false,
         {"/shop/page: hello", "/shop/page: helloworld", "/shop/sub/app.js: var hello;", "/shop/sub/f.css: /* hello */",
          "/shop/sub/pt: <p>hello</p>"},
         false},
        {"whole words, case ignored", "hello", false, true,
         {"/shop/page: Hello world", "/shop/page: hello", "/shop/page: say HELLO there",
          "/shop/sub/app.js: var hello;", "/shop/sub/f.css: /* hello */", "/shop/sub/pt: <p>hello</p>",
          "/shop/sub/s: return 'Hello'"},
         false},
        {"whole words, case matched", "hello", true, true,
         {"/shop/page: hello", "/shop/sub/app.js: var hello;", "/shop/sub/f.css: /* hello */",
          "/shop/sub/pt: <p>hello</p>"},
         false},
        {"nothing found", "absent", true, false, {}, false},
    };
    Start(FindTree());
    TFindInFolder *w = OpenFind("/shop");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Folder(), "/shop");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Zope().ResetLog();
        FindByKeys(w, c.term, c.matchCase, c.wholeWord);
        EXPECT_EQ(Rows(w), c.rows);
        EXPECT_FALSE(w->Running());
        const std::vector<std::string> sent = QuilletRequests(Zope());
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "GET /shop/other/manage_DAVget") == 1, c.otherRead)
            << ::testing::PrintToString(sent);
        for (const std::string &line : sent)
            EXPECT_EQ(line.find("data.bin"), std::string::npos) << "a File that is no text is never read: " << line;
        EXPECT_TRUE(Answers->Messages.empty()) << Answers->Messages.front().Text;
        EXPECT_EQ(w->Status->text().toStdString(),
                  std::to_string(c.rows.size()) + (c.rows.size() == 1 ? " line" : " lines") + " found.");
    }
    // The lines are counted as TheEditor shows them.
    FindByKeys(w, "hello", false, false);
    for (int line : {1, 2, 3, 4})
        EXPECT_NE(Row(w, "/shop/page", line), nullptr) << line;
    EXPECT_NE(w->Results->topLevelItem(0)->data(2, TFindInFolder::MarkedRole).toString().indexOf(
                  QStringLiteral("<b>Hello</b> world")),
              -1);
}

TEST_F(RenameFindTest, AResultOpensInTheEditorAtItsLineByDoubleClickOrReturn) {
    Start(FindTree());
    TFindInFolder *w = OpenFind("/shop");
    ASSERT_NE(w, nullptr);
    FindByKeys(w, "hello", true, false);

    // A double click on a row in a folder not listed yet.
    QTreeWidgetItem *row = Row(w, "/shop/sub/f.css", 1);
    ASSERT_NE(row, nullptr);
    const QRect at = w->Results->visualItemRect(row);
    QTest::mouseClick(w->Results->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(w->Results->viewport(), Qt::LeftButton, {}, at.center());
    ASSERT_EQ(MainForm->Editors.size(), 1u);
    EXPECT_EQ(MainForm->Editors.back()->ObjectPath, "/shop/sub/f.css");
    EXPECT_EQ(CursorLine(MainForm->Editors.back()), 1);
    EXPECT_EQ(MainForm->TreeView->currentItem(), Node("/shop/sub/f.css"));

    // Return on the row of line 4 of a method.
    Activate(w);
    row = Row(w, "/shop/page", 4);
    ASSERT_NE(row, nullptr);
    w->Results->setFocus();
    w->Results->setCurrentItem(row);
    QTest::keyClick(w->Results, Qt::Key_Return);
    ASSERT_EQ(MainForm->Editors.size(), 2u);
    TTheEditor *page = MainForm->Editors.back();
    EXPECT_EQ(page->ObjectPath, "/shop/page");
    EXPECT_EQ(CursorLine(page), 4);
    EXPECT_EQ(page->Memo->textCursor().block().text().toStdString(), "helloworld");

    // The same object again: its window, at the other line.
    row = Row(w, "/shop/page", 2);
    ASSERT_NE(row, nullptr);
    w->OpenRow(row);
    EXPECT_EQ(MainForm->Editors.size(), 2u);
    EXPECT_EQ(CursorLine(page), 2);
}

TEST_F(RenameFindTest, StopEndsTheSearchAndKeepsWhatWasFound_DoubleOnly) {
    struct Case {
        const char *name;
        std::function<void(TFindInFolder *)> stop;
    };
    const std::vector<Case> cases = {
        {"Esc in the find window", [](TFindInFolder *w) { QTest::keyClick(w->FindText, Qt::Key_Escape); }},
        {"the main window's Stop", [](TFindInFolder *) { Trigger("MenuItem_Stop"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Start(FindTree());
        TFindInFolder *w = OpenFind("/shop");
        ASSERT_NE(w, nullptr);
        // The sources are read in the order of their paths: the page's
        // lines are in the list when the reading of /shop/sub/app.js hangs.
        Zope().Craft("/shop/sub/app.js/manage_DAVget", "", ZopeDouble::TCraft::Hang);
        bool stopped = false;
        size_t sentAtStop = 0;
        QTimer::singleShot(800, w, [&] {
            EXPECT_TRUE(w->Running());
            EXPECT_EQ(Rows(w).size(), 4u) << "the list fills as lines are found";
            stopped = true;
            sentAtStop = QuilletRequests(Zope()).size();
            c.stop(w);
        });
        FindByKeys(w, "hello", false, false);
        EXPECT_TRUE(stopped);
        EXPECT_FALSE(w->Running());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(Rows(w), (std::vector<std::string>{"/shop/page: Hello world", "/shop/page: hello",
                                                     "/shop/page: say HELLO there", "/shop/page: helloworld"}));
        EXPECT_EQ(w->Status->text().toStdString(), "Stopped: 4 lines found so far.");
        // The stopped request was sent, and nothing after the Stop.
        const std::vector<std::string> sent = QuilletRequests(Zope());
        EXPECT_NE(std::find(sent.begin(), sent.end(), "GET /shop/sub/app.js/manage_DAVget"), sent.end());
        EXPECT_EQ(sent.size(), sentAtStop);
        EXPECT_TRUE(Answers->Messages.empty()) << Answers->Messages.front().Text;
        w->close();
    }
}

TEST_F(RenameFindTest, SourcesReadSeveralInACallAreListedInOrderAndAStopAmongThemKeepsTheLinesBefore_DoubleOnly) {
    // More candidates than one call reads: 40 methods, "needle" on one of
    // the three lines of each.
    QJsonArray methods;
    std::vector<std::string> all, reads;
    for (int i = 0; i < 40; ++i) {
        const std::string id = (i < 10 ? "m0" : "m") + std::to_string(i);
        std::string text;
        for (int line = 0; line < 3; ++line)
            text += (line == i % 3 ? "a needle " + std::to_string(i) : std::string("hay")) + "\n";
        methods.append(Method(id, text));
        all.push_back("/many/" + id + ": a needle " + std::to_string(i));
        reads.push_back("GET /many/" + id + "/manage_DAVget");
    }
    struct Case {
        const char *name;
        const char *hangs;   // the source whose reading hangs until the Stop, or none
    };
    const std::vector<Case> cases = {{"read to the end", nullptr}, {"stopped on a source among others", "m09"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Start(Served({Folder("many", methods)}));
        TFindInFolder *w = OpenFind("/many");
        ASSERT_NE(w, nullptr);
        size_t shownAtStop = 0, sentAtStop = 0;
        if (c.hangs) {
            Zope().Craft(std::string("/many/") + c.hangs + "/manage_DAVget", "", ZopeDouble::TCraft::Hang);
            QTimer::singleShot(800, w, [&] {
                EXPECT_TRUE(w->Running());
                shownAtStop = Rows(w).size();
                sentAtStop = QuilletRequests(Zope()).size();
                QTest::keyClick(w->FindText, Qt::Key_Escape);
            });
        }
        FindByKeys(w, "needle", true, false);
        EXPECT_FALSE(w->Running());
        const std::vector<std::string> rows = Rows(w), sent = QuilletRequests(Zope());
        std::vector<std::string> sourcesRead;
        for (const std::string &line : sent)
            if (line.find("/manage_DAVget") != std::string::npos)
                sourcesRead.push_back(line);
        // Read two at a time: in what order the server gets them is not
        // the list's, which is the paths'.
        std::vector<std::string> readSorted = sourcesRead;
        std::sort(readSorted.begin(), readSorted.end());
        if (!c.hangs) {
            EXPECT_EQ(rows, all);
            EXPECT_EQ(readSorted, reads) << "each source once";
            EXPECT_EQ(w->Status->text().toStdString(), "40 lines found.");
        } else {
            // What was listed before the Stop stays, in order, and holds
            // only sources read before the one that hung; each source was
            // read once at most, the hung one among them, and nothing was
            // sent after the Stop.
            const size_t hung = 9;
            EXPECT_GT(shownAtStop, 0u);
            EXPECT_EQ(rows.size(), shownAtStop);
            EXPECT_LE(rows.size(), hung);
            EXPECT_EQ(rows, std::vector<std::string>(all.begin(), all.begin() + long(rows.size())));
            EXPECT_EQ(std::unique(readSorted.begin(), readSorted.end()), readSorted.end());
            EXPECT_NE(std::find(sourcesRead.begin(), sourcesRead.end(), reads[hung]), sourcesRead.end());
            EXPECT_EQ(sent.size(), sentAtStop);
            EXPECT_EQ(w->Status->text().toStdString(),
                      "Stopped: " + std::to_string(rows.size()) + " lines found so far.");
            // No request is left running: the next find reads everything
            // (the hang was crafted for one request).
            FindByKeys(w, "needle", true, false);
            EXPECT_EQ(Rows(w), all);
        }
        EXPECT_TRUE(Answers->Messages.empty()) << Answers->Messages.front().Text;
        w->close();
    }
}
