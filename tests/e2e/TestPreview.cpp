// The preview (`stintbar --preview`) as a user ends it: closed from a terminal or by the session
// it removes its temporary folder; killed, it leaves the folder, and the next preview removes it.
#include <QtTest>

#include "E2e.h"

using namespace stintbar::e2e;

namespace {

class Preview {
public:
    explicit Preview(const QString& temporaryFolder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", temporaryFolder);
        env.insert("QT_QPA_PLATFORM", "xcb");
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~Preview() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Starts it and waits for its window.
    bool start() {
        m_process.start(programPath(), {"--preview"});
        return m_process.waitForStarted() &&
               waitFor([] { return !windowsNamed("Stintbar — náhled", true).isEmpty(); }, 15000);
    }
    // Sends the signal; the exit code, or -1 when it did not end normally.
    int end(int signal) {
        ::kill(static_cast<pid_t>(m_process.processId()), signal);
        if (!m_process.waitForFinished(15000)) return -2;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    QString output() { return QString::fromUtf8(m_process.readAll()); }

private:
    QProcess m_process;
};

}  // namespace

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void itsTemporaryFolderGoesWithIt() {
        QTemporaryDir temp;
        auto folders = [&] {
            return QDir(temp.path()).entryList({"stintbar-preview-*"}, QDir::Dirs);
        };
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            Preview preview(temp.path());
            QVERIFY2(preview.start(), qPrintable(preview.output()));
            QCOMPARE(folders().size(), 1);
            QCOMPARE(preview.end(signal), 0);
            QVERIFY2(folders().isEmpty(), qPrintable(folders().join(", ")));
        }

        QString left;
        {
            Preview killed(temp.path());
            QVERIFY(killed.start());
            QCOMPARE(killed.end(SIGKILL), -1);
            QCOMPARE(folders().size(), 1);
            left = folders().first();
        }
        Preview next(temp.path());
        QVERIFY(next.start());
        QCOMPARE(folders().size(), 1);
        QVERIFY(!folders().contains(left));
        QCOMPARE(next.end(SIGTERM), 0);
        QVERIFY(folders().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPreview)
#include "TestPreview.moc"
