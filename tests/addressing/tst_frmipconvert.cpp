#include "addressing/frmipconvert.h"
#include "support/windowchecks.h"
#include "support/windowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

class TestFrmIpConvert : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    // Set by init and left as it is by cleanup, so it may be used only between the two.
    FrmIpConvert* w = nullptr;

    template <typename T = QLineEdit>
    T* child(const QString& name)
    {
        // The leading :: picks the shared helper; without it the name would resolve to this
        // member, which takes no window argument.
        return ::child<T>(w, name);
    }
    QString text(const QString& name) { return child(name)->text(); }

    // Replaces the box's text as a user does and presses Enter.
    void typeAndEnter(const QString& name, const QString& keys)
    {
        QLineEdit* box = child(name);
        // The click moves the focus as a user would. Ctrl+A and Delete then empty the box, so the
        // new text does not join the old.
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, keys);
        QTest::keyClick(box, Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The expected numbers carry commas as thousands separators, so the locale is fixed for
        // the whole run, whatever the machine uses.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init()
    {
        f = std::make_unique<WindowFixture>();
        w = f->open<FrmIpConvert>(Tool::FrmIpConvert);
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void cleanup() { f.reset(); }

    void dottedToLongShowsEverything()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("IP Converter - Dot IP to Long / Long IP To Dot"));
        typeAndEnter(QStringLiteral("Text2"), QStringLiteral("192.168.0.1"));

        QCOMPARE(f->dialogs.messages.size(), 0);
        QCOMPARE(text("Text1"), QStringLiteral("16,820,416"));
        QCOMPARE(text("Text7"), QStringLiteral("11000000 10101000 00000000 00000001"));
        QCOMPARE(text("Text3"), QStringLiteral("00000001 00000000 10101000 11000000"));
        QCOMPARE(text("Text4"), QStringLiteral("C"));
        // Class C leaves 21 network bits after its leading 110, hence the limit 2^21 - 1 =
        // 2,097,151 below. The low five bits of 192 are zero and the third octet is 0, so only
        // 168*256 = 43,008 remains.
        QCOMPARE(text("Text5"), QStringLiteral("43,008"));
        QCOMPARE(text("Text6"), QStringLiteral("1"));
        QCOMPARE(child<QLabel>(QStringLiteral("Label7_4"))->text(), QStringLiteral("Of / 2,097,151"));
        QCOMPARE(child<QLabel>(QStringLiteral("Label7_5"))->text(), QStringLiteral("Of / 255"));
    }

    void longToDottedAndBack()
    {
        typeAndEnter(QStringLiteral("Text1"), QStringLiteral("16,820,416"));
        QCOMPARE(text("Text2"), QStringLiteral("192.168.0.1"));
        QCOMPARE(text("Text5"), QStringLiteral("43,008"));

        // Input without separators is accepted too. 16777226 is 1*16777216 + 10, so the lowest
        // byte, 10, becomes the first octet.
        typeAndEnter(QStringLiteral("Text1"), QStringLiteral("16777226"));
        QCOMPARE(text("Text2"), QStringLiteral("10.0.0.1"));
        QCOMPARE(text("Text4"), QStringLiteral("A"));
        QCOMPARE(text("Text5"), QStringLiteral("10"));
        QCOMPARE(text("Text6"), QStringLiteral("1"));
        // Class A leaves three octets for the host: 2^24 - 1 = 16,777,215.
        QCOMPARE(child<QLabel>(QStringLiteral("Label7_5"))->text(), QStringLiteral("Of / 16,777,215"));
        QCOMPARE(f->dialogs.messages.size(), 0);
    }

    void warnings_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("otherBox");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("warning");
        const QString dotWarning = QStringLiteral("223 Is The Largest Posible LSByte In A Valid Address");
        const QString longWarning = QStringLiteral("4,294,967,263 Is The Largest Posible Valid Address");
        QTest::newRow("255.255.255.255") << "Text2" << "255.255.255.255" << "Text1" << "4,294,967,295" << dotWarning;
        // 300 is taken as 255: 255 + 1*256 + 2*65536 + 3*16777216 = 50,463,231.
        QTest::newRow("300.1.2.3") << "Text2" << "300.1.2.3" << "Text1" << "50,463,231" << dotWarning;
        QTest::newRow("0.0.0.0") << "Text2" << "0.0.0.0" << "Text1" << "0" << "";
        // As a 32-bit value -1 has every bit set, which gives four octets of 255.
        QTest::newRow("-1") << "Text1" << "-1" << "Text2" << "255.255.255.255" << "";
        // 2^32 is one more than 32 bits can hold; the result is zero, and the warning tells it
        // apart from a typed 0.
        QTest::newRow("4294967296") << "Text1" << "4294967296" << "Text2" << "0.0.0.0" << longWarning;
        QTest::newRow("not a number") << "Text1" << "abc" << "Text2" << "0.0.0.0" << "";
    }
    void warnings()
    {
        QFETCH(QString, box);
        QFETCH(QString, input);
        QFETCH(QString, otherBox);
        QFETCH(QString, result);
        QFETCH(QString, warning);

        typeAndEnter(box, input);

        QCOMPARE(text(otherBox), result);
        // An empty warning column means the conversion must stay silent. Returning here also keeps
        // messages[0] from being read in an empty list.
        if (warning.isEmpty()) {
            QCOMPARE(f->dialogs.messages.size(), 0);
            return;
        }
        QCOMPARE(f->dialogs.messages.size(), 1);
        QCOMPARE(f->dialogs.messages[0].text, warning);
        QCOMPARE(f->dialogs.messages[0].title, QStringLiteral("Halvix"));
        QCOMPARE(f->dialogs.messages[0].icon, MessageIcon::None);
        QCOMPARE(f->dialogs.messages[0].buttons, MessageButtons::Ok);
    }

    void invalidClassShowsQuestionMark()
    {
        // setText sends no key events, so the button starts the conversion: Command2 converts
        // Text2, and Command1 further down converts Text1.
        child(QStringLiteral("Text2"))->setText(QStringLiteral("255.255.255.255"));
        QTest::mouseClick(child<QPushButton>(QStringLiteral("Command2")), Qt::LeftButton);
        QCOMPARE(text("Text4"), QStringLiteral("?"));
        QCOMPARE(text("Text5"), QStringLiteral("Invalid"));
        QCOMPARE(text("Text6"), QStringLiteral("Invalid"));
        QCOMPARE(child<QLabel>(QStringLiteral("Label7_4"))->text(), QStringLiteral("Of / "));

        // The window still shows the invalid result, so this also checks that a later valid
        // address replaces it.
        child(QStringLiteral("Text1"))->setText(QStringLiteral("0"));
        QTest::mouseClick(child<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(text("Text2"), QStringLiteral("0.0.0.0"));
        QCOMPARE(text("Text4"), QStringLiteral("A"));
        QCOMPARE(text("Text5"), QStringLiteral("0"));
        QCOMPARE(text("Text6"), QStringLiteral("0"));
    }

    void everyControlIsWholeAtTheFixedSize()
    {
        // An empty string means no fault; otherwise QVERIFY2 prints the text as the reason for the
        // failure.
        const QString fault = WindowChecks::fitsAtMinimumSize(w);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void everyControlHasItsOwnName()
    {
        const QString clash = WindowChecks::accessibleNamesUnique(w);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
    }

    void closeClosesTheWindow()
    {
        QTest::mouseClick(child<QPushButton>(QStringLiteral("Command3")), Qt::LeftButton);
        // The check is repeated while events run, since the window need not be gone when the click
        // returns. Do not use w after this.
        QTRY_VERIFY(!f->tools().find(Tool::FrmIpConvert));
    }
};

QTEST_MAIN(TestFrmIpConvert)
#include "tst_frmipconvert.moc"
