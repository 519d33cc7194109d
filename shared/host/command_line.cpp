/*
 * Joins argv into one line of text and takes the part after the program path back out of such a
 * line. The path is quoted even when it holds no blank, so the split finds its end at the closing
 * quote.
 */
#include "shared/host/command_line.h"

namespace {
std::string quoted(const std::string& arg) {
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}
}  // namespace

std::string buildCommandLine(int argc, char** argv) {
    std::string line = quoted(argc > 0 ? argv[0] : "");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        line += ' ';
        bool needsQuotes = arg.empty() || arg.find_first_of(" \"") != std::string::npos;
        line += needsQuotes ? quoted(arg) : arg;
    }
    return line;
}

std::string splitProgramArguments(const std::string& line) {
    size_t p = line.find_first_not_of(' ');
    if (p == std::string::npos) return std::string();
    if (line[p] == '"') {
        size_t close = line.find('"', p + 1);
        // For `"a b" x` the closing quote is at 4 and the answer is ` x`, blank included; the
        // unquoted `a x` gives `x`, since that cut falls after the blank.
        return close == std::string::npos ? std::string() : line.substr(close + 1);
    }
    size_t blank = line.find(' ', p);
    return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

std::string trimBlanks(const std::string& text) {
    size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}
