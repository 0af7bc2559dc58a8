/*
 * Adds a save entry to a text box's context menu and writes the box's text to a chosen file. The
 * event filter builds the menu for each request, and its entry runs saveText(), which asks for a
 * name, writes the file and reports a failure in a message box.
 */
#include "ui/textsaver.h"

#include "ui/dialogs.h"
#include "ui/tabletext.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>

TextSaver::TextSaver(QPlainTextEdit* box, Dialogs& dialogs)
    : QObject(box)
    , mBox(box)
    , mViewport(box->viewport())
    , mDialogs(dialogs)
{
    box->installEventFilter(this);
    mViewport->installEventFilter(this);
}

TextSaver* TextSaver::attach(QPlainTextEdit* box, Dialogs& dialogs)
{
    return new TextSaver(box, dialogs);
}

void TextSaver::saveText()
{
    // The proposed name comes from the accessible name: a box called "Status" proposes
    // "Status.txt".
    const SaveFileRequest request{
        QStringLiteral("Save As"),
        QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"),
        QStringLiteral("txt"),
        mBox->accessibleName() + QStringLiteral(".txt"),
    };
    const std::optional<QString> fileName = mDialogs.saveFileName(request);
    if (!fileName || fileName->isEmpty())
        return;
    QString text = mBox->toPlainText();
    // The last line gets its line end only if it lacks one, and an empty box gives an empty file.
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    const QString error = writeWholeFile(*fileName, text.toUtf8());
    if (!error.isEmpty()) {
        mDialogs.messageBox(QStringLiteral("Could not save ") + QFileInfo(*fileName).fileName()
                                + QStringLiteral(":\r") + error,
                            Dialogs::applicationTitle(), MessageIcon::Exclamation, MessageButtons::Ok);
    }
}

bool TextSaver::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == mBox || watched == mViewport) && event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // Qt's own menu for this place, with one entry more; shown without a
        // loop of its own.
        QMenu* menu = mBox->createStandardContextMenu(mViewport->mapFromGlobal(menuEvent->globalPos()));
        // The flags are passed along because setParent() without them would turn the popup into a
        // plain child widget.
        menu->setParent(mBox, menu->windowFlags());
        // popup() returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        menu->addAction(QStringLiteral("Save &As..."), this, &TextSaver::saveText);
        menu->popup(menuEvent->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
