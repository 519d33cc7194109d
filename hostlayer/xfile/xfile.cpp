/*
 * Builds the object tree from a .x file and makes it searchable by name. load reads the bytes;
 * parse checks the header, inflates the body if needed, and lets Parser pull tokens from one
 * Tokenizer by recursive descent. Each nested Parser method takes over just after the token that
 * selected it and consumes through its own closing brace. indexNames then runs over the finished
 * tree, and resolve depends on that index. A failure on the way gives null, not a partial tree.
 */
#include "hostlayer/xfile/xfile.h"

#include <algorithm>
#include <cstring>

#include "hostlayer/base/files.h"
#include "hostlayer/base/path_resolver.h"
#include "hostlayer/xfile/mszip.h"
#include "hostlayer/xfile/tokenizer.h"

namespace host::xfile {

namespace {

constexpr size_t kHeaderSize = 16;
class Parser {
public:
    explicit Parser(Tokenizer& tokens) : tokens_(tokens) {}

    // An empty body is a valid file with no objects. Bare values, references and stray braces at
    // the top level fail the parse.
    bool file(File& out) {
        for (;;) {
            switch (tokens_.next()) {
            case Token::kEnd:
                return true;
            case Token::kTemplate:
                if (tokens_.next() != Token::kName) return false;
                out.templates.push_back(tokens_.text());
                if (tokens_.next() != Token::kOpenBrace || !skipBlock()) return false;
                break;
            case Token::kName: {
                auto object = std::make_unique<DataObject>();
                object->type = tokens_.text();
                if (!dataObject(*object, 1)) return false;
                out.objects.push_back(std::move(object));
                break;
            }
            case Token::kSeparator:
                break;
            default:
                return false;
            }
        }
    }

private:
    // After a "{": up to its matching "}".
    bool skipBlock() {
        // For "{ a { b } c }" the count goes 1, 2, 1, 0, and the last brace is consumed too.
        for (int open = 1; open > 0;) {
            switch (tokens_.next()) {
            case Token::kOpenBrace:
                ++open;
                break;
            case Token::kCloseBrace:
                --open;
                break;
            case Token::kEnd:
            case Token::kError:
                return false;
            default:
                break;
            }
        }
        return true;
    }

    // After the type name: the optional object name, then the body.
    bool dataObject(DataObject& object, int depth) {
        // Bounds the recursion: top-level objects have depth 1, so 64 levels parse and a 65th
        // fails.
        if (depth > kMaxObjectDepth) return false;
        Token t = tokens_.next();
        if (t == Token::kName) {
            object.name = tokens_.text();
            t = tokens_.next();
        }
        if (t != Token::kOpenBrace) return false;
        for (;;) {
            switch (tokens_.next()) {
            case Token::kCloseBrace:
                return true;
            case Token::kInteger:
                // The float form is kept beside the integer, so readFloat also works on a value
                // written as 3.
                object.values.push_back({Value::kInteger, tokens_.integer(), tokens_.real()});
                break;
            case Token::kFloat:
                object.values.push_back({Value::kFloat, 0, tokens_.real()});
                break;
            case Token::kString:
                object.values.push_back({Value::kString, static_cast<uint32_t>(object.strings.size()), 0});
                object.strings.push_back(tokens_.text());
                break;
            case Token::kOpenBrace:
                if (!reference(object)) return false;
                break;
            // A name inside a body is the type of a nested object, whose own name, if any, is read
            // by the recursive call.
            case Token::kName: {
                Child child;
                child.object = std::make_unique<DataObject>();
                child.object->type = tokens_.text();
                if (!dataObject(*child.object, depth + 1)) return false;
                object.children.push_back(std::move(child));
                break;
            }
            // Separators leave no trace: "3;1.5;;" yields just two values.
            case Token::kGuid:
            case Token::kSeparator:
            case Token::kOther:
                break;
            default:
                return false;
            }
        }
    }

    // After a "{" among an object's children: "{ name }", "{ <guid> }" or
    // both. A reference by GUID alone names nothing this parser can find.
    bool reference(DataObject& object) {
        Child child;
        for (;;) {
            switch (tokens_.next()) {
            case Token::kCloseBrace:
                object.children.push_back(std::move(child));
                return true;
            case Token::kName:
                // The first name wins and further names are ignored. With a GUID alone the child
                // has neither an object nor a name.
                if (child.reference.empty()) child.reference = tokens_.text();
                break;
            case Token::kGuid:
            case Token::kSeparator:
                break;
            default:
                return false;
            }
        }
    }

    Tokenizer& tokens_;
};

}  // namespace

// The index holds raw pointers to objects owned by the tree, so it must be rebuilt after objects
// are added, removed or renamed.
void File::indexNames() {
    names_.clear();
    std::vector<const DataObject*> pending;
    // Pushed in reverse because the stack pops from the back; the first object in the file comes
    // out first.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) pending.push_back(it->get());
    // Depth first, in file order, without recursion.
    while (!pending.empty()) {
        const DataObject* o = pending.back();
        pending.pop_back();
        if (!o->name.empty()) names_.emplace_back(o->name, o);
        for (auto it = o->children.rbegin(); it != o->children.rend(); ++it) {
            if (it->object) pending.push_back(it->object.get());
        }
    }
    // Stability keeps duplicates of a name in file order, so the lower bound in resolve lands on
    // the first.
    std::stable_sort(names_.begin(), names_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

const DataObject* File::resolve(const std::string& name) const {
    auto it = std::lower_bound(names_.begin(), names_.end(), name,
                               [](const auto& entry, const std::string& n) { return entry.first < n; });
    return it != names_.end() && it->first == name ? it->second : nullptr;
}

std::unique_ptr<File> parse(const uint8_t* data, size_t size) {
    if (size < kHeaderSize || std::memcmp(data, "xof ", 4) != 0) return nullptr;
    const std::string format(reinterpret_cast<const char*>(data) + 8, 4);
    const std::string floatSize(reinterpret_cast<const char*>(data) + 12, 4);
    if (floatSize != "0032" && floatSize != "0064") return nullptr;
    // Affects binary float lists only; numbers in text are parsed from their digits.
    const bool doubles = floatSize == "0064";
    const uint8_t* body = data + kHeaderSize;
    size_t bodySize = size - kHeaderSize;
    // Must outlive the tokenizer, which reads these bytes in place through raw pointers.
    std::vector<uint8_t> inflated;
    bool binary;
    if (format == "txt " || format == "bin ") {
        binary = format == "bin ";
    } else if (format == "tzip" || format == "bzip") {
        binary = format == "bzip";
        auto out = inflateBlocks(body, bodySize);
        if (!out) return nullptr;
        inflated = std::move(*out);
        // The uncompressed data starts where a plain file's header would end.
        body = inflated.data();
        bodySize = inflated.size();
    } else {
        return nullptr;
    }
    Tokenizer tokens(body, bodySize, binary, doubles);
    auto file = std::make_unique<File>();
    if (!Parser(tokens).file(*file)) return nullptr;
    file->indexNames();
    return file;
}

std::unique_ptr<File> load(const std::string& path) {
    // The bytes can go after the parse, since names, strings and values are copied into the tree.
    auto bytes = readWholeFile(resolvePath(path), kMaxLoadedFileBytes);
    if (!bytes) return nullptr;
    return parse(bytes->data(), bytes->size());
}

}  // namespace host::xfile
