/*
 * Keeps the text once, with "\n" breaks, next to a table of the offsets where its lines start, and
 * derives every CR LF position from that table: a position on line n is its "\n" offset plus n.
 * The constructor fills the table, the line queries and both conversions read it, and slice writes
 * the CRs that the stored text lacks.
 */
#include "guiruntime/gui/crlf_text.h"

#include <algorithm>

CrLfText::CrLfText(std::string lineFeedText) : text_(std::move(lineFeedText)) {
    lineStarts_.push_back(0);
    for (size_t i = 0; i < text_.size(); ++i)
        if (text_[i] == '\n') lineStarts_.push_back(static_cast<int32_t>(i + 1));
}

int32_t CrLfText::length() const {
    return static_cast<int32_t>(text_.size()) + lineCount() - 1;
}

int32_t CrLfText::charOfLine(int32_t line) const {
    if (line < 0) return 0;
    if (line >= lineCount()) return length();
    return lineStarts_[static_cast<size_t>(line)] + line;
}

int32_t CrLfText::lineOfChar(int32_t position) const {
    if (position < 0) return 0;
    if (position > length()) return lineCount();
    // The last line that starts at or before the position.
    int32_t low = 0, high = lineCount() - 1;
    while (low < high) {
        // Rounding up keeps the loop moving: with low 0 and high 1, rounding down would pick 0
        // again and never end.
        const int32_t mid = (low + high + 1) / 2;
        if (charOfLine(mid) <= position) low = mid;
        else high = mid - 1;
    }
    return low;
}

int32_t CrLfText::toCrLf(int32_t lineFeedPosition) const {
    const auto breaksBefore = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), lineFeedPosition) -
                              lineStarts_.begin() - 1;
    return lineFeedPosition + static_cast<int32_t>(breaksBefore);
}

int32_t CrLfText::toLineFeed(int32_t position) const {
    const int32_t line = std::min(lineOfChar(position), lineCount() - 1);
    int32_t lineFeed = position - line;
    // The last character of a line before the next is its "\n".
    if (line + 1 < lineCount()) lineFeed = std::min(lineFeed, lineStarts_[static_cast<size_t>(line + 1)] - 1);
    return std::clamp(lineFeed, 0, static_cast<int32_t>(text_.size()));
}

std::string CrLfText::slice(int32_t position, int32_t count) const {
    std::string out;
    const int32_t end = position + count;
    int32_t at = toCrLf(toLineFeed(position));
    for (size_t i = static_cast<size_t>(toLineFeed(position)); i < text_.size() && at < end; ++i) {
        if (text_[i] == '\n') {
            // A slice may start or end inside a break, so each half is tested on its own: slice(3,
            // 1) of "ab\ncd" starts here with at = 2 and yields just the LF.
            if (at >= position) out += '\r';
            if (at + 1 < end) out += '\n';
            at += 2;
        } else {
            out += text_[i];
            ++at;
        }
    }
    return out;
}
