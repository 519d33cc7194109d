/*
 * Finds a section by name in an ELF image held in memory and returns a copy of its bytes.
 * elfSection checks the file header, locates the section name table, then walks the section
 * headers until a name matches. Header fields are read through readAt, which fails instead of
 * reading past the end.
 */
#include "tools/stamp/elf_sections.h"

#include <cstring>

namespace {

// Comparing the offset first keeps the subtraction from wrapping; memcpy allows unaligned offsets.
template <typename T>
bool readAt(const std::vector<uint8_t>& bytes, uint64_t offset, T& value) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return true;
}

constexpr uint16_t kEtExec = 2, kEtDyn = 3, kEmI386 = 3;

}  // namespace

bool isElfFile(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "\x7f" "ELF", 4) == 0;
}

std::optional<std::vector<uint8_t>> elfSection(const std::vector<uint8_t>& bytes, const std::string& name) {
    // 52 bytes is the ELF32 header; bytes 4 and 5 must say 32-bit and little-endian.
    if (!isElfFile(bytes) || bytes.size() < 52 || bytes[4] != 1 || bytes[5] != 1) return std::nullopt;
    uint16_t type, machine, entrySize, count, namesIndex;
    uint32_t tableOffset;
    if (!readAt(bytes, 16, type) || !readAt(bytes, 18, machine) || !readAt(bytes, 32, tableOffset) ||
        !readAt(bytes, 46, entrySize) || !readAt(bytes, 48, count) || !readAt(bytes, 50, namesIndex))
        return std::nullopt;
    if ((type != kEtExec && type != kEtDyn) || machine != kEmI386 || entrySize < 40 || namesIndex >= count)
        return std::nullopt;
    uint32_t namesOffset, namesSize;
    // Computed in 64 bits so that large header values cannot wrap round to a small offset.
    const uint64_t namesHeader = tableOffset + uint64_t(namesIndex) * entrySize;
    if (!readAt(bytes, namesHeader + 16, namesOffset) || !readAt(bytes, namesHeader + 20, namesSize) ||
        uint64_t(namesOffset) + namesSize > bytes.size())
        return std::nullopt;
    for (uint16_t i = 0; i < count; ++i) {
        const uint64_t header = tableOffset + uint64_t(i) * entrySize;
        uint32_t nameOffset, offset, size;
        if (!readAt(bytes, header, nameOffset) || !readAt(bytes, header + 16, offset) ||
            !readAt(bytes, header + 20, size))
            return std::nullopt;
        if (nameOffset >= namesSize) continue;
        const char* text = reinterpret_cast<const char*>(bytes.data() + namesOffset + nameOffset);
        // strnlen stops at the end of the name table, and equal lengths are required first, so
        // ".text" does not match ".text.hot".
        if (strnlen(text, namesSize - nameOffset) != name.size() || name.compare(0, name.size(), text, name.size()) != 0)
            continue;
        if (uint64_t(offset) + size > bytes.size()) return std::nullopt;
        return std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + size);
    }
    return std::nullopt;
}
