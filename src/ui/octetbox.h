#pragma once

#include <QFrame>
#include <QStringList>

class QLineEdit;

// An IPv4 address field: one white strip holding four borderless, centred
// boxes of up to three characters with "." between them. The boxes are
// named <boxName>_0 .. <boxName>_3.
//
// The field keeps the rules every octet field shares: a box selects its
// whole text when it gets the focus or is clicked, and a box that is
// emptied holds "0". What a change or a "." means for the focus is the
// window's business: it hears octetChanged and advanceRequested.
class OctetBox : public QFrame
{
    Q_OBJECT

public:
    // caption names the field for screen readers ("IP Address").
    OctetBox(const QString& boxName, const QString& caption, QWidget* parent = nullptr);

    QLineEdit* box(int index) const;

    QStringList octets() const;
    // The four texts joined with ".", as typed.
    QString text() const;
    // Sets the boxes in order; each change is heard as if typed.
    void setOctets(const QStringList& octets);

    // Whether Tab in a box asks to advance instead of moving the focus.
    void setTabAdvances(bool on);

    // Moves the focus on along the window's tab order from the focused box.
    void focusPastField();

Q_SIGNALS:
    // A box's text changed, by typing or from code; an emptied box has
    // already been given "0".
    void octetChanged(int index);
    // "." or Enter (or Tab, when set) was pressed in a box. The key never
    // lands in the box.
    void advanceRequested(int index, int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void boxTextChanged(int index);

    QLineEdit* mBoxes[4];
    bool mTabAdvances = false;
};
