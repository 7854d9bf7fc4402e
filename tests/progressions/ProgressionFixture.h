/*
 * Gives a test a program state it can script and inspect. SetUp() points XDG_CONFIG_HOME into a
 * temporary folder before anything loads preferences, then installs message and dialog handlers
 * that answer from the fixture's fields and append what they were asked to its lists. A test sets
 * an answer such as openAnswer, calls the code under test and reads the lists and counters
 * afterwards. restart() reloads from the preference file, which tells saved state from state in
 * memory. The handlers hold a pointer to the fixture, so TearDown() must replace them before it
 * dies.
 */
#pragma once
// A private preference folder, a recorder for the messages the user would see, and scripted
// answers for the file dialogs, so each test starts from an empty, isolated program state.
#include "DocumentFiles.h"
#include "FileDialogs.h"
#include "MessageHook.h"
#include "ovPrefsLayer.h"
#include "ovProgressionManager.h"
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ProgressionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(configDir());
        qputenv("XDG_CONFIG_HOME", configDir().toUtf8());
        // A fatal failure here skips the test body, and it comes before restart() opens the
        // preference file.
        ASSERT_TRUE(prefsFile().startsWith(configDir())) << "the tests never touch real settings";
        platform::setMessageBoxHandler([this](const QString& m) { messages << m; });
        installAnswers();
        DocumentFiles::forgetDialogFolders();
        restart();
        // Messages from this first load must not count against the test.
        messages.clear();
    }

    void TearDown() override {
        platform::setMessageBoxHandler({});
        ovFileDialogs::install({});
        ovProgressionManager::Progressions.clear();
    }

    // What a new start of the program does: read the preference file, rebuild the list.
    void restart() {
        ovPrefsLayer::loadPrefs();
        ovProgressionManager::loadFromPrefs();
    }

    void installAnswers() {
        ovFileDialogs::Handlers h;
        h.openFile = [this](const QString& folder, const QString& filter) {
            dialogFolders << folder;
            openFilters << filter;
            return openAnswer;
        };
        h.saveFile = [this](const QString& folder, const QString& proposed, const QString& filter) {
            dialogFolders << folder;
            proposedNames << proposed;
            saveFilters << filter;
            return saveAnswer;
        };
        h.confirmOverwrite = [this](const QString& path) {
            overwriteQuestions << path;
            return overwriteAnswer;
        };
        h.showEditor = [this] { ++editorShown; };
        h.refreshEditor = [this] { ++editorRefreshed; };
        ovFileDialogs::install(h);
    }

    QString configDir() const { return dir.path() + QStringLiteral("/config"); }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QString prefsFile() const { return ovPrefsLayer::prefsFilePath(); }

    static QByteArray readAll(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns void because ASSERT_TRUE needs that; a failure leaves this helper, not the calling
    // test.
    static void writeAll(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    QStringList messages;
    // An empty openAnswer stands for a cancelled dialog.
    QString openAnswer, saveAnswer;
    bool overwriteAnswer = false;
    QStringList openFilters, saveFilters, proposedNames, overwriteQuestions;
    QStringList dialogFolders; // the folder each dialog opened in, in order
    int editorShown = 0, editorRefreshed = 0;
};
