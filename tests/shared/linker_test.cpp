/*
 * Checks how command signatures become link keys and how linkModule places a module and patches
 * its code. The linker tests assemble a module in memory with ModuleBuilder, link it against a map
 * of runtime symbols, then read the status or the patched fields. A module is its code followed by
 * three tables, in order: its own symbols, relative fix-ups and absolute fix-ups.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shared/host/link_keys.h"
#include "shared/host/linker.h"

namespace {

// A name starting with an underscore only gains another and keeps its case. Others lose the type
// sign and parameters, are lower-cased and get _f in front.
TEST(LinkKeys, FollowTheSignature) {
    const std::pair<const char*, const char*> cases[] = {
        {"_krStrLoad", "__krStrLoad"},
        {"_krVecAlloc", "__krVecAlloc"},
        {"%MilliSecs", "_fmillisecs"},
        {"End", "_fend"},
        {"#Rnd#from#to=0", "_frnd"},
        {"$Mid$string%start%count=-1", "_fmid"},
        {"CopyStream%src_stream%dest_stream%buffer_size=16384", "_fcopystream"},
        {"AppTitle$title$close_prompt=\"\"", "_fapptitle"},
        {"%Key_Down2%x", "_fkey_down2"},
    };
    for (const auto& [sig, key] : cases) EXPECT_EQ(linkKey(sig), key) << sig;
}

// Appends in call order and checks nothing, so a test must write the code first and then all three
// tables, even empty ones.
struct ModuleBuilder {
    std::vector<uint8_t> bytes;
    void u32(uint32_t v) {
        // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void code(const std::vector<uint8_t>& c) {
        u32(static_cast<uint32_t>(c.size()));
        bytes.insert(bytes.end(), c.begin(), c.end());
    }
    void table(const std::vector<std::pair<std::string, uint32_t>>& entries) {
        u32(static_cast<uint32_t>(entries.size()));
        for (const auto& [name, offset] : entries) {
            bytes.insert(bytes.end(), name.begin(), name.end());
            bytes.push_back(0);
            u32(offset);
        }
    }
};

uint32_t fieldAt(const LinkResult& r, uint32_t offset) {
    uint32_t v;
    std::memcpy(&v, r.code + offset, 4);
    return v;
}

std::vector<uint8_t> codeWithFields(const std::vector<uint32_t>& fields) {
    std::vector<uint8_t> c;
    for (uint32_t f : fields)
        for (int i = 0; i < 4; ++i) c.push_back(static_cast<uint8_t>(f >> (8 * i)));
    return c;
}

TEST(Linker, FixUpArithmetic) {
    ModuleBuilder m;
    // These words are the addends the fix-ups start from; 0xfffffffc is -4, which makes a relative
    // field count from its own end.
    m.code(codeWithFields({0xfffffffc, 0, 8, 0xfffffffc}));
    m.table({{"__MAIN", 0}, {"_local", 12}});
    m.table({{"_fcmd", 0}, {"_local", 12}});  // relative
    m.table({{"_fcmd", 4}, {"_local", 8}});   // absolute
    const SymbolMap runtime = {{"_fcmd", 0x12345678}};
    LinkResult r = linkModule(m.bytes, runtime);
    ASSERT_EQ(r.status, LinkResult::Status::Linked);
    const uint32_t base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r.code));
    EXPECT_EQ(fieldAt(r, 0), 0x12345678u - base - 0 - 4);  // T - P - 4
    // _local sits at the very field being patched, so the distance is 0 and only the -4 remains.
    EXPECT_EQ(fieldAt(r, 12), (base + 12) - (base + 12) - 4);
    EXPECT_EQ(fieldAt(r, 4), 0x12345678u);
    // The addend 8 survives: the field gets 8 plus the address of _local.
    EXPECT_EQ(fieldAt(r, 8), 8 + base + 12);
}

TEST(Linker, ModuleSymbolShadowsRuntimeSymbol) {
    ModuleBuilder m;
    m.code(codeWithFields({0, 0}));
    m.table({{"__krStrConst", 4}});
    m.table({});
    m.table({{"__krStrConst", 0}});
    LinkResult r = linkModule(m.bytes, {{"__krStrConst", 0x1000}});
    ASSERT_EQ(r.status, LinkResult::Status::Linked);
    // The module's own definition at offset 4 wins over the runtime's 0x1000.
    EXPECT_EQ(fieldAt(r, 0), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r.code)) + 4);
}

TEST(Linker, KeysAreCaseSensitiveAndNameTheMissingSymbol) {
    ModuleBuilder m;
    m.code(codeWithFields({0xfffffffc}));
    m.table({});
    m.table({{"_fRnd", 0}});
    m.table({});
    LinkResult r = linkModule(m.bytes, {{"_frnd", 0x1000}});
    EXPECT_EQ(r.status, LinkResult::Status::MissingSymbol);
    EXPECT_EQ(r.missingSymbol, "_fRnd");
}

TEST(Linker, SymbolOffsetsMustLieInTheCode) {
    // The code is 8 bytes long, so 7 is the last valid offset and 8 is one past the end.
    // 0x80000000 would pass a signed upper-bound check as a negative number.
    for (uint32_t offset : {0u, 7u, 8u, 0x80000000u}) {
        ModuleBuilder m;
        m.code(codeWithFields({0, 0}));
        m.table({{"x", offset}});
        m.table({});
        m.table({});
        LinkResult r = linkModule(m.bytes, {});
        EXPECT_EQ(r.status, offset < 8 ? LinkResult::Status::Linked : LinkResult::Status::IllegalSymbol)
            << offset;
    }
}

TEST(Linker, ModuleWithoutCodeIsRefused) {
    ModuleBuilder m;
    m.code({});
    m.table({});
    m.table({});
    m.table({});
    EXPECT_EQ(linkModule(m.bytes, {}).status, LinkResult::Status::UnableToRun);
}

TEST(Linker, NegativeCountsMeanEmptyTables) {
    ModuleBuilder m;
    m.code({0xC3});
    // As signed counts these are -1 and the lowest int; neither may make the reader look for
    // entries.
    m.u32(0xffffffff);
    m.u32(0x80000000);
    m.u32(0);
    EXPECT_EQ(linkModule(m.bytes, {}).status, LinkResult::Status::Linked);
}

}  // namespace
