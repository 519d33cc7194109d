#include "tests/fuzz/readers.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "hostlayer/audio/decoder.h"
#include "hostlayer/base/files.h"
#include "hostlayer/d3d/device_types.h"
#include "hostlayer/gdi/font_face.h"
#include "hostlayer/image/image_file.h"
#include "hostlayer/movie/movie.h"
#include "runtime/core/lang/krstr.h"
#include "runtime/core/stream/main_stream.h"
#include "runtime/engine3d/bsp/bsp_level.h"
#include "runtime/engine3d/collision/triangle_tree.h"
#include "runtime/engine3d/entity/animator.h"
#include "runtime/engine3d/entity/frustum.h"
#include "runtime/engine3d/loader/mesh_loader.h"
#include "runtime/engine3d/md2/md2_data.h"
#include "runtime/engine3d/md2/md2_model.h"
#include "runtime/engine3d/mesh/mesh_model.h"
#include "runtime/engine3d/terrain/terrain_grid.h"
#include "shared/host/linker.h"
#include "tests/support/bsp_writer.h"
#include "tests/support/k3d_writer.h"
#include "tests/support/md2_file.h"
#include "tests/support/openarena_maps.h"
#include "tests/support/registered_commands.h"

namespace {

void readImage(const std::string& path, const std::vector<uint8_t>&) {
    host::ImageFile::headerSize(path);
    std::unique_ptr<host::ImageFile> image = host::ImageFile::load(path);
    if (!image) return;
    // Touch every pixel, so that a short pixel buffer shows.
    volatile uint32_t sum = 0;
    for (int y = 0; y < image->height(); ++y) {
        const uint8_t* row = image->bits() + static_cast<size_t>(y) * image->pitch();
        for (int x = 0; x < image->width() * 4; x += 4) sum = sum + row[x];
    }
}

// Decodes at most this many frames of a sound that plays while it decodes.
constexpr int kMaxStreamFrames = 44100 * 4;

void drain(host::audio::Decoder& decoder, int maxFrames = kMaxStreamFrames) {
    int16_t buffer[4096];
    const int frames = 4096 / std::max(1, std::min(decoder.channels(), 8));
    for (int done = 0; done < maxFrames;) {
        const int n = decoder.read(buffer, frames);
        if (n <= 0) break;
        done += n;
    }
}

void readSound(const std::string& path, const std::vector<uint8_t>&) {
    host::audio::loadSoundFile(path, false);
    if (auto decoder = host::audio::openSoundFileDecoder(path)) drain(*decoder);
}

void readMusic(const std::string& path, const std::vector<uint8_t>&) {
    if (auto decoder = host::audio::openTrackerDecoder(path)) drain(*decoder);
}

// A song is synthesised, not decoded: a second of it, then once more from
// its start.
void readMidi(const std::string& path, const std::vector<uint8_t>&) {
    auto decoder = host::audio::openMidiDecoder(path);
    if (!decoder) return;
    drain(*decoder, 44100);
    decoder->setLooping(true);
    if (decoder->rewind()) drain(*decoder, 44100);
}

void readFont(const std::string& path, const std::vector<uint8_t>&) {
    std::unique_ptr<host::FontFace> face = host::FontFace::open(path, true, 16, 0);
    if (!face) return;
    for (int c : {0x41, 0x67, 0x57, 0x40, 0xE9, 0xFF}) {
        int width = 0, pre = 0;
        face->measure(c, &width, &pre);
        if (width <= 0 || width > 4096) continue;
        face->glyph(c);
    }
}

// A stream over the input's bytes, as a file or socket would deliver them.
class MemoryStream final : public krStream {
public:
    explicit MemoryStream(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    int read(char* buf, int n) override {
        const size_t count = std::min(static_cast<size_t>(std::max(n, 0)), bytes_.size() - pos_);
        std::memcpy(buf, bytes_.data() + pos_, count);
        pos_ += count;
        return static_cast<int>(count);
    }
    int write(const char*, int) override { return 0; }
    int avail() override { return static_cast<int>(bytes_.size() - pos_); }
    int eof() override { return pos_ == bytes_.size(); }

private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

using StringRead = krStr*(__attribute__((stdcall)) *)(int);
using IntRead = int(__attribute__((stdcall)) *)(int);

// The stream commands in the order the input's bytes choose.
void readStream(const std::string&, const std::vector<uint8_t>& bytes) {
    static const StringRead readString = registeredCommand<StringRead>("$ReadString%stream");
    static const StringRead readLine = registeredCommand<StringRead>("$ReadLine%stream");
    static const IntRead readInt = registeredCommand<IntRead>("%ReadInt%stream");
    static const IntRead readByte = registeredCommand<IntRead>("%ReadByte%stream");
    static const IntRead eof = registeredCommand<IntRead>("%Eof%stream");
    MemoryStream stream(bytes);
    const int handle = static_cast<int>(reinterpret_cast<uintptr_t>(&stream));
    for (int op = 0; op < 256 && eof(handle) == 0; ++op) {
        switch (readByte(handle) & 3) {
        case 0: krStr::free(readString(handle)); break;
        case 1: krStr::free(readLine(handle)); break;
        default: readInt(handle); break;
        }
    }
}

// Every load hint, then a little play of what loaded.
void readModel(const std::string& path, const std::vector<uint8_t>&) {
    for (int hint : {0, MeshLoader::kStaticOnly, MeshLoader::kAnimationOnly}) {
        MeshModel* root = loadModel(path, hint);
        if (!root) continue;
        if (Animator* animator = root->getAnimator()) {
            animator->animate(Animator::kPingPong, 1.5f, 0, 0);
            for (int step = 0; step < 4; ++step) animator->update(3.25f);
        }
        root->getBox();
        delete root;
    }
}

// A height image made into a terrain, as LoadTerrain makes it, which is
// then picked, swept and seen from above. Sides up to 512 keep each input
// quick.
void readHeightImage(const std::string& path, const std::vector<uint8_t>&) {
    std::unique_ptr<host::ImageFile> image = host::ImageFile::load(path);
    if (!image || image->width() != image->height()) return;
    const int shift = TerrainGrid::shiftOf(image->width());
    if (shift < 0 || shift > 9) return;
    TerrainGrid grid(nullptr, shift);
    const int pitch = image->pitch();
    const uint8_t* top = image->bits() + static_cast<size_t>(image->height() - 1) * pitch;
    grid.setHeightsFromImage([&](int x, int y) {
        uint32_t argb;
        std::memcpy(&argb, top - static_cast<ptrdiff_t>(y) * pitch + 4 * x, 4);
        return argb;
    });
    const float side = static_cast<float>(grid.getSize());
    const geom::Transform scaled(geom::Matrix({2, 0, 0}, {0, 40, 0}, {0, 0, 2}), {-side, 0, -side});
    for (float at : {0.3f, 0.5f, 0.9f}) {
        const geom::Vector above(side * (2 * at - 1), 50, side * (1 - 2 * at));
        CollisionHit pick, sweep;
        grid.collide({above, {0, -100, 0}}, 0, pick, scaled);
        grid.collide({above, {side * 0.1f, -100, 0}}, 1.5f, sweep, scaled);
    }
    grid.setDetail(3000, true);
    grid.setShading(true);
    int vertices, triangles;
    const geom::Transform camera(geom::Matrix({1, 0, 0}, {0, 0, 1}, {0, -1, 0}), {side / 2, side, side / 2});
    grid.writeFrame(ViewFrustum(ViewFrustum(0.1f, 1000, 0.2f, 0.2f), camera), vertices, triangles);
    grid.setHeight(1, 1, 0.75f, true);
}

// K3D files come from no package: a seed written here.
void writeK3dSeeds(const std::string& folder) {
    K3DWriter w;
    writeSkinnedK3D(w);
    w.save(folder + "/skinned.k3d");
}

// A level built without a device, then walked from a few places as a draw
// would walk it, and swept against.
void readLevel(const std::string&, const std::vector<uint8_t>& bytes) {
    BspLevel level(bytes, 0.25f, nullptr);
    if (!level.isLoaded()) return;
    const ViewFrustum frustum(1, 1000, 1, 1);
    for (const geom::Vector& eye : {geom::Vector(0, 0, 0), geom::Vector(10, 50, 300), geom::Vector(-700, -20, 90)}) {
        const geom::Transform placed(geom::Matrix(), eye);
        level.render(nullptr, eye, ViewFrustum(frustum, placed), geom::Transform());
    }
    CollisionHit hit;
    level.collider()->collide({{0, 500, 0}, {3, -1000, 7}}, 8, hit, geom::Transform());
}

// Level seeds: the small level written here, with and without its
// lightmap, and the smallest OpenArena map.
void writeLevelSeeds(const std::string& folder) {
    // Without the package's map the reader has too few seeds: none at all.
    if (!extractOpenArenaMapsInto("oa_ctf2.bsp", folder)) return;
    BspWriter w = tinyLevel();
    w.save(folder + "/tiny_lit.bsp");
    w.lightmaps.clear();
    w.faces[0].lightmap = -1;
    w.save(folder + "/tiny.bsp");
}

// An MD2 model played through its modes, with every pose written out.
void readMd2(const std::string&, const std::vector<uint8_t>& bytes) {
    Md2Model model(new Md2Data(bytes.data(), bytes.size(), nullptr));
    if (!model.isLoaded()) return;
    std::vector<host::d3d::Vertex> pose(static_cast<size_t>(model.data().vertexCount));
    const float speeds[] = {1.5f, -7.25f, 1e30f, 0};
    for (int mode = 1; mode <= 3; ++mode) {
        model.startAnim(mode, speeds[mode], -3, 9999, mode == 2 ? 2.0f : 0.0f);
        for (int step = 0; step < 3; ++step) {
            model.animate(3.25f);
            model.writePose(pose.data());
        }
    }
}

// MD2 files beside the package's: a small one written here, whose every
// prefix is read.
void writeMd2Seeds(const std::string& folder) {
    Md2File f;
    f.st = {{0, 0}, {32, 8}, {64, 32}};
    f.triangles = {{0, 1, 2, 0, 1, 2}, {2, 1, 0, 2, 1, 0}};
    Md2File::Frame frame;
    frame.vertices = {{1, 2, 3, 5}, {4, 0, 0, 7}, {0, 4, 0, 9}};
    f.frames = {frame, frame};
    f.save(folder + "/small.md2");
}

// A movie drawn frame by frame as a program draws it, into pictures of the
// layouts FFmpeg writes and one it does not, and its sound track decoded.
void readMovie(const std::string& path, const std::vector<uint8_t>&) {
    std::unique_ptr<host::movie::Movie> movie = host::movie::Movie::open(path, host::movie::Pacing::EveryCall);
    if (!movie) return;
    const host::PixelLayout layouts[] = {host::PixelLayout::x8r8g8b8(), host::PixelLayout::r8g8b8(),
                                         host::PixelLayout::r5g6b5(), host::PixelLayout::a4r4g4b4()};
    std::unique_ptr<host::Surface> frames[std::size(layouts)];
    for (size_t frame = 0; frame < 24; ++frame) {
        const size_t kind = frame % std::size(layouts);
        std::unique_ptr<host::Surface>& target = frames[kind];
        if (!target) target = host::Surface::create(movie->width(), movie->height(), layouts[kind]);
        if (!target || !movie->presentNextFrame(*target)) break;
    }
    if (auto track = movie->openSoundTrack()) drain(*track);
}

// Movies made by Debian's ffmpeg in the containers and codecs movies come
// in, with and without sound, of widths that are no multiple of 16.
void writeMovieSeeds(const std::string& folder) {
    const char* const movies[] = {
        "-f lavfi -i testsrc=s=40x30:r=25:d=0.4 -f lavfi -i sine=d=0.4 -c:v mpeg4 -c:a mp2 -shortest tone.avi",
        "-f lavfi -i testsrc=s=200x16:r=25:d=0.4 -c:v mpeg1video -g 4 picture.mpg",
        "-f lavfi -i testsrc=s=426x12:r=25:d=0.3 -f lavfi -i sine=d=0.3 -c:v libtheora -c:a libvorbis -shortest "
        "tone.ogv",
        "-f lavfi -i testsrc=s=854x8:r=25:d=0.2 -c:v mjpeg picture.avi",
    };
    for (const char* movie : movies) {
        const std::string command = "cd '" + folder + "' && /usr/bin/ffmpeg -hide_banner -loglevel error -nostdin -y " +
                                    movie + " 2>/dev/null";
        if (std::system(command.c_str()) != 0) return;
    }
}

// Small pictures of the formats decoded by readers of our own, written by
// ImageMagick and netpbm: BMP with the larger headers (plain, run-length
// coded, masked), PCX of 1, 4, 8 and 24 bits, and IFF pictures with a CMAP,
// bit planes and ByteRun1, hold-and-modify and a mask plane.
void writePictureSeeds(const std::string& folder) {
    const std::string script =
        "cd '" + folder + "'"
        " && convert /usr/libexec/installed-tests/gdk-pixbuf/test-images/reftests/tga/gtk-logo-32bpp-top-left.tga"
        " -resize '13x7!' s.png && convert s.png v5.bmp && convert s.png -define bmp:subtype=ARGB1555 masks.bmp"
        " && convert s.png -alpha off -type palette rle8.bmp && convert s.png -type bilevel v4.bmp"
        " && convert s.png -alpha off -type palette 8.pcx && convert s.png -alpha off 24.pcx"
        " && convert s.png -alpha off ppm:s.ppm && convert s.png -alpha off -colors 16 ppm:16.ppm"
        " && convert s.png -alpha off -colors 2 ppm:2.ppm && convert s.png -alpha extract -threshold 50% pbm:m.pbm"
        " && ppmtopcx 16.ppm >4.pcx && ppmtopcx 2.ppm >1.pcx && ppmtoilbm 16.ppm >cmap.iff"
        " && ppmtoilbm -ham6 s.ppm >ham.iff && ppmtoilbm -maskfile m.pbm 16.ppm >mask.iff"
        " && ppmtoilbm -nocompress s.ppm >deep.iff";
    if (std::system(("(" + script + ") >/dev/null 2>&1").c_str()) != 0) return;
}

// MIDI songs come from no installed package: a small one written here with
// the events songs use (tempo, program, controller, pitch bend, running
// status, a system exclusive message), alone and in an RMID wrapper.
void writeMidiSeeds(const std::string& folder) {
    const std::vector<uint8_t> conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
    const std::vector<uint8_t> notes = {
        0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7,  // General MIDI on
        0x00, 0xC1, 0x30, 0x00, 0xB1, 0x07, 0x64,        // strings, volume
        0x00, 0x91, 0x3C, 0x50, 0x30, 0x40, 0x50,        // two notes, the second by running status
        0x20, 0xE1, 0x00, 0x50, 0x40, 0x81, 0x3C, 0x00,  // bend, note off
        0x00, 0x99, 0x24, 0x64, 0x30, 0x89, 0x24, 0x00,  // a drum
        0x10, 0x81, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00,
    };
    std::vector<uint8_t> song = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96};
    for (const std::vector<uint8_t>* track : {&conductor, &notes}) {
        const uint32_t n = static_cast<uint32_t>(track->size());
        song.insert(song.end(), {'M', 'T', 'r', 'k', 0, 0, uint8_t(n >> 8), uint8_t(n)});
        song.insert(song.end(), track->begin(), track->end());
    }
    const uint32_t n = static_cast<uint32_t>(song.size());
    std::vector<uint8_t> rmid = {'R', 'I', 'F', 'F', uint8_t(n + 12), 0, 0, 0, 'R', 'M', 'I', 'D',
                                 'd', 'a', 't', 'a', uint8_t(n), 0, 0, 0};
    // Resized and copied into rather than inserted: GCC 12 sees a copy past
    // the end in the inlined insert that is not there.
    rmid.resize(rmid.size() + song.size());
    std::copy(song.begin(), song.end(), rmid.end() - static_cast<std::ptrdiff_t>(song.size()));
    host::writeWholeFile(folder + "/song.mid", song);
    host::writeWholeFile(folder + "/song.rmi", rmid);
}

// MPEG audio comes from no package: files made here by Debian's encoders,
// with their header frames (the lame encoder's Info and Xing), and a copy
// cut short, which disagrees with what its header frame says.
void writeMpegSeeds(const std::string& folder) {
    const std::string ffmpeg = "/usr/bin/ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i ";
    const std::string made = ffmpeg + "sine=frequency=440:sample_rate=44100:duration=0.5 -c:a libmp3lame -b:a 64k " +
                             folder + "/cbr.mp3 && " + ffmpeg +
                             "sine=frequency=300:sample_rate=22050:duration=0.5 -ac 2 -c:a libmp3lame -q:a 5 " +
                             folder + "/vbr.mp3 && " + ffmpeg + "sine=frequency=700:duration=0.3 -c:a mp2 " + folder +
                             "/layer2.mp2 && head -c 2500 " + folder + "/cbr.mp3 > " + folder + "/cut.mp3";
    if (system(made.c_str()) != 0) return;
}

void linkOnly(const std::string&, const std::vector<uint8_t>& bytes) {
    static const SymbolMap symbols = collectRuntimeSymbols();
    linkModule(bytes, symbols);
}

// A model file through the reader its extension picks, with animation; the
// hierarchy it answers is freed again.

}  // namespace

std::vector<FuzzReader> fuzzReaders(const std::string& moduleFolder) {
    const std::string pixbuf = "/usr/libexec/installed-tests/gdk-pixbuf";
    const std::string tecnoballz = "/usr/share/games/tecnoballz";
    return {
        {"heightmaps", {"/usr/share/games/gl-117/textures"}, {".tga"}, readHeightImage},
        {"images",
         {pixbuf},
         {".png", ".jpg", ".jpeg", ".bmp", ".gif", ".ico", ".tga", ".tif", ".tiff", ".ppm", ".pnm", ".xpm", ".xbm"},
         readImage},
        {"pictures", {}, {".bmp", ".pcx", ".iff"}, readImage, 0, 2048, writePictureSeeds},
        {"sounds",
         {tecnoballz + "/sounds", "/usr/share/sounds/freedesktop"},
         {".wav", ".oga", ".ogg", ".mp3", ".mp2"},
         readSound,
         0,
         0,
         writeMpegSeeds},
        {"music", {tecnoballz + "/musics"}, {".mod"}, readMusic},
        {"midi", {}, {".mid", ".rmi"}, readMidi, 0, 512, writeMidiSeeds},
        {"fonts", {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation"}, {".ttf"}, readFont},
        {"streams", {tecnoballz + "/sounds", "/usr/share/doc/gdk-pixbuf-tests"}, {".wav", "copyright"}, readStream},
        // Every module linked holds its code block for good: a bounded count.
        {"modules", {moduleFolder}, {".kbm"}, linkOnly, 3000},
        {"models",
         {"/usr/share/assimp/models/X", "/usr/share/assimp/models/3DS", "/usr/share/games/gl-117/models"},
         {".x", ".3ds", ".k3d"},
         readModel,
         0,
         3000,
         writeK3dSeeds},
        {"levels", {}, {".bsp"}, readLevel, 0, 2048, writeLevelSeeds},
        {"md2", {"/usr/share/assimp/models/MD2"}, {".md2"}, readMd2, 0, 3000, writeMd2Seeds},
        {"movies", {}, {".avi", ".mpg", ".ogv"}, readMovie, 0, 0, writeMovieSeeds},
    };
}
