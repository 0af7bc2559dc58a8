#pragma once

class Dialogs;
class QLineEdit;

// Both trace windows refuse to start without a host: the message box, then
// the keyboard back in the box. Returns true when a host is there.
bool hostEntered(QLineEdit* host, Dialogs& dialogs);
