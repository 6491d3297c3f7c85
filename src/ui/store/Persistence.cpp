// The three copies of the tracking state: main and backup in the shared storage, and the host's
// state file.
#include "ui/store/Persistence.h"

#include "common/BoundedJson.h"
#include "ui/bridge/Messages.h"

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

// Whether a text may go to the backup: it holds a state that a later load can use.
bool holdsState(const std::string& text, const core::DateKey& today) {
    json v = parseQuietly(text);
    return !v.is_discarded() && !v.is_null() && core::trackerStateFromJson(v, today).has_value();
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
    if (main.kind == StoredKind::Ok)
        co_return LoadResult{std::move(main.state), std::nullopt, false};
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
        bridge::KeyValueStorage& storage = host.storage();
        std::optional<std::string> previous = storage.get(kStateKey);
        // The backup never receives text that does not hold a state: a corrupt main copy stays
        // unrecoverable rather than spreading.
        if (previous && *previous != text && holdsState(*previous, host.clock().today()))
            storage.set(kStateBackupKey, *previous);
        storage.set(kStateKey, text);
    } catch (const std::exception& e) {
        warn(host, std::string("state not stored: ") + e.what());
    }
    // The host writes the file inside this call; its answer only arrives later and is not needed.
    if (host.insideHost()) bridge::commands::stateFileWrite(host, std::move(text));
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
