#pragma once
// Text mapping of the fonts in a PDF written by libharu. libharu writes, as
// the /ToUnicode stream of a font with its UTF-8 encoder, the encoder's own
// CID CMap, which is not a valid text map: viewers that trust /ToUnicode
// (copy and paste, search) get no text or the wrong one.

#include <QString>

namespace reportkit {

/// Gives every Type0 font of the PDF at `path` that uses libharu's UTF-8
/// encoder (/Encoding /Identity-H, two-byte codes that are the UTF-16 code
/// units of the text) a valid ToUnicode CMap mapping each code to itself. The
/// new maps are appended as an incremental update under the same object
/// numbers: every byte already in the file stays as it is. Returns the number
/// of maps replaced: 0 when the file has no such font, when it was updated
/// before, and when it is encrypted (the file is then left as it is).
/// Throws rtl::Exception naming `path` when the file cannot be read or
/// written, or its cross-reference table or trailer cannot be read.
int addToUnicodeMaps(const QString& path);

/// As addToUnicodeMaps(path), on a PDF in memory: the update is appended to
/// `pdf`. Throws rtl::Exception with the reason when its cross-reference
/// table or trailer cannot be read.
int addToUnicodeMaps(QByteArray& pdf);

} // namespace reportkit
