/*
 * Checks how the PRETTY_NAME value is taken out of os-release text and how one file is picked from
 * a list of paths. The table rows hand byte arrays straight to osReleasePrettyName and touch no
 * disk. The last test joins the two halves: LinuxOsRelease reads a fixture from disk and its text
 * goes through the same function.
 */
#include "platform/osrelease/linuxosrelease.h"
#include "platform/osrelease/osreleasefile.h"

#include <QTemporaryDir>
#include <QTest>

class TestOsRelease : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void prettyName_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("double quotes") << QByteArray("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n")
                                       << QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        QTest::newRow("single quotes") << QByteArray("PRETTY_NAME='Arch Linux'\n") << QStringLiteral("Arch Linux");
        QTest::newRow("bare") << QByteArray("PRETTY_NAME=Gentoo\n") << QStringLiteral("Gentoo");
        QTest::newRow("escapes") << QByteArray("PRETTY_NAME=\"A \\\"quoted\\\" \\\\ name\"\n")
                                 << QStringLiteral("A \"quoted\" \\ name");
        // The CR stands behind the closing quote, so a parser that left it in place would find a
        // value that does not end in its quote.
        QTest::newRow("CR LF and indentation") << QByteArray("  PRETTY_NAME=\"Fedora Linux 40\"\r\n")
                                               << QStringLiteral("Fedora Linux 40");
        QTest::newRow("last assignment counts") << QByteArray("PRETTY_NAME=\"Old\"\nPRETTY_NAME=\"New\"\n")
                                                << QStringLiteral("New");
        // The escape \xa4 ends at the g, which is no hex digit; a letter from a to f in that place
        // would be read as part of the number.
        QTest::newRow("UTF-8") << QByteArray("PRETTY_NAME=\"Tr\xc3\xa4ger OS\"\n") << QStringLiteral("Tr\u00e4ger OS");
        // The ESC byte 0x1b goes, while the printable [2J behind it stays.
        QTest::newRow("control characters dropped") << QByteArray("PRETTY_NAME=\"Evil\x1b[2J OS\"\n")
                                                    << QStringLiteral("Evil[2J OS");
        // A null QString equals an empty one in QCOMPARE, so the rows expecting QString() do not
        // tell the two apart.
        QTest::newRow("commented out") << QByteArray("#PRETTY_NAME=\"Hidden\"\nNAME=x\n") << QString();
        QTest::newRow("other key with the name inside") << QByteArray("OLD_PRETTY_NAME=\"No\"\n") << QString();
        QTest::newRow("missing") << QByteArray("NAME=\"Debian\"\nID=debian\n") << QString();
        QTest::newRow("empty text") << QByteArray() << QString();
        QTest::newRow("unterminated quote") << QByteArray("PRETTY_NAME=\"Half") << QStringLiteral("Half");
    }
    void prettyName()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QCOMPARE(osReleasePrettyName(text), expected);
    }

    // The first file that exists is read; none gives nothing.
    void readsFirstExistingFile()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("missing"));
        const QString fixture = QFINDTESTDATA("data/os-release");
        QVERIFY(!fixture.isEmpty());

        // The missing path comes first to show that it is passed over and does not end the search.
        const std::optional<QByteArray> text = LinuxOsRelease({missing, fixture}).text();
        QVERIFY(text);
        QCOMPARE(osReleasePrettyName(*text), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
        QVERIFY(!LinuxOsRelease({missing}).text());
    }
};

QTEST_GUILESS_MAIN(TestOsRelease)
#include "tst_osrelease.moc"
