/*
 * Reads and writes the Tag property and keeps a radio group's buttons in step with its item index.
 * SetItems and SetColumns rebuild the buttons, and a click on one goes through SetItemIndex just
 * as a program's setting does, so OnClick is emitted from one place.
 */
#include "vcl/Controls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QVariant>

namespace vcl {

int Tag(const QObject* control) {
    return control ? control->property("Tag").toInt() : 0;
}

void SetTag(QObject* control, int tag) {
    control->setProperty("Tag", tag);
}

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent)
    , grid_(new QGridLayout(this)) {
    grid_->setContentsMargins(6, 2, 6, 2);
    grid_->setVerticalSpacing(0);
}

void TRadioGroup::SetItems(const QStringList& items) {
    items_ = items;
    itemIndex_ = -1;
    rebuild();
}

void TRadioGroup::SetColumns(int columns) {
    columns_ = qMax(1, columns);
    rebuild();
}

void TRadioGroup::SetItemIndex(int index) {
    if (index < 0 || index >= int(buttons_.size()))
        index = -1;
    // A click on the item already selected ends here, without OnClick.
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        QRadioButton* b = buttons_[i];
        const QSignalBlocker quiet(b);
        // Qt does not let the checked button of an exclusive group be unchecked, so index -1 could
        // not clear the selection without this.
        b->setAutoExclusive(false);
        b->setChecked(int(i) == index);
        b->setAutoExclusive(true);
    }
    emit OnClick();
}

QRadioButton* TRadioGroup::Button(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[std::size_t(index)] : nullptr;
}

void TRadioGroup::rebuild() {
    for (QRadioButton* b : buttons_)
        delete b;
    buttons_.clear();
    // Column by column: with n items in c columns each column holds
    // ceil(n / c) items, the last one what is left.
    const int count = int(items_.size());
    // Rounded up: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3, so items 0 to 2 fill column 0 and
    // items 3 and 4 column 1.
    const int perColumn = count == 0 ? 1 : (count + columns_ - 1) / columns_;
    for (int i = 0; i < count; ++i) {
        auto* b = new QRadioButton(items_[i], this);
        connect(b, &QRadioButton::clicked, this, [this, i] { SetItemIndex(i); });
        grid_->addWidget(b, i % perColumn, i / perColumn);
        buttons_.push_back(b);
    }
}

} // namespace vcl
