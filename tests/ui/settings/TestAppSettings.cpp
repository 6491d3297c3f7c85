// The settings record: loading over the defaults, field lists, thresholds, anchors, shown texts.
#include <QtTest>

#include "support/TestHost.h"
#include "ui/core/TrackerState.h"
#include "ui/settings/SettingsSync.h"

using namespace stintbar;
using namespace stintbar::settings;
using nlohmann::json;

namespace {

// "tno+ project-": each field with + when shown and - when hidden.
QString describe(const std::vector<FieldChoice>& fields) {
    QStringList out;
    for (const auto& f : fields) out << QString::fromStdString(f.field) + (f.show ? "+" : "-");
    return out.join(' ');
}

QStringList qlist(const std::vector<std::string>& v) {
    QStringList out;
    for (const auto& s : v) out << QString::fromStdString(s);
    return out;
}

}  // namespace

// Each slot with a twin ending in _data runs once per row of that twin; QFETCH finds a column by
// name and type, so both must change together. Several slots bear the name of the function they
// test and hide it inside the class, hence the calls qualified with settings::.
class TestAppSettings : public QObject {
    Q_OBJECT
private slots:
    // Fields in the stored list come first, in its order; those it leaves out follow as project,
    // requirement, task, tno with their default visibility, where only tno is hidden. So the
    // result has all four whatever was stored.
    void normalizeFieldChoices_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("not a list") << R"({"field":"tno"})"
                                    << "project+ requirement+ task+ tno-";
        // The first entry for a field wins, so tno stays shown; the unknown colour is dropped and
        // the three missing fields are appended.
        QTest::newRow("repeated and unknown fields")
            << R"([{"field":"tno","show":true},{"field":"tno","show":false},{"field":"colour"}])"
            << "tno+ project+ requirement+ task+";
        QTest::newRow("without show counts as shown") << R"([{"field":"tno"}])"
                                                      << "tno+ project+ requirement+ task+";
        // The text "false" and the number 0 do not hide a field, only the JSON value false does.
        // tno is hidden here just because the list leaves it out.
        QTest::newRow("only exactly false hides")
            << R"([{"field":"project","show":"false"},{"field":"task","show":0},
                  {"field":"requirement","show":false}])"
            << "project+ task+ requirement- tno-";
        // An entry counts only as an object with a text under field, which leaves task alone to
        // lead the list.
        QTest::newRow("junk entries skipped")
            << R"([null, 5, "tno", {"field": 5}, {"show": false}, {"field":"task","show":false}])"
            << "task- project+ requirement+ tno-";
    }
    void normalizeFieldChoices() {
        QFETCH(QString, stored);
        QFETCH(QString, normalized);
        QCOMPARE(describe(settings::normalizeFieldChoices(json::parse(stored.toStdString()))),
                 normalized);
    }

    // The expectation lists only the changes from the defaults, so "[]" demands the whole default
    // record. Text that is cut off or nested too deep is refused as a whole: its light theme is
    // lost too.
    void load_data() {
        QTest::addColumn<QString>("stored");  // "<absent>" and "<failing>" are not stored texts
        QTest::addColumn<QString>("expect");  // JSON patch of the default record
        QTest::newRow("nothing stored") << "<absent>"
                                        << "[]";
        QTest::newRow("empty text") << ""
                                    << "[]";
        QTest::newRow("broken JSON") << R"({"theme": "light")"
                                     << "[]";
        QTest::newRow("storage unreadable") << "<failing>"
                                            << "[]";
        QTest::newRow("not a record") << "[1, 2]"
                                      << "[]";
        QTest::newRow("light theme, no anchors")
            << R"({"theme":"light"})"
            << R"([{"op":"replace","path":"/theme","value":"light"}])";
        QTest::newRow("unknown keys kept") << R"({"future":{"x":[1]},"theme":"light"})"
                                           << R"([{"op":"add","path":"/future","value":{"x":[1]}},
                   {"op":"replace","path":"/theme","value":"light"}])";
        // Unknown keys are kept by copying them: so deep a copy once overflowed the stack.
        QTest::newRow("nested 30,000 deep")
            << R"({"theme":"light","x":)" + QString("{\"a\":").repeated(30000) + "1" +
                   QString(30000, '}') + "}"
            << "[]";
        // 1e300 minutes come down to 16666666.666666666, which times 60,000 is 1e12 ms, the same
        // upper end that panelHideDelayMs gets. The delay of -5 is raised to 0; that is its
        // default, so the patch has no entry for it.
        QTest::newRow("times held to their range")
            << R"({"idleThresholdMin":1e300,"hotspotShowDelayMs":-5,"panelHideDelayMs":1e300})"
            << R"([{"op":"replace","path":"/idleThresholdMin","value":16666666.666666666},
                   {"op":"replace","path":"/panelHideDelayMs","value":1000000000000}])";
        QTest::newRow("wrong types fall back to the defaults")
            << R"({"idleThresholdMin":"30","hotspotFullWidth":[true],"theme":5,"preferredDisplay":7,
                  "anchorByDisplay":"top","panelHideDelayMs":null,"stripFields":{"field":"tno"}})"
            << "[]";
        // Anchors are judged one by one: DP-2 with the number 3 is dropped, HDMI-1 stays. The
        // single appFields entry grows to the full list with tno first, while stripFields, not
        // stored, keeps its defaults.
        QTest::newRow("every key")
            << R"({"preferredDisplay":"HDMI-1","anchorByDisplay":{"HDMI-1":"bottom","DP-2":3},
                  "idleThresholdMin":5,"hotspotFullWidth":true,"hotspotShowDelayMs":250,
                  "panelHideDelayMs":1000,"appFields":[{"field":"tno"}]})"
            << R"([{"op":"replace","path":"/preferredDisplay","value":"HDMI-1"},
                   {"op":"replace","path":"/anchorByDisplay","value":{"HDMI-1":"bottom"}},
                   {"op":"replace","path":"/idleThresholdMin","value":5},
                   {"op":"replace","path":"/hotspotFullWidth","value":true},
                   {"op":"replace","path":"/hotspotShowDelayMs","value":250},
                   {"op":"replace","path":"/panelHideDelayMs","value":1000},
                   {"op":"replace","path":"/appFields","value":[{"field":"tno","show":true},
                     {"field":"project","show":true},{"field":"requirement","show":true},
                     {"field":"task","show":true}]}])";
    }
    void load() {
        QFETCH(QString, stored);
        QFETCH(QString, expect);
        testing::TestHost host;
        // An empty text is stored like any other, so it is a case apart from the missing key.
        if (stored == "<failing>")
            host.storage.failing = true;
        else if (stored != "<absent>")
            host.storage.values[kSettingsKey] = stored.toStdString();
        SettingsSync sync(host.bridge("panel"));
        sync.load();
        const json expected = toJson(defaultSettings()).patch(json::parse(expect.toStdString()));
        const json actual = toJson(sync.currentSettings());
        // A failure prints a JSON patch from the expected record to the actual one, thus only what
        // differs.
        QVERIFY2(actual == expected, json::diff(expected, actual).dump().c_str());
    }

    void defaultRecordHasExactlyTheKeysOfTheTable() {
        const json d = toJson(defaultSettings());
        // nlohmann sorts object keys by name, so the text has one fixed form and an added, lost or
        // renamed key fails here. Numbers count too: a floating 20 would be dumped as 20.0, so
        // toJson has to give whole amounts as integers.
        QCOMPARE(
            QString::fromStdString(d.dump()),
            QString(R"({"anchorByDisplay":{},"appFields":[{"field":"project","show":true},)"
                    R"({"field":"requirement","show":true},{"field":"task","show":true},)"
                    R"({"field":"tno","show":false}],"hotspotFullWidth":false,)"
                    R"("hotspotShowDelayMs":0,"idleThresholdMin":20,"panelHideDelayMs":50,)"
                    R"("preferredDisplay":null,"stripFields":[{"field":"project","show":true},)"
                    R"({"field":"requirement","show":true},{"field":"task","show":true},)"
                    R"({"field":"tno","show":false}],"theme":"dark"})"));
    }

    // Minutes times 60, rounded to whole seconds and never below 1: 0.004 min is 0.24 s, which
    // rounding alone would make 0, and -3 min is -180 s; both give 1.
    void idleThresholdSeconds_data() {
        QTest::addColumn<double>("minutes");
        QTest::addColumn<double>("seconds");
        QTest::newRow("default") << 20.0 << 1200.0;
        QTest::newRow("tiny is still one second") << 0.004 << 1.0;
        QTest::newRow("half a minute") << 0.5 << 30.0;
        QTest::newRow("rounds halves up") << 0.0125 << 1.0;  // 0.75 s
        QTest::newRow("negative") << -3.0 << 1.0;
    }
    void idleThresholdSeconds() {
        QFETCH(double, minutes);
        QFETCH(double, seconds);
        AppSettings s;
        s.idleThresholdMin = minutes;
        QCOMPARE(settings::idleThresholdSeconds(s), seconds);
    }

    void anchorForDisplay() {
        AppSettings s;
        s.anchorByDisplay = {{"HDMI-1", "bottom"}};
        QCOMPARE(settings::anchorForDisplay(s, "HDMI-1"), std::string("bottom"));
        QCOMPARE(settings::anchorForDisplay(s, "DP-2"), std::string("top"));
        QCOMPARE(settings::anchorForDisplay(s, std::nullopt), std::string("top"));
    }

    // The stored text null is not a list, so normalizing gives the default order with tno hidden;
    // that is why the first two rows lack T124720.
    void displayFields_data() {
        QTest::addColumn<QString>("fields");  // stored field list
        QTest::addColumn<bool>("withTask");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("default list, task absent") << "null" << false << QStringList{"Proj", "Req"};
        QTest::newRow("default list with task")
            << "null" << true << QStringList{"Proj", "Req", "Úkol"};
        QTest::newRow("number first, requirement hidden")
            << R"([{"field":"tno"},{"field":"requirement","show":false}])" << true
            << QStringList{"T124720", "Proj", "Úkol"};
    }
    void displayFields() {
        QFETCH(QString, fields);
        QFETCH(bool, withTask);
        QFETCH(QStringList, texts);
        core::TrackedRequest r;
        r.tno = "T124720";
        // The blanks around Proj must be gone from the shown text.
        r.project = "  Proj ";
        r.desc = "Req";
        if (withTask) r.task = "Úkol";
        const auto choices = settings::normalizeFieldChoices(json::parse(fields.toStdString()));
        QCOMPARE(qlist(settings::displayFields(r, choices)), texts);
    }

    void displayFieldsLeavesOutBlankTexts() {
        // Spaces, an empty text and a tab all count as blank. The choice list hides nothing here,
        // as tno is named and the others are shown by default, so the blank texts alone account
        // for the short result.
        const FieldTexts item{"T1", "   ", "", std::string_view("\t")};
        QCOMPARE(qlist(settings::displayFields(
                     item, settings::normalizeFieldChoices(json::parse(R"([{"field":"tno"}])")))),
                 QStringList{"T1"});
    }
};

QTEST_MAIN(TestAppSettings)
#include "TestAppSettings.moc"
