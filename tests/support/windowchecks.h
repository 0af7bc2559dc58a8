#pragma once

#include <QAccessible>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QRadioButton>
#include <QHash>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QWidget>

#include <algorithm>

// Checks that hold for every tool window, as a user of a small screen or of
// a screen reader meets it. Each returns an empty text when the window
// passes, else what is wrong, so that a test can QVERIFY2 on it.
namespace WindowChecks {

// The controls of the window as the form declares them: named, shown, and
// not the inner parts of another control (a list's scroll bars, a spin
// box's line edit).
inline QList<QWidget*> controls(QWidget* window)
{
    QList<QWidget*> found;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisibleTo(window))
            continue;
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
            if (qobject_cast<QAbstractScrollArea*>(p))
                inner = true;
        }
        if (!inner)
            found << w;
    }
    return found;
}

// Sized to its minimum, the window shows every control whole: inside the
// window, no smaller than the control asks for, and clear of its siblings.
inline QString fitsAtMinimumSize(QWidget* window)
{
    window->resize(window->minimumSize());
    if (window->layout())
        window->layout()->activate();
    QCoreApplication::sendPostedEvents();
    for (QWidget* box : window->findChildren<QWidget*>()) {
        if (box->layout())
            box->layout()->activate();
    }

    const QList<QWidget*> all = controls(window);
    for (QWidget* w : all) {
        const QRect onWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(onWindow))
            return QStringLiteral("%1 sticks out of the window").arg(w->objectName());
        const QSize wanted = w->minimumSizeHint().expandedTo(w->minimumSize());
        const int wantedHeight = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : wanted.height();
        if (w->width() < wanted.width() || w->height() < wantedHeight)
            return QStringLiteral("%1 is squashed to %2x%3 (it needs %4x%5)")
                .arg(w->objectName())
                .arg(w->width())
                .arg(w->height())
                .arg(wanted.width())
                .arg(wantedHeight);
        for (QWidget* other : all) {
            if (other != w && other->parentWidget() == w->parentWidget() && other->geometry().intersects(w->geometry()))
                return QStringLiteral("%1 overlaps %2").arg(w->objectName(), other->objectName());
        }
    }
    return {};
}

// No two controls that take the keyboard share a name a screen reader
// speaks.
inline QString accessibleNamesUnique(QWidget* window)
{
    QHash<QString, QString> seen;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(window) || w->focusProxy())
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        const QString name = face ? face->text(QAccessible::Name) : QString();
        if (name.isEmpty())
            continue;
        if (seen.contains(name))
            return QStringLiteral("%1 and %2 are both called \"%3\"").arg(seen[name], w->objectName(), name);
        seen.insert(name, w->objectName());
    }
    return {};
}

// A control as a failure message names it: its own name, or for an inner
// part (a tab widget's tab bar) its class inside the named control.
inline QString controlName(const QWidget* w)
{
    if (!w)
        return QStringLiteral("nothing");
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
        return w->objectName();
    return QStringLiteral("the %1 in %2").arg(QLatin1String(w->metaObject()->className()),
                                              controlName(w->parentWidget()));
}

// The controls Tab can stop at as the window shows them now: shown,
// enabled, and taking the focus from the keyboard themselves (not through
// a proxy such as a combo box's edit field).
// Tab stops at the checked button of a group of radio buttons and the arrow
// keys move within it, so its other buttons are no stops of their own.
inline bool inCheckedRadioGroup(const QWidget* w)
{
    const auto* radio = qobject_cast<const QRadioButton*>(w);
    if (!radio || radio->isChecked() || !radio->autoExclusive())
        return false;
    for (const QRadioButton* sibling : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (sibling->isChecked() && sibling->autoExclusive())
            return true;
    }
    return false;
}

inline QList<QWidget*> tabStops(QWidget* window)
{
    QList<QWidget*> stops;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(window)
            && !w->focusProxy() && !inCheckedRadioGroup(w))
            stops << w;
    }
    return stops;
}

inline QStringList controlNames(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* w : widgets)
        names << controlName(w);
    return names;
}

// Presses Tab (forward) or Shift+Tab where the focus is until the focus is
// back where it started. Fails on a control that keeps the focus (a trap),
// on a ring that closes without coming back (a trap of several controls),
// on a press that leaves the window, and on a tab stop the ring misses.
inline QString tabRing(QWidget* window, bool forward)
{
    const QString keyName = forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab");
    const QList<QWidget*> stops = tabStops(window);
    if (stops.isEmpty())
        return {};
    QWidget* const start = QApplication::focusWidget();
    if (!start || !window->isAncestorOf(start))
        return QStringLiteral("the focus is not in the window but on %1").arg(controlName(start));
    QList<QWidget*> ring{start};
    // A control may keep the focus for a few presses while Tab walks its
    // own parts (the links of a label); one that keeps it this long never
    // lets it go.
    const int mostHeld = 64;
    int held = 0;
    for (int press = 0;; ++press) {
        QWidget* const before = QApplication::focusWidget();
        if (forward)
            QTest::keyClick(before, Qt::Key_Tab);
        else
            QTest::keyClick(before, Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget* const after = QApplication::focusWidget();
        if (after == before) {
            if (++held > mostHeld)
                return QStringLiteral("%1 keeps the focus on %2").arg(controlName(before), keyName);
            continue;
        }
        held = 0;
        if (!after || !window->isAncestorOf(after))
            return QStringLiteral("%1 from %2 leaves the window for %3")
                .arg(keyName, controlName(before), controlName(after));
        if (after == start)
            break;
        if (ring.contains(after) || ring.size() > stops.size())
            return QStringLiteral("%1 runs %2 and never comes back to %3")
                .arg(keyName, controlNames(ring << after).join(QStringLiteral(" -> ")), controlName(start));
        ring << after;
    }
    for (QWidget* stop : stops) {
        if (!ring.contains(stop))
            return QStringLiteral("%1 cannot be reached with %2 (the ring is %3)")
                .arg(controlName(stop), keyName, controlNames(ring).join(QStringLiteral(" -> ")));
    }
    return {};
}

// What a screen reader says for each control the keyboard reaches, and for
// the parts it lists inside them (a combo box's edit field): a name of its
// own, not the value it holds ("127.0.0.1"), which says nothing of what
// the value is.
inline QString accessibleNamesSayWhat(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isVisibleTo(window))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        if (!face)
            continue;
        const QString name = face->text(QAccessible::Name);
        QString value;
        if (auto* box = qobject_cast<QLineEdit*>(w))
            value = box->text();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            value = combo->currentText();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            value = spin->text();
        if (name.isEmpty())
            return QStringLiteral("%1 has no name").arg(controlName(w));
        if (name == value)
            return QStringLiteral("%1 is called by its value \"%2\"").arg(controlName(w), value);
        // A part that is no control of its own (a page tab) must not sound
        // like the control that holds it (the page tab list).
        for (int i = 0; i < std::min(face->childCount(), 50); ++i) {
            QAccessibleInterface* part = face->child(i);
            if (part && !part->object() && part->text(QAccessible::Name) == name)
                return QStringLiteral("%1 and its part %2 are both called \"%3\"").arg(controlName(w)).arg(i).arg(name);
        }
    }
    return {};
}

// A control the form hides for good (a box that only holds a value) is
// still listed to a screen reader, as an object without a name: a window
// shows every control it has, or keeps the value elsewhere.
inline QString noHiddenControls(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QWidget* parent = w->parentWidget();
        if (!w->isHidden() || w->isWindow() || w->objectName().isEmpty()
            || w->objectName().startsWith(QLatin1String("qt_")) || !parent
            || !(parent == window || parent->isVisibleTo(window)) || qobject_cast<QStackedWidget*>(parent))
            continue;
        QAccessibleInterface* holder = QAccessible::queryAccessibleInterface(parent);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        if (holder && face && holder->indexOfChild(face) >= 0)
            return QStringLiteral("%1 is hidden but listed to a screen reader").arg(controlName(w));
    }
    return {};
}

} // namespace WindowChecks
