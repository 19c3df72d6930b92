/*
 * Creates the objects of a band: every adder goes through one template that checks the name,
 * builds the object, positions it and gives the band ownership. The returned reference lets the
 * caller set the remaining properties.
 */
#include "reportkit/Band.h"

#include "reportkit/Report.h"
#include "rtl/Exceptions.h"

namespace reportkit {

Band::Band(Report& report, BandKind kind, QString name)
    : report_(&report)
    , kind_(kind)
    , name_(std::move(name)) {}

Band::~Band() = default;

template <class T> T& Band::add(const QString& name, double left, double top, double w, double h) {
    // Names must be unique over the whole report, not just in this band. The check comes before
    // anything is created, so a refused name leaves the band unchanged.
    if (report_->findObject(name))
        throw rtl::Exception(QStringLiteral("Ya existe un objeto llamado '%1'").arg(name));
    auto object = std::make_unique<T>(*this, name);
    object->left = left;
    object->top = top;
    object->width = w;
    object->height = h;
    T& ref = *object;
    // The list holds pointers, so the reference taken before the move stays valid while more
    // objects are added.
    objects_.push_back(std::move(object));
    return ref;
}

TextObject& Band::addText(const QString& name, double left, double top, double w, double h,
                          const QString& text) {
    TextObject& t = add<TextObject>(name, left, top, w, h);
    t.text = text;
    return t;
}

LineObject& Band::addLine(const QString& name, double left, double top, double w, double h) {
    return add<LineObject>(name, left, top, w, h);
}

RectangleObject& Band::addRectangle(const QString& name, double left, double top, double w,
                                    double h) {
    return add<RectangleObject>(name, left, top, w, h);
}

PictureObject& Band::addPicture(const QString& name, double left, double top, double w, double h) {
    return add<PictureObject>(name, left, top, w, h);
}

RichTextObject& Band::addRichText(const QString& name, double left, double top, double w,
                                  double h) {
    return add<RichTextObject>(name, left, top, w, h);
}

// Compares with exact letter case, unlike data source aliases and variables.
ReportObject* Band::findObject(const QString& name) const {
    for (const auto& o : objects_)
        if (o->name() == name)
            return o.get();
    return nullptr;
}

} // namespace reportkit
