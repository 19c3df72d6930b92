#pragma once
// The FreeType library and faces, owned; FreeType's status codes become
// rtl::Exception with FreeType's own message.

#include <ft2build.h>

#include <QString>
#include FT_FREETYPE_H

namespace reportkit::ft {

/// Throws rtl::Exception "<what> '<path>': <FreeType's message>" for an error.
void check(FT_Error error, const char* what, const QString& path);

/// The process's FreeType library, created on first use.
FT_Library library();

class Face {
public:
    Face(const QString& path, int index);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    FT_Face get() const { return face_; }
    FT_Face operator->() const { return face_; }

private:
    FT_Face face_ = nullptr;
};

} // namespace reportkit::ft
