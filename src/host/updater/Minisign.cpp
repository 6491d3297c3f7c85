// The minisign formats (public key, signature file) and their checks with libsodium.
#include "host/updater/Minisign.h"

#include <sodium.h>

#include <cstring>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QList>

#include "host/updater/UpdateError.h"

namespace stintbar::host::updater {

namespace {
// Checks a downloaded package against a minisign signature and throws UpdateError at the first
// thing that does not hold. Both the key and the signature arrive as base64 of a whole minisign
// file, whose lines hold base64 again, so each is decoded twice. fromBase64File yields the key id
// and public key, which verifyMinisign needs for its two checks: the package against the
// signature, then the trusted comment against the global signature. Returning without an exception
// is the only sign of success, so callers must not use the package before that.
constexpr std::size_t kAlgSize = 2, kIdSize = 8, kSigSize = crypto_sign_BYTES;

void ensureSodium() {
    // sodium_init answers 1 when the library is already set up, so calling this before each check
    // is fine; only a negative result is a failure.
    if (sodium_init() < 0) throw UpdateError("Knihovnu pro ověření podpisu nelze spustit.");
}

std::optional<QByteArray> strictBase64(const QByteArray& text) {
    // Spaces and line breaks at the ends are trimmed first, since strict decoding would reject
    // them. An invalid character inside fails the whole text instead of being skipped.
    auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

// "a\r\nb\r\n" gives the two lines "a" and "b". Empty lines at the end are removed so that the
// callers can require an exact count; an empty line in the middle stays and makes that count
// wrong.
QList<QByteArray> textLines(const QByteArray& text) {
    QList<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        lines.push_back(line);
    }
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    return lines;
}
}  // namespace

MinisignKey MinisignKey::fromBase64File(const std::string& base64) {
    if (base64.empty()) throw UpdateError("Veřejný klíč aktualizací není nastaven.");
    const auto file = strictBase64(QByteArray::fromStdString(base64));
    // Text that can't be decoded becomes an empty list and fails the line count below with the
    // same error.
    const QList<QByteArray> lines = file ? textLines(*file) : QList<QByteArray>{};
    if (lines.size() != 2 || !lines[0].startsWith("untrusted comment:"))
        throw UpdateError("Veřejný klíč aktualizací je neplatný.");
    const auto raw = strictBase64(lines[1]);
    // 2 bytes of algorithm, 8 of key id and 32 of public key make 42. The copies below rely on
    // this exact size.
    if (!raw || raw->size() != qsizetype(kAlgSize + kIdSize + crypto_sign_PUBLICKEYBYTES) ||
        !raw->startsWith("Ed"))
        throw UpdateError("Veřejný klíč aktualizací je neplatný.");
    MinisignKey key;
    std::memcpy(key.keyId.data(), raw->constData() + kAlgSize, kIdSize);
    std::memcpy(key.publicKey.data(), raw->constData() + kAlgSize + kIdSize, key.publicKey.size());
    return key;
}

// The format is checked in full before the package is opened. `maxBytes` limits the package where
// it has to be mapped whole.
void verifyMinisign(const QString& path, const std::string& signature, const MinisignKey& key,
                    qint64 maxBytes) {
    ensureSodium();
    const auto file = strictBase64(QByteArray::fromStdString(signature));
    const QList<QByteArray> lines = file ? textLines(*file) : QList<QByteArray>{};
    const QByteArray trustedPrefix = "trusted comment: ";
    // The four lines are a comment, the signature, the trusted comment and the global signature.
    // The prefix includes the space after the colon, which is not part of the signed comment.
    if (lines.size() != 4 || !lines[0].startsWith("untrusted comment:") ||
        !lines[2].startsWith(trustedPrefix))
        throw UpdateError("Podpis aktualizace je poškozený.");
    const auto sig = strictBase64(lines[1]);
    const auto globalSig = strictBase64(lines[3]);
    // The signature line holds 2 + 8 + 64 = 74 bytes, the global signature just its 64. Every
    // later offset depends on these sizes.
    if (!sig || sig->size() != qsizetype(kAlgSize + kIdSize + kSigSize) || !globalSig ||
        globalSig->size() != qsizetype(kSigSize))
        throw UpdateError("Podpis aktualizace je poškozený.");

    const QByteArray algorithm = sig->left(kAlgSize);
    if (algorithm != "Ed" && algorithm != "ED")
        throw UpdateError("Podpis aktualizace používá neznámý algoritmus.");
    // Compared before the package is read, so a signature made with another key gets its own
    // message instead of a general mismatch.
    if (std::memcmp(sig->constData() + kAlgSize, key.keyId.data(), kIdSize) != 0)
        throw UpdateError("Aktualizace je podepsána jiným klíčem.");
    // Points into `sig`, which must therefore outlive both checks.
    const auto* signatureBytes =
        reinterpret_cast<const unsigned char*>(sig->constData() + kAlgSize + kIdSize);

    QFile package(path);
    if (!package.open(QIODevice::ReadOnly)) throw UpdateError("Stažený balíček nelze přečíst.");
    int verified = -1;
    if (algorithm == "ED") {
        // Prehashed: the signature covers the BLAKE2b-512 hash, so the file is read in pieces.
        crypto_generichash_state state;
        // 64 bytes, the size of the BLAKE2b-512 hash. The same length goes to init and final,
        // because it is part of what BLAKE2b computes.
        std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
        crypto_generichash_init(&state, nullptr, 0, hash.size());
        std::vector<char> chunk(1 << 16);
        qint64 n;
        // Reads up to 65536 bytes at a time; the last piece is usually shorter, so the hash takes
        // `n` bytes and not the size of the chunk.
        while ((n = package.read(chunk.data(), qint64(chunk.size()))) > 0)
            crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.data()),
                                      static_cast<unsigned long long>(n));
        // read answers 0 at the end and a negative number on an error. Both end the loop, and only
        // the first means the whole package was hashed.
        if (n < 0) throw UpdateError("Stažený balíček nelze přečíst.");
        crypto_generichash_final(&state, hash.data(), hash.size());
        verified = crypto_sign_verify_detached(signatureBytes, hash.data(), hash.size(),
                                               key.publicKey.data());
    } else {
        // Signed as it is: the check needs the whole file, so it is mapped rather than copied into
        // memory, and only up to the size a download may have.
        const qint64 size = package.size();
        if (size > maxBytes) throw UpdateError("Balíček aktualizace je příliš velký.");
        static const unsigned char kNothing = 0;
        // An empty file can't be mapped, so it gets the address of a static byte with length 0. A
        // null pointer then means only that mapping failed.
        const unsigned char* content = size > 0 ? package.map(0, size) : &kNothing;
        if (!content) throw UpdateError("Stažený balíček nelze přečíst.");
        verified = crypto_sign_verify_detached(
            signatureBytes, content, static_cast<unsigned long long>(size), key.publicKey.data());
        // The mapping has to last until the check above is done; kNothing was never mapped and is
        // left alone.
        if (size > 0) package.unmap(const_cast<unsigned char*>(content));
    }
    if (verified != 0) throw UpdateError("Podpis aktualizace neodpovídá staženému balíčku.");

    // The trusted comment is signed together with the signature, so it cannot be swapped.
    QByteArray global(reinterpret_cast<const char*>(signatureBytes), kSigSize);
    // The signed data is the 64 signature bytes followed by the comment without its 17-character
    // prefix: a comment of 20 bytes gives 84 in all.
    global += lines[2].mid(trustedPrefix.size());
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(globalSig->constData()),
                                    reinterpret_cast<const unsigned char*>(global.constData()),
                                    static_cast<unsigned long long>(global.size()),
                                    key.publicKey.data()) != 0)
        throw UpdateError("Důvěryhodný komentář podpisu aktualizace je podvržený.");
}

}  // namespace stintbar::host::updater
