#pragma once
// A plain "Chord Browser" window that keeps the program usable until the real chord browser
// installs its hooks. Like the real one, closing it quits the program.
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QLabel;
class ovChord;

class ChordBrowserStandIn : public QMainWindow {
    Q_OBJECT
public:
    static ChordBrowserStandIn* instance();
    // True while the window exists (it is destroyed when closed).
    static bool exists();

    void showAndRaise();
    void showChord(const std::shared_ptr<ovChord>& chord);
    QString chordText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ChordBrowserStandIn();
    QLabel* label;
};
