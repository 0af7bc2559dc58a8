#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QPlainTextEdit;

// Appends text to a read-only log box once per event-loop pass, however
// many pieces arrive in between: a burst of socket events costs one
// insertion and one repaint, not one each.
//
// A pass inserts at most sliceLength characters and leaves the rest to the
// next pass, so that a huge piece (a whois answer of megabytes) never
// stalls the window. With a line limit the box keeps the newest lines only,
// and text still waiting is trimmed to that limit too, so that a flood can
// grow neither the box nor the queue without bound. With a display break,
// lines longer than it are broken for display, since laying out one line of
// megabytes freezes a text box.
//
// The text is taken as it comes: CR LF, LF and a lone CR each end a line.
class LogAppender : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        // The newest lines the box keeps; 0 keeps all.
        int maxLines = 0;
        // Longer lines are broken for display; 0 breaks none.
        int displayBreak = 0;
        // Characters inserted per event-loop pass.
        int sliceLength = 256 * 1024;
        // The view scrolls with new text while it shows the end (a log);
        // off, it stays where it is (an answer read from its top).
        bool followEnd = true;
    };

    explicit LogAppender(QPlainTextEdit* box);
    LogAppender(QPlainTextEdit* box, Limits limits);

    void append(const QString& text);
    // Empties the box and drops what is still waiting.
    void clear();
    // True while text waits for a pass of the event loop.
    bool pending() const { return !mQueue.isEmpty(); }

Q_SIGNALS:
    // Everything appended so far is in the box.
    void drained();

private:
    void flush();
    void trimQueue();
    QString takeSlice();

    QPlainTextEdit* mBox;
    Limits mLimits;
    QTimer mPass;
    // Pieces not yet inserted, oldest first, and how many line ends they
    // hold.
    QStringList mQueue;
    qsizetype mQueuedLineEnds = 0;
    qsizetype mQueuedLength = 0;
    // A CR ended the last piece: an LF that starts the next one belongs to
    // the same line end.
    bool mAfterCr = false;
    // Characters since the last line end in the box, for the display break.
    qsizetype mLineLength = 0;
};
