// Trimming of request numbers and names, and finding the request number in free text.
#include <QtTest>

#include "ui/core/Text.h"

using namespace stintbar::core;

// Feeds byte strings to two text helpers and compares what comes back. Each slot ending in _data
// fills a table of named rows, and Qt runs the slot of the same name once per row, so a new case
// is one more row. The rows are byte arrays because many need exact UTF-8 bytes, broken sequences
// among them.
class TestText : public QObject {
    Q_OBJECT
private slots:
    void trimsUnicodeWhiteSpace_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("ASCII blanks and line breaks")
            << QByteArray(" \t\r\nT1 \n") << QByteArray("T1");
        QTest::newRow("no-break space") << QByteArray("\xC2\xA0T1\xC2\xA0") << QByteArray("T1");
        QTest::newRow("narrow no-break space (Czech thousands)")
            << QByteArray("\xE2\x80\xAFT123456\xE2\x80\xAF") << QByteArray("T123456");
        QTest::newRow("em space, ideographic space, line separator")
            << QByteArray("\xE2\x80\x83T1\xE3\x80\x80\xE2\x80\xA8") << QByteArray("T1");
        QTest::newRow("byte-order mark in front")
            << QByteArray("\xEF\xBB\xBFT1") << QByteArray("T1");
        QTest::newRow("inner spaces stay")
            << QByteArray(" a\xE2\x80\xAF b ") << QByteArray("a\xE2\x80\xAF b");
        QTest::newRow("only white space") << QByteArray("\xE2\x80\x83 \t") << QByteArray("");
        // The letter à is C3 A0 and ends in the same byte as the no-break space C2 A0; E2 80 8B
        // differs from the em space E2 80 83 only in its last byte. Trimming byte by byte would
        // cut into both.
        QTest::newRow("letters that share bytes with spaces stay")
            << QByteArray("\xC3\xA0x\xE2\x80\x8B") << QByteArray("\xC3\xA0x\xE2\x80\x8B");
        // The blank stays too: the unfinished sequence after it is not white space, so trimming
        // from the end stops there.
        QTest::newRow("broken UTF-8 at the end is kept")
            << QByteArray("T1 \xE2\x80") << QByteArray("T1 \xE2\x80");
        QTest::newRow("stray continuation bytes")
            << QByteArray("\xA0\xA0") << QByteArray("\xA0\xA0");
    }
    void trimsUnicodeWhiteSpace() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray::fromStdString(trimmed(text.toStdString())), expected);
    }

    void findsTheRequestNumber_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");  // empty: none
        QTest::newRow("plain") << QByteArray("T123456") << "T123456";
        QTest::newRow("first of two in a sentence")
            << QByteArray("Prosím mrkni na T123456 a pak T123457.") << "T123456";
        QTest::newRow("lower-case t") << QByteArray("t77") << "T77";
        // A T counts only with a digit right after it: the first T is followed by e, the last t by
        // 1, hence T1.
        QTest::newRow("inside a word") << QByteArray("Test1") << "T1";
        QTest::newRow("digits only") << QByteArray("123456") << "T123456";
        QTest::newRow("digits with a narrow no-break space around") << QByteArray(
                                                                           "\xE2\x80\xAF"
                                                                           "123456\xE2\x80\xAF")
                                                                    << "T123456";
        QTest::newRow("digits with a gap inside") << QByteArray("12 34") << "";
        QTest::newRow("no number") << QByteArray("Oprava tiskárny") << "";
        QTest::newRow("a T at the very end") << QByteArray("xT") << "";
        QTest::newRow("empty") << QByteArray("") << "";
    }
    void findsTheRequestNumber() {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        auto number = parseRequestNumber(text.toStdString());
        // No number turns into a null QString, which Qt treats as equal to the empty text in the
        // table.
        QCOMPARE(number ? QString::fromStdString(*number) : QString(), expected);
    }
};

QTEST_APPLESS_MAIN(TestText)
#include "TestText.moc"
