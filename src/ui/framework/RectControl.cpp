/*
 * Answers questions about a widget from its Qt class, its place in the parent chain and a few
 * dynamic properties stored on the widget itself, so no table has to be kept in step with widget
 * lifetimes. Position functions add the parent's offset within windowOf, while geometry and
 * setGeometry stay in parent coordinates and carry the negative extents. The control list comes
 * from a recursive walk that asks kindOf which widgets to enter. Apart from the private helpers,
 * functions accept null and answer with a neutral value or do nothing.
 */
#include "RectControl.h"
#include "EdgeLocks.h"
#include "bqSpiffyWindow.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVariant>

namespace RectControl {
namespace {

constexpr const char* kindProperty = "ovControlKind";
constexpr const char* metalProperty = "ovMetalFrame";
constexpr const char* widthProperty = "ovNegativeWidth";
constexpr const char* heightProperty = "ovNegativeHeight";

// The nearest class of Qt's own in the widget's ancestry (ours carry no Q prefix).
const QMetaObject* nearestQtClass(const QWidget* w) {
    // Climbs from the most derived class until a name starts with Q and a second capital, so a
    // subclass of ours derived from QFrame yields QFrame.
    const QMetaObject* mo = w->metaObject();
    while (mo) {
        const char* n = mo->className();
        if (n[0] == 'Q' && n[1] >= 'A' && n[1] <= 'Z')
            return mo;
        mo = mo->superClass();
    }
    return &QWidget::staticMetaObject;
}

// The stacked widget Qt builds inside a tab widget holds the tab pages.
QTabWidget* tabWidgetOfStack(const QWidget* stack) {
    if (!stack || !qobject_cast<const QStackedWidget*>(stack))
        return nullptr;
    return qobject_cast<QTabWidget*>(stack->parentWidget());
}

bool isQtInternal(const QWidget* w) {
    return w->objectName().startsWith(QLatin1String("qt_"));
}

// Whether the framework would let controls sit inside a control of this kind.
bool holdsControls(Kind k) {
    switch (k) {
    case Kind::Canvas:
    case Kind::GroupBox:
    case Kind::Rectangle:
    case Kind::Placard:
        return true;
    default:
        return false;
    }
}

// Declared ahead because collect and collectInto call each other for nested containers.
void collect(const QWidget* container, std::vector<QWidget*>& out);

void collectPages(const QStackedWidget* stack, std::vector<QWidget*>& out) {
    for (int i = 0; i < stack->count(); ++i)
        collect(stack->widget(i), out);
}

void collectInto(QWidget* control, std::vector<QWidget*>& out) {
    // Added before its contents are visited, which puts containers ahead of what they hold.
    out.push_back(control);
    const Kind k = kindOf(control);
    if (k == Kind::TabPanel) {
        // Pages are fetched through the tab widget because the stack that holds them is one of
        // Qt's internal children, which collect skips. The pages themselves are not listed, only
        // what lies on them.
        auto* tabs = static_cast<QTabWidget*>(control);
        for (int i = 0; i < tabs->count(); ++i)
            collect(tabs->widget(i), out);
    } else if (k == Kind::PagePanel) {
        collectPages(static_cast<QStackedWidget*>(control), out);
    } else if (holdsControls(k)) {
        collect(control, out);
    }
}

void collect(const QWidget* container, std::vector<QWidget*>& out) {
    if (!container)
        return;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Child windows such as dialogs have this widget as parent too, but are not controls in
        // it.
        if (!w || w->isWindow() || isQtInternal(w))
            continue;
        collectInto(w, out);
    }
}

int negativeExtent(const QWidget* w, const char* property, int actual) {
    // A real extent wins over the stored one, so a value left from an earlier setGeometry has no
    // effect once something else has resized the widget.
    if (actual != 0)
        return actual;
    const QVariant v = w->property(property);
    return v.isValid() ? v.toInt() : actual;
}

QPoint originOfParent(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    const QWidget* window = windowOf(control);
    // A control directly in the window needs no offset; its own position is already in window
    // coordinates.
    if (!parent || !window || parent == window)
        return {};
    return parent->mapTo(window, QPoint());
}

} // namespace

Kind kindOf(const QWidget* c) {
    if (!c)
        return Kind::Other;
    // A declaration overrides all the class tests below.
    const QVariant declared = c->property(kindProperty);
    if (declared.isValid())
        return static_cast<Kind>(declared.toInt());
    if (qobject_cast<const QAbstractItemView*>(c))
        return Kind::Listbox;
    if (qobject_cast<const QLineEdit*>(c) || qobject_cast<const QTextEdit*>(c) ||
        qobject_cast<const QPlainTextEdit*>(c))
        return Kind::EditField;
    if (auto* label = qobject_cast<const QLabel*>(c))
        return label->pixmap().isNull() ? Kind::StaticText : Kind::ImageWell;
    // Check boxes and radio buttons are QAbstractButtons too, so they must be tested before the
    // general button case.
    if (qobject_cast<const QCheckBox*>(c))
        return Kind::CheckBox;
    if (qobject_cast<const QRadioButton*>(c))
        return Kind::RadioButton;
    if (qobject_cast<const QAbstractButton*>(c))
        return Kind::PushButton;
    if (qobject_cast<const QComboBox*>(c))
        return Kind::PopupMenu;
    if (qobject_cast<const QGroupBox*>(c))
        return Kind::GroupBox;
    if (qobject_cast<const QTabWidget*>(c))
        return Kind::TabPanel;
    if (qobject_cast<const QStackedWidget*>(c))
        return Kind::PagePanel;
    const QMetaObject* qt = nearestQtClass(c);
    // Compared exactly: QLabel, the text edits and the list views also derive from QFrame and were
    // settled above, while another Qt subclass such as QSplitter has its own class here and ends
    // as Other.
    if (qt == &QFrame::staticMetaObject) {
        switch (static_cast<const QFrame*>(c)->frameShape()) {
        case QFrame::HLine:
        case QFrame::VLine:
            return Kind::Separator;
        case QFrame::Box:
            return Kind::Rectangle;
        case QFrame::Panel:
        case QFrame::StyledPanel:
        case QFrame::WinPanel:
            return Kind::Placard;
        default:
            return Kind::Canvas;
        }
    }
    return qt == &QWidget::staticMetaObject ? Kind::Canvas : Kind::Other;
}

void declareKind(QWidget* control, Kind kind) {
    if (control)
        control->setProperty(kindProperty, static_cast<int>(kind));
}

bool isMultiLine(const QWidget* c) {
    if (qobject_cast<const QTextEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c))
        return true;
    if (auto* label = qobject_cast<const QLabel*>(c))
        return label->wordWrap();
    return false;
}

bool hasScrollBarVertical(const QWidget* c) {
    // A QLineEdit counts as an edit field but is no scroll area, so it falls through to false.
    if (kindOf(c) == Kind::EditField || kindOf(c) == Kind::Listbox)
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(c))
            return area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    return false;
}

bool hasScrollBarHorizontal(const QWidget* c) {
    if (kindOf(c) == Kind::EditField || kindOf(c) == Kind::Listbox)
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(c))
            return area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    return false;
}

QWidget* windowOf(const QWidget* control) {
    if (!control || control->isWindow())
        return nullptr;
    QWidget* top = control->window();
    // Controls in the content area are measured from it; other widgets of such a window are
    // measured from the top-level widget.
    if (auto* spiffy = qobject_cast<bqSpiffyWindow*>(top))
        if (spiffy->content() && spiffy->content()->isAncestorOf(control))
            return spiffy->content();
    return top;
}

bool hasMetalFrame(const QWidget* control) {
    if (!control)
        return false;
    return control->window()->property(metalProperty).toBool();
}

void setMetalFrame(QWidget* window, bool metal) {
    // Stored on the top-level widget, where hasMetalFrame looks, so a control inside the window
    // may be passed as well.
    if (window)
        window->window()->setProperty(metalProperty, metal);
}

QRect bounds(const QWidget* c) {
    if (!c)
        return {};
    // A control at (10, 12) in a group box at (30, 40) of the window gives (40, 52).
    const QPoint origin = originOfParent(c) + c->pos();
    return QRect(origin.x(), origin.y(), Width(c), Height(c));
}

int Left(const QWidget* c) {
    return c ? originOfParent(c).x() + c->x() : 0;
}
int Top(const QWidget* c) {
    return c ? originOfParent(c).y() + c->y() : 0;
}
int Width(const QWidget* c) {
    return c ? negativeExtent(c, widthProperty, c->width()) : 0;
}
int Height(const QWidget* c) {
    return c ? negativeExtent(c, heightProperty, c->height()) : 0;
}

void setLeft(QWidget* c, int left) {
    // The reverse of Left: a window position of 40 in a container whose origin is at 30 moves the
    // control to 10.
    if (c)
        c->move(left - originOfParent(c).x(), c->y());
}
void setTop(QWidget* c, int top) {
    if (c)
        c->move(c->x(), top - originOfParent(c).y());
}
void setWidth(QWidget* c, int width) {
    if (!c)
        return;
    // Passing through geometry keeps a negative height that is stored; a plain resize would take
    // the height as 0.
    QRect g = geometry(c);
    g.setWidth(width);
    setGeometry(c, g);
}
void setHeight(QWidget* c, int height) {
    if (!c)
        return;
    QRect g = geometry(c);
    g.setHeight(height);
    setGeometry(c, g);
}

QRect geometry(const QWidget* c) {
    return c ? QRect(c->pos(), QSize(Width(c), Height(c))) : QRect();
}
void setGeometry(QWidget* c, const QRect& g) {
    if (!c)
        return;
    // An invalid QVariant removes the property. A width of -5 is stored while the widget becomes 0
    // wide, and Width then answers -5; growing by 20 from there gives 15 and drops the stored
    // value.
    c->setProperty(widthProperty, g.width() < 0 ? QVariant(g.width()) : QVariant());
    c->setProperty(heightProperty, g.height() < 0 ? QVariant(g.height()) : QVariant());
    c->setGeometry(g.x(), g.y(), std::max(0, g.width()), std::max(0, g.height()));
}

QWidget* parentControl(const QWidget* c) {
    if (!c)
        return nullptr;
    QWidget* p = c->parentWidget();
    if (!p || p == windowOf(c) || p->isWindow())
        return nullptr;
    // A page of a tab or page panel stands for its panel.
    QWidget* stack = p->parentWidget();
    // The chain is page, Qt's inner stack, tab widget, so the panel is two steps above the page.
    if (auto* tabs = tabWidgetOfStack(stack))
        return tabs;
    if (qobject_cast<QStackedWidget*>(stack) && !isQtInternal(p))
        return stack;
    return p;
}

int tabPanelIndex(const QWidget* c) {
    if (!c || !c->parentWidget())
        return 0;
    const QWidget* page = c->parentWidget();
    // Covers both panel kinds, since tab pages sit in a stack as well. Only the direct parent is
    // tested: a control in a group box on the third page gives 0, one lying directly on that page
    // gives 2.
    if (auto* stack = qobject_cast<const QStackedWidget*>(page->parentWidget())) {
        const int i = stack->indexOf(const_cast<QWidget*>(page));
        return i < 0 ? 0 : i;
    }
    return 0;
}

bool isVisible(const QWidget* c) {
    // QWidget::isVisible would be false for a control on a page not in front; isHidden looks at
    // the control's own state.
    return c && !c->isHidden();
}

int locks(const QWidget* c) {
    return EdgeLocks::locks(c);
}

std::vector<QWidget*> controls(const QWidget* window) {
    std::vector<QWidget*> out;
    // The window itself is not listed, and null gives an empty list. The pointers are not owned
    // and last only as long as the widgets.
    collect(window, out);
    return out;
}

} // namespace RectControl
