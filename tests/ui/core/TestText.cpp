// Trimming of request numbers and names, and finding the request number in free text.
#include <QtTest>

#include "ui/core/Text.h"

using namespace stintbar::core;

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
        QTest::newRow("letters that share bytes with spaces stay")
            << QByteArray("\xC3\xA0x\xE2\x80\x8B") << QByteArray("\xC3\xA0x\xE2\x80\x8B");
        QTest::newRow("broken UTF-8 at the end is kept")
            << QByteArray("T1 \xE2\x80") << QByteArray("T1 \xE2\x80");
        QTest::newRow("stray continuation bytes")
            << QByteArray("\xA0\xA0") << QByteArray("\xA0\xA0");
        // Overlong forms of U+0020 and U+00A0 are not characters, so not white space either.
        QTest::newRow("overlong spaces are kept")
            << QByteArray("\xC0\xA0T1\xE0\x82\xA0") << QByteArray("\xC0\xA0T1\xE0\x82\xA0");
    }

    void tellsWellFormedUtf8_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("ASCII") << QByteArray("T123456") << true;
        QTest::newRow("two, three and four bytes")
            << QByteArray("\xC5\xA1\xE2\x80\xAF\xF0\x9F\x98\x80") << true;
        QTest::newRow("the last character, U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << true;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("overlong in three bytes") << QByteArray("\xE0\x80\xAF") << false;
        QTest::newRow("cut short at the end") << QByteArray("a\xC5") << false;
        QTest::newRow("stray continuation byte") << QByteArray("a\x80") << false;
        QTest::newRow("a byte that starts nothing") << QByteArray("\xFF") << false;
    }
    void tellsWellFormedUtf8() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidUtf8(text.toStdString()), valid);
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
        QCOMPARE(number ? QString::fromStdString(*number) : QString(), expected);
    }
};

QTEST_APPLESS_MAIN(TestText)
#include "TestText.moc"
