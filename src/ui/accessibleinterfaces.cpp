#include "ui/accessibleinterfaces.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

namespace {

QString withoutMnemonic(QString text)
{
    // "&&" is a literal ampersand, a single "&" marks the mnemonic.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&')
            text.remove(i, 1);
    }
    return text;
}

// A combo box with its name from its accessible name or its caption, its
// value from its text, and its popup list and edit field as children.
class ComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit ComboBoxAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::ComboBox)
    {
    }

    int childCount() const override { return combo()->lineEdit() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->lineEdit())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (combo()->lineEdit() && child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        QLineEdit* edit = combo()->lineEdit();
        if (edit && QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y))
            return child(1);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->lineEdit() ? combo()->lineEdit()->text() : combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const bool open = combo()->view()->isVisible();
        s.expandable = true;
        s.expanded = open;
        s.collapsed = !open;
        s.editable = combo()->isEditable();
        s.hasPopup = true;
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& name) override
    {
        if (name != showMenuAction() && name != pressAction())
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

// One page tab of a tab list.
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PageTabAccessible(QTabBar* bar, int index)
        : mBar(bar)
        , mIndex(index)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    bool isValid() const override { return mBar && mIndex < mBar->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return mBar ? mBar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(mBar.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name) {
            const QString name = mBar->accessibleTabName(mIndex);
            return name.isEmpty() ? withoutMnemonic(mBar->tabText(mIndex)) : name;
        }
        if (t == QAccessible::Description)
            return mBar->tabToolTip(mIndex);
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = mBar->tabRect(mIndex);
        return QRect(mBar->mapToGlobal(tab.topLeft()), tab.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = mBar->currentIndex() == mIndex;
        s.selectable = true;
        s.focusable = true;
        s.selected = current;
        s.focused = current && mBar->hasFocus();
        s.disabled = !mBar->isTabEnabled(mIndex);
        s.invisible = !mBar->isTabVisible(mIndex) || !mBar->isVisible();
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid())
            mBar->setCurrentIndex(mIndex);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return mIndex; }

private:
    QPointer<QTabBar> mBar;
    int mIndex;
};

// A page tab list named by its own accessible name or by its tab widget's,
// with one child per page tab.
class PageTabListAccessible : public QAccessibleWidget
{
public:
    explicit PageTabListAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::PageTabList)
    {
    }
    ~PageTabListAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(mTabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return bar()->count(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= bar()->count())
            return nullptr;
        if (const auto id = mTabs.value(index))
            return QAccessible::accessibleInterface(id);
        auto* tab = new PageTabAccessible(bar(), index);
        mTabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* tab = dynamic_cast<const PageTabAccessible*>(child);
        return tab && mTabs.value(tab->index()) ? tab->index() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        QString name = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && name.isEmpty()) {
            if (auto* pages = qobject_cast<QTabWidget*>(bar()->parentWidget()))
                name = pages->accessibleName();
        }
        return name;
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

    mutable QHash<int, QAccessible::Id> mTabs;
};

// The octet field's frame: the focus it passes on to a box is that box's.
class OctetFieldAccessible : public QAccessibleWidget
{
public:
    explicit OctetFieldAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Grouping)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = false;
        return s;
    }
};

QAccessibleInterface* interfaceFor(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QComboBox"))
        return new ComboBoxAccessible(widget);
    if (className == QLatin1String("QTabBar"))
        return new PageTabListAccessible(widget);
    if (className == QLatin1String("OctetBox"))
        return new OctetFieldAccessible(widget);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}
