#pragma once

#include <QAccessible>
#include <QAbstractScrollArea>
#include <QLayout>
#include <QHash>
#include <QTest>
#include <QWidget>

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

} // namespace WindowChecks
