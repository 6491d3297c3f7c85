// Checking minisign signatures of update packages against the built-in public key.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <QString>

namespace stintbar::host::updater {

struct MinisignKey {
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, 32> publicKey{};

    // The build setting: base64 of a minisign public-key file (its comment line and key line).
    // Throws UpdateError when the text is no such key.
    static MinisignKey fromBase64File(const std::string& base64);
};

// Verifies the file at `path` against a signature as the release record carries it: base64 of
// a minisign signature file. Both algorithms are accepted, "Ed" (the file signed as it is) and
// "ED" (its BLAKE2b-512 hash signed); the key id must be the key's and the trusted comment must
// carry a valid signature too. The legacy "Ed" form needs the whole file at once: a file larger
// than `maxBytes` is refused before it is read. Throws UpdateError with the reason otherwise.
void verifyMinisign(const QString& path, const std::string& signature, const MinisignKey& key,
                    qint64 maxBytes);

}  // namespace stintbar::host::updater
