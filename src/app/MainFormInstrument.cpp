// The book's instrument in the contents panel: a drop-down among the book options, stored in
// the cover and undone as one step like the other options.
#include "app/MainForm.h"

#include "app/BookUndo.h"
#include "chords/Instruments.h"
#include "language/AppLanguage.h"
#include "project/SongbookProject.h"

#include <QComboBox>
#include <QLabel>

namespace {

// The cover with another instrument, as the book option commands change a cover.
class TBookInstrumentCommand : public TReplaceItemCommand {
public:
    TBookInstrumentCommand(TBookUndoTarget target, const QString& id, const QString& caption)
        : TReplaceItemCommand(
              target, -1,
              [&] {
                  TJson cover = CoverWithoutPicture(BookCover(*target.Book));
                  SetCoverInstrument(cover, id);
                  return cover;
              }(),
              false, kKeepCurrentItem, "параметр «%1»", "option “%1”", caption) {
        KeepPictureInBook();
    }
};

} // namespace

void TSongbookForm::BuildInstrumentRow(QWidget* panel) {
    InstrumentLabel = new QLabel(QStringLiteral("Инструмент"), panel);
    InstrumentLabel->setObjectName(QStringLiteral("InstrumentLabel"));
    InstrumentCombo = new QComboBox(panel);
    InstrumentCombo->setObjectName(QStringLiteral("InstrumentCombo"));
    InstrumentCombo->setToolTip(
        QStringLiteral("Для какого инструмента рисуются диаграммы аккордов песенника."));
    InstrumentLabel->setBuddy(InstrumentCombo);
    FillInstrumentCombo();
    connect(InstrumentCombo, &QComboBox::currentIndexChanged, this, [this] { InstrumentChange(); });
}

void TSongbookForm::FillInstrumentCombo() {
    if (!InstrumentCombo)
        return;
    const QSignalBlocker block(InstrumentCombo);
    const int selected = InstrumentCombo->currentIndex();
    InstrumentCombo->clear();
    for (const TInstrument& instrument : Instruments())
        InstrumentCombo->addItem(InstrumentName(instrument), QString::fromLatin1(instrument.ID));
    InstrumentCombo->setCurrentIndex(std::max(selected, 0));
}

void TSongbookForm::ShowBookInstrument() {
    if (!InstrumentCombo || !FBook.is_object())
        return;
    const QSignalBlocker block(InstrumentCombo);
    const int index = InstrumentCombo->findData(
        QString::fromLatin1(InstrumentOrGuitar(CoverInstrument(BookCover(FBook))).ID));
    InstrumentCombo->setCurrentIndex(std::max(index, 0));
}

QString TSongbookForm::SelectedInstrumentID() const {
    return InstrumentCombo ? InstrumentCombo->currentData().toString() : QString();
}

const TInstrument& TSongbookForm::BookInstrument() const {
    // With the cover open the drop-down holds the cover's edit before it reaches the book.
    if (FCurrent < 0 && InstrumentCombo)
        return InstrumentOrGuitar(SelectedInstrumentID());
    return FBook.is_object() ? InstrumentOrGuitar(CoverInstrument(BookCover(FBook)))
                             : GuitarInstrument();
}

void TSongbookForm::InstrumentChange() {
    if (!BookOptionIsStep())
        return;
    const QString caption = InstrumentLabel->text().remove(u'&');
    // The step redraws the strip and the preview as every book option's does.
    PushBookCommand(new TBookInstrumentCommand(UndoTarget(), SelectedInstrumentID(), caption));
}
