// The three copies of the tracking state: main and backup in the shared storage, and the host's
// state file.
#include "ui/store/Persistence.h"

#include "common/BoundedJson.h"
#include "ui/bridge/Messages.h"
#include "ui/store/StateWriter.h"

#include <QObject>
#include <QPointer>

#include <cerrno>
#include <system_error>

namespace stintbar::store {

using nlohmann::json;

namespace {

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
    for (const auto& problem : problems) warn(host, std::string(copy) + ": " + problem);
    return {StoredKind::Ok, std::move(state)};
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

StoredState readStoredState(bridge::HostBridge& host, const std::string& key) {
    std::optional<std::string> text;
    try {
        text = host.storage().get(key);
    } catch (const std::exception& e) {
        warn(host, "cannot read " + key + ": " + e.what());
        return {StoredKind::Corrupt, std::nullopt};
    }
    if (!text) return {StoredKind::Absent, std::nullopt};
    return parseStoredState(host, *text, key.c_str());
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
    StoredState main = readStoredState(host, kStateKey);
    if (main.kind == StoredKind::Ok && main.state)
        co_return LoadResult{std::move(main.state), std::nullopt, false};
    // A main copy holding null has no state in it and is read like a missing one: starting empty
    // from it, the first save would overwrite a state file and a backup that hold the user's time.
    const bool corrupted = main.kind == StoredKind::Corrupt;

    // The file comes before the backup: it holds the latest save, the backup is one change behind.
    if (std::optional<json> file = co_await readStateFile(host)) {
        StoredState fromFile = stateFromJson(host, *file, "the state file");
        if (fromFile.state) co_return LoadResult{std::move(fromFile.state), "file", corrupted};
    }

    StoredState backup = readStoredState(host, kStateBackupKey);
    if (backup.kind == StoredKind::Ok && backup.state)
        co_return LoadResult{std::move(backup.state), "backup", corrupted};

    co_return LoadResult{std::nullopt, std::nullopt, corrupted};
}

void saveTrackerState(bridge::HostBridge& host, const core::TrackerState& state) {
    std::string text;
    try {
        text = core::toJson(state).dump();
    } catch (const std::exception& e) {
        warn(host, std::string("state not saved: ") + e.what());
        return;
    }
    try {
        storeMainCopy(host.storage(), text, host.clock().today());
    } catch (const std::exception& e) {
        warn(host, std::string("state not stored: ") + e.what());
    }
    // The host writes the file inside this call; its answer only arrives later and is not needed.
    if (host.insideHost()) bridge::commands::stateFileWrite(host, std::move(text));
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

void PersistentStateBackend::save(const core::TrackerState& state) {
    std::string text;
    try {
        text = core::toJson(state).dump();
    } catch (const std::exception& e) {
        warn(m_host, std::string("state not saved: ") + e.what());
        return;
    }
    writeMainCopy(text);
    if (!m_host.insideHost()) return;
    // The host writes the file inside this call; its answer arrives on a later turn.
    bridge::commands::stateFileWrite(
        m_host, std::move(text), m_lifetime.guard([this](bridge::CommandResult r) {
            SaveReport file{SaveReport::Copy::File, r.ok, bridge::StorageFailure::Other, r.error};
            if (!r.ok) file.failure = failureOfSystemText(r.error);
            report(file);
        }));
}

void PersistentStateBackend::writeMainCopy(const std::string& text) {
    if (!m_writer && !m_writeHere) {
        // The writer gets a connection of its own: a call waiting for a lock on it holds up
        // nothing else. A storage without a second connection is written here.
        std::unique_ptr<bridge::KeyValueStorage> connection;
        try {
            connection = m_host.storage().connectAgain();
        } catch (const std::exception& e) {
            warn(m_host, std::string("the state is written on the windows' thread: ") + e.what());
        }
        if (connection) {
            QPointer<QObject> receiver = m_receiver.get();
            m_writer = std::make_unique<StateWriter>(
                std::move(connection), [this, receiver](const WriteOutcome& outcome) {
                    QMetaObject::invokeMethod(
                        receiver.data(),
                        [this, outcome] {
                            report({SaveReport::Copy::Main, outcome.ok, outcome.failure,
                                    outcome.detail});
                        },
                        Qt::QueuedConnection);
                });
        } else {
            m_writeHere = true;
        }
    }
    if (m_writer) {
        m_writer->submit(text, m_host.clock().today());
        return;
    }
    SaveReport main;
    try {
        storeMainCopy(m_host.storage(), text, m_host.clock().today(),
                      m_written.empty() ? nullptr : &m_written);
        m_written = text;
    } catch (const bridge::StorageError& e) {
        main = {SaveReport::Copy::Main, false, e.failure, e.what()};
    } catch (const std::exception& e) {
        main = {SaveReport::Copy::Main, false, bridge::StorageFailure::Other, e.what()};
    }
    report(main);
}

void PersistentStateBackend::flush() {
    // Long enough for one write that waits out another program's lock.
    if (m_writer) m_writer->flush(std::chrono::milliseconds(6000));
}

std::string recoveryNoticeMessage(const LoadResult& result) {
    if (result.recovered) {
        const char* source = *result.recovered == "file" ? "souboru state.json" : "záložní kopie";
        return std::string(
                   "Uložená data se nepodařilo načíst z hlavního úložiště, ale Stintbar je "
                   "obnovil ze zálohy (") +
               source + ").\n\nZkontroluj prosím, že seznam požadavků a naběhané časy sedí.";
    }
    if (result.corrupted) {
        return "Uložená data byla poškozena a nepodařilo se je obnovit ze žádné zálohy.\n\n"
               "Stintbar začíná s prázdným seznamem. Rozdělaný čas z minulé relace už bohužel "
               "není k dispozici.";
    }
    return {};
}

void showRecoveryNotice(bridge::HostBridge& host, const LoadResult& result) {
    if (!host.insideHost()) return;
    std::string message = recoveryNoticeMessage(result);
    if (message.empty()) return;
    bridge::commands::showErrorDialog(host, kRecoveryNoticeTitle, message);
}

}  // namespace stintbar::store
