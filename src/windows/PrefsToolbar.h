#pragma once
// The preferences window's toolbar: one toggle button per pane, each knowing the pane id it
// shows. Exactly one button (or, before a valid pane was shown, none) is pushed at a time.
#include "Catalogue.h"
#include <QAction>
#include <QToolBar>

class QActionGroup;

class PrefsToolbarButton : public QAction {
    Q_OBJECT
public:
    // Caption and item name are both caption; the icon is picture with mask as its
    // transparency; the button stays pushed when clicked.
    PrefsToolbarButton(const QString& caption, const QString& pane,
                       const Catalogue::Picture& picture, const Catalogue::Picture& mask,
                       QObject* parent = nullptr);

    QString pane;
};

class PrefsToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit PrefsToolbar(QWidget* parent = nullptr);

    void append(PrefsToolbarButton* button);
    int itemCount() const;
    PrefsToolbarButton* item(int index) const;
    // Pushes the button of that pane; never releases one by itself (the group does).
    void selectItemWithPane(const QString& pane);

    // A click on a button: switches the preferences window that holds this toolbar.
    void Action(PrefsToolbarButton* item);

private:
    QActionGroup* group;
};
