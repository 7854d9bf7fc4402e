#pragma once
// A list box that paints its own rows for a brushed-metal window: the selected row lies on a
// selection-bar picture (one with the focus, one without), every other row position, the empty
// ones below the last row included, is tinted, and every row shows a note icon. The selected
// row's text is white. Everything else is the ordinary list's.
#include <QColor>
#include <QListWidget>
#include <QPainter>

class MetalListBox : public QListWidget {
    Q_OBJECT
public:
    static const QColor kTint;
    static constexpr int kTextOffset = 20;

    explicit MetalListBox(QWidget* parent = nullptr);

    int DefaultRowHeight() const { return rowHeight; }
    void setDefaultRowHeight(int h);
    // The selected row (the first one when several are), -1 for none.
    int ListIndex() const;
    void setListIndex(int row);
    int ListCount() const { return count(); }
    // True from the list's focus-in until its focus-out.
    bool HasFocus() const { return focused; }

Q_SIGNALS:
    // Raised for every visible row position, after the list has painted its background.
    void CellBackgroundPaint(QPainter* g, int row, int column);
    // Raised for every existing row, after the text colour is chosen; x is where the text goes.
    void CellTextPaint(QPainter* g, int row, int column, int x, int y);
    void GotFocus();
    void LostFocus();

protected:
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    friend class MetalRowDelegate;
    void paintRowBackground(QPainter& p, int row, int top);
    void paintRowText(QPainter& p, int row, const QRect& cell, const QString& text);

    int rowHeight = 22;
    bool focused = false;
};
