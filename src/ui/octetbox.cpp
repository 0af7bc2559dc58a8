#include "ui/octetbox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

// The box the focus was moved into because the box before it filled up;
// cleared by the next key or when that box loses the focus. One for the
// whole program: the move may go from one field into another (from the
// last address box into the first mask box), and only one box has the
// keyboard.
QPointer<QLineEdit> movedOnTo;

} // namespace

OctetBox::OctetBox(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    QPalette strip = palette();
    strip.setColor(QPalette::Window, Qt::white);
    strip.setColor(QPalette::Base, Qt::white);
    setPalette(strip);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    const QFontMetrics metrics(font());
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            layout->addWidget(dot);
        }
        auto* box = new QLineEdit(this);
        box->setFrame(false);
        box->setAlignment(Qt::AlignCenter);
        box->setMaxLength(3);
        box->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("0000")));
        box->installEventFilter(this);
        layout->addWidget(box, 1);
        mBoxes[i] = box;
        connect(box, &QLineEdit::textChanged, this, [this, i] { boxTextChanged(i); });
    }
    setFocusProxy(mBoxes[0]);
}

void OctetBox::setBoxName(const QString& name)
{
    mBoxName = name;
    for (int i = 0; i < 4; ++i)
        mBoxes[i]->setObjectName(name + u'_' + QString::number(i));
}

void OctetBox::setCaption(const QString& caption)
{
    mCaption = caption;
    for (int i = 0; i < 4; ++i)
        mBoxes[i]->setAccessibleName(caption + QStringLiteral(" octet ") + QString::number(i + 1));
}

QLineEdit* OctetBox::box(int index) const
{
    return mBoxes[index];
}

QStringList OctetBox::octets() const
{
    QStringList texts;
    for (QLineEdit* box : mBoxes)
        texts << box->text();
    return texts;
}

QString OctetBox::text() const
{
    return octets().join(u'.');
}

void OctetBox::setOctets(const QStringList& octets)
{
    for (int i = 0; i < 4; ++i)
        mBoxes[i]->setText(octets.value(i));
}

void OctetBox::focusPastField()
{
    focusNextPrevChild(true);
}

void OctetBox::boxTextChanged(int index)
{
    QLineEdit* box = mBoxes[index];
    if (box->text().isEmpty()) {
        // The "0" is itself a change and is heard as one.
        box->setText(QStringLiteral("0"));
        box->selectAll();
        return;
    }
    // The window may move the focus on from a full box; that move is what
    // a "." typed next would have done.
    QWidget* const before = window()->focusWidget();
    Q_EMIT octetChanged(index);
    QWidget* const after = window()->focusWidget();
    if (before == box && after != box && qobject_cast<OctetBox*>(after ? after->parentWidget() : nullptr))
        movedOnTo = static_cast<QLineEdit*>(after);
}

bool OctetBox::eventFilter(QObject* watched, QEvent* event)
{
    int index = -1;
    for (int i = 0; i < 4; ++i) {
        if (watched == mBoxes[i])
            index = i;
    }
    if (index < 0)
        return QFrame::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusOut:
        if (movedOnTo == watched)
            movedOnTo = nullptr;
        break;
    case QEvent::FocusIn:
        mBoxes[index]->selectAll();
        break;
    case QEvent::MouseButtonRelease:
        // The press placed the caret; a click still takes the whole octet.
        mBoxes[index]->selectAll();
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool swallow = movedOnTo == watched && key->text() == u".";
        movedOnTo = nullptr;
        if (swallow)
            return true;
        const bool advance = key->text() == u"." || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || (mTabAdvances && key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier);
        if (advance) {
            Q_EMIT advanceRequested(index, key->key());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
