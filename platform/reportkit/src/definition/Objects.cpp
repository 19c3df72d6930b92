/*
 * Each concrete constructor passes its own Kind tag to ReportObject, which keeps the owning band
 * as a pointer and moves the name in. A rich-text cell can also take its content from a file: the
 * bytes are read whole, handed to readRichText, and any failure is rethrown with the path in the
 * message.
 */
#include "reportkit/Objects.h"

#include "rtl/Exceptions.h"
#include "rtl/MessageValue.h"

#include <QFile>

namespace reportkit {

ReportObject::ReportObject(Kind kind, Band& band, QString name)
    : kind_(kind)
    , band_(&band)
    , name_(std::move(name)) {}

ReportObject::~ReportObject() = default;

TextObject::TextObject(Band& band, QString name)
    : ReportObject(Kind::Text, band, std::move(name)) {}

LineObject::LineObject(Band& band, QString name)
    : ReportObject(Kind::Line, band, std::move(name)) {}

RectangleObject::RectangleObject(Band& band, QString name)
    : ReportObject(Kind::Rectangle, band, std::move(name)) {}

PictureObject::PictureObject(Band& band, QString name)
    : ReportObject(Kind::Picture, band, std::move(name)) {}

RichTextObject::RichTextObject(Band& band, QString name)
    : ReportObject(Kind::RichText, band, std::move(name)) {}

void RichTextObject::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("No se pudo leer el archivo \"%1\": %2")
                                 .arg(rtl::MessageValue(path), file.errorString()));
    const QByteArray data = file.readAll();
    // readAll returns whatever it got when reading breaks off, so only error() tells a short read
    // from a whole file.
    if (file.error() != QFileDevice::NoError)
        throw rtl::Exception(QStringLiteral("No se pudo leer el archivo \"%1\": %2")
                                 .arg(rtl::MessageValue(path), file.errorString()));
    try {
        // The assignment happens after parsing succeeds, so a failed load leaves the previous
        // document in place.
        document_ = readRichText(data);
    } catch (const rtl::Exception& e) {
        throw rtl::Exception(QStringLiteral("El archivo \"%1\" no es un documento válido: %2")
                                 .arg(rtl::MessageValue(path), e.message()));
    }
}

} // namespace reportkit
