// PDF output through libharu: the prepared primitives, one for one.
#include "ExportFile.h"
#include "Hpdf.h"
#include "Pictures.h"
#include "ToUnicodeMaps.h"
#include "reportkit/Export.h"
#include "reportkit/Fonts.h"
#include "rtl/Exceptions.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>

#include <map>
#include <vector>

namespace reportkit {

namespace {

constexpr double ptPerMm = 72.0 / 25.4;

// Builds one PDF document and hands back its bytes. The libharu document, fonts and pictures
// belong to the instance, so a second write() would add its pages to the same document: use one
// writer per file. The report and the options are held by reference and must outlive it.
class PdfWriter {
public:
    PdfWriter(const PreparedReport& report, const PdfOptions& options)
        : report_(report)
        , options_(options) {}

    /// The whole file, made in memory: libharu's own file writing reports a
    /// full disk as a compression error and may miss a failed last write.
    QByteArray write(const ProgressFn& progress) {
        HPDF_Doc doc = pdf_.get();
        // The order matters: the UTF-8 encoder must be registered before it can be made current,
        // and it must be current before info() passes UTF-8 text. Compression is set before pages
        // and pictures are created because libharu applies it as it creates them.
        pdf_.check(HPDF_UseUTFEncodings(doc), "activar la codificación UTF-8");
        pdf_.check(HPDF_SetCurrentEncoder(doc, "UTF-8"), "activar la codificación UTF-8");
        if (options_.compress)
            pdf_.check(HPDF_SetCompressionMode(doc, HPDF_COMP_ALL), "activar la compresión");
        info(HPDF_INFO_TITLE, report_.title);
        info(HPDF_INFO_SUBJECT, options_.subject);
        info(HPDF_INFO_AUTHOR, options_.author);
        protect();
        const int count = report_.pageCount();
        std::vector<HPDF_Page> pages;
        for (int i = 0; i < count; ++i) {
            pages.push_back(page(report_.pages()[std::size_t(i)]));
            // Progress runs from 1 to count, after each finished page. A false return leaves by
            // exception, before the document is saved to the stream.
            if (progress && !progress(i + 1, count))
                throw ECancelled();
        }
        if (options_.outline)
            outline(pages);
        pdf_.check(HPDF_SaveToStream(doc), "guardar el archivo");
        QByteArray bytes(qsizetype(HPDF_GetStreamSize(doc)), Qt::Uninitialized);
        HPDF_UINT32 size = HPDF_UINT32(bytes.size());
        pdf_.check(HPDF_ResetStream(doc), "guardar el archivo");
        // The size goes in as the room in the buffer and comes back as the bytes actually read.
        // Reaching the end of the stream is a normal result here and not an error; the truncation
        // below then drops whatever was not filled.
        const HPDF_STATUS read =
            HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
        if (read != HPDF_OK && read != HPDF_STREAM_EOF)
            pdf_.check(read, "guardar el archivo");
        bytes.truncate(qsizetype(size));
        addToUnicodeMaps(bytes);
        return bytes;
    }

private:
    // An empty value writes no entry at all, so the document does not carry blank properties.
    void info(HPDF_InfoType type, const QString& value) {
        if (!value.isEmpty())
            pdf_.check(HPDF_SetInfoAttr(pdf_.get(), type, value.toUtf8().constData()),
                       "escribir los datos del documento");
    }

    // Without any password the document is not encrypted, and the allow options then have no
    // effect, since PDF permissions exist only as part of encryption.
    void protect() {
        if (options_.ownerPassword.isEmpty() && options_.userPassword.isEmpty())
            return;
        QString owner = options_.ownerPassword;
        // libharu rejects an owner password that is empty or equal to the user password, so both
        // cases get a random one.
        if (owner.isEmpty() || owner == options_.userPassword) {
            // Nobody is meant to hold it: the permissions stay as set.
            owner = QString::number(QRandomGenerator::system()->generate64(), 36) +
                    QString::number(QRandomGenerator::system()->generate64(), 36);
        }
        HPDF_UINT permissions = HPDF_ENABLE_READ;
        if (options_.allowPrint)
            permissions |= HPDF_ENABLE_PRINT;
        // In libharu HPDF_ENABLE_EDIT covers annotations and form fields, while
        // HPDF_ENABLE_EDIT_ALL covers the other changes to the contents. The two names are easily
        // swapped.
        if (options_.allowAnnotate)
            permissions |= HPDF_ENABLE_EDIT;
        if (options_.allowCopy)
            permissions |= HPDF_ENABLE_COPY;
        if (options_.allowEdit)
            permissions |= HPDF_ENABLE_EDIT_ALL;
        HPDF_Doc doc = pdf_.get();
        // The password comes first: libharu refuses permissions and an encryption mode on a
        // document that has none. The key length is in bytes, so 16 means 128 bits.
        pdf_.check(HPDF_SetPassword(doc, owner.toUtf8().constData(),
                                    options_.userPassword.toUtf8().constData()),
                   "proteger el documento");
        pdf_.check(HPDF_SetPermission(doc, permissions), "fijar los permisos");
        pdf_.check(HPDF_SetEncryptionMode(doc, HPDF_ENCRYPT_R3, 16), "cifrar el documento");
    }

    // Looks up in two steps: by the report's font index, then by file and face. Two report fonts
    // that resolve to the same face therefore share one embedded font, and the file is loaded
    // once.
    HPDF_Font font(std::uint16_t index) {
        if (index < fonts_.size() && fonts_[index])
            return fonts_[index];
        const FontFace& face = fontFace(report_.fonts()[index]);
        const QString key = face.filePath() + QLatin1Char('#') + QString::number(face.faceIndex());
        HPDF_Font f = nullptr;
        if (const auto it = byFile_.find(key); it != byFile_.end()) {
            f = it->second;
        } else {
            const QByteArray file = QFile::encodeName(face.filePath());
            // Face 0 goes through the plain loader; other faces sit in a font collection and need
            // the loader that takes an index. HPDF_TRUE embeds the font in the document.
            const char* name =
                face.faceIndex() == 0
                    ? HPDF_LoadTTFontFromFile(pdf_.get(), file.constData(), HPDF_TRUE)
                    : HPDF_LoadTTFontFromFile2(pdf_.get(), file.constData(),
                                               HPDF_UINT(face.faceIndex()), HPDF_TRUE);
            pdf_.check(name, "cargar una fuente");
            f = pdf_.check(HPDF_GetFont(pdf_.get(), name, "UTF-8"), "cargar una fuente");
            byFile_.emplace(key, f);
        }
        // The table grows on demand and null marks a font not resolved yet: if index 3 comes
        // first, the size becomes 4 and entries 0 to 2 stay null.
        if (fonts_.size() <= index)
            fonts_.resize(std::size_t(index) + 1, nullptr);
        fonts_[index] = f;
        return f;
    }

    // Each picture enters the document once, and later uses refer to the same object, so a logo
    // repeated on every page adds its data a single time.
    HPDF_Image image(std::uint32_t index) {
        if (const auto it = images_.find(index); it != images_.end())
            return it->second;
        const PreparedImage& img = report_.images()[index];
        HPDF_Doc doc = pdf_.get();
        HPDF_Image result = nullptr;
        auto fromBytes = [&](const QByteArray& bytes, bool jpeg) {
            const auto* data = reinterpret_cast<const HPDF_BYTE*>(bytes.constData());
            return pdf_.check(jpeg ? HPDF_LoadJpegImageFromMem(doc, data, HPDF_UINT(bytes.size()))
                                   : HPDF_LoadPngImageFromMem(doc, data, HPDF_UINT(bytes.size())),
                              "incluir una imagen");
        };
        // JPEG bytes go in as they are, which avoids a second lossy pass. Other pictures are
        // decoded and encoded again: as PNG when they have an alpha channel, which JPEG cannot
        // hold, and otherwise as JPEG.
        if (isJpeg(img.data)) {
            result = fromBytes(img.data, true);
        } else {
            const QImage decoded = decodePicture(img);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (decoded.hasAlphaChannel()) {
                decoded.save(&buffer, "PNG");
                result = fromBytes(bytes, false);
            } else {
                // The quality is forced into 1 to 100, so 0 becomes 1 and 150 becomes 100.
                decoded.convertToFormat(QImage::Format_RGB888)
                    .save(&buffer, "JPEG", std::clamp(options_.imageQuality, 1, 100));
                result = fromBytes(bytes, true);
            }
        }
        images_.emplace(index, result);
        return result;
    }

    // Graphics state of the page being written, to skip redundant operators.
    struct PageState {
        HPDF_Page page = nullptr;
        double height = 0;
        bool inText = false;
        HPDF_Font font = nullptr;
        float size = 0;
        QRgb fill = 0x01000000; // no colour set yet
        QRgb stroke = 0x01000000;
        float lineWidth = -1;
    };

    // PDF allows no path or picture drawing inside a text object, so this must run before either.
    // Font, size and fill stay recorded, since they are graphics state and survive the end of the
    // text object.
    void endText(PageState& s) {
        if (s.inText) {
            HPDF_Page_EndText(s.page);
            s.inText = false;
        }
    }
    // Text and box fills share the PDF fill colour, hence the one record for both. The whole value
    // is compared, alpha included, so opaque black (0xFF000000) differs from the starting mark and
    // is written.
    void setFill(PageState& s, QRgb c) {
        if (s.fill == c)
            return;
        HPDF_Page_SetRGBFill(s.page, qRed(c) / 255.0f, qGreen(c) / 255.0f, qBlue(c) / 255.0f);
        s.fill = c;
    }
    void setStroke(PageState& s, QRgb c, float widthMm) {
        if (s.stroke != c) {
            HPDF_Page_SetRGBStroke(s.page, qRed(c) / 255.0f, qGreen(c) / 255.0f, qBlue(c) / 255.0f);
            s.stroke = c;
        }
        const float w = float(widthMm * ptPerMm);
        if (s.lineWidth != w) {
            HPDF_Page_SetLineWidth(s.page, w);
            s.lineWidth = w;
        }
    }
    float px(double mm) const { return float(mm * ptPerMm); }
    // PDF measures y upwards from the bottom edge, the report downwards from the top. On a page
    // 297 mm high (841.89 pt), 10 mm from the top becomes 813.54 pt.
    float py(const PageState& s, double mm) const { return float(s.height - mm * ptPerMm); }

    void line(PageState& s, QPointF a, QPointF b) {
        HPDF_Page_MoveTo(s.page, px(a.x()), py(s, a.y()));
        HPDF_Page_LineTo(s.page, px(b.x()), py(s, b.y()));
        HPDF_Page_Stroke(s.page);
    }

    void box(PageState& s, const QRectF& r, const ItemStyle& st) {
        // Returning before endText() lets consecutive texts without fill or frame share one text
        // object.
        if (qAlpha(st.fill) == 0 && st.frameLines == FrameNone)
            return;
        endText(s);
        if (qAlpha(st.fill) != 0) {
            setFill(s, st.fill);
            // A PDF rectangle starts at its lower left corner, hence the bottom edge of the box
            // with a positive height.
            HPDF_Page_Rectangle(s.page, px(r.left()), py(s, r.bottom()), px(r.width()),
                                px(r.height()));
            HPDF_Page_Fill(s.page);
        }
        if (st.frameLines == FrameNone || st.frameWidth <= 0)
            return;
        setStroke(s, st.frameColor, st.frameWidth);
        // A full frame is one closed path, so its corners are joined; separate strokes would end
        // flat at each corner.
        if (st.frameLines == FrameAll) {
            HPDF_Page_Rectangle(s.page, px(r.left()), py(s, r.bottom()), px(r.width()),
                                px(r.height()));
            HPDF_Page_Stroke(s.page);
            return;
        }
        if (st.frameLines & FrameLeft)
            line(s, r.topLeft(), r.bottomLeft());
        if (st.frameLines & FrameTop)
            line(s, r.topLeft(), r.topRight());
        if (st.frameLines & FrameRight)
            line(s, r.topRight(), r.bottomRight());
        if (st.frameLines & FrameBottom)
            line(s, r.bottomLeft(), r.bottomRight());
    }

    void text(PageState& s, const PreparedPage& p, const TextRun& run) {
        const ItemStyle& st = report_.styles()[run.style];
        const char* utf8 = p.utf8(run.text);
        if (!*utf8)
            return;
        // The text object is opened only when there is something to write and then left open;
        // endText() closes it before the next shape or at the end of the page.
        if (!s.inText) {
            HPDF_Page_BeginText(s.page);
            s.inText = true;
        }
        HPDF_Font f = font(st.font);
        if (f != s.font || st.size != s.size) {
            HPDF_Page_SetFontAndSize(s.page, f, st.size);
            s.font = f;
            s.size = st.size;
        }
        setFill(s, st.color);
        HPDF_Page_TextOut(s.page, px(run.x), py(s, run.y), utf8);
    }

    HPDF_Page page(const PreparedPage& p) {
        PageState s;
        s.page = pdf_.check(HPDF_AddPage(pdf_.get()), "añadir una página");
        s.height = p.height() * ptPerMm;
        HPDF_Page_SetWidth(s.page, float(p.width() * ptPerMm));
        HPDF_Page_SetHeight(s.page, float(s.height));
        for (const Item& it : p.items()) {
            if (!it.printable())
                continue;
            const ItemStyle& st = report_.styles()[it.style];
            switch (it.kind) {
            case ItemKind::Text:
                box(s, it.box(), st);
                // Without the flag the item itself holds its single text: data refers to it, and
                // dx and dy are offsets from the box corner in hundredths of a millimetre. With x
                // = 20 and dx = 150 the run starts at 21.5 mm.
                if (it.flags & ItemRuns) {
                    for (const TextRun& run : p.runs(it))
                        text(s, p, run);
                } else {
                    TextRun run;
                    run.x = it.x + it.dx / 100.0f;
                    run.y = it.y + it.dy / 100.0f;
                    run.text = it.data;
                    run.style = it.style;
                    text(s, p, run);
                }
                break;
            case ItemKind::Rect:
                box(s, it.box(), st);
                break;
            case ItemKind::Line:
                if (st.frameWidth <= 0)
                    break;
                endText(s);
                setStroke(s, st.frameColor, st.frameWidth);
                line(s, QPointF(it.x, it.y), it.lineEnd());
                break;
            case ItemKind::Image: {
                endText(s);
                const QRectF r = it.box();
                HPDF_Page_DrawImage(s.page, image(it.data), px(r.left()), py(s, r.bottom()),
                                    px(r.width()), px(r.height()));
                break;
            }
            }
        }
        endText(s);
        // The status of the drawing calls is not looked at one by one; the document's error state
        // is read once per page instead.
        pdf_.check(HPDF_GetError(pdf_.get()), "escribir una página");
        return s.page;
    }

    void outline(const std::vector<HPDF_Page>& pages) {
        HPDF_Doc doc = pdf_.get();
        HPDF_Encoder encoder = HPDF_GetEncoder(doc, "UTF-8");
        // The last entry of each level, shifted by one, with null standing for the root. After
        // entries of level 0 and 1 it holds root, A, B; a following level 5 is clamped to 2 and
        // goes under B.
        std::vector<HPDF_Outline> parents{nullptr};
        for (const OutlineEntry& e : report_.outline()) {
            if (e.page < 0 || e.page >= int(pages.size()))
                continue;
            const int level = std::clamp(e.level, 0, int(parents.size()) - 1);
            HPDF_Outline o = pdf_.check(HPDF_CreateOutline(doc, parents[std::size_t(level)],
                                                           e.text.toUtf8().constData(), encoder),
                                        "crear el índice del documento");
            HPDF_Destination d = pdf_.check(HPDF_Page_CreateDestination(pages[std::size_t(e.page)]),
                                            "crear el índice del documento");
            const double height = report_.pages()[std::size_t(e.page)].height() * ptPerMm;
            // libharu has no "keep the zoom": the entry opens the page at 100 %.
            pdf_.check(HPDF_Destination_SetXYZ(d, 0, float(height - e.y * ptPerMm), 1),
                       "crear el índice del documento");
            pdf_.check(HPDF_Outline_SetDestination(o, d), "crear el índice del documento");
            // Forgets entries deeper than this one, so that the next child attaches to it and not
            // to an older branch.
            parents.resize(std::size_t(level) + 1);
            parents.push_back(o);
        }
    }

    const PreparedReport& report_;
    const PdfOptions& options_;
    hpdf::Document pdf_;
    std::vector<HPDF_Font> fonts_;
    std::map<QString, HPDF_Font> byFile_;
    std::map<std::uint32_t, HPDF_Image> images_;
};

} // namespace

void exportPdf(const PreparedReport& report, const QString& path, const PdfOptions& options,
               const ProgressFn& progress) {
    writeAtomically(path, [&](QIODevice& out) {
        // The whole document is built before the first byte goes out, so a cancelled or failed
        // export has written nothing to the device. A short write is raised as an error.
        const QByteArray bytes = PdfWriter(report, options).write(progress);
        if (out.write(bytes) != bytes.size())
            throw rtl::Exception(out.errorString());
    });
}

} // namespace reportkit
