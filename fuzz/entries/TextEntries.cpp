// Fuzz entries of the text readers shared by host and views: form encoding and server answers.
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzEntries.h"
#include "common/BoundedJson.h"
#include "common/FormEncoding.h"
#include "ui/server/ApiError.h"
#ifndef STINTBAR_FUZZ_READERS_ONLY
#include "ui/server/Backend.h"
#endif
#include "ui/server/SessionUser.h"

namespace stintbar::fuzz {

int form(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const FormFields fields = parseForm(text);
    // What the program writes, it reads back field for field.
    require(parseForm(encodeForm(fields)) == fields, "form fields change on the way through");
    (void)formValue(fields, "state");
    return 0;
}

int serverAnswer(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const server::ApiError error = server::ApiError::fromAnswer(422, body);
    require(!error.message().empty(), "an error without a message");
    const nlohmann::json parsed = parseBoundedJson(body);
    if (parsed.is_discarded()) return 0;
#ifndef STINTBAR_FUZZ_READERS_ONLY
    (void)server::assignableListFromJson(parsed);
    (void)server::subRequirementFromJson(parsed);
#endif
    (void)server::SessionUser::fromJson(parsed);
    return 0;
}

}  // namespace stintbar::fuzz
