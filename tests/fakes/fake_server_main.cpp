// stintbar-fake-server: the fake company server and the fake Google on fixed loopback ports, so a
// developer can build the program against them and try sign-in, lists, lookups and sending.
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include "fakes/FakeCompanyServer.h"
#include "fakes/FakeGoogle.h"

using namespace stintbar::fakes;

namespace {

// Turns command line options into settings of two fakes, then serves and logs until it is stopped.
// The same account is given to the fake Google and, unless --deny-user is set, to the company
// server, so a sign-in can go through from end to end. Once the fakes are set up, it prints their
// URLs and a cmake command that builds the program against them. Requests are answered and logged
// only inside the event loop that main enters last. Each printed line is flushed by Qt::endl, so
// the log also appears at once through a pipe.
void say(const QString& line) {
    QTextStream out(stdout);
    out << line << Qt::endl;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("stintbar-fake-server");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Fake company server and fake Google for Stintbar, on 127.0.0.1 only.");
    parser.addHelpOption();
    // With a default, value() has an answer even when the option is absent, while isSet() stays
    // false. The options without one are therefore tested with isSet() below.
    const QCommandLineOption port("port", "Port of the company server.", "port", "8787");
    const QCommandLineOption googlePort("google-port", "Port of the fake Google.", "port", "8788");
    const QCommandLineOption user("user", "Account that signs in and may use the server.", "email",
                                  "vyvojar@firma.cz");
    const QCommandLineOption clientId("client-id", "OAuth client id to expect.", "id",
                                      "stintbar-dev-client");
    const QCommandLineOption clientSecret("client-secret", "OAuth client secret to expect.",
                                          "secret", "stintbar-dev-secret");
    const QCommandLineOption reject401Once("reject-401-once",
                                           "The first API call answers 401 (session revoked).");
    const QCommandLineOption reject401("reject-401", "Every API call answers 401.");
    const QCommandLineOption status("status", "Every API call answers this status.", "code");
    const QCommandLineOption body("body", "The body of --status answers (default: JSON detail).",
                                  "text");
    const QCommandLineOption notJson("not-json", "API calls answer 200 with an HTML page.");
    const QCommandLineOption slow("slow", "API answers come this many ms late.", "ms");
    const QCommandLineOption denyUser("deny-user", "The sign-in answers 403 (not in Kartex).");
    const QCommandLineOption closeWorklogs(
        "close-worklogs", "Worklogs are stored, then the connection closes without an answer.");
    parser.addOptions({port, googlePort, user, clientId, clientSecret, reject401Once, reject401,
                       status, body, notJson, slow, denyUser, closeWorklogs});
    // Ends the program itself on --help or an unknown option, before a port is opened.
    parser.process(app);

    // toUShort gives 0 for text that is no number or is above 65535, such as "70000", and port 0
    // lets the system choose. The URLs printed below show the port really in use.
    FakeGoogle google(parser.value(clientId), parser.value(clientSecret), nullptr,
                      parser.value(googlePort).toUShort());
    FakeCompanyServer company(nullptr, parser.value(port).toUShort());
    const QString email = parser.value(user);
    google.setAccount(email);
    // With --deny-user the fake Google still signs the account in; it is only the company server
    // that is not told of it.
    if (!parser.isSet(denyUser)) {
        // The JSON library takes std::string but not QString, hence the conversion of the email.
        company.addUser(email, {{"firstName", "Vývojář"},
                                {"lastName", "Testovací"},
                                {"shortName", "VYV"},
                                {"email", email.toStdString()}});
    }
    company.setAnswerAnyNumber(true);
    if (parser.isSet(reject401Once)) company.rejectNextApiCall();
    if (parser.isSet(reject401)) company.rejectApiCalls(true);
    if (parser.isSet(status)) {
        // The default is two raw strings joined by the compiler into one JSON object with "detail"
        // and "code". A --body text is sent as given, whether it is JSON or not.
        const QByteArray text = parser.isSet(body)
                                    ? parser.value(body).toUtf8()
                                    : QByteArray(R"({"detail":"Chyba z falešného serveru.",)"
                                                 R"("code":"fake_error"})");
        company.failApi(parser.value(status).toInt(), text);
    }
    // A success status with a page instead of JSON, as a proxy or login portal might return, so
    // the program has to look beyond the status.
    if (parser.isSet(notJson))
        company.failApi(200, QByteArray("<html><body>Údržba</body></html>"), "text/html");
    if (parser.isSet(slow)) company.setApiDelayMs(parser.value(slow).toInt());
    if (parser.isSet(closeWorklogs)) company.closeAfterStoringWorklogs(true);

    // The server records a request before it emits the signal, so last() is the one just received.
    // The signal also comes before the handler, so requests answered late or not at all are logged
    // too.
    QObject::connect(&company.server(), &HttpServer::requestReceived, &company, [&company] {
        say("server  " + company.describe(company.server().requests().last()));
    });
    // Only the path is logged, which keeps the codes, state and client secret in queries and forms
    // off the terminal.
    QObject::connect(&google.server(), &HttpServer::requestReceived, &google,
                     [](const QByteArray& path) { say("google  " + QString::fromLatin1(path)); });

    say("Stintbar fake server");
    say("  company server: " + company.baseUrl());
    say("  fake Google:    " + google.authUrl() + " , " + google.tokenUrl());
    say("  account:        " + email);
    say("Build the program against it:");
    // One arg() call with all six values fills the places in a single pass, so a "%2" inside a
    // value is left alone. The hosted domain is what follows the "@": "firma.cz" for the default
    // account.
    say(QStringLiteral("  cmake -S . -B build-fake -G Ninja -DSTINTBAR_API_BASE_URL=%1 "
                       "-DSTINTBAR_GOOGLE_CLIENT_ID=%2 -DSTINTBAR_GOOGLE_CLIENT_SECRET=%3 "
                       "-DSTINTBAR_GOOGLE_HOSTED_DOMAIN=%4 -DSTINTBAR_GOOGLE_AUTH_URL=%5 "
                       "-DSTINTBAR_GOOGLE_TOKEN_URL=%6")
            .arg(company.baseUrl(), parser.value(clientId), parser.value(clientSecret),
                 email.section('@', 1), google.authUrl(), google.tokenUrl()));
    say("Requests:");
    // A client that connects before this point waits in the system's queue until the loop runs.
    return app.exec();
}
