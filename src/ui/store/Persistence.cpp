// The copies of the tracking state: main and backup in the shared storage, and the host's state
// file; each working copy names its archive of finished requests, stored apart.
#include "ui/store/Persistence.h"

#include "common/BoundedJson.h"
#include "ui/bridge/Messages.h"
#include "ui/store/ArchiveReader.h"
#include "ui/store/PartsWriter.h"
#include "ui/store/StateWriter.h"
#include "ui/store/StoredForms.h"

#include <QObject>
#include <QPointer>

#include <cerrno>
#include <map>
#include <system_error>

namespace stintbar::store {

using nlohmann::json;

namespace {

// Turns stored text into a tracking state and decides which copy to believe. Text is parsed with a
// depth limit, converted, and reduced to a kind plus an optional state; loading goes down the
// copies by that outcome until one settles it. Saving runs the same conversion on the old main
// text before that text may replace the backup. Failures are logged as warnings and turned into
// results, and the load result carries its source and whether the main copy was corrupt, from
// which the recovery notice picks its text.
constexpr const char* kLogPlace = "persistence";

void warn(bridge::HostBridge& host, const std::string& message) {
    host.log(bridge::LogLevel::Warn, message, std::string(kLogPlace));
}

// Text nested deeper than any state is as unreadable as broken text.
json parseQuietly(const std::string& text) {
    return parseBoundedJson(text);
}

StoredState stateFromJson(bridge::HostBridge& host, const json& value, const char* copy) {
    if (value.is_null()) return {StoredKind::Ok, std::nullopt};
    std::vector<std::string> problems;
    auto state = core::trackerStateFromJson(value, host.clock().today(), &problems);
    if (!state) {
        warn(host, std::string(copy) + " is not a tracking state");
        return {StoredKind::Corrupt, std::nullopt};
    }
    // Problems do not lower the kind: a main copy that lost some records still wins over both
    // fallbacks.
    for (const auto& problem : problems) warn(host, std::string(copy) + ": " + problem);
    return {StoredKind::Ok, std::move(state)};
}

// One storage key's JSON: Absent when it does not exist, Corrupt when the storage fails or the
// text is not JSON.
struct StoredJson {
    StoredKind kind = StoredKind::Absent;
    json value;
};

StoredJson readStoredJson(bridge::HostBridge& host, const std::string& key) {
    std::optional<std::string> text;
    try {
        text = host.storage().get(key);
    } catch (const std::exception& e) {
        warn(host, "cannot read " + key + ": " + e.what());
        return {StoredKind::Corrupt, {}};
    }
    if (!text) return {StoredKind::Absent, {}};
    json value = parseQuietly(*text);
    if (value.is_discarded()) {
        warn(host, key + " is not valid JSON or nests too deeply");
        return {StoredKind::Corrupt, {}};
    }
    return {StoredKind::Ok, std::move(value)};
}

// The archives of the storage's and the files' slots, each read at most once per load.
class ArchiveFinder {
public:
    explicit ArchiveFinder(bridge::HostBridge& host) : m_host(host) {}

    using Entries = std::vector<core::HistoryEntry>;

    // The archive `ref` names, wherever it lies; nullopt when it is nowhere.
    std::optional<Entries> exact(const ArchiveRef& ref) {
        for (const Place& place : order(ref.slot)) {
            const Text& t = text(place);
            if (t.text && t.hash == ref.hash) {
                if (auto list = parse(place)) return list;
            }
        }
        return std::nullopt;
    }
    // The first archive that can be read at all, in the same order.
    std::optional<Entries> any(const ArchiveRef& ref) {
        for (const Place& place : order(ref.slot))
            if (auto list = parse(place)) return list;
        return std::nullopt;
    }

private:
    struct Place {
        bool file;
        int slot;
        bool operator<(const Place& o) const {
            return std::pair(file, slot) < std::pair(o.file, o.slot);
        }
    };
    struct Text {
        std::optional<std::string> text;
        std::string hash;
    };
    static std::vector<Place> order(int slot) {
        return {{false, slot}, {false, 1 - slot}, {true, slot}, {true, 1 - slot}};
    }
    const Text& text(const Place& place) {
        auto it = m_texts.find(place);
        if (it != m_texts.end()) return it->second;
        Text t;
        if (place.file) {
            if (auto r = bridge::commands::stateArchiveReadHere(m_host, place.slot);
                r && r->ok && r->value.is_string())
                t.text = r->value.get<std::string>();
        } else {
            try {
                t.text = m_host.storage().get(kArchiveKeys[place.slot]);
            } catch (const std::exception& e) {
                warn(m_host,
                     std::string("cannot read ") + kArchiveKeys[place.slot] + ": " + e.what());
            }
        }
        if (t.text) t.hash = textHash(*t.text);
        return m_texts.emplace(place, std::move(t)).first->second;
    }
    std::optional<Entries> parse(const Place& place) {
        const Text& t = text(place);
        if (!t.text) return std::nullopt;
        std::vector<std::string> problems;
        std::optional<Entries> entries = readArchive(*t.text, &problems);
        const std::string name =
            place.file ? "archive file " + std::to_string(place.slot) : kArchiveKeys[place.slot];
        if (!entries) warn(m_host, name + " is not a list or nests too deeply");
        for (const auto& problem : problems) warn(m_host, name + ": " + problem);
        return entries;
    }

    bridge::HostBridge& m_host;
    std::map<Place, Text> m_texts;
};

// A copy read so far, and the archive it names (none: it holds its history itself).
struct Copy {
    json value;
    std::optional<std::vector<core::HistoryEntry>> archive;
    bool complete = true;  // false: its own archive was not found
};

Copy withArchive(json value, ArchiveFinder& finder) {
    std::optional<ArchiveRef> ref = archiveRefOf(value);
    if (!ref) return {std::move(value), std::nullopt, true};
    value.erase("archive");
    value.erase("history");
    if (auto entries = finder.exact(*ref)) return {std::move(value), std::move(entries), true};
    return {std::move(value), finder.any(*ref).value_or(ArchiveFinder::Entries{}), false};
}

}  // namespace

StoredState parseStoredState(bridge::HostBridge& host, const std::string& text, const char* copy) {
    json value = parseQuietly(text);
    if (value.is_discarded()) {
        warn(host, std::string(copy) + " is not valid JSON or nests too deeply");
        return {StoredKind::Corrupt, std::nullopt};
    }
    return stateFromJson(host, value, copy);
}

QCoro::Task<std::optional<json>> readStateFile(bridge::HostBridge& host) {
    if (!host.insideHost()) co_return std::nullopt;
    bridge::CommandResult answer = co_await bridge::commands::stateFileRead(host);
    if (!answer.ok) {
        warn(host, "cannot read the state file: " + answer.error);
        co_return std::nullopt;
    }
    if (!answer.value.is_string() || answer.value.get_ref<const std::string&>().empty())
        co_return std::nullopt;
    json value = parseQuietly(answer.value.get_ref<const std::string&>());
    if (value.is_discarded()) {
        warn(host, "the state file is not valid JSON or nests too deeply");
        co_return std::nullopt;
    }
    if (value.is_null()) co_return std::nullopt;
    co_return value;
}

QCoro::Task<LoadResult> loadTrackerState(bridge::HostBridge& host) {
    ArchiveFinder finder(host);
    // The first readable copy whose archive was found nowhere: loaded only when no copy is whole,
    // since its requests and their time matter more than the list of finished ones.
    std::optional<LoadResult> partial;
    auto take = [&](json value, const char* copy,
                    std::optional<std::string> recovered) -> std::optional<core::TrackerState> {
        Copy c = withArchive(std::move(value), finder);
        StoredState s = stateFromJson(host, c.value, copy);
        if (!s.state) return std::nullopt;
        if (c.archive) s.state->history = std::move(*c.archive);
        if (c.complete) return std::move(s.state);
        warn(host, std::string(copy) + ": the archive it names is missing or damaged");
        if (!partial) partial = LoadResult{std::move(s.state), std::move(recovered), false, true};
        return std::nullopt;
    };

    StoredJson main = readStoredJson(host, kStateKey);
    bool corrupted = main.kind == StoredKind::Corrupt;
    if (main.kind == StoredKind::Ok && !main.value.is_null()) {
        if (auto s = take(std::move(main.value), kStateKey, std::nullopt))
            co_return LoadResult{std::move(s), std::nullopt, false};
        // A main copy that is not a state is as unreadable as broken text.
        if (!partial) corrupted = true;
    }
    // A main copy holding null has no state in it and is read like a missing one: starting empty
    // from it, the first save would overwrite a state file and a backup that hold the user's time.

    // The file comes before the backup: it holds the latest save, the backup an earlier one.
    if (std::optional<json> file = co_await readStateFile(host)) {
        if (auto s = take(std::move(*file), "the state file", "file"))
            co_return LoadResult{std::move(s), "file", corrupted || partial.has_value()};
    }

    StoredJson backup = readStoredJson(host, kStateBackupKey);
    if (backup.kind == StoredKind::Ok && !backup.value.is_null()) {
        if (auto s = take(std::move(backup.value), kStateBackupKey, "backup"))
            co_return LoadResult{std::move(s), "backup", corrupted || partial.has_value()};
    }

    if (partial) {
        partial->corrupted = corrupted;
        co_return std::move(*partial);
    }
    co_return LoadResult{std::nullopt, std::nullopt, corrupted};
}

void saveTrackerState(bridge::HostBridge& host, const core::TrackerState& state) {
    PartsWriter parts(host.storage(), &host);
    PartsWriter::Outcome outcome = parts.write(state, host.clock().today());
    if (!outcome.main.ok) warn(host, "state not stored: " + outcome.main.detail);
}

bridge::StorageFailure failureOfSystemText(const std::string& text) {
    const auto is = [&](int code) { return text == std::generic_category().message(code); };
    if (is(ENOSPC) || is(EDQUOT) || is(EFBIG)) return bridge::StorageFailure::Full;
    if (is(EROFS) || is(EACCES) || is(EPERM)) return bridge::StorageFailure::ReadOnly;
    return bridge::StorageFailure::Other;
}

PersistentStateBackend::PersistentStateBackend(bridge::HostBridge& host)
    : m_host(host), m_receiver(std::make_unique<QObject>()) {}

PersistentStateBackend::~PersistentStateBackend() = default;

void PersistentStateBackend::onSaveReport(SaveListener listener) {
    m_listener = std::move(listener);
}

void PersistentStateBackend::report(const SaveReport& report) {
    if (m_listener) m_listener(report);
}

void PersistentStateBackend::startWriter() {
    m_started = true;
    // The writer gets a connection of its own: a call waiting for a lock on it holds up nothing
    // else. A storage without a second connection is written here.
    std::unique_ptr<bridge::KeyValueStorage> connection;
    try {
        connection = m_host.storage().connectAgain();
    } catch (const std::exception& e) {
        warn(m_host, std::string("the state is written on the windows' thread: ") + e.what());
    }
    if (!connection) {
        m_here = std::make_unique<PartsWriter>(m_host.storage(), &m_host);
        return;
    }
    QPointer<QObject> receiver = m_receiver.get();
    m_writer = std::make_unique<StateWriter>(
        std::move(connection), &m_host, [this, receiver](const SaveReport& outcome) {
            QMetaObject::invokeMethod(
                receiver.data(), [this, outcome] { report(outcome); }, Qt::QueuedConnection);
        });
}

void PersistentStateBackend::save(const core::TrackerState& state) {
    if (!m_started) startWriter();
    // A copy of a state shares its lists: this costs the same at any size of the archive.
    auto snapshot = std::make_shared<const core::TrackerState>(state);
    if (m_writer) {
        m_writer->submit(std::move(snapshot), m_host.clock().today());
        return;
    }
    PartsWriter::Outcome outcome = m_here->write(*snapshot, m_host.clock().today());
    report(outcome.main);
    if (outcome.file) report(*outcome.file);
}

void PersistentStateBackend::flush() {
    // Long enough for one write that waits out another program's lock.
    if (m_writer) m_writer->flush(std::chrono::milliseconds(6000));
}

std::string recoveryNoticeMessage(const LoadResult& result) {
    constexpr const char* kCheck = "Zkontroluj prosím, že seznam požadavků a naběhané časy sedí.";
    constexpr const char* kArchive =
        "Seznam dokončených požadavků se nepodařilo celý načíst, takže může být neúplný nebo "
        "starší. Rozdělané požadavky a jejich naběhaný čas zůstaly zachovány.";
    std::string message;
    if (result.recovered) {
        const char* source = *result.recovered == "file" ? "souboru state.json" : "záložní kopie";
        message = std::string(
                      "Uložená data se nepodařilo načíst z hlavního úložiště, ale Stintbar je "
                      "obnovil ze zálohy (") +
                  source + ").\n\n";
    } else if (result.corrupted && !result.archiveLost) {
        return "Uložená data byla poškozena a nepodařilo se je obnovit ze žádné zálohy.\n\n"
               "Stintbar začíná s prázdným seznamem. Rozdělaný čas z minulé relace už bohužel "
               "není k dispozici.";
    } else if (!result.archiveLost) {
        return {};
    }
    if (result.archiveLost) message += std::string(kArchive) + "\n\n";
    return message + kCheck;
}

void showRecoveryNotice(bridge::HostBridge& host, const LoadResult& result) {
    if (!host.insideHost()) return;
    std::string message = recoveryNoticeMessage(result);
    if (message.empty()) return;
    bridge::commands::showErrorDialog(host, kRecoveryNoticeTitle, message);
}

}  // namespace stintbar::store
