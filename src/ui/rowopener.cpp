/*
 * Turns a double click or Enter in a list into one callback, by an event filter that
 * openRowsWith() hangs on the list and its viewport.
 */
#include "ui/rowopener.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>

namespace {

class RowOpener : public QObject
{
public:
    RowOpener(QAbstractItemView* list, std::function<void()> open)
        : QObject(list)
        , mList(list)
        , mViewport(list->viewport())
        , mOpen(std::move(open))
    {
        // Key presses arrive at the list and mouse events at its viewport, so both are watched.
        list->installEventFilter(this);
        mViewport->installEventFilter(this);
    }

protected:
    // Events also come while the list is being destroyed, when it is no
    // longer a list: only a double-click or a key press touches it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == mViewport && event->type() == QEvent::MouseButtonDblClick) {
            if (hasRows())
                mOpen();
        } else if (watched == mList && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter is consumed even when there are no rows, while a double click still goes
                // on to the list's own handling.
                if (hasRows())
                    mOpen();
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool hasRows() const { return mList->model() && mList->model()->rowCount(mList->rootIndex()) > 0; }

    QAbstractItemView* mList;
    QWidget* mViewport;
    std::function<void()> mOpen;
};

} // namespace

void openRowsWith(QAbstractItemView* list, std::function<void()> open)
{
    // The list is the filter's QObject parent and deletes it, so no pointer is kept.
    new RowOpener(list, std::move(open));
}
