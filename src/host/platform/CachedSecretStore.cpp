// One read per key and process, shared by every caller, and no second try after a failure.
#include "host/platform/CachedSecretStore.h"

#include <QCoreApplication>
#include <QTimer>

namespace stintbar::host::platform {

// Answers secret reads from memory after the first one and passes writes and removals through to
// the wrapped store. Entries and the first failure live in one shared block, which the store's
// callbacks also hold, so an answer arriving after this object is gone still finds its state. No
// lock guards that block, so calls and answers must run on one thread.
CachedSecretStore::CachedSecretStore(std::shared_ptr<SecretStore> store)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->store = std::move(store);
}

void CachedSecretStore::answerLater(Done done, Result result) {
    // As the store does: later, on this thread's event loop.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [done = std::move(done), result = std::move(result)]() mutable {
                           done(std::move(result));
                       });
}

SecretStore::Result CachedSecretStore::known(const Entry& entry) {
    Result r;
    r.status = entry.value ? Status::Ok : Status::NotFound;
    r.value = entry.value;
    return r;
}

void CachedSecretStore::read(const std::string& key, Done done) {
    Shared& s = *m_shared;
    if (s.failure) return answerLater(std::move(done), *s.failure);
    Entry& entry = s.entries[key];
    if (entry.known) return answerLater(std::move(done), known(entry));
    // Queued before the check below, so a caller that finds a read under way is answered by that
    // read.
    entry.waiting.push_back(std::move(done));
    if (entry.reading) return;
    entry.reading = true;
    ++s.storeCalls;
    // If this is 0 and a write settles during the read, the count becomes 1 and the read's older
    // value is not stored.
    const int changesBefore = entry.changes;
    s.store->read(key, [shared = m_shared, key, changesBefore](Result r) {
        Entry& e = shared->entries[key];
        e.reading = false;
        if (r.status == Status::Failed) {
            shared->failure = r;
        } else if (e.changes == changesBefore) {
            e.known = true;
            e.value = r.status == Status::Ok ? r.value : std::nullopt;
        }
        // A write or removal that settled meanwhile is newer than what the read found.
        const Result answer = r.status != Status::Failed && e.known ? known(e) : r;
        // The list is emptied before the waiters run, so one that calls read again cannot change
        // the vector being walked.
        for (Done& waiter : std::exchange(e.waiting, {})) waiter(answer);
    });
}

void CachedSecretStore::write(const std::string& key, const std::string& value, Done done) {
    Shared& s = *m_shared;
    if (s.failure) return answerLater(std::move(done), *s.failure);
    ++s.storeCalls;
    s.store->write(key, value, [shared = m_shared, key, value, done = std::move(done)](Result r) {
        Entry& e = shared->entries[key];
        ++e.changes;
        if (r.status == Status::Failed) {
            shared->failure = r;
            // What the store holds now is not known.
            e.known = false;
        } else {
            // The cache changes only once the store has answered; until then reads still see the
            // earlier value.
            e.known = true;
            e.value = value;
        }
        done(std::move(r));
    });
}

void CachedSecretStore::remove(const std::string& key, Done done) {
    Shared& s = *m_shared;
    if (s.failure) return answerLater(std::move(done), *s.failure);
    Entry& entry = s.entries[key];
    // Nothing there, as read or removed before: nothing to ask.
    if (entry.known && !entry.value) {
        Result r;
        r.status = Status::NotFound;
        return answerLater(std::move(done), std::move(r));
    }
    ++s.storeCalls;
    s.store->remove(key, [shared = m_shared, key, done = std::move(done)](Result r) {
        Entry& e = shared->entries[key];
        ++e.changes;
        if (r.status == Status::Failed) {
            shared->failure = r;
            e.known = false;
        } else {
            // NotFound lands here as well: either way the key is now known to be absent, and the
            // next removal skips the store.
            e.known = true;
            e.value.reset();
        }
        done(std::move(r));
    });
}

}  // namespace stintbar::host::platform
