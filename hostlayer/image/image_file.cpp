#include "hostlayer/image/image_file.h"

#include <FreeImage.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>

#include "hostlayer/base/byte_reader.h"
#include "hostlayer/base/files.h"
#include "hostlayer/image/bmp_reader.h"
#include "hostlayer/image/gif_reader.h"
#include "hostlayer/image/ilbm_reader.h"
#include "hostlayer/image/jpeg_check.h"
#include "hostlayer/image/pcx_reader.h"
#include "hostlayer/image/tga_check.h"

namespace host {
namespace {

constexpr int kMaxSide = 16384;

// The file's bytes, handed to the decoders through reads that note any
// attempt to read past the end: decoders of several formats fill the missing
// part of a truncated file with zeros instead of failing.
struct MemoryInput {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
    bool overrun = false;
};

unsigned DLL_CALLCONV readInput(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    MemoryInput* in = static_cast<MemoryInput*>(handle);
    const size_t wanted = static_cast<size_t>(size) * count;
    const size_t left = in->bytes->size() - std::min(in->pos, in->bytes->size());
    if (wanted == 0 || size == 0) return 0;
    // Buffered readers ask for whole blocks a byte at a time and take what
    // is there; only a read that finds nothing, or a short read of a record,
    // runs past the end.
    if (wanted > left && (left == 0 || size > 1)) in->overrun = true;
    const size_t items = std::min<size_t>(count, left / size);
    std::memcpy(buffer, in->bytes->data() + in->pos, items * size);
    in->pos += items * size;
    return static_cast<unsigned>(items);
}

unsigned DLL_CALLCONV writeNothing(void*, unsigned, unsigned, fi_handle) {
    return 0;
}

int DLL_CALLCONV seekInput(fi_handle handle, long offset, int origin) {
    MemoryInput* in = static_cast<MemoryInput*>(handle);
    const long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<long>(in->pos)
                                                                    : static_cast<long>(in->bytes->size());
    const long target = base + offset;
    if (target < 0 || target > static_cast<long>(in->bytes->size())) return -1;
    in->pos = static_cast<size_t>(target);
    return 0;
}

long DLL_CALLCONV tellInput(fi_handle handle) {
    return static_cast<long>(static_cast<MemoryInput*>(handle)->pos);
}

void ignoreMessage(FREE_IMAGE_FORMAT, const char*) {}

// The formats whose decoders survive truncated and corrupt files (checked
// first where the decoder alone does not). The others stay switched off:
// several corrupt memory or never finish on a damaged file. GIF is decoded
// apart, through giflib, BMP with the larger headers, PCX and IFF
// pictures by readers of our own.
constexpr FREE_IMAGE_FORMAT kLoadable[] = {
    FIF_BMP, FIF_ICO,    FIF_JPEG, FIF_PNG,    FIF_TARGA, FIF_TIFF,
    FIF_PBM, FIF_PBMRAW, FIF_PGM,  FIF_PGMRAW, FIF_PPM,   FIF_PPMRAW,
};

bool loadable(FREE_IMAGE_FORMAT format) {
    return std::find(std::begin(kLoadable), std::end(kLoadable), format) != std::end(kLoadable);
}

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        FreeImage_Initialise(FALSE);
        FreeImage_SetOutputMessage(ignoreMessage);
        // libtiff writes its warnings and errors to stderr, where only the
        // runtime's own messages belong; the load's result says enough.
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
        for (int i = 0; i < FreeImage_GetFIFCount(); ++i) {
            const auto format = static_cast<FREE_IMAGE_FORMAT>(i);
            if (!loadable(format)) FreeImage_SetPluginEnabled(format, FALSE);
        }
    });
}

FIBITMAP* decode(FREE_IMAGE_FORMAT format, const std::vector<uint8_t>& bytes, int flags, bool* overrun) {
    FreeImageIO io{readInput, writeNothing, seekInput, tellInput};
    MemoryInput in{&bytes};
    FIBITMAP* image = FreeImage_LoadFromHandle(format, &io, &in, flags);
    *overrun = in.overrun;
    return image;
}

// 16 bits a channel (PNG and TIFF from image editors) become 8 bits.
FIBITMAP* toEightBitChannels(FIBITMAP* image) {
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image);
    if (type == FIT_BITMAP) return image;
    FIBITMAP* converted = nullptr;
    if (type == FIT_UINT16 || type == FIT_RGB16 || type == FIT_RGBA16)
        converted = FreeImage_ConvertToType(image, FIT_BITMAP, TRUE);
    FreeImage_Unload(image);
    return converted;
}

// A 32-bit bitmap of a picture that a reader of our own decoded.
FIBITMAP* pictureBitmap(const Picture& picture) {
    FIBITMAP* image = FreeImage_Allocate(picture.width, picture.height, 32);
    if (!image) return nullptr;
    for (int y = 0; y < picture.height; ++y) {
        // Bitmaps keep the bottom row first.
        auto* row = reinterpret_cast<uint32_t*>(FreeImage_GetScanLine(image, picture.height - 1 - y));
        std::memcpy(row, &picture.argb[static_cast<size_t>(y) * picture.width], picture.width * 4u);
    }
    return image;
}

// Formats decoded by readers of our own, recognised by content: the image
// library's decoders for them are off or refuse them.
struct OwnReader {
    bool (*recognises)(const uint8_t* data, size_t size);
    bool (*read)(const uint8_t* data, size_t size, int maxSide, Picture& out);
    bool (*size)(const uint8_t* data, size_t size, int& width, int& height);
};
constexpr OwnReader kOwnReaders[] = {
    {isGifData, readGifPicture, readGifSize},
    {isMaskedHeaderBmp, readMaskedHeaderBmp, readMaskedHeaderBmpSize},
    {isPcxData, readPcxPicture, readPcxSize},
    {isIlbmData, readIlbmPicture, readIlbmSize},
};

const OwnReader* ownReaderFor(const std::vector<uint8_t>& bytes) {
    for (const OwnReader& reader : kOwnReaders)
        if (reader.recognises(bytes.data(), bytes.size())) return &reader;
    return nullptr;
}

// The image library's format of the bytes; FIF_UNKNOWN for one it may not
// decode.
FREE_IMAGE_FORMAT libraryFormat(const std::vector<uint8_t>& bytes, const std::string& path) {
    FreeImageIO io{readInput, writeNothing, seekInput, tellInput};
    MemoryInput probe{&bytes};
    FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromHandle(&io, &probe, 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path.c_str());
    return loadable(format) && FreeImage_FIFSupportsReading(format) ? format : FIF_UNKNOWN;
}

bool tooLarge(FIBITMAP* image) {
    return !sidesFit(FreeImage_GetWidth(image), FreeImage_GetHeight(image), kMaxSide);
}

uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

// Whether the file is large enough to hold the pixels that its header
// (read into `header`) announces, for the formats whose decoders allocate the
// whole picture before they read its data: uncompressed pixels must all be
// there, and BMP runs paint at most 255 pixels with each pair of bytes.
// Compressed PNG, TIFF and TGA data are not measured here (TGA runs are
// checked apart).
bool holdsPixels(FREE_IMAGE_FORMAT format, FIBITMAP* header, const std::vector<uint8_t>& bytes) {
    const uint64_t width = FreeImage_GetWidth(header), height = FreeImage_GetHeight(header);
    const uint64_t rowBytes = (width * FreeImage_GetBPP(header) + 7) / 8;
    switch (format) {
    case FIF_PBM:
    case FIF_PGM:
    case FIF_PPM:  // at least a digit a pixel
        return countFits(width, height, bytes.size());
    case FIF_PBMRAW:
    case FIF_PGMRAW:
    case FIF_PPMRAW: return countFits(rowBytes, height, bytes.size());
    case FIF_TARGA:  // the file's own depth: colour-mapped pixels are indices
        return bytes.size() < 18 || (bytes[2] != 1 && bytes[2] != 2 && bytes[2] != 3) ||
               countFits((width * bytes[16] + 7) / 8, height, bytes.size());
    case FIF_BMP: {
        if (bytes.size() < 34) return false;
        const uint32_t compression = u32At(bytes, 14) >= 40 ? u32At(bytes, 30) : 0;
        if (compression == 1 || compression == 2) return countFits(width * height, 1, bytes.size() * uint64_t{128});
        return countFits((rowBytes + 3) / 4 * 4, height, bytes.size());
    }
    default: return true;
    }
}

}  // namespace

std::unique_ptr<ImageFile> ImageFile::load(const std::string& path) {
    // Memory that runs out while a picture is read fails the load.
    try {
        return decodeFile(path);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<ImageFile> ImageFile::decodeFile(const std::string& path) {
    initialiseOnce();
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(path, kMaxLoadedFileBytes);
    if (!bytes || bytes->empty()) return nullptr;

    if (const OwnReader* reader = ownReaderFor(*bytes)) {
        Picture picture;
        if (!reader->read(bytes->data(), bytes->size(), kMaxSide, picture)) return nullptr;
        return fromBitmap(pictureBitmap(picture), picture.hasAlpha);
    }

    const FREE_IMAGE_FORMAT format = libraryFormat(*bytes, path);
    if (format == FIF_UNKNOWN) return nullptr;

    // The JPEG plugin carries on after some decoder errors and can then
    // corrupt memory: JPEG data must decode cleanly before it gets there.
    if (format == FIF_JPEG && !jpegDecodesCleanly(bytes->data(), bytes->size(), kMaxSide)) return nullptr;
    if (format == FIF_TARGA && !tgaPacketsComplete(bytes->data(), bytes->size())) return nullptr;

    bool overrun = false;
    // The header first, so that absurd sizes are refused before any decoding.
    if (FreeImage_FIFSupportsNoPixels(format)) {
        FIBITMAP* header = decode(format, *bytes, FIF_LOAD_NOPIXELS, &overrun);
        if (!header) return nullptr;
        const bool refused = overrun || tooLarge(header) || !holdsPixels(format, header, *bytes);
        FreeImage_Unload(header);
        if (refused) return nullptr;
    }

    FIBITMAP* image = decode(format, *bytes, 0, &overrun);
    if (!image) return nullptr;
    if (overrun || tooLarge(image)) {
        FreeImage_Unload(image);
        return nullptr;
    }
    image = toEightBitChannels(image);
    if (!image) return nullptr;
    const bool hasAlpha = FreeImage_GetBPP(image) == 32 || FreeImage_IsTransparent(image);
    if (FreeImage_GetBPP(image) != 32) {
        FIBITMAP* converted = FreeImage_ConvertTo32Bits(image);
        FreeImage_Unload(image);
        if (!converted) return nullptr;
        image = converted;
    }
    return fromBitmap(image, hasAlpha);
}

std::optional<std::pair<int, int>> ImageFile::headerSize(const std::string& path) {
    try {
        return readHeaderSize(path);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::pair<int, int>> ImageFile::readHeaderSize(const std::string& path) {
    initialiseOnce();
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(path, kMaxLoadedFileBytes);
    if (!bytes || bytes->empty()) return std::nullopt;
    int width = 0, height = 0;
    if (const OwnReader* reader = ownReaderFor(*bytes)) {
        if (!reader->size(bytes->data(), bytes->size(), width, height)) return std::nullopt;
        return std::pair(width, height);
    }
    const FREE_IMAGE_FORMAT format = libraryFormat(*bytes, path);
    // JPEG data goes to the image library only once it decoded cleanly: its
    // header is read apart.
    if (format == FIF_JPEG) {
        if (!jpegHeaderSize(bytes->data(), bytes->size(), width, height)) return std::nullopt;
        return std::pair(width, height);
    }
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsNoPixels(format)) return std::nullopt;
    bool overrun = false;
    FIBITMAP* header = decode(format, *bytes, FIF_LOAD_NOPIXELS, &overrun);
    if (!header) return std::nullopt;
    width = static_cast<int>(FreeImage_GetWidth(header)), height = static_cast<int>(FreeImage_GetHeight(header));
    FreeImage_Unload(header);
    return std::pair(width, height);
}

std::unique_ptr<ImageFile> ImageFile::fromBitmap(void* bitmap, bool hasAlpha) {
    if (!bitmap) return nullptr;
    FIBITMAP* image = static_cast<FIBITMAP*>(bitmap);
    std::unique_ptr<ImageFile> file(new ImageFile);
    file->bitmap_ = image;
    file->width_ = static_cast<int>(FreeImage_GetWidth(image));
    file->height_ = static_cast<int>(FreeImage_GetHeight(image));
    file->pitch_ = static_cast<int>(FreeImage_GetPitch(image));
    file->bits_ = FreeImage_GetBits(image);
    file->hasAlpha_ = hasAlpha;
    return file;
}

ImageFile::~ImageFile() {
    if (bitmap_) FreeImage_Unload(static_cast<FIBITMAP*>(bitmap_));
}

}  // namespace host
