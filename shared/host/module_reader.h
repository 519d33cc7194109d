#pragma once
// Reads a program module's fields in order: 32-bit little-endian integers,
// NUL-terminated names and the code bytes. Every read checks the bytes that
// remain and fails instead of reading past them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ModuleReader {
public:
    explicit ModuleReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    bool readInt(int32_t& v) {
        if (bytes_.size() - pos_ < 4) return false;
        std::memcpy(&v, bytes_.data() + pos_, 4);
        pos_ += 4;
        return true;
    }
    bool readName(std::string& name) {
        const void* nul = std::memchr(bytes_.data() + pos_, 0, bytes_.size() - pos_);
        if (!nul) return false;
        size_t end = static_cast<const uint8_t*>(nul) - bytes_.data();
        name.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), end - pos_);
        pos_ = end + 1;
        return true;
    }
    bool readBytes(uint8_t* out, size_t n) {
        if (bytes_.size() - pos_ < n) return false;
        std::memcpy(out, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool skip(size_t n) {
        if (bytes_.size() - pos_ < n) return false;
        pos_ += n;
        return true;
    }
    size_t remaining() const { return bytes_.size() - pos_; }

private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};
