// PKCE values: QRandomGenerator::system() is the operating system's cryptographic source.
#include "ui/server/Pkce.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <vector>

namespace stintbar::server::pkce {

namespace {
// The URL-safe alphabet without "=" padding lets the text go into a query unescaped.
std::string base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}
}  // namespace

std::string randomBase64Url(std::size_t bytes) {
    // Rounds up to whole 32-bit words: 5 bytes take 2 words, and the 3 spare bytes are dropped
    // below.
    std::vector<quint32> words((bytes + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    const QByteArray raw(reinterpret_cast<const char*>(words.data()),
                         static_cast<qsizetype>(bytes));
    return base64Url(raw);
}

// Hashes the verifier's text as it stands, not the bytes it encodes; the 32-byte digest gives 43
// characters.
std::string codeChallenge(const std::string& verifier) {
    return base64Url(
        QCryptographicHash::hash(QByteArray::fromStdString(verifier), QCryptographicHash::Sha256));
}

}  // namespace stintbar::server::pkce
