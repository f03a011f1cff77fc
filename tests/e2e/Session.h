#pragma once
// A whole Quillet session for end-to-end tests: the real windows, made as
// the program makes them, with TEMP, the key file and settings.ini in a
// temporary directory, and a Zope test double to connect to.

#include "app/Application.h"
#include "app/Quillet_Main.h"
#include "forms/BrowserView.h"
#include "forms/Quillet_Settings.h"
#include "support/TestPrompts.h"
#include "support/ZopeDouble.h"
#include "support/ZopeTree.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// What a user does: the main window's menu item or pop-up command of that
// objectName, which must be there and enabled, is triggered.
void Trigger(const char *objectName);
// A key pressed and released on the tree, as a user presses it.
void PressOnTree(int qtKey);
// A status bar text with its times of day ("14:03:07") as "hh:mm:ss".
std::string Clockless(const std::string &text);

class SessionTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Starts the double (once per test unless options change).
    ZopeDouble &Zope(const ZopeDouble::Options &options = {});
    // Fills the settings window for the double, then connects.
    void Connect();
    // No password: the admin's of the server under test (the double's
    // "secret", or the real Zope's own).
    void PointSettingsAt(int port, const std::string &user = "admin", const std::string &password = "");

    QTreeWidgetItem *Node(const std::string &path) const;
    std::vector<std::string> Captions(QTreeWidgetItem *node) const;
    TItem *Record(const std::string &path) const;
    // Selects the node of path as a click would, without the click's view.
    QTreeWidgetItem *SelectPath(const std::string &path);

    QTemporaryDir Temp;
    std::unique_ptr<TTestPrompts> Answers;
    std::unique_ptr<ZopeDouble> Server;
    std::string SavedTemp;
    bool HadTemp = false;
};
