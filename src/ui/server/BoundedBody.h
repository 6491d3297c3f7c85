// The body of a server's answer read as it arrives, and given up once it passes a bound, so that
// a broken or hostile server cannot make the program hold hundreds of megabytes.
#pragma once

#include <cstdint>
#include <memory>

#include <QByteArray>

class QNetworkReply;

namespace stintbar::server {

// No answer the program reads comes near this: the largest is a list of assignable requests.
inline constexpr std::int64_t kMaxAnswerBytes = 16 * 1024 * 1024;
inline constexpr const char* kAnswerTooLargeMessage =
    "Server poslal příliš velkou odpověď (víc než 16 MiB).";

// Collects `reply`'s body from the moment it is made: connect it before the reply is awaited. A
// body announced or grown beyond `limit` bytes aborts the reply (its error then reads as
// cancelled) and is dropped.
class BoundedBody {
public:
    static std::shared_ptr<BoundedBody> collect(QNetworkReply* reply,
                                                std::int64_t limit = kMaxAnswerBytes);

    bool tooLarge() const { return m_tooLarge; }
    // After the reply finished: the whole body, or nothing when it was too large.
    QByteArray take(QNetworkReply* reply);

private:
    void append(QNetworkReply* reply, const QByteArray& bytes);
    void giveUp(QNetworkReply* reply);

    std::int64_t m_limit = kMaxAnswerBytes;
    bool m_tooLarge = false;
    QByteArray m_bytes;
};

}  // namespace stintbar::server
