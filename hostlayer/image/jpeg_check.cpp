#include "hostlayer/image/jpeg_check.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace host {
namespace {

struct CheckingErrors {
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

}  // namespace

bool jpegDecodesCleanly(const uint8_t* data, size_t size, int maxSide) {
    jpeg_decompress_struct info;
    CheckingErrors errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    errors.base.output_message = silent;
    // Nothing below holds resources that the jump would leak besides `info`.
    std::vector<JSAMPLE>* row = new std::vector<JSAMPLE>;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        delete row;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.image_width > static_cast<JDIMENSION>(maxSide) || info.image_height > static_cast<JDIMENSION>(maxSide)) {
        jpeg_destroy_decompress(&info);
        delete row;
        return false;
    }
    jpeg_start_decompress(&info);
    row->resize(static_cast<size_t>(info.output_width) * info.output_components);
    JSAMPROW rows[1] = {row->data()};
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    delete row;
    return true;
}

}  // namespace host
