// The .x parser: text and binary encodings into the same objects, values,
// children and references; malformed input fails the parse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostlayer/xfile/xfile.h"

namespace {

using host::xfile::DataObject;
using host::xfile::ValueReader;

// Passes the length explicitly, so the parser gets no terminating zero in its count and truncated
// text can be tested as it stands.
std::unique_ptr<host::xfile::File> parseText(const std::string& text) {
    return host::xfile::parse(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The sample mixes the syntax the parser must accept: both comment styles, commas and semicolons
// as separators, repeated separators, an exponent, an object without a name, and references in
// braces. Expected values in expectTheSampleFile and binaryFile follow this text, so the three
// must change together.
const char kText[] =
    "xof 0303txt 0032\n"
    "// comment\n"
    "template Thing {\n <11111111-2222-3333-4444-555555555555>\n DWORD n;\n array FLOAT f[n];\n [...]\n}\n"
    "Material Red { 1.0;0.0;0.0;0.5;; 2.0; 0;0;0;; 0;0;0;; TextureFilename { \"C:\\tex\\Red.PNG\"; } }\n"
    "# another comment\n"
    "Frame Root {\n"
    "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,-6,7.5e1,1;; }\n"
    "  Mesh { 3; -1;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
    "    MeshMaterialList { 1; 1; 0;; { Red } { Missing } }\n"
    "  }\n"
    "}\n";

// The same file in the binary encoding, token by token.
class BinaryWriter {
public:
    // The header is 16 characters in both encodings; only the format word differs. The terminating
    // zero is left out.
    BinaryWriter() { bytes_.assign("xof 0303bin 0032", "xof 0303bin 0032" + 16); }
    // Numbers are copied in the byte order of the machine running the test, so the output is right
    // for the format on little-endian hosts.
    BinaryWriter& token(uint16_t t) { return raw(&t, 2); }
    // The length goes before the characters and no terminator follows.
    BinaryWriter& name(const std::string& s) {
        token(1);
        dword(static_cast<uint32_t>(s.size()));
        return raw(s.data(), s.size());
    }
    BinaryWriter& string(const std::string& s) {
        token(2);
        dword(static_cast<uint32_t>(s.size()));
        raw(s.data(), s.size());
        return dword(0x14);  // the separator, as a double word
    }
    // One token and one count cover the whole list, so neighbouring values carry no token of their
    // own.
    BinaryWriter& integers(const std::vector<uint32_t>& list) {
        token(6);
        dword(static_cast<uint32_t>(list.size()));
        for (uint32_t v : list) dword(v);
        return *this;
    }
    BinaryWriter& floats(const std::vector<float>& list) {
        token(7);
        dword(static_cast<uint32_t>(list.size()));
        for (float f : list) raw(&f, 4);
        return *this;
    }
    BinaryWriter& open() { return token(0x0A); }
    BinaryWriter& close() { return token(0x0B); }
    BinaryWriter& dword(uint32_t v) { return raw(&v, 4); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    // The other writers end here, and returning the object lets calls be chained in file order.
    BinaryWriter& raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
        return *this;
    }
    std::vector<uint8_t> bytes_;
};

// Builds the counterpart of kText. The template is shorter, with an all-zero identifier and no
// array member, which is enough because only its name is compared.
std::vector<uint8_t> binaryFile() {
    BinaryWriter w;
    w.token(0x1F).name("Thing").open().token(5);
    for (int i = 0; i < 4; ++i) w.dword(0);
    w.token(0x29).name("n").token(0x14).close();
    w.name("Material").name("Red").open().floats({1, 0, 0, 0.5f, 2, 0, 0, 0, 0, 0, 0});
    w.name("TextureFilename").open().string("C:\\tex\\Red.PNG").close().close();
    w.name("Frame").name("Root").open();
    w.name("FrameTransformMatrix").open().floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, -6, 75, 1}).close();
    // The mesh data is split over integer, float and integer lists, so a reader must cross from
    // one list to the next as if the values were one sequence, as they are in the text.
    w.name("Mesh").open().integers({3}).floats({-1, 0, 0, 1, 0, 0, 0, 1, 0}).integers({1, 3, 0, 1, 2});
    w.name("MeshMaterialList").open().integers({1, 1, 0});
    // A name alone between braces is a reference, whereas a name before the opening brace starts a
    // child object.
    w.open().name("Red").close().open().name("Missing").close().close();
    w.close().close();
    return w.bytes();
}

// Stops at the end of the data or at the first value that is not a number, so a short result shows
// up in the comparison. Whole numbers such as the 0 in the text must read as floats too.
std::vector<float> floatsOf(const DataObject& o) {
    std::vector<float> out;
    ValueReader r(o);
    float f;
    while (r.remaining() && r.readFloat(f)) out.push_back(f);
    return out;
}

// Run on both encodings, which is what proves them equal. A failed ASSERT returns from this helper
// only, and the calling test goes on.
void expectTheSampleFile(const host::xfile::File& file) {
    ASSERT_EQ(file.templates, std::vector<std::string>{"Thing"});
    ASSERT_EQ(file.objects.size(), 2u);
    const DataObject& material = *file.objects[0];
    EXPECT_EQ(material.type, "Material");
    EXPECT_EQ(material.name, "Red");
    EXPECT_EQ(floatsOf(material), (std::vector<float>{1, 0, 0, 0.5f, 2, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(material.children.size(), 1u);
    ValueReader texture(*material.children[0].object);
    std::string name;
    ASSERT_TRUE(texture.readString(name));
    EXPECT_EQ(name, "C:\\tex\\Red.PNG");

    const DataObject& frame = *file.objects[1];
    EXPECT_EQ(frame.type, "Frame");
    ASSERT_EQ(frame.children.size(), 2u);
    // Index 14 follows the twelve values of the first three rows, then 5 and -6, so it is the
    // 7.5e1 of the text.
    EXPECT_EQ(floatsOf(*frame.children[0].object)[14], 75.0f);
    const DataObject& mesh = *frame.children[1].object;
    ValueReader r(mesh);
    uint32_t vertices = 0, faces = 0, corners = 0;
    float x = 0;
    ASSERT_TRUE(r.readUInt(vertices) && r.readFloat(x));
    EXPECT_EQ(vertices, 3u);
    EXPECT_EQ(x, -1.0f);
    // Three vertices have nine coordinates. One was read as x, so skipping eight lands on the face
    // count.
    ASSERT_TRUE(r.skip(8) && r.readUInt(faces) && r.readUInt(corners));
    EXPECT_EQ(faces, 1u);
    EXPECT_EQ(corners, 3u);
    const DataObject& list = *mesh.children[0].object;
    ASSERT_EQ(list.children.size(), 2u);
    EXPECT_EQ(list.children[0].reference, "Red");
    EXPECT_EQ(file.resolve(list.children[0].reference), &material);
    // An unknown reference does not fail the parse; it is kept by name and resolves to null.
    EXPECT_EQ(file.resolve(list.children[1].reference), nullptr);
}

TEST(XFile, TextAndBinaryGiveTheSameObjects) {
    auto text = parseText(kText);
    ASSERT_TRUE(text);
    expectTheSampleFile(*text);
    const std::vector<uint8_t> bytes = binaryFile();
    auto binary = host::xfile::parse(bytes.data(), bytes.size());
    ASSERT_TRUE(binary);
    expectTheSampleFile(*binary);
}

TEST(XFile, ValueReadsReportFailure) {
    auto file = parseText("xof 0303txt 0032 TextureFilename { \"a.png\"; 7; }");
    ASSERT_TRUE(file);
    ValueReader r(*file->objects[0]);
    float f;
    std::string s;
    EXPECT_FALSE(r.readFloat(f));  // a string is not a number
    EXPECT_FALSE(r.readString(s));  // and the reader stays failed
    // A new reader starts again at the first value, untouched by the failure of the other one.
    ValueReader again(*file->objects[0]);
    uint32_t n;
    EXPECT_TRUE(again.readString(s) && again.readUInt(n));
    EXPECT_EQ(n, 7u);
    EXPECT_FALSE(again.readUInt(n));
}

TEST(XFile, MalformedInputFailsTheParse) {
    std::string deep = "xof 0303txt 0032 ";
    // One level more than the cap, with every brace closed, so depth is the sole reason to fail.
    for (int i = 0; i < host::xfile::kMaxObjectDepth + 1; ++i) deep += "Frame {";
    for (int i = 0; i < host::xfile::kMaxObjectDepth + 1; ++i) deep += "}";
    const std::string cases[] = {
        "",
        "xof 0303txt",                              // short header
        "xof 0303abc 0032 Mesh { 1; }",             // unknown format
        "xof 0303txt 0016 Mesh { 1; }",             // unknown float size
        "xof 0303txt 0032 Mesh { 1; ",              // unterminated object
        "xof 0303txt 0032 Mesh { \"open; }",        // unterminated string
        "xof 0303txt 0032 template T { DWORD n; ",  // unterminated template
        "xof 0303txt 0032 Mesh 1; }",               // no body
        deep,
    };
    for (const std::string& c : cases) EXPECT_FALSE(parseText(c)) << c;
    std::vector<uint8_t> bytes = binaryFile();
    // A truncation fails, or keeps only the objects before the cut whole.
    for (size_t n = 17; n + 2 < bytes.size(); ++n) {
        // The longest cut still drops three bytes, which takes the closing token of Frame. At most
        // Material can therefore be whole, hence fewer than two objects.
        auto cut = host::xfile::parse(bytes.data(), n);
        if (cut) {
            EXPECT_LT(cut->objects.size(), 2u) << n;
        }
    }
    // A list count beyond the bytes that remain.
    BinaryWriter huge;
    // The count times four bytes is 0x100000004, which wraps to 4 in 32 bits and would then match
    // the single value that follows. The check must not be done on the wrapped product.
    huge.name("Mesh").open().token(6).dword(0x40000001u).dword(1).close();
    EXPECT_FALSE(host::xfile::parse(huge.bytes().data(), huge.bytes().size()));
}

// Together with the deep case in MalformedInputFailsTheParse this fixes the cap from both sides:
// the limit itself parses, one more does not.
TEST(XFile, NestingUpToTheCapParses) {
    std::string deep = "xof 0303txt 0032 ";
    for (int i = 0; i < host::xfile::kMaxObjectDepth; ++i) deep += "Frame {";
    for (int i = 0; i < host::xfile::kMaxObjectDepth; ++i) deep += "}";
    EXPECT_TRUE(parseText(deep));
}

}  // namespace
