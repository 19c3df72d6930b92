#include "ToUnicodeMaps.h"

#include "rtl/Exceptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

#include <algorithm>
#include <compare>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace reportkit {

namespace {

struct Ref {
    qint64 number = 0;
    qint64 generation = 0;
    auto operator<=>(const Ref&) const = default;
};

struct XrefEntry {
    qint64 offset = 0;
    qint64 generation = 0;
};

// The values of a dictionary as they stand in the file, by key without its
// slash.
using Dictionary = std::map<QByteArray, QByteArrayView>;

// Bytes that are not the syntax expected; the caller names the file.
struct Malformed {
    QString reason;
};

bool isSpace(char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}

bool isRegular(char c) {
    return !isSpace(c) && !isDelimiter(c);
}

[[noreturn]] void unexpectedEnd() {
    throw Malformed{QStringLiteral("termina antes de tiempo")};
}

// Tokens and objects of the file from a position on. Streams are never
// entered: only dictionaries, the cross-reference table and the trailer are
// read.
class Scanner {
public:
    Scanner(QByteArrayView data, qint64 pos)
        : data_(data)
        , pos_(std::clamp<qint64>(pos, 0, data.size())) {}

    qsizetype pos() const { return pos_; }

    void skipSpace() {
        while (pos_ < data_.size()) {
            if (data_[pos_] == '%') {
                while (pos_ < data_.size() && data_[pos_] != '\n' && data_[pos_] != '\r')
                    ++pos_;
            } else if (isSpace(data_[pos_])) {
                ++pos_;
            } else {
                return;
            }
        }
    }

    bool at(QByteArrayView text) {
        skipSpace();
        return data_.sliced(pos_).startsWith(text);
    }

    // A keyword or a number; empty before a delimiter.
    QByteArrayView token() {
        skipSpace();
        const qsizetype start = pos_;
        while (pos_ < data_.size() && isRegular(data_[pos_]))
            ++pos_;
        return data_.sliced(start, pos_ - start);
    }

    bool keyword(QByteArrayView word) {
        const qsizetype start = pos_;
        if (token() == word)
            return true;
        pos_ = start;
        return false;
    }

    std::optional<qint64> integer() {
        const qsizetype start = pos_;
        bool ok = false;
        const qint64 value = token().toLongLong(&ok);
        if (ok && value >= 0)
            return value;
        pos_ = start;
        return std::nullopt;
    }

    qint64 requireInteger(const QString& what) {
        if (const std::optional<qint64> v = integer())
            return *v;
        throw Malformed{what};
    }

    // One object of any kind, as it stands in the file.
    QByteArrayView value() {
        skipSpace();
        const qsizetype start = pos_;
        skipValue();
        return data_.sliced(start, pos_ - start);
    }

    Dictionary dictionary() {
        if (!at("<<"))
            throw Malformed{QStringLiteral("falta un diccionario")};
        pos_ += 2;
        Dictionary d;
        for (;;) {
            if (at(">>")) {
                pos_ += 2;
                return d;
            }
            if (pos_ >= data_.size())
                unexpectedEnd();
            if (data_[pos_] != '/')
                throw Malformed{
                    QStringLiteral("un diccionario tiene una clave que no es un nombre")};
            ++pos_;
            const QByteArray key = token().toByteArray();
            d[key] = value();
        }
    }

private:
    void skipValue() {
        skipSpace();
        if (pos_ >= data_.size())
            unexpectedEnd();
        const char c = data_[pos_];
        if (c == '/') {
            ++pos_;
            token();
        } else if (c == '(') {
            skipLiteralString();
        } else if (data_.sliced(pos_).startsWith("<<")) {
            dictionary();
        } else if (c == '<') {
            const qsizetype end = data_.indexOf('>', pos_);
            if (end < 0)
                unexpectedEnd();
            pos_ = end + 1;
        } else if (c == '[') {
            ++pos_;
            while (!at("]")) {
                if (pos_ >= data_.size())
                    unexpectedEnd();
                skipValue();
            }
            ++pos_;
        } else if (isRegular(c)) {
            // A number, a keyword (true, false, null) or a reference "12 0 R".
            const bool number = integer().has_value();
            const qsizetype afterFirst = pos_;
            if (!number)
                token();
            else if (!(integer() && keyword("R")))
                pos_ = afterFirst;
        } else {
            throw Malformed{QStringLiteral("un valor no se puede leer")};
        }
    }

    void skipLiteralString() {
        int depth = 0;
        while (pos_ < data_.size()) {
            const char c = data_[pos_++];
            if (c == '\\')
                ++pos_;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                return;
        }
        unexpectedEnd();
    }

    QByteArrayView data_;
    qsizetype pos_;
};

std::optional<Ref> reference(QByteArrayView raw) {
    Scanner s(raw, 0);
    const std::optional<qint64> number = s.integer();
    const std::optional<qint64> generation = s.integer();
    if (!number || !generation || !s.keyword("R"))
        return std::nullopt;
    s.skipSpace();
    if (s.pos() != raw.size())
        return std::nullopt;
    return Ref{*number, *generation};
}

bool has(const Dictionary& d, const char* key, QByteArrayView value) {
    const auto it = d.find(QByteArray(key));
    return it != d.end() && it->second == value;
}

// The last cross-reference section: its in-use objects, its trailer and
// where it starts.
struct Xref {
    qint64 offset = 0;
    std::map<qint64, XrefEntry> objects;
    Dictionary trailer;
};

Xref readXref(QByteArrayView data) {
    const qsizetype startxref = data.lastIndexOf("startxref");
    if (startxref < 0)
        throw Malformed{QStringLiteral("no indica dónde está su tabla de referencias")};
    Scanner tail(data, startxref + 9);
    Xref x;
    x.offset = tail.requireInteger(QStringLiteral("no indica dónde está su tabla de referencias"));
    const QString damaged = QStringLiteral("su tabla de referencias está dañada");
    Scanner s(data, x.offset);
    if (!s.keyword("xref"))
        throw Malformed{QStringLiteral("su tabla de referencias no está donde indica")};
    while (!s.keyword("trailer")) {
        const qint64 first = s.requireInteger(damaged);
        const qint64 count = s.requireInteger(damaged);
        for (qint64 i = 0; i < count; ++i) {
            const qint64 offset = s.requireInteger(damaged);
            const qint64 generation = s.requireInteger(damaged);
            const QByteArrayView kind = s.token();
            if (kind == "n")
                x.objects[first + i] = {offset, generation};
            else if (kind != "f")
                throw Malformed{damaged};
        }
    }
    x.trailer = s.dictionary();
    if (!x.trailer.contains("Size") || !x.trailer.contains("Root"))
        throw Malformed{QStringLiteral("su trailer no tiene /Size o /Root")};
    return x;
}

// The dictionary of an object (of a stream, the stream's dictionary); none
// for an object that is not a dictionary.
std::optional<Dictionary> objectDictionary(QByteArrayView data, qint64 number,
                                           const XrefEntry& entry) {
    Scanner s(data, entry.offset);
    if (s.integer() != number || s.integer() != entry.generation || !s.keyword("obj"))
        throw Malformed{QStringLiteral("el objeto %1 no está donde indica la tabla de referencias")
                            .arg(number)};
    if (!s.at("<<"))
        return std::nullopt;
    return s.dictionary();
}

// The ToUnicode streams to replace: those of Type0 fonts whose map is the
// UTF-8 encoder's of libharu. Only that encoder makes each two-byte code the
// UTF-16 code unit of the text.
std::set<Ref> mapsToReplace(QByteArrayView data, const Xref& x) {
    std::set<Ref> maps;
    for (const auto& [number, entry] : x.objects) {
        const std::optional<Dictionary> font = objectDictionary(data, number, entry);
        if (!font || !has(*font, "Type", "/Font") || !has(*font, "Subtype", "/Type0") ||
            !has(*font, "Encoding", "/Identity-H"))
            continue;
        const auto toUnicode = font->find("ToUnicode");
        if (toUnicode == font->end())
            continue;
        const std::optional<Ref> ref = reference(toUnicode->second);
        if (!ref)
            continue;
        const auto target = x.objects.find(ref->number);
        if (target == x.objects.end() || target->second.generation != ref->generation)
            continue;
        const std::optional<Dictionary> cmap = objectDictionary(data, ref->number, target->second);
        if (cmap && has(*cmap, "CMapName", "/UTF-8"))
            maps.insert(*ref);
    }
    return maps;
}

// Every two-byte code to the UTF-16 code unit of the same value, zlib
// compressed as FlateDecode reads it. The encoder turns characters beyond
// U+FFFF into blanks, so no code is a surrogate; those codes stay unmapped,
// since a lone surrogate is no text. Within a range only the last byte
// varies, as the CMap syntax requires, and a block holds at most 100 ranges.
const QByteArray& identityToUnicode() {
    static const QByteArray stream = [] {
        std::vector<QByteArray> ranges;
        for (int high = 0; high <= 0xFF; ++high) {
            if (high >= 0xD8 && high <= 0xDF)
                continue;
            const QByteArray h = QByteArray::number(high, 16).toUpper().rightJustified(2, '0');
            ranges.push_back('<' + h + "00> <" + h + "FF> <" + h + "00>\n");
        }
        QByteArray text =
            "/CIDInit /ProcSet findresource begin\n"
            "12 dict begin\n"
            "begincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n"
            "/CMapType 2 def\n"
            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        for (std::size_t i = 0; i < ranges.size(); i += 100) {
            const std::size_t end = std::min(ranges.size(), i + 100);
            text += QByteArray::number(qulonglong(end - i)) + " beginbfrange\n";
            for (std::size_t j = i; j < end; ++j)
                text += ranges[j];
            text += "endbfrange\n";
        }
        text += "endcmap\n"
                "CMapName currentdict /CMap defineresource pop\n"
                "end\n"
                "end\n";
        // qCompress puts the length in front of the zlib data.
        return qCompress(text).sliced(4);
    }();
    return stream;
}

// The incremental update: the new streams under their old numbers, a
// cross-reference section for them and a trailer that points back to the
// file's own section.
QByteArray update(QByteArrayView data, const Xref& x, const std::set<Ref>& maps) {
    const QByteArray& cmap = identityToUnicode();
    QByteArray out;
    if (!data.endsWith('\n') && !data.endsWith('\r'))
        out += '\n';
    std::vector<std::pair<Ref, qint64>> written;
    for (const Ref& r : maps) {
        written.emplace_back(r, data.size() + out.size());
        out += QByteArray::number(r.number) + ' ' + QByteArray::number(r.generation) +
               " obj\n<< /Length " + QByteArray::number(cmap.size()) +
               " /Filter /FlateDecode >>\nstream\n" + cmap + "\nendstream\nendobj\n";
    }
    const qint64 xref = data.size() + out.size();
    out += "xref\n";
    for (std::size_t i = 0; i < written.size();) {
        std::size_t end = i + 1;
        while (end < written.size() &&
               written[end].first.number == written[end - 1].first.number + 1)
            ++end;
        out += QByteArray::number(written[i].first.number) + ' ' +
               QByteArray::number(qulonglong(end - i)) + '\n';
        for (; i < end; ++i)
            out += QByteArray::number(written[i].second).rightJustified(10, '0') + ' ' +
                   QByteArray::number(written[i].first.generation).rightJustified(5, '0') +
                   " n\r\n";
    }
    out += "trailer\n<< /Size " + x.trailer.at("Size").toByteArray() + " /Root " +
           x.trailer.at("Root").toByteArray();
    for (const char* key : {"Info", "ID"})
        if (const auto it = x.trailer.find(QByteArray(key)); it != x.trailer.end())
            out += " /" + QByteArray(key) + ' ' + it->second.toByteArray();
    out += " /Prev " + QByteArray::number(x.offset) + " >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// The incremental update that gives `data` valid maps, empty when it needs
// none; `count` gets the number of maps. Throws Malformed.
QByteArray mapsUpdate(QByteArrayView data, std::size_t& count) {
    count = 0;
    const Xref x = readXref(data);
    // The streams of an encrypted file are encrypted with the document's
    // key, a new map would have to be as well: such a file keeps the map
    // libharu wrote. The report's exports never set a password.
    if (x.trailer.contains("Encrypt"))
        return {};
    const std::set<Ref> maps = mapsToReplace(data, x);
    if (maps.empty())
        return {};
    count = maps.size();
    return update(data, x, maps);
}

} // namespace

int addToUnicodeMaps(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        throw rtl::Exception(QStringLiteral("No se pudo abrir el archivo PDF \"%1\": %2")
                                 .arg(path, file.errorString()));
    const qint64 size = file.size();
    uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
    if (!bytes)
        throw rtl::Exception(
            QStringLiteral("No se pudo leer el archivo PDF \"%1\": %2")
                .arg(path, size > 0 ? file.errorString() : QStringLiteral("está vacío")));
    const QByteArrayView data(reinterpret_cast<const char*>(bytes), size);
    QByteArray appended;
    std::size_t count = 0;
    try {
        appended = mapsUpdate(data, count);
    } catch (const Malformed& m) {
        throw rtl::Exception(
            QStringLiteral("El archivo \"%1\" no es un PDF legible: %2").arg(path, m.reason));
    }
    file.unmap(bytes);
    if (count == 0)
        return 0;
    if (!file.seek(size) || file.write(appended) != appended.size() || !file.flush())
        throw rtl::Exception(QStringLiteral("No se pudo completar el archivo PDF \"%1\": %2")
                                 .arg(path, file.errorString()));
    return int(count);
}

int addToUnicodeMaps(QByteArray& pdf) {
    std::size_t count = 0;
    try {
        pdf += mapsUpdate(pdf, count);
    } catch (const Malformed& m) {
        throw rtl::Exception(QStringLiteral("el PDF hecho no es legible: %1").arg(m.reason));
    }
    return int(count);
}

} // namespace reportkit
