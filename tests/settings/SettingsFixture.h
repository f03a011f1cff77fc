#pragma once
// A private settings file and key file per test, and the settings window
// made the way the program makes it at start-up.

#include "forms/Quillet_Settings.h"
#include "lib/inifilelib.h"
#include "support/TestPrompts.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        IniPath = Dir.path().toStdString() + "/settings.ini";
        KeyPath = Dir.path().toStdString() + "/key";
        setenv("QUILLET_KEY_FILE", KeyPath.c_str(), 1);
        File = std::make_unique<TSettingsFile>(IniPath);
        SettingsFile = File.get();
    }

    void TearDown() override {
        SettingsFile = nullptr;
        unsetenv("QUILLET_KEY_FILE");
    }

    // A start of the program: a new window that loads the file.
    std::unique_ptr<TSettings> Start() { return std::make_unique<TSettings>(); }

    std::string Path(const std::string &name) const { return Dir.path().toStdString() + "/" + name; }

    static std::string ReadText(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void WriteText(const std::string &path, const std::string &text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Contents() const { return ReadText(IniPath); }
    void SetContents(const std::string &text) const { WriteText(IniPath, text); }

    QTemporaryDir Dir;
    std::string IniPath;
    std::string KeyPath;
    std::unique_ptr<TSettingsFile> File;
    TTestPrompts Answers;
};
