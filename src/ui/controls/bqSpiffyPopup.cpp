#include "bqSpiffyPopup.h"
#include "ControlAccessibility.h"
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace {
// Where a row's exact text is kept; the shown text leaves out control characters.
constexpr int kExactTextRole = Qt::UserRole + 1;
const QString kSeparatorText = QStringLiteral("-");

QString shownText(QString text) {
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return text.trimmed();
}
} // namespace

bqSpiffyPopup::bqSpiffyPopup(QWidget* parent) : QComboBox(parent) {
    setFocusPolicy(Qt::NoFocus);
    ControlAccessibility::install();
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        ControlAccessibility::notify(this, QAccessible::DescriptionChanged);
        Q_EMIT Change();
    });
}

void bqSpiffyPopup::AddRow(const QString& text) {
    if (text == kSeparatorText)
        return AddSeparator();
    // A new row never changes the selection (the list would select its first row itself).
    const int selected = currentIndex();
    const QSignalBlocker quiet(this);
    addItem(shownText(text));
    setItemData(count() - 1, text, kExactTextRole);
    setCurrentIndex(selected);
}

void bqSpiffyPopup::AddSeparator() {
    const int selected = currentIndex();
    const QSignalBlocker quiet(this);
    insertSeparator(count());
    setCurrentIndex(selected);
}

void bqSpiffyPopup::DeleteAllRows() {
    // Emptying is no choice of a row: no Change.
    const QSignalBlocker quiet(this);
    clear();
}

bool bqSpiffyPopup::isSeparator(int row) const {
    return itemData(row, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

QString bqSpiffyPopup::List(int row) const {
    if (row < 0 || row >= count())
        return QString();
    if (isSeparator(row))
        return kSeparatorText;
    const QVariant exact = itemData(row, kExactTextRole);
    return exact.isValid() ? exact.toString() : itemText(row);
}

void bqSpiffyPopup::jumpTo(const QString& text) {
    // The count is read on every pass: a Change handler may alter the rows.
    for (int i = 0; i <= count() - 1; ++i)
        if (List(i) == text)
            setCurrentIndex(i);
}

void bqSpiffyPopup::step(int index, int direction) {
    const int n = count();
    int i = index;
    // At most one lap, so a popup of separators only (or none) cannot loop.
    for (int tries = 0; tries < n; ++tries) {
        i += direction;
        if (i < 0 || i >= n)
            i = direction < 0 ? n - 1 : 0;
        if (List(i) != kSeparatorText) {
            setCurrentIndex(i);
            return;
        }
    }
}

void bqSpiffyPopup::moveUp(int index) {
    step(index, -1);
}

void bqSpiffyPopup::moveDown(int index) {
    step(index, +1);
}

void bqSpiffyPopup::keyPressEvent(QKeyEvent* e) {
    e->ignore();
}

void bqSpiffyPopup::wheelEvent(QWheelEvent* e) {
    e->ignore();
}

// QComboBox answers a new font by making its list of rows (a view in a frame, with scroll bars and
// a delegate) if it has none yet, only to give the list that font. A popup given its font as it
// is set up would make its list long before anyone opens it. While the list is unmade the
// change is kept back: a list made later is the popup's child and takes its font from it, and
// what QComboBox does with the change (its size hint kept for the old font among it) happens
// as soon as a size hint or the list is asked for.
void bqSpiffyPopup::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange && !listMade()) {
        myFontPending = true;
        QWidget::changeEvent(e);
        return;
    }
    QComboBox::changeEvent(e);
}

bool bqSpiffyPopup::listMade() const {
    for (const QObject* child : children())
        if (child->inherits("QComboBoxPrivateContainer"))
            return true;
    return false;
}

void bqSpiffyPopup::handOnFont() const {
    if (!myFontPending)
        return;
    myFontPending = false;
    QEvent change(QEvent::FontChange);
    const_cast<bqSpiffyPopup*>(this)->QComboBox::changeEvent(&change);
}

QSize bqSpiffyPopup::sizeHint() const {
    handOnFont();
    return QComboBox::sizeHint();
}

QSize bqSpiffyPopup::minimumSizeHint() const {
    handOnFont();
    return QComboBox::minimumSizeHint();
}

void bqSpiffyPopup::showPopup() {
    handOnFont();
    QComboBox::showPopup();
}
