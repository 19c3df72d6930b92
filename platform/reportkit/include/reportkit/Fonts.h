#pragma once
// Fonts: a family name as designs write it resolves, through fontconfig, to an
// installed TrueType file, and that file's own metrics measure text. The PDF
// export embeds the same file and the painter draws its glyphs, so the three
// agree on every width.
//
// The Windows names map to metric-compatible families first: Arial, MS Sans
// Serif and Tahoma to Liberation Sans, Times New Roman to Liberation Serif,
// Courier New to Liberation Mono. Other names go to fontconfig as they are.

#include "reportkit/Prepared.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>

namespace reportkit {

/// An installed font file and its metrics, in font units.
class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const QString& filePath() const { return path_; }
    /// Face index inside a collection file (0 for a plain .ttf).
    int faceIndex() const { return index_; }
    /// The family fontconfig chose ("Liberation Sans").
    const QString& familyName() const { return family_; }

    int unitsPerEm() const { return unitsPerEm_; }
    /// Distance from the baseline up to the top of a line, and down to its bottom.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int underlinePosition() const { return underlinePosition_; } // below the baseline, > 0
    int underlineThickness() const { return underlineThickness_; }

    /// Advance width of a character in font units; a character the font lacks
    /// measures as the font's missing-glyph shape, which is also what prints.
    int advance(char32_t c) const;
    std::uint32_t glyphIndex(char32_t c) const;

    /// Width of a text at a size, millimetres (no kerning, as every output draws).
    double width(QStringView text, double sizePt) const;
    /// Units to millimetres at a size.
    double toMm(double units, double sizePt) const {
        return units * sizePt * (25.4 / 72.0) / unitsPerEm_;
    }
    double lineHeight(double sizePt) const { return toMm(ascent_ + descent_, sizePt); }

private:
    friend class FontRegistry;
    FontFace();
    int loadAdvance(char32_t c) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    QString path_;
    QString family_;
    int index_ = 0;
    int unitsPerEm_ = 2048;
    int ascent_ = 0;
    int descent_ = 0;
    int underlinePosition_ = 0;
    int underlineThickness_ = 0;
};

/// The face for a family and style; resolved once per process and kept.
/// Throws rtl::Exception when fontconfig finds no TrueType font at all.
const FontFace& fontFace(const FontSpec& font);

/// The family a design name maps to before fontconfig ("Arial" gives
/// "Liberation Sans"); other names unchanged.
QString substituteFamily(const QString& family);

} // namespace reportkit
