// Text resources ("RacerNames") and the line reader the race reads them with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"

namespace engine {

// A text file's contents as UTF-8. Scene files name one by its resource name.
class TextAsset final : public Asset {
  public:
    TextAsset() = default;
    explicit TextAsset(std::string t) : text(std::move(t)) {}
    std::string text;
};

// Makes raw file bytes into the text the game sees: a leading UTF-8 byte-order mark is dropped and
// every byte that is not part of a well-formed UTF-8 sequence becomes U+FFFD, as a UTF-8 decoder
// does. Labels and logs therefore never carry broken sequences.
std::string DecodeUtf8Text(std::string_view bytes);

// Reads a text line by line. A line ends at LF, CRLF or a lone CR (as a string reader on the phones
// does, so old Mac files still give one name a line); a last line without a newline counts, empty
// lines count, and a final newline does not add an empty line.
class LineReader {
  public:
    explicit LineReader(std::string text) : text_(std::move(text)) {}
    // The next line without its ending, or nothing at the end of the text.
    std::optional<std::string> ReadLine();
    bool atEnd() const { return pos_ >= text_.size(); }

  private:
    std::string text_;
    size_t pos_ = 0;
};

// Every line of a text, by the reader's rules.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace engine
