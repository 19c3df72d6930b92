/*
 * Turns libharu's errors into exceptions in two steps. During a library call the handler only
 * stores the code and detail in the object; back in C++, check() sees the bad status or null
 * object and fail() builds the message from what was stored. Check a result before the next
 * library call, which could overwrite them.
 */
#include "Hpdf.h"

#include "rtl/Exceptions.h"

namespace reportkit::hpdf {

namespace {

// An empty result makes fail() give the bare code.
QString describe(HPDF_STATUS error) {
    switch (error) {
    case HPDF_FAILD_TO_ALLOC_MEM:
        return QStringLiteral("memoria insuficiente");
    case HPDF_FILE_IO_ERROR:
        return QStringLiteral("error de entrada o salida del archivo");
    case HPDF_FILE_OPEN_ERROR:
        return QStringLiteral("no se pudo abrir el archivo");
    case HPDF_TTF_CANNOT_EMBEDDING_FONT:
        return QStringLiteral("la fuente no permite incrustarse");
    case HPDF_TTF_INVALID_FOMAT:
    case HPDF_TTF_INVALID_CMAP:
    case HPDF_TTF_MISSING_TABLE:
        return QStringLiteral("fuente TrueType no válida");
    case HPDF_INVALID_JPEG_DATA:
    case HPDF_UNSUPPORTED_JPEG_FORMAT:
    case HPDF_INVALID_PNG_IMAGE:
    case HPDF_LIBPNG_ERROR:
        return QStringLiteral("imagen no válida");
    default:
        return QString();
    }
}

} // namespace

Document::Document() {
    // The handler gets this pointer back on errors, so the object must keep its address while doc_
    // lives.
    doc_ = HPDF_New(&Document::onError, this);
    if (!doc_)
        throw rtl::Exception(QStringLiteral("No se pudo crear el documento PDF"));
}

Document::~Document() {
    if (doc_)
        HPDF_Free(doc_);
}

void Document::onError(HPDF_STATUS error, HPDF_STATUS detail, void* self) {
    // Called from inside libharu: remember, never throw through C code.
    auto* d = static_cast<Document*>(self);

    d->error_ = error;
    d->detail_ = detail;
}

void Document::check(HPDF_STATUS status, const char* what) {
    if (status != HPDF_OK)
        fail(what);
}

void Document::fail(const char* what) {
    const HPDF_STATUS error = error_ ? error_ : HPDF_GetError(doc_);
    const HPDF_STATUS detail = detail_;
    // Both sides are cleared: a stale code would be blamed for the next failure, and libharu
    // refuses work while its error is set.
    error_ = detail_ = 0;
    HPDF_ResetError(doc_);
    // The code is printed in hexadecimal, the detail in decimal: 4117 reads 0x1015.
    QString text = QStringLiteral("error 0x%1 de la biblioteca PDF al %2")
                       .arg(QString::number(error, 16).toUpper(), QString::fromUtf8(what));
    if (detail)
        text += QStringLiteral(" (detalle %1)").arg(detail);
    const QString description = describe(error);
    if (!description.isEmpty())
        text += QStringLiteral(": ") + description;
    throw rtl::Exception(text);
}

} // namespace reportkit::hpdf
