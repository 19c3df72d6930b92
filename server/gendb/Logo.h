#pragma once

#include <QByteArray>

namespace gendb {

/// A small company logo as PNG bytes: the same arguments give the same bytes.
QByteArray companyLogo(unsigned argbColour, int variant);

} // namespace gendb
