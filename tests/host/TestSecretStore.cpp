// The secret commands on the system's real secret store: a gnome-keyring-daemon on a private
// session bus, then the same commands once that daemon is gone.
#include <QtTest>

#include "host/FileCommands.h"
#include "host/PrivateKeyring.h"
#include "support/CommandCall.h"

using namespace stintbar;
using nlohmann::json;
using testing::startCall;

namespace {

// Runs the secret commands against a keyring on a private bus and checks each outcome from outside
// them as well: by a lookup in the keyring itself, a search of the files under the home folder and
// the captured Qt messages. The cases share one keyring, one command registry and one global list
// of records, so their order counts. The case that stops the keyring has to stay last, because
// nothing starts it again. Each case empties the record list before it relies on the warnings in
// it.
const QString kService = QStringLiteral("cz.stintbar.desktop");
const char* kUnavailable = "Systémové úložiště hesel není dostupné.";

struct Record {
    QtMsgType type;
    QString category;
    QString text;
};
std::vector<Record> g_records;
QtMessageHandler g_previous = nullptr;

// Passes each message on to the handler that was there before, so capturing takes nothing away
// from the test's usual output.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    g_records.push_back({type, QString::fromUtf8(context.category), text});
    if (g_previous) g_previous(type, context, text);
}

std::vector<Record> warnings() {
    std::vector<Record> out;
    // The category filter keeps warnings of Qt itself out of the checks for no warning and for
    // exactly one.
    for (const Record& r : g_records)
        if (r.type == QtWarningMsg && r.category == QLatin1String("app_lib")) out.push_back(r);
    return out;
}

}  // namespace

class TestSecretStore : public QObject {
    Q_OBJECT

    host::CommandAnswer call(const std::string& name, json args) {
        auto pending = startCall(m_commands, name, std::move(args));
        // qFatal ends the whole run, because this helper has to return an answer and QVERIFY can
        // only return from a void function.
        if (!pending->wait(15000)) qFatal("%s gave no answer", name.c_str());
        return pending->answer;
    }

    std::unique_ptr<testing::PrivateKeyring> m_keyring;
    host::HostCommands m_commands;

private slots:
    void initTestCase() {
        m_keyring = std::make_unique<testing::PrivateKeyring>();
        QVERIFY(m_keyring->busReady());
        QVERIFY(m_keyring->startKeyring());
        host::registerFileCommands(m_commands);
        g_previous = qInstallMessageHandler(recordMessage);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void valuesLiveInTheKeyringAndNowhereElse_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("refresh token") << "google_refresh_token"
                                       << "1//0g-refresh-Zk3xQ9v_7pLmN2wR8tY5";
        // The value is 200 * 14 + 5 = 2805 characters, or 4005 bytes in UTF-8; the key has letters
        // beyond ASCII and a space.
        QTest::newRow("long text beyond ASCII")
            << "jiný klíč" << QString("žluťoučký kůň ").repeated(200) + "konec";
    }
    void valuesLiveInTheKeyringAndNowhereElse() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        g_records.clear();
        const std::string k = key.toStdString(), v = value.toStdString();

        // Nothing there yet: nothing to read, nothing to delete, and neither is an error.
        host::CommandAnswer get = call("secret_get", {{"key", k}});
        QVERIFY(get.ok && get.value.is_null());
        host::CommandAnswer del = call("secret_delete", {{"key", k}});
        QVERIFY(del.ok && del.value.is_null());

        // The first value differs from the final one by its prefix, so the read after the second
        // set shows that the stored value was replaced.
        host::CommandAnswer set = call("secret_set", {{"key", k}, {"value", "first " + v}});
        QVERIFY2(set.ok, set.error.c_str());
        QVERIFY(set.value.is_null());
        set = call("secret_set", {{"key", k}, {"value", v}});
        QVERIFY(set.ok);
        get = call("secret_get", {{"key", k}});
        QVERIFY(get.ok);
        QCOMPARE(QString::fromStdString(get.value.get<std::string>()), value);
        // Filed under the application identifier, where the system's own tools find it.
        QCOMPARE(QString::fromUtf8(testing::PrivateKeyring::lookup(kService, key)), value);
        // Searched while the secret is still stored; after the delete an empty list would prove
        // less.
        QCOMPARE(testing::filesHolding(m_keyring->home(), value.toUtf8()), QStringList());

        del = call("secret_delete", {{"key", k}});
        QVERIFY(del.ok && del.value.is_null());
        get = call("secret_get", {{"key", k}});
        QVERIFY(get.ok && get.value.is_null());
        QVERIFY(testing::PrivateKeyring::lookup(kService, key).isEmpty());
        // A missing key was read and deleted above, so this also shows that an absent secret is
        // not worth a warning.
        QVERIFY(warnings().empty());
    }

    void withoutAKeyringEveryCallFailsInCzechAndOneWarningIsLogged() {
        m_keyring->stopKeyring();
        g_records.clear();
        // A start of its own: the commands of this process have learned what the keyring holds.
        host::HostCommands fresh;
        host::registerFileCommands(fresh);
        // call() goes through m_commands, so the new registry is swapped in there; the old one
        // lives in the local until the case ends.
        std::swap(m_commands, fresh);
        const std::string token = "1//0g-never-stored-Qw7eR5tY";

        // Two rounds of three calls make six failures with the same text, yet only one warning may
        // come of them.
        for (int round = 0; round < 2; ++round) {
            host::CommandAnswer get = call("secret_get", {{"key", "google_refresh_token"}});
            QVERIFY(!get.ok);
            QCOMPARE(QString::fromStdString(get.error), QString(kUnavailable));
            host::CommandAnswer set =
                call("secret_set", {{"key", "google_refresh_token"}, {"value", token}});
            QVERIFY(!set.ok);
            QCOMPARE(QString::fromStdString(set.error), QString(kUnavailable));
            host::CommandAnswer del = call("secret_delete", {{"key", "google_refresh_token"}});
            // Without a keyring a delete fails, whereas deleting an absent key from a working one
            // succeeds.
            QVERIFY(!del.ok);
            QCOMPARE(QString::fromStdString(del.error), QString(kUnavailable));
        }

        const auto logged = warnings();
        QCOMPARE(logged.size(), std::size_t(1));
        QVERIFY2(logged[0].text.startsWith(kUnavailable), qPrintable(logged[0].text));
        // All captured records are searched, whatever their type, so the token may not slip into a
        // debug message either.
        for (const Record& r : g_records) QVERIFY(!r.text.contains(QString::fromStdString(token)));
        QCOMPARE(testing::filesHolding(m_keyring->home(), QByteArray::fromStdString(token)),
                 QStringList());
    }
};

// A QCoreApplication is enough here: the calls need an event loop to wait in, but no display.
QTEST_GUILESS_MAIN(TestSecretStore)
#include "TestSecretStore.moc"
