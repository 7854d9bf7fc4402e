#pragma once
// The Qt application object of the program. An exception never leaves an event handler: it is
// caught here, logged and reported, and the program goes on.
#include <QApplication>

class ovApplication : public QApplication {
    Q_OBJECT
public:
    ovApplication(int& argc, char** argv);
    ~ovApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
};

// The program from start to quit: file types, the application object, the menu bar and its
// bindings, the event loop (which then raises App's start-up), the orderly quit.
int ovRunProgram(int argc, char** argv);
