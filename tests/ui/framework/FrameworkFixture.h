#pragma once
// A fresh menu bar, preference tree and window list for every test: each test installs its own
// services and closes the windows it opened.
#include "DBCModule.h"
#include "FrameworkServices.h"
#include "MenuModel.h"
#include "WindowMenuItem.h"
#include "bqSpiffyWindow.h"
#include "ovPrefsLayer.h"
#include "ovWindowList.h"
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Services whose menu bar holds a File menu with "Export Progression" and the Window menu.
class TestServices : public FrameworkServices {
public:
    TestServices() {
        auto* file = new MenuItem(QStringLiteral("FileMenu"), QStringLiteral("&File"));
        file->Append(new MenuItem(QStringLiteral("FileExportprogression"),
                                  QStringLiteral("Export Progression"), {}, true));
        bar.Append(file);
        auto* window = new WindowMenuItem();
        window->setName(QStringLiteral("WindowMenu"));
        window->setText(QStringLiteral("&Window"));
        bar.Append(window);
    }
    MenuModel* menuBar() override { return &bar; }
    void unhandledException(std::exception_ptr, const char*) override { ++unhandled; }

    MenuModel bar;
    int unhandled = 0;
};

class FrameworkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        services = std::make_shared<TestServices>();
        FrameworkServices::install(services);
        ovPrefsLayer::preferences()->Clear();
    }

    void TearDown() override {
        for (QPointer<QWidget>& w : opened)
            if (w) {
                w->close();
                delete w.data();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameworkServices::install(nullptr);
    }

    template <typename W> W* keep(W* w) {
        opened.append(w);
        return w;
    }

    WindowMenuItem& windowMenu() {
        return *static_cast<WindowMenuItem*>(services->bar.Child(QStringLiteral("WindowMenu")));
    }

    static QString pref(const QString& key) {
        auto prefs = ovPrefsLayer::preferences();
        return prefs->HasKey(key) ? prefs->GetItemAsString(key) : QStringLiteral("<none>");
    }

    // Lets the window system deliver what it queued (moves, resizes, activation).
    static void settle() { QTest::qWait(50); }

    std::shared_ptr<TestServices> services;
    QList<QPointer<QWidget>> opened;
};

// A window that records its events and, when asked, names its preference keys.
class RecordingWindow : public bqSpiffyWindow {
public:
    explicit RecordingWindow(const QString& title, const QString& prefName = {},
                             bool position = false, bool size = false)
        : bqSpiffyWindow(240, 160), m_prefName(prefName), m_position(position), m_size(size) {
        setWindowTitle(title);
    }

    QStringList events;

protected:
    void SetPrefSave() override {
        events << QStringLiteral("SetPrefSave visible=%1").arg(isVisible());
        PrefName = m_prefName;
        SavePrefPosition = m_position;
        SavePrefSize = m_size;
    }
    void Open() override { events << QStringLiteral("Open visible=%1").arg(isVisible()); }
    void Close() override { events << QStringLiteral("Close"); }
    void Moved() override { events << QStringLiteral("Moved"); }
    void Resized() override { events << QStringLiteral("Resized"); }

private:
    QString m_prefName;
    bool m_position;
    bool m_size;
};
