#pragma once
// The shell with the first-run window's hooks fresh for each test, and the first-run window and
// the About box closed after it, so that no test meets another's window.
#include "ShellFixture.h"
#include "WelcomeHooks.h"
#include "about2.h"
#include "welcomeWindow.h"
#include <QCoreApplication>

class WelcomeFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        WelcomeHooks::registry() = WelcomeHooks::Registry{};
    }
    void TearDown() override {
        if (welcomeWindow* w = welcomeWindow::existing()) {
            WelcomeHooks::registry().quitApplication = [] {};
            w->close();
        }
        if (about2* a = about2::existing())
            a->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WelcomeHooks::registry() = WelcomeHooks::Registry{};
        ShellFixture::TearDown();
    }
};
