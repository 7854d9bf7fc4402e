#pragma once
// Tool windows on the offscreen platform: a silent chord browser to hand results to, the click
// recorded instead of played, the alert sound counted, and the keys these tests set removed.
#include "BrowserHooks.h"
#include "Catalogue.h"
#include "MainWindow.h"
#include "VirtualClock.h"
#include "ovNotePlayer.h"
#include "ovPrefsLayer.h"
#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}';
}

class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetPreferences();
        MainWindow::setPlayerFactory(
            [this] { return std::make_unique<ovNotePlayer>(nullptr, &browserClock); });
        BrowserHooks::Registry& h = BrowserHooks::registry();
        h = BrowserHooks::Registry{};
        h.quitApplication = [] {};
        h.beep = [this] { ++beeps; };
        Catalogue::setPercussionOutput([](int, int) {});
    }

    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindow::setPlayerFactory(nullptr);
        BrowserHooks::registry() = BrowserHooks::Registry{};
        Catalogue::setPercussionOutput(nullptr);
    }

    static void resetPreferences() {
        for (const char* key : {"resflat", "spellsimple", "RLMidiListen", "autoupdate",
                                "w-revlook-p", "w-metronome-p", "w-tempofinder-p", "w-main-p"})
            ovPrefsLayer::preferences()->Remove(QLatin1String(key));
        // The browser would start an update check when it opens.
        ovPrefsLayer::setPrefBoolean(QStringLiteral("autoupdate"), false);
    }

    VirtualClock browserClock;
    int beeps = 0;
};
