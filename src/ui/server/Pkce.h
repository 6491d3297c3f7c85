// The random values and the challenge of an OAuth sign-in with PKCE.
#pragma once

#include <cstddef>
#include <string>

namespace stintbar::server::pkce {

// `bytes` from the system's cryptographic random source, base64url without padding.
std::string randomBase64Url(std::size_t bytes);
// base64url without padding of the SHA-256 digest of the verifier's ASCII text.
std::string codeChallenge(const std::string& verifier);

inline std::string newCodeVerifier() {
    return randomBase64Url(48);
}  // 64 characters
inline std::string newState() {
    return randomBase64Url(16);
}  // 22 characters

}  // namespace stintbar::server::pkce
