#pragma once
// A pop-up menu that code can drive: select a row by its text, or step the selection up or
// down, wrapping at both ends and passing over separator rows. Separators read "-".
#include <QComboBox>
#include <QString>

class bqSpiffyPopup : public QComboBox {
    Q_OBJECT
public:
    explicit bqSpiffyPopup(QWidget* parent = nullptr);

    // Rows. AddRow("-") adds a separator, as AddSeparator does. Changing the rows leaves the
    // selection as it was (none in a new popup) and raises no Change.
    void AddRow(const QString& text);
    void AddSeparator();
    void DeleteAllRows();
    // A row's exact text; "-" for a separator, empty outside the rows.
    QString List(int row) const;
    int ListCount() const { return count(); }
    // The selected row, -1 for none; setting it raises Change as the user's choice does.
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int row) { setCurrentIndex(row); }
    // The selected row's text.
    QString Text() const { return List(currentIndex()); }

    // Selects every row whose text equals text in turn, so the last match stays selected; no
    // match leaves the selection alone.
    void jumpTo(const QString& text);
    // The nearest row above (below) index that is not a separator, wrapping around. A popup
    // without such a row is left unchanged.
    void moveUp(int index);
    void moveDown(int index);
    void moveUp() { moveUp(ListIndex()); }
    void moveDown() { moveDown(ListIndex()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

Q_SIGNALS:
    // The selected row changed, by the user or by code.
    void Change();

protected:
    // Keys and the wheel belong to the window: its shortcuts step root and type.
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    // A new font is handed on to the list of rows only once the list is needed (see the source).
    void changeEvent(QEvent* e) override;

private:
    bool listMade() const;
    void handOnFont() const;

    bool isSeparator(int row) const;
    void step(int index, int direction);

    mutable bool myFontPending = false;
};
