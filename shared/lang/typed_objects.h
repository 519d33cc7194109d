#pragma once
// Typed objects: records of a user type kept in one list per type, with
// reference counts, integer handles and a text form.
#include "shared/host/command_table.h"
#include "shared/lang/kr_types.h"

namespace typed_objects {

// Module hooks of the language support module.
void reset();          // handle counter, handle maps and counts back to 0
void clearHandles();   // both handle maps empty

// Drops one reference; at 0 the object returns to its type's free list.
void release(krObj* o);

int createdCount();     // live objects: +1 per new, -1 per deletion
int unreleasedCount();  // objects whose memory has not returned to a free list

}  // namespace typed_objects

// Registers the object entry points, "_krObjNew" to "_krNullObjEx"; the
// uncounted Each variants and "_krObjToStr" only when asked for (a runtime
// without them registers its own text form).
void registerObjectEntries(SymbolAdder add, bool withTextAndUncountedEach);
