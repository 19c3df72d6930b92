/*
 * Lets the user edit page settings in a form and gives the result back as a new value. The
 * constructor fills the widgets from the given settings, paperChanged() keeps the two size boxes
 * in step with the chosen paper, and settings() reads the widgets back. The caller's settings are
 * not touched, so the caller has to check the result of the dialog and then take settings()
 * itself.
 */
#include "reportkit/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reportkit {

namespace {

struct Paper {
    PaperSize size;
    const char16_t* name;
};

// Custom has to stay last: the constructor falls back to the last entry when a paper size is not
// in this table.
const Paper papers[] = {
    {PaperSize::Letter, u"Carta (215,9 x 279,4 mm)"},
    {PaperSize::Legal, u"Oficio (215,9 x 355,6 mm)"},
    {PaperSize::A3, u"A3 (297 x 420 mm)"},
    {PaperSize::A4, u"A4 (210 x 297 mm)"},
    {PaperSize::A5, u"A5 (148 x 210 mm)"},
    {PaperSize::Custom, u"Personalizado"},
};

QDoubleSpinBox* millimetres(QWidget* parent, double value, double max) {
    auto* box = new QDoubleSpinBox(parent);
    // The range goes before the value because the spin box clamps what it is given: 210 set first
    // would be cut to the default maximum of 99.99.
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSettings& s, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Configurar página"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    paper_ = new QComboBox(this);
    for (const Paper& p : papers)
        paper_->addItem(QString::fromUtf16(p.name), int(p.size));
    width_ = millimetres(this, s.paperWidth, 2000);
    height_ = millimetres(this, s.paperHeight, 2000);
    form->addRow(QStringLiteral("Papel:"), paper_);
    form->addRow(QStringLiteral("Ancho:"), width_);
    form->addRow(QStringLiteral("Alto:"), height_);
    layout->addLayout(form);

    auto* orientation = new QGroupBox(QStringLiteral("Orientación"), this);
    auto* row = new QHBoxLayout(orientation);
    portrait_ = new QRadioButton(QStringLiteral("Vertical"), orientation);
    landscape_ = new QRadioButton(QStringLiteral("Horizontal"), orientation);
    row->addWidget(portrait_);
    row->addWidget(landscape_);
    (s.orientation == Orientation::Landscape ? landscape_ : portrait_)->setChecked(true);
    layout->addWidget(orientation);

    auto* marginGroup = new QGroupBox(QStringLiteral("Márgenes"), this);
    auto* marginForm = new QFormLayout(marginGroup);
    // Left, top, right, bottom: settings() reads margins_ by the same positions, so values, labels
    // and that method must change together.
    const double values[4] = {s.leftMargin, s.topMargin, s.rightMargin, s.bottomMargin};
    const char16_t* labels[4] = {u"Izquierdo:", u"Superior:", u"Derecho:", u"Inferior:"};
    for (int i = 0; i < 4; ++i) {
        margins_[i] = millimetres(marginGroup, values[i], 200);
        marginForm->addRow(QString::fromUtf16(labels[i]), margins_[i]);
    }
    layout->addWidget(marginGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    const int index = paper_->findData(int(s.paperSize));
    paper_->setCurrentIndex(index >= 0 ? index : paper_->count() - 1);
    connect(paper_, &QComboBox::currentIndexChanged, this, [this] { paperChanged(); });
    // The signal was connected after the first selection, so the size boxes are brought in step by
    // hand here. For a known paper this replaces the width and height taken from the settings with
    // the standard ones.
    paperChanged();
}

void PageSetupDialog::paperChanged() {
    const auto size = PaperSize(paper_->currentData().toInt());
    double w = 0, h = 0;
    const bool known = PageSettings::paperDimensions(size, w, h);
    if (known) {
        width_->setValue(w);
        height_->setValue(h);
    }
    // A known paper fixes the size. Otherwise the boxes open for typing and keep their present
    // numbers, so a custom size starts from the paper chosen before.
    width_->setEnabled(!known);
    height_->setEnabled(!known);
}

PageSettings PageSetupDialog::settings() const {
    PageSettings s;
    s.paperSize = PaperSize(paper_->currentData().toInt());
    // Sizes are kept portrait: the shorter side is the width.
    s.paperWidth = std::min(width_->value(), height_->value());
    // Typing 300 x 200 gives a width of 200 and a height of 300. The orientation comes from the
    // radio buttons alone and is not derived from the two numbers.
    s.paperHeight = std::max(width_->value(), height_->value());
    s.orientation = landscape_->isChecked() ? Orientation::Landscape : Orientation::Portrait;
    s.leftMargin = margins_[0]->value();
    s.topMargin = margins_[1]->value();
    s.rightMargin = margins_[2]->value();
    s.bottomMargin = margins_[3]->value();
    return s;
}

} // namespace reportkit
