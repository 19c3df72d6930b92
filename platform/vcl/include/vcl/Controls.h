#pragma once
// Framework controls that Qt lacks: the integer Tag every control carries,
// and the radio group (a captioned box of exclusive choices in columns).

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QRadioButton;
class QGridLayout;

namespace vcl {

/// The control's Tag: its "Tag" property (declared or dynamic), 0 when unset.
int Tag(const QObject* control);
/// Sets the control's "Tag" property.
void SetTag(QObject* control, int tag);

/// A group of exclusive choices laid out in Columns columns, filled column
/// by column as the framework fills them. OnClick comes whenever ItemIndex
/// changes, whether the user picks an item or the program sets the index
/// (the framework's radio group behaves so); setting the index it already
/// has emits nothing.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)

public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    /// The items' captions; replacing them selects nothing (ItemIndex -1).
    const QStringList& Items() const { return items_; }
    void SetItems(const QStringList& items);
    int Columns() const { return columns_; }
    /// At least 1.
    void SetColumns(int columns);
    /// The selected item, from 0; -1 when none.
    int ItemIndex() const { return itemIndex_; }
    /// An index outside the items selects none.
    void SetItemIndex(int index);
    /// The button of item `index`; null outside the items.
    QRadioButton* Button(int index) const;

signals:
    void OnClick();

private:
    void rebuild();

    QStringList items_;
    int columns_ = 1;
    int itemIndex_ = -1;
    std::vector<QRadioButton*> buttons_;
    QGridLayout* grid_;
};

} // namespace vcl
