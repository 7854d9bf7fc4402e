#pragma once
// A one-column list whose rows can be dragged out: the drag's data comes from the owner's
// dragRow handler, which fills it and says whether the drag goes ahead.
#include <QListWidget>
#include <functional>

class QMimeData;

class ResultListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ResultListBox(QWidget* parent = nullptr);

    // The selected row, -1 when none.
    int ListIndex() const;

    // Fills the drag data for the row being dragged; false cancels the drag.
    std::function<bool(QMimeData* drag, int row)> dragRow;

    // The data a drag of the selected row carries, or null when the drag would not go ahead.
    QMimeData* dragData() const;

Q_SIGNALS:
    void DoubleClick();

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};
