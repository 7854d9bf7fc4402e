#pragma once
// A clean shell for one test: preferences in a temporary config folder, no hooks installed,
// message boxes recorded instead of shown.
#include "AppHooks.h"
#include "ovChordTypeConstants.h"
#include "ovPrefsLayer.h"
#include "ovProgressionManager.h"
#include "platform/MessageHook.h"
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        ovPrefsLayer::loadPrefs();
        ovProgressionManager::loadFromPrefs();
        ovChordTypeConstants::loadAllTypes();
        // A browser opened by a test must not start a real update check: a host lookup still
        // running when the test program ends is torn down under it.
        ovPrefsLayer::setPrefBoolean(QStringLiteral("autoupdate"), false);
        AppHooks::registry() = AppHooks::Registry{};
        previous =
            platform::setMessageBoxHandler([this](const QString& message) { messages << message; });
    }
    void TearDown() override {
        platform::setMessageBoxHandler(previous);
        AppHooks::registry() = AppHooks::Registry{};
    }

    QTemporaryDir config;
    QStringList messages;
    platform::MessageBoxHandler previous;
};
