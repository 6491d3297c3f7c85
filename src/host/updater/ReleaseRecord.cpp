// Reading the release record and comparing its version with the running one.
#include "host/updater/ReleaseRecord.h"

#include <QUrl>

#include "host/updater/SemVer.h"
#include "host/updater/UpdateError.h"

namespace stintbar::host::updater {

namespace {
// An absent field and an explicit JSON null both come back as nothing, so the caller decides which
// fields are required. A value of another type throws instead of being converted, and an empty
// string is returned as it is.
std::optional<std::string> textField(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string())
        throw UpdateError(std::string("Záznam o vydání má neplatné pole ") + name + ".");
    return it->get<std::string>();
}
}  // namespace

ReleaseRecord ReleaseRecord::parse(const nlohmann::json& body, const std::string& platformKey) {
    if (!body.is_object()) throw UpdateError("Záznam o vydání není objekt JSON.");
    ReleaseRecord r;
    const auto version = textField(body, "version");
    if (!version) throw UpdateError("Záznam o vydání nemá verzi.");
    r.version = *version;
    r.notes = textField(body, "notes").value_or("");
    r.pubDate = textField(body, "pub_date").value_or("");

    // Starts at the top level, which serves a record whose "platforms" is absent or null. Once
    // "platforms" is an object there is no falling back: a missing entry for the platform throws
    // even if the top level has a "url".
    const nlohmann::json* source = &body;
    if (const auto platforms = body.find("platforms");
        platforms != body.end() && !platforms->is_null()) {
        if (!platforms->is_object())
            throw UpdateError("Záznam o vydání má neplatné pole platforms.");
        const auto entry = platforms->find(platformKey);
        if (entry == platforms->end() || !entry->is_object())
            throw UpdateError("Záznam o vydání nemá balíček pro " + platformKey + ".");
        source = &*entry;
    }
    const auto url = textField(*source, "url");
    const auto signature = textField(*source, "signature");
    if (!url || url->empty()) throw UpdateError("Záznam o vydání nemá adresu balíčku.");
    if (!signature || signature->empty()) throw UpdateError("Záznam o vydání nemá podpis balíčku.");
    const QUrl address(QString::fromStdString(*url), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https") ||
        address.host().isEmpty())
        throw UpdateError("Adresa balíčku aktualizace musí začínat https://.");
    // The text is kept as received, not as QUrl would write it; Updater::downloadAndInstall parses
    // it again in the same strict mode.
    r.url = *url;
    r.signature = *signature;
    return r;
}

std::optional<ReleaseRecord> newerRelease(ReleaseRecord record, const std::string& currentVersion) {
    const auto offered = SemVer::parse(record.version);
    if (!offered) throw UpdateError("Verze v záznamu o vydání není platná: " + record.version);
    const auto current = SemVer::parse(currentVersion);
    if (!current) throw UpdateError("Verze programu není platná: " + currentVersion);
    // Strictly newer only. With 2.3.0 running, 2.3.0+build.7 is not offered because build metadata
    // is dropped, nor is 2.3.0-beta.2, which sorts before its release.
    if (*offered > *current) return record;
    return std::nullopt;
}

}  // namespace stintbar::host::updater
