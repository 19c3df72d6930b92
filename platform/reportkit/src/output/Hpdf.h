#pragma once
// A libharu document, owned; libharu's status codes become rtl::Exception
// with the library's error code and what was being done.

#include <hpdf.h>

#include <QString>

namespace reportkit::hpdf {

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    HPDF_Doc get() const { return doc_; }

    /// Throws when `status` is an error.
    void check(HPDF_STATUS status, const char* what);
    /// Throws when a call that returns an object returned none.
    template <class T> T check(T object, const char* what) {
        if (!object)
            fail(what);
        return object;
    }

private:
    static void onError(HPDF_STATUS error, HPDF_STATUS detail, void* self);
    [[noreturn]] void fail(const char* what);

    HPDF_Doc doc_ = nullptr;
    HPDF_STATUS error_ = 0;
    HPDF_STATUS detail_ = 0;
};

} // namespace reportkit::hpdf
