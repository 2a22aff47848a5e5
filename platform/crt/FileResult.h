#pragma once

#include <string>
#include <utility>

namespace crt {

// Outcome of a file operation: success, or a sentence saying why it failed, for the editor to
// show. A failed operation has changed nothing it was asked to change.
struct FileResult {
    bool ok = true;
    std::string reason; // empty on success

    static FileResult Success() { return {}; }
    static FileResult Failure(std::string why) { return {false, std::move(why)}; }

    explicit operator bool() const noexcept { return ok; }
};

} // namespace crt
