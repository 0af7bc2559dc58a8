#pragma once

#include <QObject>

class Dialogs;
class QPlainTextEdit;

// Adds "Save As..." to a text box's own context menu (Copy, Select All...
// stay as Qt makes them). It saves the box's whole text as plain UTF-8,
// lines ended by LF, through the program's save dialog, whole or not at all.
//
//     TextSaver::attach(txtStatus, dialogs());
class TextSaver : public QObject
{
    Q_OBJECT

public:
    // The saver lives as long as the box.
    static TextSaver* attach(QPlainTextEdit* box, Dialogs& dialogs);

    void saveText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextSaver(QPlainTextEdit* box, Dialogs& dialogs);

    QPlainTextEdit* mBox;
    QWidget* mViewport;
    Dialogs& mDialogs;
};
