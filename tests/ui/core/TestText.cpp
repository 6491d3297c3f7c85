// Trimming of request numbers and names, finding the request number in free text, and the Czech
// word forms that follow a count.
#include <QtTest>

#include <climits>

#include "ui/core/Text.h"

using namespace stintbar::core;

// Checks the text helpers that work on UTF-8 in std::string: trimming, validation, picking a
// request number out of free text, and joining a count with its Czech word form. The trimming and
// validation rows are written as raw bytes, because their edge cases lie in how characters are
// encoded. Each data function feeds the slot of the same name without "_data", and the rows share
// no state.
class TestText : public QObject {
    Q_OBJECT
private slots:
    // Both columns are QByteArray because some rows are malformed UTF-8. Going through QString
    // would replace the broken bytes and hide whether trimming had changed them.
    void trimsUnicodeWhiteSpace_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("ASCII blanks and line breaks")
            << QByteArray(" \t\r\nT1 \n") << QByteArray("T1");
        QTest::newRow("no-break space") << QByteArray("\xC2\xA0T1\xC2\xA0") << QByteArray("T1");
        QTest::newRow("narrow no-break space (Czech thousands)")
            << QByteArray("\xE2\x80\xAFT123456\xE2\x80\xAF") << QByteArray("T123456");
        // The bytes are U+2003 in front, then U+3000 and U+2028 behind, so trimming has to go on
        // through a run of different characters of three bytes each.
        QTest::newRow("em space, ideographic space, line separator")
            << QByteArray("\xE2\x80\x83T1\xE3\x80\x80\xE2\x80\xA8") << QByteArray("T1");
        // U+FEFF is not white space in Unicode, yet it has to go as well, or a number pasted from
        // a file with a byte-order mark would not start with its T.
        QTest::newRow("byte-order mark in front")
            << QByteArray("\xEF\xBB\xBFT1") << QByteArray("T1");
        QTest::newRow("inner spaces stay")
            << QByteArray(" a\xE2\x80\xAF b ") << QByteArray("a\xE2\x80\xAF b");
        QTest::newRow("only white space") << QByteArray("\xE2\x80\x83 \t") << QByteArray("");
        // The letter C3 A0 ends in the same byte as the no-break space C2 A0, and E2 80 8B
        // (zero-width space, not white space in Unicode) begins like the narrow no-break space.
        // Trimming byte by byte would cut such characters apart.
        QTest::newRow("letters that share bytes with spaces stay")
            << QByteArray("\xC3\xA0x\xE2\x80\x8B") << QByteArray("\xC3\xA0x\xE2\x80\x8B");
        // The unfinished sequence E2 80 counts as content, so the blank before it is an inner one
        // and stays too.
        QTest::newRow("broken UTF-8 at the end is kept")
            << QByteArray("T1 \xE2\x80") << QByteArray("T1 \xE2\x80");
        // A0 is a no-break space in Latin-1, but alone in UTF-8 it is no character, so it is not
        // trimmed.
        QTest::newRow("stray continuation bytes")
            << QByteArray("\xA0\xA0") << QByteArray("\xA0\xA0");
        // Overlong forms of U+0020 and U+00A0 are not characters, so not white space either.
        QTest::newRow("overlong spaces are kept")
            << QByteArray("\xC0\xA0T1\xE0\x82\xA0") << QByteArray("\xC0\xA0T1\xE0\x82\xA0");
    }

    // The rows sit on the borders of the encoding: the highest code point and the one after it,
    // surrogates, overlong forms, and sequences that are cut short or have no lead byte.
    void tellsWellFormedUtf8_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("ASCII") << QByteArray("T123456") << true;
        QTest::newRow("two, three and four bytes")
            << QByteArray("\xC5\xA1\xE2\x80\xAF\xF0\x9F\x98\x80") << true;
        QTest::newRow("the last character, U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << true;
        // One step past the row above: these bytes would decode to U+110000. The lead byte F4 is
        // valid, so the second byte has to be checked as well.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        // ED A0 80 would decode to U+D800, the first surrogate. Surrogates belong to UTF-16 and
        // are not allowed in UTF-8.
        QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << false;
        // C0 AF would decode to 2F, the slash, which has to be written in one byte. The next row
        // spells the same slash in three.
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("overlong in three bytes") << QByteArray("\xE0\x80\xAF") << false;
        // C5 announces one more byte, and the text ends before it. The check must stop at the end
        // instead of reading past it.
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

    // Two ways lead to a number: a T in either case directly followed by digits, anywhere in the
    // text, or a text that is nothing but digits once trimmed. The result has a capital T in both.
    void findsTheRequestNumber_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");  // empty: none
        QTest::newRow("plain") << QByteArray("T123456") << "T123456";
        QTest::newRow("first of two in a sentence")
            << QByteArray("Prosím mrkni na T123456 a pak T123457.") << "T123456";
        QTest::newRow("lower-case t") << QByteArray("t77") << "T77";
        // The first T is followed by "e", so the search goes on to the "t" before the 1. No word
        // border is needed in front of it.
        QTest::newRow("inside a word") << QByteArray("Test1") << "T1";
        QTest::newRow("digits only") << QByteArray("123456") << "T123456";
        // The literal is split after \xAF on purpose. A hex escape takes in all hex digits that
        // follow, so "\xAF123456" in one piece would be a single escape that is out of range.
        QTest::newRow("digits with a narrow no-break space around") << QByteArray(
                                                                           "\xE2\x80\xAF"
                                                                           "123456\xE2\x80\xAF")
                                                                    << "T123456";
        // The inner blank survives trimming, so the text is not digits alone, and there is no T to
        // start from. The two groups are not joined.
        QTest::newRow("digits with a gap inside") << QByteArray("12 34") << "";
        QTest::newRow("no number") << QByteArray("Oprava tiskárny") << "";
        QTest::newRow("a T at the very end") << QByteArray("xT") << "";
        QTest::newRow("empty") << QByteArray("") << "";
    }
    void findsTheRequestNumber() {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        auto number = parseRequestNumber(text.toStdString());
        // A missing number becomes a null QString, which compares equal to the empty text of the
        // rows that expect none.
        QCOMPARE(number ? QString::fromStdString(*number) : QString(), expected);
    }

    // Each row holds the three words a view pairs with counts: days, requests and the two
    // adjectives of the main window's header, which agree with "požadavek".
    void czechFormsFollowTheCount_data() {
        QTest::addColumn<qlonglong>("count");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("requests");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("paused");
        // 0 takes the third form, the same as 5 and above.
        QTest::newRow("0") << 0LL << "0 dní"
                           << "0 požadavků"
                           << "0 aktivních"
                           << "0 pozastavených";
        QTest::newRow("1") << 1LL << "1 den"
                           << "1 požadavek"
                           << "1 aktivní"
                           << "1 pozastavený";
        QTest::newRow("2") << 2LL << "2 dny"
                           << "2 požadavky"
                           << "2 aktivní"
                           << "2 pozastavené";
        QTest::newRow("4") << 4LL << "4 dny"
                           << "4 požadavky"
                           << "4 aktivní"
                           << "4 pozastavené";
        QTest::newRow("5") << 5LL << "5 dní"
                           << "5 požadavků"
                           << "5 aktivních"
                           << "5 pozastavených";
        QTest::newRow("11") << 11LL << "11 dní"
                            << "11 požadavků"
                            << "11 aktivních"
                            << "11 pozastavených";
        // Compound numbers take the form of the whole number, not of their last digit.
        QTest::newRow("21") << 21LL << "21 dní"
                            << "21 požadavků"
                            << "21 aktivních"
                            << "21 pozastavených";
        QTest::newRow("22") << 22LL << "22 dní"
                            << "22 požadavků"
                            << "22 aktivních"
                            << "22 pozastavených";
        QTest::newRow("25") << 25LL << "25 dní"
                            << "25 požadavků"
                            << "25 aktivních"
                            << "25 pozastavených";
        QTest::newRow("101") << 101LL << "101 dní"
                             << "101 požadavků"
                             << "101 aktivních"
                             << "101 pozastavených";
        QTest::newRow("-2 by magnitude") << -2LL << "-2 dny"
                                         << "-2 požadavky"
                                         << "-2 aktivní"
                                         << "-2 pozastavené";
        // The magnitude of LLONG_MIN does not fit into a long long, so negating it to choose the
        // form would overflow. The expected text shows that the number is still written in full
        // with the third form.
        QTest::newRow("smallest count")
            << static_cast<qlonglong>(LLONG_MIN) << QString::number(LLONG_MIN) + " dní"
            << QString::number(LLONG_MIN) + " požadavků"
            << QString::number(LLONG_MIN) + " aktivních"
            << QString::number(LLONG_MIN) + " pozastavených";
    }
    void czechFormsFollowTheCount() {
        QFETCH(qlonglong, count);
        QFETCH(QString, days);
        QFETCH(QString, requests);
        QFETCH(QString, active);
        QFETCH(QString, paused);
        const auto text = [](const std::string& s) { return QString::fromStdString(s); };
        // The forms are passed in the order: for 1, for 2 to 4, for the rest. Swapping two of them
        // would still compile, since all three are plain text.
        QCOMPARE(text(czechCount(count, "den", "dny", "dní")), days);
        QCOMPARE(text(czechCount(count, "požadavek", "požadavky", "požadavků")), requests);
        // This adjective is the same for 1 and for 2 to 4, so the word is passed twice. The row
        // for 5 is where it first differs.
        QCOMPARE(text(czechCount(count, "aktivní", "aktivní", "aktivních")), active);
        QCOMPARE(text(czechCount(count, "pozastavený", "pozastavené", "pozastavených")), paused);
    }
};

QTEST_APPLESS_MAIN(TestText)
#include "TestText.moc"
