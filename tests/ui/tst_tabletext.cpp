/*
 * Checks the three ways a table becomes text (CSV, tab-separated text and JSON) and the file
 * writer that must replace a file whole or not at all. One table of awkward cells goes through
 * each format and is read back by a separate reader, so writer and test do not share a mistake.
 * CSV may change cells to disarm formulas; the other two must return each cell exactly.
 */
#include "support/csvreader.h"
#include "support/filebytes.h"
#include "ui/tabletext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Cells that break naive writers: separators, quotes, line breaks, tabs,
// text beyond ASCII, and what a spreadsheet would run as a formula.
TableText awkwardTable()
{
    // Each row mixes several hazards: "a,b" needs quoting for its comma, "-5" and "+1.5e3" start
    // like formulas but are numbers, and " =not first" has its equals sign behind a space.
    return {
        {QStringLiteral("Host"), QStringLiteral("Note"), QStringLiteral("Count")},
        {
            {QStringLiteral("a,b"), QStringLiteral("say \"hi\""), QStringLiteral("1")},
            {QStringLiteral("line1\nline2"), QStringLiteral("tab\there"), QStringLiteral("-5")},
            {QStringLiteral("Zürich ✓ 東京"), QStringLiteral("=HYPERLINK(\"http://x\")"), QStringLiteral("+1.5e3")},
            {QStringLiteral("@SUM(A1)"), QStringLiteral("-cmd"), QString()},
            {QStringLiteral("\r\nstart"), QStringLiteral("\tlead"), QStringLiteral("=1")},
            {QStringLiteral("\""), QStringLiteral(" =not first"), QStringLiteral("1,5")},
        },
    };
}

} // namespace

class TestTableText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Read back by a reader of its own, the file holds the same rows; only
    // cells a spreadsheet would run carry the quote in front.
    void csvReadsBackAsTheSameRows()
    {
        const QByteArray bytes = csvBytes(awkwardTable());
        QVERIFY(bytes.endsWith("\r\n"));
        const std::optional<QList<QStringList>> records = readDelimited(QString::fromUtf8(bytes));
        QVERIFY2(records, bytes.constData());
        const QList<QStringList> expected{
            {QStringLiteral("Host"), QStringLiteral("Note"), QStringLiteral("Count")},
            {QStringLiteral("a,b"), QStringLiteral("say \"hi\""), QStringLiteral("1")},
            {QStringLiteral("line1\nline2"), QStringLiteral("tab\there"), QStringLiteral("-5")},
            {QStringLiteral("Zürich ✓ 東京"), QStringLiteral("'=HYPERLINK(\"http://x\")"), QStringLiteral("+1.5e3")},
            {QStringLiteral("'@SUM(A1)"), QStringLiteral("'-cmd"), QString()},
            {QStringLiteral("'\r\nstart"), QStringLiteral("'\tlead"), QStringLiteral("'=1")},
            {QStringLiteral("\""), QStringLiteral(" =not first"), QStringLiteral("1,5")},
        };
        // Compared with the input, only cells that start with a formula character and are not
        // numbers gain a quote: "-cmd" becomes "'-cmd", while "-5" stays as it is.
        QCOMPARE(*records, expected);
        // UTF-8 without a byte order mark: the first bytes are the header's.
        QVERIFY(bytes.startsWith("Host,Note,Count\r\n"));
    }

    // The guard looks at the first character: =, +, -, @, tab or carriage return call for a quote.
    // A whole signed number such as "-1e-3" is let through, but "-2+3" and a lone "-" are not
    // numbers and get one.
    void csvFormulaGuard_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written");
        QTest::newRow("formula") << "=1+1" << "'=1+1";
        QTest::newRow("plus") << "+cmd" << "'+cmd";
        QTest::newRow("minus") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@A1" << "'@A1";
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        QTest::newRow("carriage return") << "\r=1" << "'\r=1";
        QTest::newRow("negative number") << "-5" << "-5";
        QTest::newRow("signed decimal") << "+0.25" << "+0.25";
        QTest::newRow("exponent") << "-1e-3" << "-1e-3";
        QTest::newRow("lone minus") << "-" << "'-";
        QTest::newRow("plain text") << "host=a" << "host=a";
        QTest::newRow("empty") << "" << "";
    }
    void csvFormulaGuard()
    {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        QCOMPARE(csvSafeCell(cell), written);
    }

    // The clipboard text keeps every cell exact; cells with tabs, line
    // breaks or quotes are quoted so that a paste keeps them whole.
    void tabSeparatedTextReadsBackExactly()
    {
        const TableText table = awkwardTable();
        const QString text = tabSeparatedText(table);
        // The clipboard form ends its records with a bare LF, where the CSV form uses CR LF, so
        // the reader is told both separators.
        const std::optional<QList<QStringList>> records = readDelimited(text, u'\t', QStringLiteral("\n"));
        QVERIFY2(records, qPrintable(text));
        // The header is record 0 and the rows follow from 1. value(0) gives an empty list if
        // nothing was read, where indexing would assert.
        QCOMPARE(records->value(0), table.columns);
        QCOMPARE(records->mid(1), table.rows);
        // A space alone is no reason to quote, so "x y" goes out bare.
        QCOMPARE(tabSeparatedText({{"A", "B"}, {{"1", "x y"}}}), QStringLiteral("A\tB\n1\tx y\n"));
    }

    void jsonReadsBackAsTheSameRows()
    {
        const TableText table = awkwardTable();
        const QByteArray bytes = jsonBytes(table);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QVERIFY(document.isArray());
        const QJsonArray rows = document.array();
        QCOMPARE(rows.size(), table.rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            const QJsonObject object = rows[r].toObject();
            // A missing key would read as an empty string below and pass for an empty cell, so the
            // number of keys is compared first.
            QCOMPARE(object.keys().size(), table.columns.size());
            // toString() gives an empty string for a JSON number, so this also requires that cells
            // like "-5" are written as strings.
            for (int c = 0; c < table.columns.size(); ++c)
                QCOMPARE(object.value(table.columns[c]).toString(), table.rows[r][c]);
        }
        // The keys stand in the list's order, not sorted.
        QVERIFY(bytes.indexOf("\"Note\"") < bytes.indexOf("\"Count\""));
        // The order is looked up in the raw bytes because QJsonObject sorts its keys; sorted, they
        // would run Count, Host, Note.
        QVERIFY(bytes.indexOf("\"Host\"") < bytes.indexOf("\"Note\""));
    }

    // JSON keys must differ or a later cell would hide an earlier one. An empty header takes its
    // position, counted from 1, as "Column 2", and the second "Port" becomes "Port (2)".
    void jsonNamesEveryColumnOnce()
    {
        const QByteArray bytes = jsonBytes({{"Port", "", "Port"}, {{"1", "2", "3"}}});
        const QJsonObject object = QJsonDocument::fromJson(bytes).array().at(0).toObject();
        QCOMPARE(object.value(QStringLiteral("Port")).toString(), QStringLiteral("1"));
        QCOMPARE(object.value(QStringLiteral("Column 2")).toString(), QStringLiteral("2"));
        QCOMPARE(object.value(QStringLiteral("Port (2)")).toString(), QStringLiteral("3"));
        // A table without rows still gives a JSON array, with nothing in it.
        QCOMPARE(QJsonDocument::fromJson(jsonBytes({{"A"}, {}})).array().size(), 0);
    }

    // The write fails part way (the file size limit stops it after the
    // first bytes): the old file is still whole and nothing else is left.
    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        QVERIFY(writeWholeFile(path, "old\r\n").isEmpty());

        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets the
        // write fail with an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // Only the soft limit is lowered, so the process may raise it again. 64 bytes leave room
        // for a start but not for all 4096.
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const QString error = writeWholeFile(path, QByteArray(4096, 'x'));
        // The limit covers every file the process writes, so limit and handler are put back before
        // a check can fail and return early.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!error.isEmpty());
        QCOMPARE(fileBytes(path), QByteArray("old\r\n"));
        // Hidden files count as well, so a temporary file left beside the target would be seen.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rows.csv")});

        QVERIFY(writeWholeFile(path, "new\r\n").isEmpty());
        QCOMPARE(fileBytes(path), QByteArray("new\r\n"));
        // A missing parent folder is reported as an error, not created on the way.
        QVERIFY(!writeWholeFile(dir.filePath(QStringLiteral("no/such/folder.csv")), "x").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTableText)
#include "tst_tabletext.moc"
