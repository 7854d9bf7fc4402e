#pragma once
// Turns SIGTERM and SIGINT into an orderly quit: the signal handler only writes one byte into a
// pipe; the event loop reads it and raises quitRequested, so the quit runs like any other.
#include <QObject>

class QSocketNotifier;

class ovQuitSignals : public QObject {
    Q_OBJECT
public:
    explicit ovQuitSignals(QObject* parent = nullptr);
    ~ovQuitSignals() override;

    // True once a quit signal has come, before the event loop has read it: for waits that run
    // before the loop does.
    static bool requested();

Q_SIGNALS:
    void quitRequested(int signalNumber);

private:
    void readSignal();
    QSocketNotifier* notifier = nullptr;
};
