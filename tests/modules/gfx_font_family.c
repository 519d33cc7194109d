/* Loads the face family KORVO_FONT_FAMILY by name, then the font file
 * KORVO_FONT_FILE, then the family again, and reports whether each face by
 * name draws text as wide as the file's face. */
#include "korvo_core.h"
#include "korvo_graphics.h"

static int widthOf(int font) {
    if (!font) return -1;
    _fsetfont(font);
    return _fstringwidth(S("Wide MMMM, narrow iiii"));
}

void __MAIN(void) {
    krStr* family = _fgetenv(S("KORVO_FONT_FAMILY"));
    int before = widthOf(_floadfont(family, 20, 0, 0, 0));
    int file = widthOf(_floadfont(_fgetenv(S("KORVO_FONT_FILE")), 20, 0, 0, 0));
    int after = widthOf(_floadfont(family, 20, 0, 0, 0));
    krStr* s = S("");
    s = addInt(s, "file=", file > 0);
    s = addInt(s, " before=", before == file);
    s = addInt(s, " after=", after == file);
    _fruntimeerror(s);
}
