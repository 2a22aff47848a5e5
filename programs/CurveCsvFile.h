#pragma once

#include "platform/crt/FileResult.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Vorelan {

// The drawn distortion curve as a CSV file: exactly the curve text (points in fixed notation
// with 10 decimals, joined by ",", no line end). Thread: GUI; touches no instrument state.
class CurveCsvFile {
public:
    static constexpr size_t kMaxFileBytes = 1024 * 1024; // a written 512-point file is 6911 bytes

    // The name test of import and export: at least 4 characters and ".csv" or ".CSV" anywhere
    // in the path ("a.csv.txt" passes, "a.Csv" does not).
    static bool IsCsvName(std::string_view path) noexcept;

    // Reads `count` values from the text into out (see CurveTextParser: a token without a
    // number reads as 0, as does a value that is not finite; values past `count` are ignored).
    // Fails, leaving out unchanged, when the text holds fewer than `count` values.
    static crt::FileResult Parse(std::string_view text, double* out, int count);

    // Parse of a whole file; fails for a path that fails the name test or names no regular file
    // of at most kMaxFileBytes. out is changed only on success.
    static crt::FileResult Read(const std::string& path, double* out, int count);

    // Writes the curve text to the path, atomically (see crt::AtomicFileWriter); fails for a
    // path that fails the name test.
    static crt::FileResult Write(const std::string& path, std::string_view curveText);
};

} // namespace Vorelan
