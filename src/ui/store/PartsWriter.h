// One save of the tracking state into its stored parts, in the order that a crash at any point
// leaves readable: the backup, the archive (only when it changed), the working part; first in the
// storage, then in the host's files.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/bridge/HostBridge.h"
#include "ui/bridge/KeyValueStorage.h"
#include "ui/core/TrackerState.h"
#include "ui/store/StateBackend.h"
#include "ui/store/StoredForms.h"

namespace stintbar::store {

// Not thread-safe: one thread uses it, the same one every time. It remembers what it stored, so
// that the archive is serialised once while the history is the same list and written only when
// it changed, the backup is taken only when the structure changed (and once a run), and a working
// part that did not change is not written again.
class PartsWriter {
public:
    // Each write that completed, in order; tests stop the program here.
    enum class Step { Backup, Archive, Main, ArchiveFile, StateFile };
    using Hook = std::function<void(Step)>;

    // `files`: where the host's file commands are run (on this thread); null writes no files.
    PartsWriter(bridge::KeyValueStorage& storage, bridge::HostBridge* files);

    struct Outcome {
        SaveReport main;
        std::optional<SaveReport> file;  // none where there are no files
    };
    Outcome write(const core::TrackerState& state, const core::DateKey& today);

    void setHook(Hook hook) { m_hook = std::move(hook); }
    // Bytes handed to the storage and the files so far (for measuring).
    std::size_t bytesWritten() const { return m_bytes; }

private:
    struct Archive {
        core::SharedList<core::HistoryEntry> list;  // kept, so that its identity stays unique
        std::string text;                           // empty once every place holds it
        std::string hash;
        bool known = false;
    };
    // What one place (the storage, the data folder) holds as far as this writer knows.
    struct Place {
        bool known = false;
        int current = -1;  // the slot the stored working part names; -1: none
        int avoid = -1;    // a slot another stored copy (the backup) may still name
        std::string slotHash[kArchiveSlots];
        std::string lastWorking;  // the working text stored there (found or written), if good
    };

    const Archive& archiveOf(const core::SharedList<core::HistoryEntry>& history);
    const std::string& textOf(const Archive& archive);
    // The reference for `archive` in `place`; sets `writeSlot` when the archive must be written.
    std::optional<ArchiveRef> refIn(const Place& place, const Archive& archive, int* writeSlot);
    void writeStorage(const core::TrackerState& state, const core::DateKey& today,
                      const Archive& archive);
    // False where there are no files.
    bool writeFiles(const Archive& archive, const core::TrackerState& state);
    void learnStorage(const core::DateKey& today);
    void step(Step s) {
        if (m_hook) m_hook(s);
    }

    bridge::KeyValueStorage& m_storage;
    bridge::HostBridge* m_files;
    Hook m_hook;
    Archive m_archive;
    Place m_kv;
    Place m_disk;
    std::optional<core::TrackerState> m_lastStored;  // in the storage, with its archive's hash
    std::string m_storedArchiveHash;
    std::size_t m_bytes = 0;
};

// Whether a stored text holds a state that a later load can use (its archive aside).
bool holdsState(const std::string& text, const core::DateKey& today);

}  // namespace stintbar::store
