// The encodings of the sign-in: PKCE values, form-encoded queries and the session's expiry text.
#include <QtTest>

#include <set>

#include "common/FormEncoding.h"
#include "ui/server/AuthService.h"
#include "ui/server/Pkce.h"

using namespace stintbar;

// Checks the pure text functions behind the sign-in: inputs go in, strings or numbers come out,
// and no server or event loop takes part. Encoding and parsing are tested against each other as
// well as against fixed texts, so a change to one of them has to keep the other in step.
class TestSignInEncodings : public QObject {
    Q_OBJECT
private slots:
    void challengeOfTheStandardExample() {
        // The worked example of the PKCE standard (RFC 7636, appendix B).
        QCOMPARE(server::pkce::codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
                 std::string("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    }

    // The verifier's 64 characters lie within the 43 to 128 that PKCE allows, and its alphabet
    // needs no escaping in a URL.
    void randomValuesHaveTheirLengthsAndAlphabet() {
        const QRegularExpression base64Url("^[A-Za-z0-9_-]+$");
        std::set<std::string> seen;
        for (int i = 0; i < 50; ++i) {
            const std::string verifier = server::pkce::newCodeVerifier();
            const std::string state = server::pkce::newState();
            QCOMPARE(verifier.size(), std::size_t(64));
            QCOMPARE(state.size(), std::size_t(22));
            // A SHA-256 hash has 32 bytes, which is 43 characters in base64url without padding.
            QCOMPARE(server::pkce::codeChallenge(verifier).size(), std::size_t(43));
            QVERIFY(base64Url.match(QString::fromStdString(verifier)).hasMatch());
            QVERIFY(base64Url.match(QString::fromStdString(state)).hasMatch());
            seen.insert(verifier);
            seen.insert(state);
        }
        // 50 rounds with two values each make 100. The set keeps a repeated value once, so any
        // repeat lowers the count.
        QCOMPARE(seen.size(), std::size_t(100));
    }

    // These are the rules of form encoding, which differ from those for a URL path: a space
    // becomes "+", so a real plus must become %2B, and "~" is escaped while "*" is kept. Other
    // letters are escaped byte by byte in UTF-8, so "ř" gives the two escapes %C5%99.
    void formEncoding_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("spaces as plus") << "openid email profile"
                                        << "openid+email+profile";
        QTest::newRow("unreserved kept") << "aZ09*-._"
                                         << "aZ09*-._";
        QTest::newRow("reserved escaped") << "http://127.0.0.1:5/callback?a=b&c~"
                                          << "http%3A%2F%2F127.0.0.1%3A5%2Fcallback%3Fa%3Db%26c%7E";
        QTest::newRow("plus escaped") << "a+b"
                                      << "a%2Bb";
        QTest::newRow("utf-8") << "Přihlášení"
                               << "P%C5%99ihl%C3%A1%C5%A1en%C3%AD";
    }
    // Each row is checked in both directions: encoding must give the exact text, and parsing that
    // text must give the value back.
    void formEncoding() {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        const std::string v = value.toStdString();
        QCOMPARE(QString::fromStdString(encodeForm({{"k", v}})), "k=" + encoded);
        QCOMPARE(formValue(parseForm("k=" + encoded.toStdString()), "k"), std::optional(v));
    }

    void formParsing() {
        // Packs the odd cases into one query: an empty value, a name without "=", an empty piece
        // between two "&", a repeated name and broken escapes.
        const FormFields f = parseForm("state=a%2Fb&code=&flag&&code=second&bad=%zz%4");
        QCOMPARE(formValue(f, "state"), std::optional<std::string>("a/b"));
        QCOMPARE(formValue(f, "code"), std::optional<std::string>(""));  // the first one counts
        QCOMPARE(formValue(f, "flag"), std::optional<std::string>(""));
        // "%zz" is not hexadecimal and "%4" is too short, so both stay as they are and the field
        // is not lost.
        QCOMPARE(formValue(f, "bad"), std::optional<std::string>("%zz%4"));
        // A missing name gives nullopt, which keeps it apart from the empty "code" and "flag"
        // above.
        QCOMPARE(formValue(f, "error"), std::nullopt);
        QVERIFY(parseForm("").empty());
    }

    // The UTC, offset and RFC 2822 rows name the same instant: 11:00 at +01:00 is 10:00 UTC. The
    // date-only row lies 36,000,000 ms earlier, which is the ten hours back to midnight.
    void expiryTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("ms");  // -1: not a date
        QTest::newRow("UTC") << "2026-12-15T10:00:00Z" << qint64(1797328800000);
        QTest::newRow("milliseconds") << "2026-12-15T10:00:00.250Z" << qint64(1797328800250);
        QTest::newRow("offset") << "2026-12-15T11:00:00+01:00" << qint64(1797328800000);
        QTest::newRow("date only is UTC midnight") << "2026-12-15" << qint64(1797292800000);
        QTest::newRow("RFC 2822") << "Tue, 15 Dec 2026 10:00:00 GMT" << qint64(1797328800000);
        QTest::newRow("garbage") << "tomorrow" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void expiryTexts() {
        QFETCH(QString, text);
        QFETCH(qint64, ms);
        const auto parsed = server::parseDateTimeMs(text.toStdString());
        // Any negative number in a row means that parsing must fail, so a date before 1970 cannot
        // be expected here.
        QCOMPARE(parsed.has_value(), ms >= 0);
        if (parsed) QCOMPARE(qint64(*parsed), ms);
    }
};

// No application object is created, as these functions need no event loop.
QTEST_APPLESS_MAIN(TestSignInEncodings)
#include "TestSignInEncodings.moc"
