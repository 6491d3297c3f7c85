// The order of one save's writes, and what the writer remembers between saves.
#include "ui/store/PartsWriter.h"

#include "common/BoundedJson.h"
#include "ui/bridge/Messages.h"
#include "ui/store/Persistence.h"

namespace stintbar::store {

using nlohmann::json;

bool holdsState(const std::string& text, const core::DateKey& today) {
    json v = parseBoundedJson(text);
    return !v.is_discarded() && !v.is_null() && core::trackerStateFromJson(v, today).has_value();
}

namespace {

std::optional<ArchiveRef> refInText(const std::string& text) {
    json v = parseBoundedJson(text);
    if (v.is_discarded()) return std::nullopt;
    return archiveRefOf(v);
}

// A file command's failure, carried to the report.
struct FileFailure {
    std::string detail;
};

void check(const std::optional<bridge::CommandResult>& r) {
    if (r && !r->ok) throw FileFailure{r->error};
}

}  // namespace

PartsWriter::PartsWriter(bridge::KeyValueStorage& storage, bridge::HostBridge* files)
    : m_storage(storage), m_files(files) {}

const PartsWriter::Archive& PartsWriter::archiveOf(
    const core::SharedList<core::HistoryEntry>& history) {
    // The history is an immutable list shared from state to state: while it is the same list,
    // its text is the same text.
    if (m_archive.known && history.sameAs(m_archive.list)) return m_archive;
    m_archive.list = history;
    m_archive.text = history.empty() ? std::string() : archiveText(history);
    m_archive.hash = history.empty() ? std::string() : textHash(m_archive.text);
    m_archive.known = true;
    return m_archive;
}

const std::string& PartsWriter::textOf(const Archive& archive) {
    // Dropped once every place holds it; a later write (a failed one tried again) makes it anew.
    if (archive.text.empty() && !archive.list.empty()) m_archive.text = archiveText(archive.list);
    return archive.text;
}

std::optional<ArchiveRef> PartsWriter::refIn(const Place& place, const Archive& archive,
                                             int* writeSlot) {
    *writeSlot = -1;
    if (archive.hash.empty()) return std::nullopt;
    for (int s = 0; s < kArchiveSlots; ++s)
        if (place.slotHash[s] == archive.hash)
            return ArchiveRef{s, archive.list.size(), archive.hash};
    // Never the slot the stored working part names, nor one a backup may still name.
    int slot = 0;
    if (place.current >= 0)
        slot = 1 - place.current;
    else if (place.avoid >= 0)
        slot = 1 - place.avoid;
    *writeSlot = slot;
    return ArchiveRef{slot, archive.list.size(), archive.hash};
}

void PartsWriter::learnStorage(const core::DateKey& today) {
    std::optional<std::string> main = m_storage.get(kStateKey);
    bool mainGood = main && holdsState(*main, today);
    if (mainGood) {
        if (auto ref = refInText(*main)) {
            m_kv.current = ref->slot;
            m_kv.slotHash[ref->slot] = ref->hash;
            m_storedArchiveHash = ref->hash;
        }
        m_kv.lastWorking = std::move(*main);
    } else if (auto backup = m_storage.get(kStateBackupKey)) {
        // The main copy is unreadable: the backup stays as it is, and so does its archive.
        if (auto ref = refInText(*backup)) m_kv.avoid = ref->slot;
    }
    m_kv.known = true;
}

void PartsWriter::writeStorage(const core::TrackerState& state, const core::DateKey& today,
                               const Archive& archive) {
    if (!m_kv.known) learnStorage(today);
    // A name refresh that changed nothing gives an equal list, and an equal text.
    const bool structural =
        !m_lastStored || !sameRequests(*m_lastStored, state) || archive.hash != m_storedArchiveHash;

    int writeSlot = -1;
    std::optional<ArchiveRef> ref = refIn(m_kv, archive, &writeSlot);
    const std::string text = workingText(state, ref);

    // The backup: the main text being replaced, when the structure changes (and at the first save
    // of a run). It names the archive that the main text names, which no write below replaces.
    if (structural) {
        // Empty when the main copy was missing or unreadable: the backup then stays as it is.
        const std::string& previous = m_kv.lastWorking;
        if (!previous.empty() && previous != text) {
            m_storage.set(kStateBackupKey, previous);
            m_bytes += previous.size();
            m_kv.avoid = m_kv.current;
            step(Step::Backup);
        }
    }
    if (writeSlot >= 0) {
        m_kv.slotHash[writeSlot].clear();  // unknown until the write completed
        const std::string& list = textOf(archive);
        m_storage.set(kArchiveKeys[writeSlot], list);
        m_bytes += list.size();
        m_kv.slotHash[writeSlot] = archive.hash;
        step(Step::Archive);
    }
    if (text != m_kv.lastWorking) {
        m_storage.set(kStateKey, text);
        m_bytes += text.size();
        m_kv.lastWorking = text;
        step(Step::Main);
    }
    m_kv.current = ref ? ref->slot : -1;
    m_lastStored = state;
    m_storedArchiveHash = archive.hash;
}

bool PartsWriter::writeFiles(const Archive& archive, const core::TrackerState& state) {
    if (!m_files) return false;
    if (!m_disk.known) {
        std::optional<bridge::CommandResult> read = bridge::commands::stateFileReadHere(*m_files);
        if (!read) {
            m_files = nullptr;  // outside the host: no files at all
            return false;
        }
        if (read->ok && read->value.is_string()) {
            const std::string& text = read->value.get_ref<const std::string&>();
            if (auto ref = refInText(text)) {
                m_disk.current = ref->slot;
                m_disk.slotHash[ref->slot] = ref->hash;
            }
            m_disk.lastWorking = text;
        }
        m_disk.known = true;
    }
    int writeSlot = -1;
    std::optional<ArchiveRef> ref = refIn(m_disk, archive, &writeSlot);
    if (writeSlot >= 0) {
        m_disk.slotHash[writeSlot].clear();
        const std::string& list = textOf(archive);
        check(bridge::commands::stateArchiveWriteHere(*m_files, writeSlot, list));
        m_bytes += list.size();
        m_disk.slotHash[writeSlot] = archive.hash;
        step(Step::ArchiveFile);
    }
    const std::string text = workingText(state, ref);
    if (text != m_disk.lastWorking) {
        check(bridge::commands::stateFileWriteHere(*m_files, text));
        m_bytes += text.size();
        m_disk.lastWorking = text;
        step(Step::StateFile);
    }
    m_disk.current = ref ? ref->slot : -1;
    return true;
}

PartsWriter::Outcome PartsWriter::write(const core::TrackerState& state,
                                        const core::DateKey& today) {
    Outcome outcome;
    const Archive* archive = nullptr;
    try {
        archive = &archiveOf(state.history);
    } catch (const std::exception& e) {
        outcome.main = {SaveReport::Copy::Main, false, bridge::StorageFailure::Other, e.what()};
        return outcome;
    }
    try {
        writeStorage(state, today, *archive);
    } catch (const bridge::StorageError& e) {
        outcome.main = {SaveReport::Copy::Main, false, e.failure, e.what()};
    } catch (const std::exception& e) {
        outcome.main = {SaveReport::Copy::Main, false, bridge::StorageFailure::Other, e.what()};
    }
    // The files are written whatever happened to the storage: they recover a lost one.
    try {
        if (writeFiles(*archive, state))
            outcome.file = SaveReport{SaveReport::Copy::File, true, {}, {}};
    } catch (const FileFailure& f) {
        outcome.file =
            SaveReport{SaveReport::Copy::File, false, failureOfSystemText(f.detail), f.detail};
    } catch (const std::exception& e) {
        outcome.file =
            SaveReport{SaveReport::Copy::File, false, bridge::StorageFailure::Other, e.what()};
    }
    // The archive's text is megabytes at 10,000 entries: kept only while some place still lacks
    // it, the hash says the rest.
    const auto holds = [&](const Place& place) {
        return archive->hash.empty() || place.slotHash[0] == archive->hash ||
               place.slotHash[1] == archive->hash;
    };
    if (holds(m_kv) && (!m_files || holds(m_disk))) {
        m_archive.text.clear();
        m_archive.text.shrink_to_fit();
    }
    return outcome;
}

}  // namespace stintbar::store
