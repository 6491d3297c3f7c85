// Fuzz entries of the host's readers: the release record, versions, minisign keys and
// signatures, and the sign-in receiver's request line.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include <QTemporaryFile>
#include <nlohmann/json.hpp>

#include "FuzzEntries.h"
#include "common/BoundedJson.h"
#include "host/oauth/LoopbackReceiver.h"
#include "host/updater/Minisign.h"
#include "host/updater/ReleaseRecord.h"
#include "host/updater/SemVer.h"
#include "host/updater/UpdateError.h"

namespace stintbar::fuzz {

namespace {

using namespace stintbar::host::updater;

// Copies by length, so NUL bytes inside the input stay part of the text.
std::string textOf(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

bool versionCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '.' || c == '+';
}

// A key that parses (its public key is no real one: every signature fails to verify).
const MinisignKey& fixedKey() {
    // Parsed on the first call and reused for every later input.
    static const MinisignKey key = MinisignKey::fromBase64File(
        "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMDEwMjAzMDQwNTA2MDcwOApSV1FCQWdN"
        "RUJRWUhDQUVDQXdRRkJnY0lDUW9MREEwT0R4QVJFaE1VRlJZWEdCa2FHeHdkSGg4Zwo=");
    return key;
}

const QString& fixedFile() {
    // The file object is static because QTemporaryFile deletes its file when destroyed, which
    // would leave the returned path pointing at nothing.
    static std::unique_ptr<QTemporaryFile> file = [] {
        auto f = std::make_unique<QTemporaryFile>();
        if (f->open()) {
            f->write("stintbar update package\n");
            // The write is buffered; without the flush a reader that opens the file by its path
            // could find it empty.
            f->flush();
        }
        return f;
    }();
    // Read after the initializer above has run, since a temporary file gets its final name only
    // when it is opened.
    static const QString path = file->fileName();
    return path;
}

}  // namespace

// An UpdateError is an ordinary refusal and ends the run quietly; an exception of another type is
// not caught here and so stops the fuzzer.
int releaseRecord(const std::uint8_t* data, std::size_t size) {
    const auto body = parseBoundedJson(textOf(data, size));
    if (body.is_discarded()) return 0;
    try {
        ReleaseRecord record = ReleaseRecord::parse(body, "linux-x86_64");
        // A scheme's letter case carries no meaning: "hTtps://" is https.
        const std::string scheme = record.url.substr(0, 8);
        require(scheme.size() == 8 &&
                    std::equal(scheme.begin(), scheme.end(), "https://",
                               [](char a, char b) {
                                   // The cast matters for bytes above 127: where char is signed
                                   // they are negative, and std::tolower is undefined for such
                                   // values.
                                   return std::tolower(static_cast<unsigned char>(a)) == b;
                               }),
                "a package address that is not https");
        (void)newerRelease(std::move(record), "2.2.0");
    } catch (const UpdateError&) {
    }
    return 0;
}

int version(const std::uint8_t* data, std::size_t size) {
    const std::string text = textOf(data, size);
    const auto parsed = SemVer::parse(text);
    if (!parsed) return 0;
    // Walks the raw input rather than the parsed value, so that a stray character the parser
    // skipped over would still be noticed.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 && text[i] == 'v') continue;
        require(versionCharacter(text[i]), "a version with a character outside SemVer");
    }
    require(*parsed == *parsed, "a version differs from itself");
    const auto base = SemVer::parse("2.2.0");
    // Both operators must tell the same story: for 2.1.0 both sides are true, for 2.3.0 both are
    // false.
    require((*parsed < *base) == (*base > *parsed), "versions ordered inconsistently");
    return 0;
}

// The first line break splits the input: "AB\nCD" gives the key "AB" and the signature "CD".
// Without a break the whole text is tried as both. A refused key does not end the run, because the
// signature is checked against the fixed key.
int minisign(const std::uint8_t* data, std::size_t size) {
    const std::string text = textOf(data, size);
    const std::size_t cut = text.find('\n');
    try {
        (void)MinisignKey::fromBase64File(text.substr(0, cut));
    } catch (const UpdateError&) {
    }
    const std::string signature = cut == std::string::npos ? text : text.substr(cut + 1);
    try {
        verifyMinisign(fixedFile(), signature, fixedKey(), qint64(1) << 20);
        // Reached only when verifyMinisign returns instead of throwing, which means it accepted
        // the signature. The check aborts rather than throws, so the catch below cannot swallow
        // it.
        require(false, "a signature verified against a key nobody holds");
    } catch (const UpdateError&) {
    }
    return 0;
}

int requestLine(const std::uint8_t* data, std::size_t size) {
    const std::string line = textOf(data, size);
    // The receiver takes a line that is not UTF-8 for no request at all.
    if (!host::oauth::isValidUtf8(line)) {
        require(!host::oauth::isCallbackRequest(line), "a request that is not UTF-8 accepted");
        return 0;
    }
    const std::string target = host::oauth::requestTarget(line);
    // An empty target passes, because an empty string is found at position 0 of any line.
    require(line.find(target) != std::string::npos, "a target that is not part of the line");
    // Only a GET of the redirect path, with or without a query, ends the receiver's wait.
    if (host::oauth::isCallbackRequest(line))
        require(target.rfind(host::oauth::kCallbackPath, 0) == 0 &&
                    (target.size() == 9 || target[9] == '?'),
                "a request taken for the callback that asks for another path");
    return 0;
}

}  // namespace stintbar::fuzz
