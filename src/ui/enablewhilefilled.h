#pragma once

class QAbstractButton;
class QLineEdit;

// Keeps the button enabled exactly while the box holds text.
void enableWhileFilled(QLineEdit* box, QAbstractButton* button);
