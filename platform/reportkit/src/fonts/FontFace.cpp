// Font resolution (fontconfig) and metrics (FreeType) of the faces reports use.
#include "FreeType.h"
#include "reportkit/Fonts.h"
#include "rtl/Exceptions.h"

#include <fontconfig/fontconfig.h>

#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace reportkit {

namespace {

// Characters below this code measure from a table filled when the face loads;
// the rest are looked up once and remembered.
constexpr char32_t eagerRange = 0x800;

// One lock covers the registry's maps and, because FontRegistry::get() holds it throughout, the
// fontconfig lookup and the opening of faces on the shared FreeType library. Measuring text on a
// loaded face uses that face's own mutex.
std::mutex& fontMutex() {
    static std::mutex m;
    return m;
}

using FcPatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// A font file can be a collection, so the path needs the index to name one face. The family is the
// one fontconfig chose, which may differ from the one asked for, and stays empty if the match
// reports none.
struct Match {
    QString path;
    int index = 0;
    QString family;
};

// fontconfig answers with its nearest match, so a family that is not installed normally still
// yields a font. The exception is for a lookup that brings back no font file at all.
Match matchFont(const QString& family, bool bold, bool italic) {
    // FcInit() runs on the first call only and its result is kept: after a failure, every later
    // call throws as well.
    static bool initialised = FcInit();
    if (!initialised)
        throw rtl::Exception(QStringLiteral("No se pudo iniciar fontconfig"));
    FcPatternPtr pattern(FcPatternCreate(), &FcPatternDestroy);
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The PDF export embeds TrueType only.
    FcPatternAddString(pattern.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    // Both substitutions must come before FcFontMatch(): the first applies the configured aliases
    // and rules, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result), &FcPatternDestroy);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        throw rtl::Exception(
            QStringLiteral("No hay ninguna fuente TrueType instalada para '%1'").arg(family));
    Match m;
    // The string belongs to the match pattern, which is freed on return, so it is copied here.
    m.path = QString::fromUtf8(reinterpret_cast<const char*>(file));
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &m.index);
    FcChar8* chosen = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &chosen) == FcResultMatch)
        m.family = QString::fromUtf8(reinterpret_cast<const char*>(chosen));
    return m;
}

} // namespace

// The advances table is written while load() still has the face to itself and only read
// afterwards, so it needs no lock. The mutex guards moreAdvances and the FreeType face, both of
// which change or may change during lookups.
struct FontFace::Impl {
    std::unique_ptr<ft::Face> face;
    std::array<std::int32_t, eagerRange> advances{};
    mutable std::unordered_map<char32_t, int> moreAdvances;
    mutable std::mutex mutex;
};

FontFace::FontFace()
    : impl_(std::make_unique<Impl>()) {}

FontFace::~FontFace() = default;

// FT_LOAD_NO_SCALE gives the advance in font units, independent of any point size. A character the
// font lacks maps to glyph 0 and gets the width of its placeholder; a glyph that cannot be read
// counts as 0. No lock is taken here, so the caller must hold the mutex or be the face's only
// user.
int FontFace::loadAdvance(char32_t c) const {
    FT_Fixed advance = 0;
    const FT_UInt glyph = FT_Get_Char_Index(impl_->face->get(), c);
    if (FT_Get_Advance(impl_->face->get(), glyph, FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return int(advance);
}

// "A" (0x41) comes straight from the table, while the euro sign (0x20AC) goes through the map
// under the lock. A width of 0 is remembered too, so a failed lookup is not repeated.
int FontFace::advance(char32_t c) const {
    if (c < eagerRange)
        return impl_->advances[c];
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->moreAdvances.find(c);
    if (it == impl_->moreAdvances.end())
        it = impl_->moreAdvances.emplace(c, loadAdvance(c)).first;
    return it->second;
}

std::uint32_t FontFace::glyphIndex(char32_t c) const {
    std::lock_guard lock(impl_->mutex);
    return FT_Get_Char_Index(impl_->face->get(), c);
}

// Advances are summed as whole font units and converted once at the end, so rounding does not
// build up. There is no kerning: the width of a text is the sum of its characters' widths, which
// lets the line layout measure fragments separately and add them.
double FontFace::width(QStringView text, double sizePt) const {
    std::int64_t units = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair is measured as one character; an unpaired half is measured by its own
        // code.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
            ++i;
        }
        units += advance(c);
    }
    return toMm(double(units), sizePt);
}

// Lookup ignores case and outer blanks, so " Arial " finds its replacement. A family not in the
// table is returned exactly as given.
QString substituteFamily(const QString& family) {
    static const std::map<QString, QString> names = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    const auto it = names.find(family.trimmed().toLower());
    return it == names.end() ? family : it->second;
}

// Keeps each loaded face for the rest of the process. owned_ holds the faces and the two maps only
// point to them: faces_ by requested family and style, byFile_ by file and index. Because
// library() has finished its static before this object is complete, the reverse order of
// destruction frees the faces first.
class FontRegistry {
public:
    // FreeType must outlive the faces the registry frees at exit.
    FontRegistry() { ft::library(); }

    static const FontFace& get(const FontSpec& spec) {
        static FontRegistry registry;
        // The lock spans lookup, loading and insertion, so two threads asking for the same new
        // font cannot load it twice.
        std::lock_guard lock(fontMutex());
        const Key key{spec.family.toLower(), spec.bold, spec.italic};
        auto it = registry.faces_.find(key);
        if (it != registry.faces_.end())
            return *it->second;
        // Arial and Tahoma both become Liberation Sans. With equal style they normally match one
        // file, and the second name then finds the first one's face in byFile_.
        const Match m = matchFont(substituteFamily(spec.family), spec.bold, spec.italic);
        // Styles of one family often share nothing, but two names may land on
        // one file: share the face then.
        const QString fileKey = m.path + QLatin1Char('#') + QString::number(m.index);
        auto byFile = registry.byFile_.find(fileKey);
        const FontFace* face = nullptr;
        if (byFile != registry.byFile_.end()) {
            face = byFile->second;
        } else {
            auto loaded = load(m);
            face = loaded.get();
            registry.byFile_.emplace(fileKey, face);
            registry.owned_.push_back(std::move(loaded));
        }
        registry.faces_.emplace(key, face);
        // The reference stays valid although owned_ may reallocate: the vector moves the
        // unique_ptrs, not the faces, and nothing is removed.
        return *face;
    }

private:
    struct Key {
        QString family;
        bool bold;
        bool italic;
        bool operator<(const Key& o) const {
            return std::tie(family, bold, italic) < std::tie(o.family, o.bold, o.italic);
        }
    };

    // The FreeType face has to be open before the metrics are read, and loadAdvance() at the end
    // goes through it too. Everything is filled in before get() publishes the face.
    static std::unique_ptr<FontFace> load(const Match& m) {
        std::unique_ptr<FontFace> f(new FontFace());
        f->path_ = m.path;
        f->index_ = m.index;
        f->family_ = m.family;
        f->impl_->face = std::make_unique<ft::Face>(m.path, m.index);
        FT_Face face = f->impl_->face->get();
        // Fonts without scalable outlines report 0 units per em; the fallback keeps conversions
        // from dividing by zero.
        f->unitsPerEm_ = face->units_per_EM > 0 ? face->units_per_EM : 2048;
        // Line height as the Windows text engine measures it: the OS/2 table's
        // ascent and descent when the font has them.
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            f->ascent_ = os2->usWinAscent;
            f->descent_ = os2->usWinDescent;
        } else {
            f->ascent_ = face->ascender;
            // FreeType gives the descender as a negative number below the baseline, while
            // usWinDescent is normally positive. Turning the sign makes both branches store a
            // positive depth, for example -434 as 434.
            f->descent_ = -face->descender;
        }
        // The sign is turned here as well, so a positive position lies below the baseline. A font
        // without a thickness gets a twentieth of the em, about 102 units for an em of 2048.
        f->underlinePosition_ = -face->underline_position;
        f->underlineThickness_ =
            face->underline_thickness > 0 ? face->underline_thickness : f->unitsPerEm_ / 20;
        for (char32_t c = 0; c < eagerRange; ++c)
            f->impl_->advances[c] = f->loadAdvance(c);
        return f;
    }

    std::map<Key, const FontFace*> faces_;
    std::map<QString, const FontFace*> byFile_;
    std::vector<std::unique_ptr<FontFace>> owned_;
};

const FontFace& fontFace(const FontSpec& font) {
    return FontRegistry::get(font);
}

} // namespace reportkit
