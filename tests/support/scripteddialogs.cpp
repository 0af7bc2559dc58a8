/*
 * Stands in for the dialogs in tests by recording each request and then taking the reply from the
 * front of a queue. The recording comes first, so a request is kept whatever its reply. In modal
 * mode the reply is not just returned: a timer clicks the matching button of a real message box,
 * and the box's own result goes back.
 */
#include "support/scripteddialogs.h"

#include "ui/qtdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QMessageBox::StandardButton buttonFor(MessageResult answer)
{
    switch (answer) {
    case MessageResult::Ok:
        return QMessageBox::Ok;
    case MessageResult::Cancel:
        return QMessageBox::Cancel;
    case MessageResult::Abort:
        return QMessageBox::Abort;
    case MessageResult::Retry:
        return QMessageBox::Retry;
    case MessageResult::Ignore:
        return QMessageBox::Ignore;
    case MessageResult::Yes:
        return QMessageBox::Yes;
    case MessageResult::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// Shows the platform's box and clicks the answer's button once the box is
// up, from inside the box's own event loop.
MessageResult answerModally(const QString& text, const QString& title, MessageIcon icon, MessageButtons buttons,
                            MessageResult answer)
{
    // The box blocks in its own event loop, so the timer has to be running before it opens. Each
    // 10 ms tick does nothing until a visible message box is the active modal widget.
    QTimer presser;
    presser.setInterval(10);
    QObject::connect(&presser, &QTimer::timeout, &presser, [&presser, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the click, so that no later tick presses again while the box closes.
        presser.stop();
        if (QAbstractButton* button = box->button(buttonFor(answer)))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            qFatal("the message box has no button for the scripted answer");
    });
    presser.start();
    return QtDialogs().messageBox(text, title, icon, buttons);
}

} // namespace

MessageResult ScriptedDialogs::messageBox(const QString& text, const QString& title, MessageIcon icon,
                                          MessageButtons buttons)
{
    messages.append({text, title, icon, buttons});
    MessageResult answer = MessageResult::Ok;
    // A scripted answer is used up once; with the queue empty, the button set decides, so YesNo
    // gives Yes.
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    } else if (buttons == MessageButtons::AbortRetryIgnore) {
        answer = MessageResult::Abort;
    } else if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel) {
        answer = MessageResult::Yes;
    } else if (buttons == MessageButtons::RetryCancel) {
        answer = MessageResult::Retry;
    }
    return modal ? answerModally(text, title, icon, buttons, answer) : answer;
}

std::optional<QString> ScriptedDialogs::saveFileName(const SaveFileRequest& request)
{
    saveRequests.append(request);
    if (fileNames.empty())
        return std::nullopt;
    // A queued entry may itself be nullopt: a cancel that takes its turn among the names.
    const std::optional<QString> name = fileNames.front();
    fileNames.pop_front();
    return name;
}
