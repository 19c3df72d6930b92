/*
 * Packs page content into flat buffers: fixed-size items, positioned text runs, and a byte pool of
 * zero-terminated UTF-8 texts. They refer to one another by index or offset rather than by
 * pointer, so the buffers may reallocate while a page grows. The add functions append; runs(),
 * text() and value() decode again, reading an item's data field according to its kind and flags.
 * The report itself keeps tables of fonts, styles, number formats and images, and hands out
 * indexes into them so that equal entries are stored once.
 */
#include "reportkit/Prepared.h"

#include "rtl/Exceptions.h"

#include <QCryptographicHash>
#include <QStringEncoder>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace reportkit {

namespace {

// Sizes are kept in 16 bits as hundredths: 210 mm becomes 21000. Clamping before the cast stops a
// negative size or one above 655.35 from wrapping round to an unrelated value.
std::uint16_t hundredths(double mm) {
    return std::uint16_t(std::clamp(std::lround(mm * 100.0), 0L, 65535L));
}

std::int16_t signedHundredths(double mm) {
    return std::int16_t(std::clamp(std::lround(mm * 100.0), -32768L, 32767L));
}

// An item of that kind placed in its box; the callers fill in the rest.
Item placed(ItemKind kind, const QRectF& box) {
    Item it;
    it.kind = kind;
    it.x = float(box.x());
    it.y = float(box.y());
    it.w = hundredths(box.width());
    it.h = hundredths(box.height());
    return it;
}

// Folds one field into the running hash. The shifts of h make the result depend on the order of
// the fields, so the same number as text colour or as fill counts differently.
template <class T> void mix(std::size_t& h, const T& v) {
    h ^= std::hash<T>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

// A size or width by its bits: std::hash<float> runs a byte hash over them,
// which showed in preparing reports (every cell looks its style up).
void mix(std::size_t& h, float v) {
    // 0.0f and -0.0f compare equal but differ in their bits, so both are hashed as 0.0f. The
    // integer argument selects the template above, not this overload again.
    mix(h, std::bit_cast<std::uint32_t>(v == 0.0f ? 0.0f : v));
}

} // namespace

// Equal styles must hash equally. Leaving a field out only costs collisions; adding one that the
// comparison ignores would make lookups miss.
std::size_t ItemStyleHash::operator()(const ItemStyle& s) const noexcept {
    std::size_t h = 0;
    mix(h, s.font);
    mix(h, s.size);
    mix(h, s.color);
    mix(h, s.fill);
    mix(h, s.frameColor);
    mix(h, s.frameWidth);
    mix(h, s.frameLines);
    mix(h, int(s.hAlign));
    mix(h, int(s.vAlign));
    mix(h, s.wordWrap);
    mix(h, s.numberFormat);
    return h;
}

PreparedPage::PreparedPage(const PageSettings& settings)
    : settings_(settings) {}

std::uint32_t PreparedPage::appendText(const QString& text) {
    const auto offset = std::uint32_t(pool_.size());
    // Encoded straight into the pool: a page holds hundreds of texts, and none
    // needs a buffer of its own on the way. Stateless: every text is whole.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // Room for the worst case plus the zero, cut back below to what was written: "año" takes 4
    // bytes and its zero, so the pool grows by 5.
    pool_.resize(offset + utf8.requiredSpace(text.size()) + 1);
    char* end = utf8.appendToBuffer(pool_.data() + offset, text);
    *end++ = '\0';
    pool_.truncate(end - pool_.constData());
    return offset;
}

void PreparedPage::addText(const QRectF& box, std::uint16_t style, QPointF baseline,
                           const QString& text, std::uint8_t flags, std::optional<double> value) {
    Item it = placed(ItemKind::Text, box);
    it.style = style;
    // The baseline is stored relative to the box (box at 20, baseline at 22.5 gives 250), so
    // moving the item moves its text too.
    it.dx = signedHundredths(baseline.x() - box.x());
    it.dy = signedHundredths(baseline.y() - box.y());
    it.data = appendText(text);
    // These two flags describe how the text is stored, so they are set here and not taken from the
    // caller.
    it.flags = std::uint8_t(flags & ~(ItemRuns | ItemHasValue));
    if (value) {
        // The value follows the text's terminating zero in the pool.
        char bytes[sizeof(double)];
        std::memcpy(bytes, &*value, sizeof(double));
        pool_.append(bytes, sizeof(double));
        it.flags |= ItemHasValue;
    }
    items_.push_back(it);
}

void PreparedPage::addRuns(const QRectF& box, std::uint16_t style, std::span<const RunInput> runs,
                           std::uint8_t flags) {
    Item it = placed(ItemKind::Text, box);
    it.style = style;
    // For an item with runs, data is the index of its first run and not a pool offset. The runs
    // must stay contiguous, and the 16-bit count limits them to 65535.
    it.data = std::uint32_t(runs_.size());
    it.count = std::uint16_t(std::min<std::size_t>(runs.size(), 65535));
    it.flags = std::uint8_t((flags & ~ItemHasValue) | ItemRuns);
    for (std::size_t i = 0; i < it.count; ++i) {
        const RunInput& r = runs[i];
        TextRun run;
        run.x = float(r.baseline.x());
        run.y = float(r.baseline.y());
        run.style = r.style;
        run.text = appendText(r.text);
        runs_.push_back(run);
    }
    items_.push_back(it);
}

void PreparedPage::addRect(const QRectF& box, std::uint16_t style, std::uint8_t flags) {
    Item it = placed(ItemKind::Rect, box);
    it.style = style;
    it.flags = flags;
    items_.push_back(it);
}

void PreparedPage::addLine(QPointF from, QPointF to, std::uint16_t style, std::uint8_t flags) {
    // The left end always becomes the origin, which keeps the width from going negative;
    // ItemLineUp records the slope. From (50,10) to (20,30) is stored as x 20, y 30, w 3000, h
    // 2000 with the flag set.
    if (to.x() < from.x())
        std::swap(from, to);
    Item it;
    it.kind = ItemKind::Line;
    it.x = float(from.x());
    it.y = float(from.y());
    it.w = hundredths(to.x() - from.x());
    it.h = hundredths(std::fabs(to.y() - from.y()));
    it.style = style;
    it.flags = std::uint8_t(flags & ~ItemLineUp);
    if (to.y() < from.y())
        it.flags |= ItemLineUp;
    items_.push_back(it);
}

void PreparedPage::addImage(const QRectF& box, std::uint32_t image, std::uint8_t flags) {
    Item it = placed(ItemKind::Image, box);
    it.data = image;
    it.flags = flags;
    items_.push_back(it);
}

void PreparedPage::shiftItems(std::size_t first, double dy) {
    for (std::size_t i = first; i < items_.size(); ++i) {
        Item& it = items_[i];
        it.y += float(dy);
        // Runs hold page positions of their own, unlike the relative baseline of a plain text, so
        // they have to be moved along with their item.
        if (it.kind == ItemKind::Text && (it.flags & ItemRuns))
            for (std::size_t r = it.data; r < it.data + it.count; ++r)
                runs_[r].y += float(dy);
    }
}

void PreparedPage::squeeze() {
    items_.shrink_to_fit();
    runs_.shrink_to_fit();
    pool_.squeeze();
}

// A plain text is turned into a single run on the fly, so callers can treat both storage forms
// alike.
std::vector<TextRun> PreparedPage::runs(const Item& item) const {
    if (item.kind != ItemKind::Text)
        return {};
    if (item.flags & ItemRuns)
        return {runs_.begin() + item.data, runs_.begin() + item.data + item.count};
    TextRun run;
    run.x = item.x + item.dx / 100.0f;
    run.y = item.y + item.dy / 100.0f;
    run.text = item.data;
    run.style = item.style;
    return {run};
}

QString PreparedPage::text(const Item& item) const {
    if (item.kind != ItemKind::Text)
        return QString();
    if (!(item.flags & ItemRuns))
        return QString::fromUtf8(utf8(item.data));
    QString out;
    float lastY = 0;
    for (std::size_t r = item.data; r < item.data + item.count; ++r) {
        const TextRun& run = runs_[r];
        // A change of baseline marks a new line: runs "A" and "B" at y 10 and "C" at y 14 give
        // "AB", a line break, "C".
        if (r != item.data && std::fabs(run.y - lastY) > 0.01f)
            out += QLatin1Char('\n');
        out += QString::fromUtf8(utf8(run.text));
        lastY = run.y;
    }
    return out;
}

std::optional<double> PreparedPage::value(const Item& item) const {
    if (item.kind != ItemKind::Text || !(item.flags & ItemHasValue))
        return std::nullopt;
    const char* p = utf8(item.data);
    // The number starts right after the zero: text "12" at offset 40 puts it at 43. That offset
    // may be unaligned, hence the memcpy.
    p += std::strlen(p) + 1;
    double v;
    std::memcpy(&v, p, sizeof(double));
    return v;
}

std::size_t PreparedPage::memoryBytes() const {
    return sizeof(*this) + items_.capacity() * sizeof(Item) + runs_.capacity() * sizeof(TextRun) +
           std::size_t(pool_.capacity());
}

std::uint16_t PreparedReport::fontIndex(const FontSpec& font) {
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i] == font)
            return std::uint16_t(i);
    if (fonts_.size() >= 65535)
        throw rtl::Exception(QStringLiteral("El informe usa demasiadas fuentes distintas"));
    fonts_.push_back(font);
    return std::uint16_t(fonts_.size() - 1);
}

std::uint16_t PreparedReport::styleIndex(const ItemStyle& style) {
    const auto it = styleLookup_.find(style);
    if (it != styleLookup_.end())
        return it->second;
    // Indexes are 16 bits wide; with this limit the highest one handed out is 65534.
    if (styles_.size() >= 65535)
        throw rtl::Exception(QStringLiteral("El informe usa demasiados estilos distintos"));
    const auto index = std::uint16_t(styles_.size());
    styles_.push_back(style);
    // The map and the vector must grow together, because the mapped value is the position in
    // styles_.
    styleLookup_.emplace(style, index);
    return index;
}

std::uint16_t PreparedReport::numberFormatIndex(const QString& format) {
    const qsizetype i = numberFormats_.indexOf(format);
    if (i >= 0)
        return std::uint16_t(i);
    if (numberFormats_.size() >= 65535)
        throw rtl::Exception(QStringLiteral("El informe usa demasiados formatos distintos"));
    numberFormats_.append(format);
    return std::uint16_t(numberFormats_.size() - 1);
}

std::uint32_t PreparedReport::imageIndex(const QByteArray& data, int width, int height) {
    // Images are recognised by a hash of their bytes alone; a repeated image keeps the width and
    // height given the first time.
    const QByteArray key = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    const auto it = imageLookup_.constFind(key);
    if (it != imageLookup_.constEnd())
        return *it;
    images_.push_back({data, width, height});
    const auto index = std::uint32_t(images_.size() - 1);
    imageLookup_.insert(key, index);
    return index;
}

} // namespace reportkit
