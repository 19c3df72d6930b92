#include "ModuleLibrary.h"

#include "rtl/Exceptions.h"
#include "rtl/MessageValue.h"

#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace {

// The pointer borrows the string's own buffer, so the string must outlive the call and stay
// unchanged during it.
const qti_char16* utf16(const QString& text) {
    return reinterpret_cast<const qti_char16*>(text.utf16());
}

} // namespace

ModuleLibrary::ModuleLibrary(const QString& path)
    : library_(path) {
    library_.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library_.load()) {
        // The loader's text repeats the path, which may be as long and as
        // odd as the option that named it: it is quoted once, short.
        QString reason = library_.errorString();
        for (const QString& repeated : {library_.fileName(), path, QFileInfo(path).absolutePath()})
            reason.replace(repeated, QStringLiteral("…"));
        throw rtl::Exception(QStringLiteral("cannot load the module \"%1\": %2")
                                 .arg(rtl::MessageValue(path), rtl::TerminalText(reason)));
    }
    const auto resolve = [this](const char* name) {
        QFunctionPointer entry = library_.resolve(name);
        if (!entry)
            throw rtl::Exception(
                QStringLiteral("%1 has no entry point %2")
                    .arg(rtl::MessageValue(library_.fileName()), QString::fromLatin1(name)));
        return entry;
    };
    load_ = reinterpret_cast<QTiLoadDllWFn>(resolve("QTiLoadDllW"));
    unload_ = reinterpret_cast<QTiUnLoadDllFn>(resolve("QTiUnLoadDll"));
    resize_ = reinterpret_cast<CambiarTamanoFn>(resolve("CambiarTamano"));
}

ModuleLibrary::~ModuleLibrary() {
    try {
        unload();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qti-host: unloading the module failed: %s\n", e.what());
    }
}

QtiWindowHandle ModuleLibrary::load(const ConnectionContext& c) {
    loaded_ = true;
    return load_(0, utf16(c.protocol), utf16(c.alias), utf16(c.server), utf16(c.user),
                 utf16(c.password), utf16(c.company), utf16(c.extra), utf16(c.versionAndDate));
}

void ModuleLibrary::unload() {
    if (!loaded_)
        return;
    // Cleared before the call: if the module throws, the destructor does not try a second unload.
    loaded_ = false;
    unload_();
}

void ModuleLibrary::resize(int width, int height) {
    if (loaded_)
        resize_(width, height);
}
