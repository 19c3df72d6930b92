#pragma once
// The page-setup dialog of the preview: paper, orientation and margins of a
// report definition.

#include "reportkit/Page.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace reportkit {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSettings& settings, QWidget* parent = nullptr);

    /// The settings as the dialog shows them now.
    PageSettings settings() const;

    QComboBox* paperBox() const { return paper_; }
    QRadioButton* landscapeButton() const { return landscape_; }
    QDoubleSpinBox* marginBox(int side) const { return margins_[side]; } // left, top, right, bottom

private:
    void paperChanged();

    QComboBox* paper_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    QDoubleSpinBox* margins_[4];
};

} // namespace reportkit
