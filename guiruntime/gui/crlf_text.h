#pragma once
// Text-area text as programs see it: every line break counts as two
// characters (CR LF) in positions and lengths, while the native area holds
// one ("\n"). Built from the native text; positions convert both ways.
#include <cstdint>
#include <string>
#include <vector>

class CrLfText {
public:
    explicit CrLfText(std::string lineFeedText);

    int32_t length() const;  // with CR LF breaks
    int32_t lineCount() const { return static_cast<int32_t>(lineStarts_.size()); }
    // 0 for a negative line, the length for one at or past the line count.
    int32_t charOfLine(int32_t line) const;
    // 0 for a negative position, the line count for one past the length.
    int32_t lineOfChar(int32_t position) const;

    int32_t toCrLf(int32_t lineFeedPosition) const;
    // A position between the CR and the LF of a break is the break's start.
    int32_t toLineFeed(int32_t position) const;

    // [position, position + count) of the CR LF text.
    std::string slice(int32_t position, int32_t count) const;

private:
    std::string text_;                  // with "\n" breaks
    std::vector<int32_t> lineStarts_;  // "\n" offsets of each line's start
};
