// The readers of outside input that the fuzzers drive: one entry function per reader. The
// libFuzzer programs call them, and the regression test replays every kept input through them
// with the program's own compiler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace stintbar::fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

// A stored tracking state (storage, the state file, "cs:state"), then saved and read back.
int storedState(const std::uint8_t* data, std::size_t size);
// {"state": …, "actions": [{"name": …, "args": …}, …]}: actions and presence reports in a row.
int actions(const std::uint8_t* data, std::size_t size);
// A stored settings record, also as a change over the defaults.
int settings(const std::uint8_t* data, std::size_t size);
// The update server's release record.
int releaseRecord(const std::uint8_t* data, std::size_t size);
// A version text.
int version(const std::uint8_t* data, std::size_t size);
// A minisign public key line, then (after a line break) a signature for a fixed file.
int minisign(const std::uint8_t* data, std::size_t size);
// Form-encoded text (the redirect query, the token form).
int form(const std::uint8_t* data, std::size_t size);
// The sign-in receiver's request line.
int requestLine(const std::uint8_t* data, std::size_t size);
// A server answer body: the error of a refusal, the request lists, a looked-up request.
int serverAnswer(const std::uint8_t* data, std::size_t size);
// A link into the program ("stintbar://T123456"), percent decoding included.
int deepLink(const std::uint8_t* data, std::size_t size);
#ifdef __linux__
// The line a second start sends to the running program, and links made into one.
int handover(const std::uint8_t* data, std::size_t size);
#endif

struct Target {
    std::string_view name;  // also the folder of its seeds and kept inputs
    Entry entry;
};
const std::vector<Target>& targets();

// An invariant of the reader that the input broke: reported and aborted, so that both the
// fuzzer and the replaying test stop on it.
void require(bool holds, const char* what);

}  // namespace stintbar::fuzz
