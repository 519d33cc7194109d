/*
 * Runs libjpeg over data in memory, either through every scanline or only as far as the header,
 * and turns the library's callbacks into a plain true or false. Both functions install the error
 * handlers first, then arm setjmp, then create the decompressor, since a jump to an unset buffer
 * is undefined. Each way out destroys the decompressor.
 */
#include "hostlayer/image/jpeg_check.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "hostlayer/image/picture.h"

namespace host {
namespace {

struct CheckingErrors {
    // Must stay the first member: libjpeg hands back a pointer to base, which onError casts to the
    // whole struct to reach escape.
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

void onError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<CheckingErrors*>(info->err)->escape, 1);
}

// Level -1 is a warning about the data itself: treated as an error.
void onMessage(j_common_ptr info, int level) {
    if (level < 0) onError(info);
}

void silent(j_common_ptr) {}

// Errors and warnings about the data jump back to the caller's setjmp; none is printed.
void reportErrorsTo(CheckingErrors& errors, jpeg_decompress_struct& info) {
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    errors.base.output_message = silent;
}

}  // namespace

bool jpegDecodesCleanly(const uint8_t* data, size_t size, int maxSide) {
    jpeg_decompress_struct info;
    CheckingErrors errors;
    reportErrorsTo(errors, info);
    // Nothing below holds resources that the jump would leak besides `info`.
    std::vector<JSAMPLE>* row = new std::vector<JSAMPLE>;
    // The pointer row is set before setjmp and not changed after it, so its value is still defined
    // when a jump lands here.
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        delete row;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Tested before jpeg_start_decompress, which allocates working memory in proportion to the
    // sides.
    if (!sidesFit(info.image_width, info.image_height, maxSide)) {
        jpeg_destroy_decompress(&info);
        delete row;
        return false;
    }
    jpeg_start_decompress(&info);
    row->resize(static_cast<size_t>(info.output_width) * info.output_components);
    JSAMPROW rows[1] = {row->data()};
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    // Reads on to the end marker, so data cut after the last row can still jump to the failure
    // branch.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    delete row;
    return true;
}

bool jpegHeaderSize(const uint8_t* data, size_t size, int& width, int& height) {
    jpeg_decompress_struct info;
    CheckingErrors errors;
    reportErrorsTo(errors, info);
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    width = static_cast<int>(std::min<JDIMENSION>(info.image_width, INT32_MAX));
    height = static_cast<int>(std::min<JDIMENSION>(info.image_height, INT32_MAX));
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace host
