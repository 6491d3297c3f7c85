// The settings record: loading over the defaults, field lists, thresholds, anchors, shown texts.
#include <QtTest>

#include <set>

#include "support/TestHost.h"
#include "ui/core/TrackerState.h"
#include "ui/settings/SettingsSync.h"
#include "ui/settings/SettingsTable.h"

using namespace stintbar;
using namespace stintbar::settings;
using nlohmann::json;

namespace {

// "tno+ project-": each field with + when shown and - when hidden.
QString describe(const std::vector<FieldChoice>& fields) {
    // The list's order is kept in the text, so one comparison covers both the order of the fields
    // and their visibility.
    QStringList out;
    for (const auto& f : fields) out << QString::fromStdString(f.field) + (f.show ? "+" : "-");
    return out.join(' ');
}

// A value of the setting's type other than its default, as a stored record holds it.
json otherValue(const Setting& setting) {
    // The lambda is compiled once for each type the default can have. The if constexpr chain is
    // needed because a branch such as !fallback doesn't compile for the other types, and the json
    // return type is spelled out because the branches return different ones.
    return std::visit(
        [&](const auto& fallback) -> json {
            using T = std::decay_t<decltype(fallback)>;
            if constexpr (std::is_same_v<T, bool>) {
                return !fallback;
            } else if constexpr (std::is_same_v<T, double>) {
                // The top of the range is still a legal value, so it is read without being pulled
                // back or noted. A default equal to it would make the round trip test fail, since
                // that test wants a changed field.
                return setting.number ? setting.number->max : fallback + 7;
            } else if constexpr (std::is_same_v<T, std::string>) {
                // This relies on the last choice not being the default.
                return setting.choices.empty() ? "x" : setting.choices.back().value;
            } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
                return "HDMI-1";
            } else if constexpr (std::is_same_v<T, Anchors>) {
                return json{{"HDMI-1", "bottom"}};
            } else {
                // All four fields are named, each with an explicit show. A shorter list would be
                // filled up on reading and would then no longer equal the value that was stored.
                return json::parse(R"([{"field":"tno","show":true},{"field":"task","show":false},
                    {"field":"requirement","show":true},{"field":"project","show":false}])");
            }
        },
        setting.fallback);
}

// A value of another type than the setting's.
json wrongValue(const Setting& setting) {
    // Several of these look close to right, such as "true" for a switch or "30" for a number. They
    // make sure that nothing is converted from text.
    return std::visit(
        [](const auto& fallback) -> json {
            using T = std::decay_t<decltype(fallback)>;
            if constexpr (std::is_same_v<T, bool>) return "true";
            if constexpr (std::is_same_v<T, double>) return "30";
            if constexpr (std::is_same_v<T, std::string>) return 5;
            // A number is used here because null is a proper value for an optional text: it is
            // what the default record holds for preferredDisplay.
            if constexpr (std::is_same_v<T, std::optional<std::string>>) return 7;
            if constexpr (std::is_same_v<T, Anchors>) return "top";
            if constexpr (std::is_same_v<T, FieldList>) return json{{"field", "tno"}};
            return nullptr;
        },
        setting.fallback);
}

QStringList qlist(const std::vector<std::string>& v) {
    QStringList out;
    for (const auto& s : v) out << QString::fromStdString(s);
    return out;
}

}  // namespace

class TestAppSettings : public QObject {
    Q_OBJECT
private slots:
    // The expected texts use the notation of describe(). Fields the stored list leaves out follow
    // at the end in default order with their default visibility: project, requirement and task
    // shown, tno hidden.
    void normalizeFieldChoices_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("not a list") << R"({"field":"tno"})"
                                    << "project+ requirement+ task+ tno-";
        // The first entry for a field wins, so the later "show":false for tno has no effect, and
        // "colour" is dropped without disturbing the rest.
        QTest::newRow("repeated and unknown fields")
            << R"([{"field":"tno","show":true},{"field":"tno","show":false},{"field":"colour"}])"
            << "tno+ project+ requirement+ task+";
        QTest::newRow("without show counts as shown") << R"([{"field":"tno"}])"
                                                      << "tno+ project+ requirement+ task+";
        // The text "false" and the number 0 both leave a field shown. Only requirement, with a
        // real false, is hidden.
        QTest::newRow("only exactly false hides")
            << R"([{"field":"project","show":"false"},{"field":"task","show":0},
                  {"field":"requirement","show":false}])"
            << "project+ task+ requirement- tno-";
        // An entry counts only if it is an object with a text under "field". Here that leaves task
        // alone, and the other three fields are appended after it.
        QTest::newRow("junk entries skipped")
            << R"([null, 5, "tno", {"field": 5}, {"show": false}, {"field":"task","show":false}])"
            << "task- project+ requirement+ tno-";
    }
    void normalizeFieldChoices() {
        QFETCH(QString, stored);
        QFETCH(QString, normalized);
        // The settings:: prefix is needed: inside the class the plain name would find the test
        // slot, which hides the function of the same name. The other slots named after the
        // function they test do the same.
        QCOMPARE(describe(settings::normalizeFieldChoices(json::parse(stored.toStdString()))),
                 normalized);
    }

    // Each row gives only what should differ from the defaults, so "[]" means that loading ends
    // with exactly the default record.
    void load_data() {
        QTest::addColumn<QString>("stored");  // "<absent>" and "<failing>" are not stored texts
        QTest::addColumn<QString>("expect");  // JSON patch of the default record
        QTest::newRow("nothing stored") << "<absent>"
                                        << "[]";
        QTest::newRow("empty text") << ""
                                    << "[]";
        // The closing brace is missing. The theme before the break is readable but isn't used: a
        // text that fails to parse counts as a whole.
        QTest::newRow("broken JSON") << R"({"theme": "light")"
                                     << "[]";
        QTest::newRow("storage unreadable") << "<failing>"
                                            << "[]";
        QTest::newRow("not a record") << "[1, 2]"
                                      << "[]";
        QTest::newRow("light theme, no anchors")
            << R"({"theme":"light"})"
            << R"([{"op":"replace","path":"/theme","value":"light"}])";
        // The patch uses "add" for the unknown key because "replace" fails on a path that the
        // default record doesn't have.
        QTest::newRow("unknown keys kept") << R"({"future":{"x":[1]},"theme":"light"})"
                                           << R"([{"op":"add","path":"/future","value":{"x":[1]}},
                   {"op":"replace","path":"/theme","value":"light"}])";
        // Unknown keys are kept by copying them: so deep a copy once overflowed the stack.
        QTest::newRow("nested 30,000 deep")
            << R"({"theme":"light","x":)" + QString("{\"a\":").repeated(30000) + "1" +
                   QString(30000, '}') + "}"
            << "[]";
        // Both upper limits are the same length of time: 16666666.67 minutes times 60,000 is
        // 1,000,000,000,000 ms. The delay of -5 is raised to 0, which is already its default, so
        // the patch has no line for it.
        QTest::newRow("times held to their range")
            << R"({"idleThresholdMin":1e300,"hotspotShowDelayMs":-5,"panelHideDelayMs":1e300})"
            << R"([{"op":"replace","path":"/idleThresholdMin","value":16666666.666666666},
                   {"op":"replace","path":"/panelHideDelayMs","value":1000000000000}])";
        // Each bad value falls back by itself, including null for a number. As every key here is
        // bad, the result is the plain default record.
        QTest::newRow("wrong types fall back to the defaults")
            << R"({"idleThresholdMin":"30","hotspotFullWidth":[true],"theme":5,"preferredDisplay":7,
                  "anchorByDisplay":"top","panelHideDelayMs":null,"stripFields":{"field":"tno"}})"
            << "[]";
        // Lists and maps are repaired entry by entry: the anchor 3 for DP-2 is dropped while
        // HDMI-1 stays, and the single tno entry in appFields is completed with the other three
        // fields.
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
        // The two markers are handled before anything is stored: one makes the storage fail, the
        // other leaves the key unset. Any other text, the empty one included, goes in as it is.
        if (stored == "<failing>")
            host.storage.failing = true;
        else if (stored != "<absent>")
            host.storage.values[kSettingsKey] = stored.toStdString();
        SettingsSync sync(host.bridge("panel"));
        // The storage must be set up before this call, which reads it. For the deeply nested row
        // the valid theme is dropped with the rest of the record, so plain defaults are expected.
        sync.load();
        // The json library compares numbers by value across its integer and floating types, so a 5
        // in the patch equals a 5.0 held by the settings.
        const json expected = toJson(defaultSettings()).patch(json::parse(expect.toStdString()));
        const json actual = toJson(sync.currentSettings());
        // On failure the message is the patch that leads from the expected record to the actual
        // one, so it shows only the fields that differ.
        QVERIFY2(actual == expected, json::diff(expected, actual).dump().c_str());
    }

    void defaultRecordHasExactlyTheKeysOfTheTable() {
        const json d = toJson(defaultSettings());
        // Comparing the text is stricter than comparing values: it also fixes that whole numbers
        // are written as 20 and not 20.0. The keys appear in alphabetical order because the json
        // type sorts them.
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

    // The table is sound: one row per key, each default of its member's type and within the
    // range the window offers, every row the window shows named, a choice's default offered.
    void tableIsSound() {
        std::set<std::string> keys;
        for (const Setting& s : settingsTable()) {
            // insert() reports false for a key already in the set, which is how a repeated row
            // shows up.
            QVERIFY2(keys.insert(s.key).second, s.key.c_str());
            // Comparing the indexes works only while both variants list their types in the same
            // order. A type added to one needs the same place in the other.
            QVERIFY2(s.member.index() == s.fallback.index(), s.key.c_str());
            // The addresses are compared, so the lookup has to return the table's own row and not
            // a copy. The round trip test depends on this when it tells rows apart by address.
            QCOMPARE(findSetting(s.key), &s);
            // Rows in the None and Displays sections may go without a name.
            if (s.shown.section != Section::None && s.shown.section != Section::Displays)
                QVERIFY2(!s.shown.name.empty(), s.key.c_str());
            if (std::holds_alternative<double>(s.fallback)) {
                // This has to come first, as the checks below read through the optional range.
                QVERIFY2(s.number.has_value(), s.key.c_str());
                QVERIFY(s.number->min <= std::get<double>(s.fallback));
                QVERIFY(std::get<double>(s.fallback) <= s.number->max);
                QVERIFY(s.number->step > 0);
            }
            if (!s.choices.empty()) {
                // Choices are for text settings only: std::get throws if a row with choices has a
                // default of another type.
                bool offered = false;
                for (const auto& c : s.choices)
                    offered = offered || c.value == std::get<std::string>(s.fallback);
                QVERIFY2(offered, s.key.c_str());
            }
        }
    }

    // Every row of the table, stored under its key, is read into its field alone, written back
    // the same and read again the same; a change to it alone is read the same way, and a value of
    // the wrong type leaves the default with a note.
    void everySettingRoundTrips_data() {
        QTest::addColumn<std::string>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("wrong");
        // The rows come from the table itself, so a new setting is covered without a change here.
        // A setting of a new type also needs a branch in otherValue() and wrongValue().
        for (const Setting& s : settingsTable()) {
            QTest::newRow(s.key.c_str()) << s.key << QString::fromStdString(otherValue(s).dump())
                                         << QString::fromStdString(wrongValue(s).dump());
        }
    }
    void everySettingRoundTrips() {
        QFETCH(std::string, key);
        QFETCH(QString, stored);
        QFETCH(QString, wrong);
        const Setting& row = *findSetting(key);
        const json value = json::parse(stored.toStdString());
        std::vector<std::string> problems;
        // The record holds this one key. The missing ones take their defaults and must not be
        // noted as problems.
        const AppSettings read = settingsFromJson(json{{key, value}}, &problems);
        QVERIFY(problems.empty());
        const AppSettings defaults = defaultSettings();
        // Without this check a reader that ignored the key would pass the next loop, and so would
        // a test value that happened to equal the default.
        QVERIFY(!sameSetting(read, defaults, row));
        for (const Setting& other : settingsTable()) {
            // Catches a row whose member points at another setting's field: the value would then
            // turn up in the wrong place.
            if (&other != &row) QVERIFY2(sameSetting(read, defaults, other), other.key.c_str());
        }
        QCOMPARE(writeSetting(read, row), value);
        const json written = toJson(read);
        QCOMPARE(written.at(key), value);
        QVERIFY(settingsFromJson(written) == read);
        // Laying the single key over the defaults must give the same record as reading it from
        // scratch.
        QVERIFY(overlaySettings(defaults, json{{key, value}}) == read);

        problems.clear();
        const AppSettings wrongRead =
            settingsFromJson(json{{key, json::parse(wrong.toStdString())}}, &problems);
        QVERIFY(wrongRead == defaults);
        // One bad value gives exactly one note, and the record as a whole still equals the
        // defaults.
        QCOMPARE(problems.size(), std::size_t(1));
    }

    // A record as stored files hold it (every key changed, one this version does not know) reads
    // into the fields and is written back character for character.
    void aStoredRecordReadsAndIsWrittenBackAsItWas() {
        // The text is already in the form the writer produces: sorted keys, no spaces, whole
        // numbers without a decimal point, and all four fields with their show. Any other form
        // would read the same but fail the comparison of texts at the end.
        const std::string stored =
            R"({"anchorByDisplay":{"DP-1":"bottom","HDMI-1":"top"},)"
            R"("appFields":[{"field":"tno","show":true},{"field":"project","show":true},)"
            R"({"field":"requirement","show":false},{"field":"task","show":true}],)"
            R"("future":{"x":[1]},"hotspotFullWidth":true,"hotspotShowDelayMs":250,)"
            R"("idleThresholdMin":5,"panelHideDelayMs":1000,"preferredDisplay":"HDMI-1",)"
            R"("stripFields":[{"field":"task","show":true},{"field":"project","show":false},)"
            R"({"field":"requirement","show":true},{"field":"tno","show":false}],"theme":"light"})";
        std::vector<std::string> problems;
        const AppSettings s = settingsFromJson(json::parse(stored), &problems);
        QVERIFY(problems.empty());
        QCOMPARE(s.preferredDisplay, std::optional<std::string>("HDMI-1"));
        // The "top" for HDMI-1 is kept although a display without an entry gets "top" as well.
        // Dropping it as redundant would change the written record.
        QCOMPARE(s.anchorByDisplay, (Anchors{{"DP-1", "bottom"}, {"HDMI-1", "top"}}));
        QCOMPARE(s.idleThresholdMin, 5.0);
        QCOMPARE(s.hotspotFullWidth, true);
        QCOMPARE(s.hotspotShowDelayMs, 250.0);
        QCOMPARE(s.panelHideDelayMs, 1000.0);
        QCOMPARE(s.theme, std::string("light"));
        QCOMPARE(describe(s.stripFields), QString("task+ project- requirement+ tno-"));
        QCOMPARE(describe(s.appFields), QString("tno+ project+ requirement- task+"));
        // Only the key the table doesn't know lands here. Known keys live in their own fields.
        QCOMPARE(s.otherKeys, json({{"future", {{"x", {1}}}}}));
        QCOMPARE(toJson(s).dump(), stored);
    }

    // Minutes times 60, with one second as the lowest result: 20 gives 1200, while 0.004 is 0.24 s
    // and -3 is -180 s, and both come out as 1.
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
        // A display without an entry and no display at all both end up at "top", so callers
        // needn't check for either.
        QCOMPARE(settings::anchorForDisplay(s, "DP-2"), std::string("top"));
        QCOMPARE(settings::anchorForDisplay(s, std::nullopt), std::string("top"));
    }

    void displayFields_data() {
        QTest::addColumn<QString>("fields");  // stored field list
        QTest::addColumn<bool>("withTask");
        QTest::addColumn<QStringList>("texts");
        // A stored null isn't a list, so the default choices apply. They hide tno, and a request
        // without a task simply has one text fewer.
        QTest::newRow("default list, task absent") << "null" << false << QStringList{"Proj", "Req"};
        QTest::newRow("default list with task")
            << "null" << true << QStringList{"Proj", "Req", "Úkol"};
        // Project and task aren't in the stored list. They are appended as shown, which is why
        // they follow the number.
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
        // The blanks around the name are there to be trimmed: the rows expect "Proj".
        r.project = "  Proj ";
        // The requirement field shows the request's desc.
        r.desc = "Req";
        if (withTask) r.task = "Úkol";
        const auto choices = settings::normalizeFieldChoices(json::parse(fields.toStdString()));
        QCOMPARE(qlist(settings::displayFields(r, choices)), texts);
    }

    void displayFieldsLeavesOutBlankTexts() {
        // Blank in three ways: spaces, nothing and a tab. All four fields are shown by the choices
        // below, so the three are left out for being blank and not for being hidden.
        const FieldTexts item{"T1", "   ", "", std::string_view("\t")};
        QCOMPARE(qlist(settings::displayFields(
                     item, settings::normalizeFieldChoices(json::parse(R"([{"field":"tno"}])")))),
                 QStringList{"T1"});
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it. Without that the test doesn't link.
QTEST_MAIN(TestAppSettings)
#include "TestAppSettings.moc"
