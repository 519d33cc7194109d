/*
 * Turns a runtime's table of command signatures into a C header and a sorted list of link keys.
 * The registrar hands each signature to a callback that appends it to one process-wide list, and
 * both texts are built from that list, so registration has to come first. Each signature is parsed
 * left to right by small readers that share a position and move it past what they consumed. Files
 * are rewritten only when their text differs.
 */
#include "tools/command_headers/command_header.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "shared/host/link_keys.h"

namespace {

bool isTypeTag(char c) {
    return c == '%' || c == '#' || c == '$';
}

// Plain ASCII ranges, so the locale plays no part and a byte outside ASCII ends the name.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The C type of a type tag; 0 (no tag) is void.
std::string cType(char tag, const HeaderStyle& style) {
    // An argument is known to have a tag before it gets here, so void arises only for a command
    // without a result tag.
    switch (tag) {
        case '%': return "int";
        case '#': return "float";
        case '$': return std::string(style.stringType) + "*";
        default: return "void";
    }
}

// Argument names that C would read as something else get a trailing "_".
std::string cName(const std::string& name) {
    // KR_CALL is listed because the generated header defines it as a macro. The comparison is
    // case-sensitive: "int" becomes "int_", while "Int" stays.
    static const std::set<std::string> reserved = {
        "auto",   "bool",     "break",  "case",   "char",   "const",   "continue", "default", "do",
        "double", "else",     "enum",   "extern", "false",  "float",   "for",      "goto",    "if",
        "inline", "int",      "long",   "register", "restrict", "return", "short",  "signed", "sizeof",
        "static", "struct",   "switch", "true",   "typedef", "union",  "unsigned", "void",    "volatile",
        "while",  "KR_CALL"};
    return reserved.count(name) ? name + "_" : name;
}

// Leaves pos on the first character that is not part of the name. An empty result means no name
// stood there, which the caller treats as an error.
std::string readName(const std::string& sig, size_t& pos) {
    const size_t start = pos;
    while (pos < sig.size() && isNameChar(sig[pos])) ++pos;
    return sig.substr(start, pos - start);
}

// Skips "=value" after an argument: a quoted text or everything up to the
// next type tag.
void skipDefault(const std::string& sig, size_t& pos) {
    // A quoted value is skipped to its closing quote, so a tag character inside it, as in
    // $s="50%", does not start a new argument. An unclosed quote takes the rest of the signature.
    if (pos >= sig.size() || sig[pos] != '=') return;
    ++pos;
    if (pos < sig.size() && sig[pos] == '"') {
        const size_t close = sig.find('"', pos + 1);
        pos = close == std::string::npos ? sig.size() : close + 1;
        return;
    }
    while (pos < sig.size() && !isTypeTag(sig[pos])) ++pos;
}

// Parses an optional result tag, the command name, then arguments of tag, name and optional
// default. "#Dist%x%x" gives a float result and the arguments "int x, int x2".
std::string declaration(const std::string& sig, const HeaderStyle& style) {
    auto fail = [&] { return std::runtime_error("cannot read the signature \"" + sig + "\""); };
    size_t pos = 0;
    const char result = isTypeTag(sig[0]) ? sig[pos++] : 0;
    // The name is read only to check it and move past it; linkKey takes the whole signature again
    // below.
    if (readName(sig, pos).empty()) throw fail();
    std::string args;
    std::set<std::string> seen;
    while (pos < sig.size()) {
        if (!isTypeTag(sig[pos])) throw fail();
        const char tag = sig[pos++];
        std::string name = readName(sig, pos);
        if (name.empty()) throw fail();
        const std::string base = cName(name);
        name = base;
        // C does not allow two parameters with one name. Repeats are numbered from 2 until a free
        // name turns up, so a third x tries x2 and settles on x3.
        for (int n = 2; !seen.insert(name).second; ++n) name = base + std::to_string(n);
        skipDefault(sig, pos);
        if (!args.empty()) args += ", ";
        args += cType(tag, style) + " " + name;
    }
    // In C before C23 an empty list leaves the parameters unspecified, so a command without
    // arguments is declared with void.
    return cType(result, style) + " KR_CALL " + linkKey(sig.c_str()) + "(" + (args.empty() ? "void" : args) + ");";
}

// The registrar's callback gets no context argument, so the signatures are collected in this
// shared list, created on first use.
std::vector<std::string>& recorded() {
    static std::vector<std::string> signatures;
    return signatures;
}

// The calling convention is part of the function type the registrar takes. The second argument is
// not needed for declarations, and the signature is copied into the list.
__attribute__((stdcall)) void record(const char* signature, void*) {
    recorded().push_back(signature);
}

}  // namespace

std::string commandHeader(const std::vector<std::string>& signatures, const HeaderStyle& style) {
    std::ostringstream out;
    out << "/* The commands of " << style.description << " by their link names, written at build time from its\n"
        << " * command table: the command \"%ReadPixel%x%y%buffer=0\" is\n"
        << " * \"int KR_CALL _freadpixel(int x, int y, int buffer)\". Everything is stdcall. */\n"
        << "#ifndef " << style.guard << "\n#define " << style.guard << "\n\n"
        << "#ifndef KR_CALL\n#define KR_CALL __attribute__((stdcall))\n#endif\n\n"
        << "typedef struct " << style.stringType << " " << style.stringType << ";\n\n";
    std::map<std::string, std::string> declared;  // link name -> declaration
    for (const std::string& sig : signatures) {
        if (sig.empty() || sig[0] == '_') continue;
        const std::string decl = declaration(sig, style);
        // emplace leaves an existing entry alone, so an identical declaration is written once.
        // Parameter names count in the comparison: "%Foo%x" and "%Foo%y" conflict although their C
        // types agree.
        const auto [it, added] = declared.emplace(linkKey(sig.c_str()), decl);
        if (added)
            out << decl << "\n";
        else if (it->second != decl)
            throw std::runtime_error("two commands link as " + it->first + ": " + it->second + " and " + decl);
    }
    out << "\n#endif\n";
    return out.str();
}

std::string linkKeyList(const std::vector<std::string>& signatures) {
    // The set both sorts the keys and drops duplicates, so the text does not depend on the order
    // of registration.
    std::set<std::string> keys;
    for (const std::string& sig : signatures) keys.insert(linkKey(sig.c_str()));
    std::string text;
    for (const std::string& key : keys) text += "\"" + key + "\",\n";
    return text;
}

namespace {

// Writes the file unless it holds the text already (so that what includes
// it is not rebuilt).
bool writeIfChanged(const char* path, const std::string& text) {
    // A file that cannot be opened counts as different and is written. The reader is closed before
    // the same path is opened again for truncation.
    std::ifstream old(path, std::ios::binary);
    if (old && std::string(std::istreambuf_iterator<char>(old), {}) == text) return true;
    old.close();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing before the state is tested brings out errors that would otherwise surface only in
    // the destructor, where the result could not report them.
    return static_cast<bool>(out.flush());
}

}  // namespace

int writeCommandHeader(int argc, char** argv, Registrar registrar, const HeaderStyle& style) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: " << argv[0] << " HEADER [LINK_KEYS]\n";
        return 2;
    }
    registrar(record);
    std::string text;
    try {
        // The header text is finished before either file is opened, so a signature error leaves
        // both as they were.
        text = commandHeader(recorded(), style);
    } catch (const std::runtime_error& e) {
        std::cerr << argv[0] << ": " << e.what() << "\n";
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        if (!writeIfChanged(argv[i], i == 1 ? text : linkKeyList(recorded()))) {
            std::cerr << argv[0] << ": cannot write " << argv[i] << "\n";
            return 1;
        }
    }
    return 0;
}
