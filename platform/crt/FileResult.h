#pragma once

#include <string>
#include <utility>

namespace crt {

// Outcome of a file operation: success, or a sentence saying why it failed, for the editor to
// show. A failed operation has changed nothing it was asked to change.
struct FileResult {
    bool ok = true;
    std::string reason; // on success empty, or a note worth showing all the same

    static FileResult Success() { return {}; }
    static FileResult SuccessWithNote(std::string note) { return {true, std::move(note)}; }
    static FileResult Failure(std::string why) { return {false, std::move(why)}; }

    explicit operator bool() const noexcept { return ok; }
};

} // namespace crt
