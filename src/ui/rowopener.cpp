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
        , mOpen(std::move(open))
    {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool hasRows = mList->model() && mList->model()->rowCount(mList->rootIndex()) > 0;
        if (watched == mList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            if (hasRows)
                mOpen();
        } else if (watched == mList && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (hasRows)
                    mOpen();
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView* mList;
    std::function<void()> mOpen;
};

} // namespace

void openRowsWith(QAbstractItemView* list, std::function<void()> open)
{
    new RowOpener(list, std::move(open));
}
