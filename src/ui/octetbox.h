#pragma once

#include <QFrame>
#include <QStringList>

class QLineEdit;

// An IPv4 address field: one white strip holding four borderless, centred
// boxes of up to three characters with "." between them. A form places it
// as a promoted QFrame and names its boxes through `boxName` ("txtip" gives
// txtip_0 .. txtip_3) and the field through `caption` ("IP Address" gives
// the boxes the screen-reader names "IP Address octet 1" ...).
//
// The field keeps the rules every octet field shares: a box selects its
// whole text when it gets the focus or is clicked, a box that is emptied
// holds "0", and a "." typed right after the window moved the focus on by
// itself (a box filled with three digits) is swallowed, so that a whole
// address typed as usual lands octet by octet. What a change or a "."
// means for the focus is the window's business: it hears octetChanged and
// advanceRequested.
class OctetBox : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString boxName READ boxName WRITE setBoxName)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    // Whether Tab in a box asks to advance instead of moving the focus.
    Q_PROPERTY(bool tabAdvances READ tabAdvances WRITE setTabAdvances)

public:
    explicit OctetBox(QWidget* parent = nullptr);

    QString boxName() const { return mBoxName; }
    void setBoxName(const QString& name);
    QString caption() const { return mCaption; }
    void setCaption(const QString& caption);
    bool tabAdvances() const { return mTabAdvances; }
    void setTabAdvances(bool on) { mTabAdvances = on; }

    QLineEdit* box(int index) const;

    QStringList octets() const;
    // The four texts joined with ".", as typed.
    QString text() const;
    // Sets the boxes in order; each change is heard as if typed.
    void setOctets(const QStringList& octets);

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
    QString mBoxName;
    QString mCaption;
    bool mTabAdvances = false;
};
