/*
 * Saves a prepared report as a binary stream and loads it back. The free functions at the end
 * handle the file, the stream version and the header, while PreparedFileAccess transfers the
 * tables and pages in one fixed order that its write and read must share field by field. Reading
 * checks the indexes and offsets that tie the tables together before the report is returned. A
 * violation throws Damaged, which loadPrepared turns into an rtl::Exception naming the file.
 */
#include "reportkit/PreparedFile.h"

#include "../output/ExportFile.h"
#include "rtl/Exceptions.h"
#include "rtl/MessageValue.h"

#include <QDataStream>
#include <QFile>

#include <cstring>

namespace reportkit {

namespace {

constexpr quint32 magic = 0x51544952; // "QTIR"
// Upper limit for any stored count, so that a garbage number is refused before a loop starts on
// it.
constexpr quint32 maxCount = 50'000'000;

// Carries just the reason; the reading code does not know the path, which loadPrepared adds.
class Damaged : public std::exception {
public:
    explicit Damaged(QString why)
        : why_(std::move(why)) {}
    const QString& why() const { return why_; }

private:
    QString why_;
};

void need(bool ok, const char* what) {
    if (!ok)
        throw Damaged(QString::fromUtf8(what));
}

quint32 readCount(QDataStream& in) {
    quint32 n = 0;
    in >> n;
    // The stream keeps its first error, so this test also catches a failure in any field read
    // before the count.
    need(in.status() == QDataStream::Ok && n <= maxCount, "recuento fuera de rango");
    return n;
}

void writeSettings(QDataStream& out, const PageSettings& s) {
    out << quint8(s.paperSize) << s.paperWidth << s.paperHeight << quint8(s.orientation)
        << s.leftMargin << s.topMargin << s.rightMargin << s.bottomMargin;
}

PageSettings readSettings(QDataStream& in) {
    PageSettings s;
    quint8 paper = 0, orientation = 0;
    in >> paper >> s.paperWidth >> s.paperHeight >> orientation >> s.leftMargin >> s.topMargin >>
        s.rightMargin >> s.bottomMargin;
    need(orientation <= 1, "orientación no válida");
    // Written so that NaN fails as well, since its comparisons are false. A zero width must not
    // get through: the preview divides by page sizes when it fits a page to the window.
    need(s.paperWidth > 0 && s.paperHeight > 0 && s.paperWidth < 10000 && s.paperHeight < 10000,
         "tamaño de página no válido");
    s.paperSize = PaperSize(paper);
    s.orientation = Orientation(orientation);
    return s;
}

} // namespace

// Works directly on the underscore members of the report and its pages. The C++ type of each
// streamed member decides its bytes, so changing such a type changes the file format; the explicit
// casts pin the width of enums and ints.
class PreparedFileAccess {
public:
    static void write(QDataStream& out, const PreparedReport& r) {
        out << magic << quint16(preparedFileVersion);
        out << r.title << r.preparedAt.value();
        out << quint32(r.fonts_.size());
        for (const FontSpec& f : r.fonts_)
            out << f.family << f.bold << f.italic;
        out << quint32(r.styles_.size());
        for (const ItemStyle& s : r.styles_)
            out << s.font << s.size << s.color << s.fill << s.frameColor << s.frameWidth
                << s.frameLines << quint8(s.hAlign) << quint8(s.vAlign) << s.wordWrap
                << s.numberFormat;
        out << r.numberFormats_;
        out << quint32(r.images_.size());
        for (const PreparedImage& i : r.images_)
            out << i.data << qint32(i.width) << qint32(i.height);
        out << quint32(r.outline_.size());
        for (const OutlineEntry& e : r.outline_)
            out << e.text << qint32(e.page) << e.y << qint32(e.level);
        out << quint32(r.pages_.size());
        for (const PreparedPage& p : r.pages_) {
            writeSettings(out, p.settings_);
            out << quint32(p.items_.size());
            for (const Item& it : p.items_)
                out << it.x << it.y << it.w << it.h << it.data << it.style << it.count << it.dx
                    << it.dy << quint8(it.kind) << it.flags;
            out << quint32(p.runs_.size());
            for (const TextRun& run : p.runs_)
                out << run.x << run.y << run.text << run.style;
            out << p.pool_;
        }
    }

    // Expects the stream just behind the magic and version, which loadPrepared has already
    // consumed.
    static PreparedReport read(QDataStream& in) {
        PreparedReport r;
        double preparedAt = 0;
        in >> r.title >> preparedAt;
        r.preparedAt = rtl::TDateTime(preparedAt);
        for (quint32 i = 0, n = readCount(in); i < n; ++i) {
            FontSpec f;
            in >> f.family >> f.bold >> f.italic;
            r.fonts_.push_back(f);
        }
        for (quint32 i = 0, n = readCount(in); i < n; ++i) {
            ItemStyle s;
            quint8 h = 0, v = 0;
            in >> s.font >> s.size >> s.color >> s.fill >> s.frameColor >> s.frameWidth >>
                s.frameLines >> h >> v >> s.wordWrap >> s.numberFormat;
            // Checked before the casts below, so that the enums hold only declared alignments.
            need(h <= quint8(HAlign::Justify) && v <= quint8(VAlign::Bottom),
                 "alineación no válida");
            s.hAlign = HAlign(h);
            s.vAlign = VAlign(v);
            r.styles_.push_back(s);
        }
        in >> r.numberFormats_;
        need(!r.numberFormats_.isEmpty() && r.numberFormats_.front().isEmpty(),
             "formatos numéricos no válidos");
        // The styles are checked in a second pass because the number formats they refer to come
        // after them in the file.
        for (const ItemStyle& s : r.styles_) {
            need(s.font < r.fonts_.size(), "estilo con una fuente inexistente");
            need(s.numberFormat < r.numberFormats_.size(), "estilo con un formato inexistente");
        }
        for (quint32 i = 0, n = readCount(in); i < n; ++i) {
            PreparedImage img;
            qint32 w = 0, h = 0;
            in >> img.data >> w >> h;
            need(w > 0 && h > 0, "imagen sin tamaño");
            img.width = w;
            img.height = h;
            r.images_.push_back(std::move(img));
        }
        for (quint32 i = 0, n = readCount(in); i < n; ++i) {
            OutlineEntry e;
            qint32 page = 0, level = 0;
            in >> e.text >> page >> e.y >> level;
            e.page = page;
            e.level = level;
            r.outline_.push_back(e);
        }
        const quint32 pages = readCount(in);
        for (quint32 i = 0; i < pages; ++i) {
            need(in.status() == QDataStream::Ok, "archivo incompleto");
            PreparedPage p(readSettings(in));
            for (quint32 k = 0, n = readCount(in); k < n; ++k) {
                Item it;
                quint8 kind = 0;
                in >> it.x >> it.y >> it.w >> it.h >> it.data >> it.style >> it.count >> it.dx >>
                    it.dy >> kind >> it.flags;
                need(kind <= quint8(ItemKind::Image), "objeto de tipo desconocido");
                it.kind = ItemKind(kind);
                p.items_.push_back(it);
                // In a truncated file the count may still ask for millions of items. Leaving the
                // loop is enough: the next readCount sees the stream's error and throws.
                if (in.status() != QDataStream::Ok)
                    break;
            }
            for (quint32 k = 0, n = readCount(in); k < n; ++k) {
                TextRun run;
                in >> run.x >> run.y >> run.text >> run.style;
                p.runs_.push_back(run);
                if (in.status() != QDataStream::Ok)
                    break;
            }
            in >> p.pool_;
            need(in.status() == QDataStream::Ok, "archivo incompleto");
            // Needs the complete style and image tables, which is why the pages come last in the
            // file.
            check(r, p);
            r.pages_.push_back(std::move(p));
        }
        // The outline is stored before the pages, so its page numbers can be verified only now.
        for (const OutlineEntry& e : r.outline_)
            need(e.page >= 0 && e.page < int(r.pages_.size()), "índice con una página inexistente");
        need(in.status() == QDataStream::Ok && in.atEnd(), "datos de más al final");
        // The lookup is not stored but rebuilt. The index comes from the element's address, so s
        // must remain a reference into styles_; a copy would give a meaningless difference.
        for (const ItemStyle& s : r.styles_)
            r.styleLookup_.emplace(s, std::uint16_t(&s - r.styles_.data()));
        return r;
    }

private:
    // Every offset a renderer will follow lies inside the page.
    static void checkText(const PreparedPage& p, std::uint32_t offset, bool value) {
        const auto size = std::size_t(p.pool_.size());
        need(offset < size, "texto fuera del almacén");
        // The search is bounded by the pool's end, so a text without its zero is detected instead
        // of being read past the buffer.
        const void* end = std::memchr(p.pool_.constData() + offset, 0, size - offset);
        need(end != nullptr, "texto sin terminar");
        const std::size_t after =
            std::size_t(static_cast<const char*>(end) - p.pool_.constData()) + 1;
        // With a pool of 20 bytes and the zero at 11, the value occupies 12 to 19 and just fits.
        need(!value || after + sizeof(double) <= size, "valor fuera del almacén");
    }

    static void check(const PreparedReport& r, const PreparedPage& p) {
        for (const TextRun& run : p.runs_) {
            need(run.style < r.styles_.size(), "texto con un estilo inexistente");
            checkText(p, run.text, false);
        }
        for (const Item& it : p.items_) {
            need(it.style < r.styles_.size(), "objeto con un estilo inexistente");
            if (it.kind == ItemKind::Image)
                need(it.data < r.images_.size(), "imagen inexistente");
            if (it.kind != ItemKind::Text)
                continue;
            if (it.flags & ItemRuns)
                need(std::size_t(it.data) + it.count <= p.runs_.size(),
                     "textos fuera de la página");
            else
                checkText(p, it.data, it.flags & ItemHasValue);
        }
    }
};

void savePrepared(const PreparedReport& report, const QString& path) {
    writeAtomically(path, [&](QIODevice& device) {
        QDataStream out(&device);
        // Fixes the encoding whichever Qt is in use; loadPrepared has to set the same version.
        out.setVersion(QDataStream::Qt_6_4);
        PreparedFileAccess::write(out, report);
        // One test after all the writing suffices, because the stream does not forget an earlier
        // error.
        if (out.status() != QDataStream::Ok)
            throw rtl::Exception(device.errorString());
    });
}

PreparedReport loadPrepared(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("No se pudo leer el archivo \"%1\": %2")
                                 .arg(rtl::MessageValue(path), file.errorString()));
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 m = 0;
    quint16 version = 0;
    in >> m >> version;
    if (in.status() != QDataStream::Ok || m != magic)
        throw rtl::Exception(QStringLiteral("El archivo \"%1\" no es un informe preparado")
                                 .arg(rtl::MessageValue(path)));
    // Earlier versions are let through, and read() is not told the number: it decodes every
    // accepted file with the same layout.
    if (version > preparedFileVersion)
        throw rtl::Exception(QStringLiteral("El archivo \"%1\" es de una versión posterior (%2) "
                                            "de este programa")
                                 .arg(rtl::MessageValue(path))
                                 .arg(version));
    try {
        return PreparedFileAccess::read(in);
    } catch (const Damaged& d) {
        throw rtl::Exception(QStringLiteral("El archivo \"%1\" está dañado: %2")
                                 .arg(rtl::MessageValue(path), d.why()));
    }
}

} // namespace reportkit
