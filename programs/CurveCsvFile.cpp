/*
 * Reads and writes curves as ".csv" text files. Read checks the name, loads at most kMaxFileBytes
 * and hands the text to Parse, which fills the caller's array only when the parser yields at least
 * count values. Write checks the name, then hands the text to the atomic writer. Failures come
 * back as a FileResult with a message.
 */
#include "programs/CurveCsvFile.h"

#include "engine/distortion/CurveTextParser.h"
#include "platform/crt/AtomicFileWriter.h"
#include "platform/crt/RegularFileReader.h"

#include <algorithm>
#include <vector>

namespace Vorelan {

namespace {

crt::FileResult NotCsv(const std::string& path)
{
    std::string message = "\"";
    message += crt::FileNameOf(path);
    message += "\" is not a curve file: its name needs \".csv\".";
    return crt::FileResult::Failure(message);
}

} // namespace

bool CurveCsvFile::IsCsvName(std::string_view path) noexcept
{
    // The name passes when ".csv" or ".CSV" appears anywhere in it, so "a.csv.txt" passes as well.
    return path.size() >= 4 && (path.find(".csv") != std::string_view::npos ||
                                path.find(".CSV") != std::string_view::npos);
}

crt::FileResult CurveCsvFile::Parse(std::string_view text, double* out, int count)
{
    // Parsing goes into a scratch buffer so that out stays untouched on failure; a negative count
    // gives an empty buffer.
    std::vector<double> values(static_cast<size_t>(std::max(count, 0)));
    CurveTextParser parser(values.data(), count);
    parser.Feed(text);
    const int read = parser.Finish();
    // With count 4 and one value read, the message reads "holds 1 value; a curve needs 4."
    if (read < count)
        return crt::FileResult::Failure("The curve file holds " +
                                        (read == 0   ? std::string("no values")
                                         : read == 1 ? std::string("1 value")
                                                     : std::to_string(read) + " values") +
                                        "; a curve needs " + std::to_string(count) + ".");
    std::copy(values.begin(), values.end(), out);
    return crt::FileResult::Success();
}

crt::FileResult CurveCsvFile::Read(const std::string& path, double* out, int count)
{
    // The name is checked before the disk is read.
    if (!IsCsvName(path))
        return NotCsv(path);
    std::string text;
    crt::FileResult read = crt::RegularFileReader::ReadAll(path, kMaxFileBytes, text);
    if (!read)
        return read;
    return Parse(text, out, count);
}

crt::FileResult CurveCsvFile::Write(const std::string& path, std::string_view curveText)
{
    if (!IsCsvName(path))
        return NotCsv(path);
    return crt::AtomicFileWriter::Write(path, curveText);
}

} // namespace Vorelan
