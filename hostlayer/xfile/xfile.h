#pragma once
// The .x file parser: the text, binary and compressed ("tzip", "bzip") forms
// read into one tree of data objects. A data object keeps its members as the
// flat sequence of values the file gives (integers, floats and strings, in
// order), its child objects and its references to other objects by name.
// Template definitions are recorded by name; data is read in file order
// without checking it against them. Malformed input fails the parse.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostlayer/base/byte_reader.h"

namespace host::xfile {

struct Value {
    enum Kind : uint8_t { kInteger, kFloat, kString };
    Kind kind;
    uint32_t integer;  // also the index into the object's strings
    float real;
};

struct DataObject;

// One entry of an object's children: an object of its own or a reference.
struct Child {
    std::unique_ptr<DataObject> object;
    std::string reference;  // the name referred to, when object is null
};

struct DataObject {
    std::string type;
    std::string name;
    std::vector<Value> values;
    std::vector<std::string> strings;
    std::vector<Child> children;
};

// Reads an object's values one at a time; every read reports success and a
// failed read leaves the reader failed. Inline: a mesh reads a call's worth
// of work per value.
class ValueReader {
public:
    explicit ValueReader(const DataObject& object) : object_(object) {}
    bool readInt(int64_t& out) {
        const Value* v = next();
        if (!v || v->kind == Value::kString) return ok_ = false;
        out = v->kind == Value::kInteger ? static_cast<int64_t>(static_cast<int32_t>(v->integer))
                                         : static_cast<int64_t>(floatToInt(v->real));
        return true;
    }
    bool readUInt(uint32_t& out) {
        const Value* v = next();
        if (!v || v->kind == Value::kString) return ok_ = false;
        out = v->kind == Value::kInteger ? v->integer : static_cast<uint32_t>(floatToInt(v->real));
        return true;
    }
    bool readFloat(float& out) {
        const Value* v = next();
        if (!v || v->kind == Value::kString) return ok_ = false;
        out = v->real;
        return true;
    }
    bool readString(std::string& out) {
        const Value* v = next();
        if (!v || v->kind != Value::kString) return ok_ = false;
        out = object_.strings[v->integer];
        return true;
    }
    bool skip(uint64_t n) {
        if (!ok_ || n > remaining()) return ok_ = false;
        pos_ += static_cast<size_t>(n);
        return true;
    }
    size_t remaining() const { return object_.values.size() - pos_; }
    bool ok() const { return ok_; }

private:
    const Value* next() {
        if (!ok_ || pos_ >= object_.values.size()) {
            ok_ = false;
            return nullptr;
        }
        return &object_.values[pos_++];
    }

    const DataObject& object_;
    size_t pos_ = 0;
    bool ok_ = true;
};

class File {
public:
    std::vector<std::unique_ptr<DataObject>> objects;  // top level, in file order
    std::vector<std::string> templates;                // names of the templates the file defines

    // The first object of that name anywhere in the file; null when none.
    const DataObject* resolve(const std::string& name) const;
    // Index of every named object (made once after the parse).
    void indexNames();

private:
    std::vector<std::pair<std::string, const DataObject*>> names_;
};

// Nesting of objects deeper than this fails the parse.
constexpr int kMaxObjectDepth = 64;

// The parsed file, or null for malformed or unreadable input.
std::unique_ptr<File> parse(const uint8_t* data, size_t size);
std::unique_ptr<File> load(const std::string& path);

}  // namespace host::xfile
