#include "ui/logappender.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

LogAppender::LogAppender(QPlainTextEdit* box)
    : LogAppender(box, Limits{})
{
}

LogAppender::LogAppender(QPlainTextEdit* box, Limits limits)
    : QObject(box)
    , mBox(box)
    , mLimits(limits)
{
    if (mLimits.maxLines > 0)
        mBox->setMaximumBlockCount(mLimits.maxLines);
    mPass.setSingleShot(true);
    mPass.setInterval(0);
    connect(&mPass, &QTimer::timeout, this, &LogAppender::flush);
}

void LogAppender::append(const QString& text)
{
    if (text.isEmpty())
        return;
    // One line end per CR LF, LF or lone CR; a text box knows only LF.
    QString piece;
    piece.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\n' && mAfterCr) {
            mAfterCr = false;
            continue;
        }
        mAfterCr = c == u'\r';
        if (mAfterCr || c == u'\n') {
            piece.append(u'\n');
            ++mQueuedLineEnds;
        } else {
            piece.append(c);
        }
    }
    mQueuedLength += piece.size();
    mQueue.append(std::move(piece));
    trimQueue();
    if (!mPass.isActive())
        mPass.start();
}

void LogAppender::clear()
{
    mPass.stop();
    mQueue.clear();
    mQueuedLineEnds = 0;
    mQueuedLength = 0;
    mAfterCr = false;
    mLineLength = 0;
    mBox->clear();
}

// Whole pieces that the line limit would push out of the box before they
// were ever seen are dropped while still queued.
void LogAppender::trimQueue()
{
    if (mLimits.maxLines <= 0)
        return;
    while (mQueue.size() > 1) {
        const qsizetype frontEnds = mQueue.first().count(u'\n');
        if (mQueuedLineEnds - frontEnds < mLimits.maxLines)
            break;
        mQueuedLineEnds -= frontEnds;
        mQueuedLength -= mQueue.first().size();
        mQueue.removeFirst();
    }
}

QString LogAppender::takeSlice()
{
    QString slice;
    while (!mQueue.isEmpty() && slice.size() < mLimits.sliceLength) {
        QString& front = mQueue.first();
        const qsizetype room = mLimits.sliceLength - slice.size();
        if (front.size() <= room) {
            slice += front;
            mQueue.removeFirst();
        } else {
            slice += QStringView(front).left(room);
            front.remove(0, room);
        }
    }
    mQueuedLength -= slice.size();
    mQueuedLineEnds -= slice.count(u'\n');
    return slice;
}

void LogAppender::flush()
{
    QString slice = takeSlice();
    if (mLimits.displayBreak > 0) {
        QString broken;
        broken.reserve(slice.size() + slice.size() / mLimits.displayBreak + 1);
        for (const QChar c : slice) {
            if (c == u'\n') {
                mLineLength = 0;
            } else if (mLineLength == mLimits.displayBreak) {
                broken.append(u'\n');
                mLineLength = 0;
            }
            if (c != u'\n')
                ++mLineLength;
            broken.append(c);
        }
        slice = std::move(broken);
    }

    // The view follows the end only when it was showing the end: a reader
    // who scrolled back is left where they are.
    QScrollBar* bar = mBox->verticalScrollBar();
    const bool atEnd = mLimits.followEnd && bar->value() == bar->maximum();
    QTextCursor end(mBox->document());
    end.movePosition(QTextCursor::End);
    end.insertText(slice);
    if (atEnd)
        bar->setValue(bar->maximum());

    if (!mQueue.isEmpty())
        mPass.start();
    else
        Q_EMIT drained();
}
