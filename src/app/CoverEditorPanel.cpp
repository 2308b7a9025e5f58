/*
 * Builds the cover settings form and places its widgets by hand instead of with Qt layouts.
 * BuildUi creates the widgets without captions, and Retranslate fills in the texts and can run
 * again after a language change without losing the choices made. LayoutFields computes the
 * geometry from design sizes scaled by FPpi, on each resize and each SetPpi. FullHeight predicts
 * the height LayoutFields will arrive at, so the two must add up the same rows and gaps.
 */
#include "app/CoverEditorPanel.h"

#include "app/SongEditorPanel.h"
#include "export/SongText.h"
#include "language/AppLanguage.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

// Design sizes at 96 dpi.
constexpr int kMargin = 8;
constexpr int kGap = 4;
constexpr int kLabelHeight = 22;
constexpr int kEditHeight = 25;
constexpr int kFieldHeight = kLabelHeight + kEditHeight;
constexpr int kFieldGap = 6;
// Holds the label (22), combo (25), gap (4) and buttons (28), 79 in all, which leaves 20 for the
// image's name.
constexpr int kOptionsHeight = 99;
constexpr int kButtonHeight = 28;
// Title, subtitle, compiler, place and year, font, title size, alignment.
constexpr int kCoverFieldCount = 7;

} // namespace

// The songs' sans family is offered even when the font database does not list it. It is added
// before sorting so that it takes its alphabetical place.
QStringList CoverFontNames() {
    QStringList names = QFontDatabase::families();
    if (!names.contains(SongSansFamily, Qt::CaseInsensitive))
        names << SongSansFamily;
    names.sort(Qt::CaseInsensitive);
    return names;
}

// BuildUi must precede Retranslate, which reads and fills the widgets it creates. Nothing is
// placed yet; that waits for the first resize event or SetPpi.
TCoverEditorPanel::TCoverEditorPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CoverEditor"));
    FPpi = logicalDpiY();
    BuildUi();
    Retranslate();
}

void TCoverEditorPanel::BuildUi() {
    CoverFields = NewNamed<QScrollArea>(this, "CoverFields");
    CoverFields->setFrameShape(QFrame::NoFrame);
    CoverFields->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // LayoutFields sizes the content itself, so the scroll area must not stretch it.
    CoverFields->setWidgetResizable(false);
    CoverFieldsContent = new QWidget;
    CoverFieldsContent->setObjectName(QStringLiteral("CoverFieldsContent"));
    // The content was created without a parent; setWidget hands it over to the scroll area, which
    // then owns it.
    CoverFields->setWidget(CoverFieldsContent);
    QWidget* content = CoverFieldsContent;

    CoverImageOptions = NewNamed<QWidget>(content, "CoverImageOptions");
    CoverModeLabel = NewNamed<QLabel>(CoverImageOptions, "CoverModeLabel");
    CoverModeCombo = NewNamed<QComboBox>(CoverImageOptions, "CoverModeCombo");
    // Blank items hold the four places, so that Retranslate finds a current index to keep when it
    // puts in the texts. Their number must match the list there.
    ReplaceComboItems(*CoverModeCombo, {QString(), QString(), QString(), QString()}, 0);
    ChooseCoverImageButton = NewNamed<QPushButton>(CoverImageOptions, "ChooseCoverImageButton");
    RemoveCoverImageButton = NewNamed<QPushButton>(CoverImageOptions, "RemoveCoverImageButton");
    RemoveCoverImageButton->setEnabled(false);
    CoverImageName = NewNamed<QLabel>(CoverImageOptions, "CoverImageName");
    // Without this QLabel would guess the format, and a name that looks like markup would be shown
    // as rich text.
    CoverImageName->setTextFormat(Qt::PlainText);
    CoverFitRow = NewNamed<QWidget>(CoverImageOptions, "CoverFitRow");
    CoverFitLabel = NewNamed<QLabel>(CoverFitRow, "CoverFitLabel");
    CoverFitCombo = NewNamed<QComboBox>(CoverFitRow, "CoverFitCombo");
    ReplaceComboItems(*CoverFitCombo, {QString(), QString()}, 0);
    // This row and the width row start hidden, and a hidden row takes no height in LayoutFields or
    // FullHeight.
    CoverFitRow->hide();
    CoverWidthRow = NewNamed<QWidget>(CoverImageOptions, "CoverWidthRow");
    CoverWidthLabel = NewNamed<QLabel>(CoverWidthRow, "CoverWidthLabel");
    CoverWidthCombo = NewNamed<QComboBox>(CoverWidthRow, "CoverWidthCombo");
    QStringList widths;
    for (int percent = 20; percent <= 100; percent += 10)
        widths << QString::number(percent);
    // The list runs 20, 30, 40 and so on up to 100, so index 5 selects 70.
    ReplaceComboItems(*CoverWidthCombo, widths, 5);
    CoverWidthRow->hide();

    CoverTitleLabel = NewNamed<QLabel>(content, "CoverTitleLabel");
    CoverTitle = NewNamed<QLineEdit>(content, "CoverTitle");
    CoverSubtitleLabel = NewNamed<QLabel>(content, "CoverSubtitleLabel");
    CoverSubtitle = NewNamed<QLineEdit>(content, "CoverSubtitle");
    CoverCompilerLabel = NewNamed<QLabel>(content, "CoverCompilerLabel");
    CoverCompiler = NewNamed<QLineEdit>(content, "CoverCompiler");
    CoverPlaceLabel = NewNamed<QLabel>(content, "CoverPlaceLabel");
    CoverPlaceYear = NewNamed<QLineEdit>(content, "CoverPlaceYear");
    CoverFontLabel = NewNamed<QLabel>(content, "CoverFontLabel");
    CoverFont = NewNamed<QComboBox>(content, "CoverFont");
    const QStringList fonts = CoverFontNames();
    ReplaceComboItems(*CoverFont, fonts, int(fonts.indexOf(SongSansFamily)));
    CoverSizeLabel = NewNamed<QLabel>(content, "CoverSizeLabel");
    CoverSize = NewNamed<QComboBox>(content, "CoverSize");
    // Index 3 selects 36.
    ReplaceComboItems(*CoverSize, {"24", "28", "32", "36", "40", "48", "60", "72"}, 3);
    CoverAlignmentLabel = NewNamed<QLabel>(content, "CoverAlignmentLabel");
    CoverAlignment = NewNamed<QComboBox>(content, "CoverAlignment");
    // Index 1 is the centred alignment, by the order of the texts in Retranslate.
    ReplaceComboItems(*CoverAlignment, {QString(), QString(), QString()}, 1);
}

// Each combo box is refilled with its current index passed back in, so the choice survives the
// change of language. This works only while the order of the items is the same in both languages.
void TCoverEditorPanel::Retranslate() {
    CoverModeLabel->setText(Tr("Оформление обложки", "Cover layout"));
    CoverModeLabel->setToolTip(Tr("Можно перетащить PNG, JPEG или BMP в область настроек обложки.",
                                  "Drop a PNG, JPEG or BMP into the cover settings area."));
    ReplaceComboItems(*CoverModeCombo,
                      {Tr("Только текст", "Text only"), Tr("Только изображение", "Image only"),
                       Tr("Изображение и текст", "Image and text"),
                       Tr("Фон и текст", "Background and text")},
                      CoverModeCombo->currentIndex());
    ChooseCoverImageButton->setText(Tr("Выбрать изображение…", "Choose image…"));
    RemoveCoverImageButton->setText(Tr("Удалить изображение", "Remove image"));
    // The label may still show the notice in the previous language, so it is compared with both
    // versions. Any other text is the name of a chosen image and stays untouched.
    const QString noImage[] = {QStringLiteral("Изображение не выбрано"),
                               QStringLiteral("No image selected")};
    if (CoverImageName->text().isEmpty() || CoverImageName->text() == noImage[0] ||
        CoverImageName->text() == noImage[1]) {
        CoverImageName->setText(Tr(noImage[0], noImage[1]));
        CoverImageName->setToolTip(CoverImageName->text());
    }
    CoverFitLabel->setText(Tr("Размещение изображения", "Image placement"));
    ReplaceComboItems(
        *CoverFitCombo,
        {Tr("Вписать целиком", "Fit entire image"), Tr("Заполнить с обрезкой", "Fill and crop")},
        CoverFitCombo->currentIndex());
    CoverWidthLabel->setText(Tr("Ширина иллюстрации, % страницы", "Illustration width, % of page"));
    CoverTitleLabel->setText(Tr("Название песенника", "Songbook title"));
    CoverSubtitleLabel->setText(Tr("Подзаголовок", "Subtitle"));
    CoverCompilerLabel->setText(
        Tr("Составитель / автор (надпись целиком)", "Compiler / author (full caption)"));
    CoverPlaceLabel->setText(Tr("Город и год", "City and year"));
    CoverFontLabel->setText(Tr("Шрифт обложки", "Cover font"));
    CoverSizeLabel->setText(Tr("Размер названия", "Title size"));
    CoverAlignmentLabel->setText(Tr("Выравнивание надписей", "Text alignment"));
    ReplaceComboItems(
        *CoverAlignment,
        {Tr("По левому краю", "Left"), Tr("По центру", "Center"), Tr("По правому краю", "Right")},
        CoverAlignment->currentIndex());
}

int TCoverEditorPanel::Scaled(int designPixels) const {
    return ScaledPixels(designPixels, FPpi);
}

// A zero or negative value falls back to 96, the resolution the design sizes are given for.
void TCoverEditorPanel::SetPpi(int ppi) {
    FPpi = ppi > 0 ? ppi : 96;
    LayoutFields();
}

void TCoverEditorPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutFields();
}

// Tests isHidden rather than isVisible, because isVisible is also false for every row while the
// panel itself is not shown. In design pixels, with both optional rows hidden, the sum is 8 + 99 +
// 6 + 7 * 53 + 8 = 492; each row shown adds 47.
int TCoverEditorPanel::FullHeight() const {
    const int rows = int(!CoverFitRow->isHidden()) + int(!CoverWidthRow->isHidden());
    const int options = Scaled(kOptionsHeight) + rows * Scaled(kFieldHeight);
    return Scaled(kMargin) + options + Scaled(kFieldGap) +
           kCoverFieldCount * (Scaled(kFieldHeight) + Scaled(kFieldGap)) + Scaled(kMargin);
}

void TCoverEditorPanel::LayoutFields() {
    // Comes first, since the width and height of the scroll area are read below.
    CoverFields->setGeometry(rect());
    const int margin = Scaled(kMargin);
    const int gap = Scaled(kGap);
    const int label = Scaled(kLabelHeight);
    const int edit = Scaled(kEditHeight);
    // The content keeps to the visible width; only vertical scrolling is offered, so the
    // scroll bar takes its share only when the rows are taller than the area.
    const int rowsHeight = FullHeight();
    const int frame = 2 * CoverFields->frameWidth();
    int visible = CoverFields->width() - frame;
    // Decided from the predicted height, not from whether the scroll bar is showing, because that
    // depends on the content size set only at the end.
    if (rowsHeight > CoverFields->height() - frame)
        visible -= CoverFields->verticalScrollBar()->sizeHint().width();
    // Keeps the width positive when the panel is narrower than its margins.
    const int width = std::max(1, visible - 2 * margin);

    // The image options: layout, the two image buttons, the image's name, then the rows that
    // the chosen layout needs.
    CoverModeLabel->setGeometry(0, 0, width, label);
    CoverModeCombo->setGeometry(0, label, width, edit);
    const int buttonTop = label + edit + gap;
    // The second button takes what remains, so an odd pixel is not lost: a width of 201 with a gap
    // of 4 gives 98 and 99.
    const int half = (width - gap) / 2;
    ChooseCoverImageButton->setGeometry(0, buttonTop, half, Scaled(kButtonHeight));
    RemoveCoverImageButton->setGeometry(half + gap, buttonTop, width - half - gap,
                                        Scaled(kButtonHeight));
    const int nameTop = buttonTop + Scaled(kButtonHeight);
    CoverImageName->setGeometry(0, nameTop, width, Scaled(kOptionsHeight) - nameTop);
    int optionsHeight = Scaled(kOptionsHeight);
    // Shown rows stack below the fixed part without leaving holes. In design pixels the width row
    // stands at 99 when alone and at 146 below the fit row. The label and combo positions are
    // relative to their own row.
    for (auto [row, rowLabel, combo] :
         {std::tuple{CoverFitRow, CoverFitLabel, CoverFitCombo},
          std::tuple{CoverWidthRow, CoverWidthLabel, CoverWidthCombo}}) {
        if (row->isHidden())
            continue;
        row->setGeometry(0, optionsHeight, width, Scaled(kFieldHeight));
        rowLabel->setGeometry(0, 0, width, label);
        combo->setGeometry(0, label, width, edit);
        optionsHeight += Scaled(kFieldHeight);
    }
    // Set after the loop, when the height including the shown rows is known. The children are
    // placed relative to this container, so the margin is applied only here.
    CoverImageOptions->setGeometry(margin, margin, width, optionsHeight);

    int y = margin + optionsHeight + Scaled(kFieldGap);
    // The number of entries must equal kCoverFieldCount, or FullHeight will disagree with the
    // height reached here.
    const std::pair<QLabel*, QWidget*> fields[] = {
        {CoverTitleLabel, CoverTitle},        {CoverSubtitleLabel, CoverSubtitle},
        {CoverCompilerLabel, CoverCompiler},  {CoverPlaceLabel, CoverPlaceYear},
        {CoverFontLabel, CoverFont},          {CoverSizeLabel, CoverSize},
        {CoverAlignmentLabel, CoverAlignment}};
    for (const auto& [fieldLabel, field] : fields) {
        fieldLabel->setGeometry(margin, y, width, label);
        field->setGeometry(margin, y + label, width, edit);
        y += Scaled(kFieldHeight) + Scaled(kFieldGap);
    }
    // The gap after the last field stays in y, as FullHeight also counts it: from 113, seven steps
    // of 53 reach 484, and the bottom margin makes 492.
    CoverFieldsContent->resize(width + 2 * margin, y + margin);
}
