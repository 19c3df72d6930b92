#pragma once
// Visual attributes shared by the report definition and the prepared pages.

#include <QRgb>
#include <QString>

#include <cstdint>

namespace reportkit {

enum class HAlign : std::uint8_t { Left, Center, Right, Justify };
enum class VAlign : std::uint8_t { Top, Center, Bottom };

/// A font as a design names it. The family is resolved to an installed file
/// (see Fonts.h); the size is in points.
struct Font {
    QString family = QStringLiteral("Arial");
    double size = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QRgb color = qRgb(0, 0, 0);

    friend bool operator==(const Font&, const Font&) = default;
};

/// Which sides of a box carry a frame line.
enum FrameLine : std::uint8_t {
    FrameNone = 0,
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = 15,
};

struct Frame {
    std::uint8_t lines = FrameNone; // FrameLine bits
    double width = 0.26;            // millimetres (one pixel at 96 dpi)
    QRgb color = qRgb(0, 0, 0);
};

/// A fill colour whose alpha is 0 means no fill.
constexpr QRgb noFill = 0;

} // namespace reportkit
