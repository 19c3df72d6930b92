/*
 * Owns the process-wide FreeType library and opens faces on it, with each failing status turned
 * into an exception, so a constructed Face holds an open FT_Face.
 */
#include "FreeType.h"

#include "rtl/Exceptions.h"

#include <mutex>

namespace reportkit::ft {

void check(FT_Error error, const char* what, const QString& path) {
    if (error == 0)
        return;
    // FT_Error_String() returns null when FreeType was built without its error texts; the number
    // is shown then.
    const char* text = FT_Error_String(error);
    const QString reason =
        text ? QString::fromUtf8(text) : QStringLiteral("error %1").arg(int(error));
    throw rtl::Exception(QStringLiteral("%1 '%2': %3").arg(QString::fromUtf8(what), path, reason));
}

namespace {

struct LibraryHolder {
    FT_Library lib = nullptr;
    LibraryHolder() { check(FT_Init_FreeType(&lib), "No se pudo iniciar FreeType", QString()); }
    ~LibraryHolder() { FT_Done_FreeType(lib); }
};

} // namespace

FT_Library library() {
    // If initialisation throws, the static stays unconstructed and the next call tries again.
    static LibraryHolder holder;
    return holder.lib;
}

Face::Face(const QString& path, int index) {
    check(FT_New_Face(library(), path.toLocal8Bit().constData(), index, &face_),
          "No se pudo abrir la fuente", path);
}

Face::~Face() {
    if (face_)
        FT_Done_Face(face_);
}

} // namespace reportkit::ft
