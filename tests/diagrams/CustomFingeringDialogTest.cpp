// The custom fingering editor: what it accepts, the message it gives for each kind of mistake,
// and the fingering it hands back.
#include "diagrams/CustomFingeringDialog.h"

#include "diagrams/ChordDrawing.h"
#include "platform/AppError.h"
#include "support/ModalScopes.h"
#include "support/TestSupport.h"
#include "widgets/PaintBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The dialog's English wording, compared verbatim. Having it here once lets the tests tell which
// check refused the input, since the message is the sole sign of the reason.
const QString kStringsMessage = "Use x, 0, or a fret from 1 to 24 for every string.";
const QString kSoundMessage = "At least one string must sound.";
const QString kBarreFretMessage = "Enter a barre fret from 1 to 24.";
const QString kBarreMessage = "A barre runs from a thicker string to a thinner one. All covered "
                              "strings must be fretted at or above the barre fret.";

// Starts each test with an editor set up for Am from an empty fingering. The helpers type into the
// child widgets by object name, as a user would, and the tests read the outcome through
// SelectedFingering() or the painted preview.
class CustomFingeringDialogTest : public ::testing::Test {
protected:
    CustomFingeringDialogTest() { FDialog.Configure("Am", "Am", TFingering{}, false); }

    // Types the six strings, string 6 first.
    void Strings(const QStringList& texts) {
        // The widgets are named by string number while the list runs from the thickest string, so
        // i = 0 fills String6 and i = 5 fills String1. The list must hold six texts, because the
        // loop reads all six positions.
        for (int i = 0; i < 6; ++i)
            Child<QComboBox>(FDialog, QString("String%1").arg(6 - i).toLatin1())
                ->setCurrentText(texts[i]);
    }
    void Barre(bool on, const QString& fret, int from, int to) {
        auto* check = Child<QCheckBox>(FDialog, "BarreCheck");
        // A click flips the box, so it is sent only when the state differs. Clicking, unlike
        // setting the state directly, takes the same route as a user's click.
        if (check->isChecked() != on)
            check->click();
        Child<QLineEdit>(FDialog, "BarreFretEdit")->setText(fret);
        // Barre ends are indices in the same order as the frets, not string numbers: 0 is string 6
        // and 5 is string 1. Text and indices are set even when the barre is off, because disabled
        // widgets still take values from code.
        Child<QComboBox>(FDialog, "BarreFromCombo")->setCurrentIndex(from);
        Child<QComboBox>(FDialog, "BarreToCombo")->setCurrentIndex(to);
    }
    // The validation message, empty when the input is valid.
    QString Problem() const {
        // SelectedFingering() reports bad input by throwing EAppError, so a normal return means
        // the input is valid. An exception of another type is not caught and makes the test fail.
        try {
            FDialog.SelectedFingering();
            return QString();
        } catch (const EAppError& e) {
            return e.Message();
        }
    }
    // Renders the preview widget at its own size, without needing it on screen. The format matches
    // that of the expected images, since QImage counts images of different formats as unequal.
    QImage Preview() {
        QWidget* preview = Child<QWidget>(FDialog, "PreviewPaint");
        QImage image(preview->size(), QImage::Format_RGB888);
        preview->render(&image);
        return image;
    }

    // Must stay above FDialog: members are built in the order of declaration, so English is in
    // force before the dialog is created, and still in force while it is destroyed.
    TLanguageScope FEnglish{true};
    TCustomFingeringDialog FDialog;
};

// An empty fingering has no sounding string, so the editor begins in a refused state. The preview
// shows that same message in place of a diagram, under the chord's name.
TEST_F(CustomFingeringDialogTest, AFreshEditorExplainsThatAStringMustSound) {
    EXPECT_EQ(Problem(), kSoundMessage);
    QImage expected(230, 300, QImage::Format_RGB888);
    QPainter canvas(&expected);
    DrawDiagramMessage(canvas, expected.rect(), "Am", kSoundMessage);
    // Painting has to be ended before the image is read, so that the comparison sees the finished
    // pixels.
    canvas.end();
    EXPECT_EQ(Preview(), expected);
    EXPECT_EQ(FDialog.windowTitle(), "Custom fingering: Am");
}

// Varies string 6 alone; the other five hold a valid Am shape, so the outcome depends on the one
// text. Muted strings are stored as -1, yet typing "-1" is refused: a user mutes with x, X or a
// dash. Spaces around a number are ignored, and 24 is accepted where 25 is not.
TEST_F(CustomFingeringDialogTest, EachStringTakesXOpenOrAFret) {
    const struct {
        QString Text;
        int Fret; // -2: refused
    } cases[] = {{"x", -1}, {"X", -1},  {"-", -1},  {"0", 0},   {" 3 ", 3}, {"24", 24},
                 {"", -2},  {"-1", -2}, {"25", -2}, {"3a", -2}, {"x1", -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        Strings({c.Text, "0", "2", "2", "1", "0"});
        if (c.Fret == -2) {
            EXPECT_EQ(Problem(), kStringsMessage);
        } else {
            // Stops here if the text was refused, because SelectedFingering() on the next line
            // would then throw instead of giving a fret to compare.
            ASSERT_EQ(Problem(), "");
            EXPECT_EQ(FDialog.SelectedFingering().Frets[0], c.Fret);
        }
    }
}

// Fixes the order of the checks: string texts, then a sounding string, then the barre fret, then
// the barre's span. The last two rows show it: both have the bad barre fret "0", but all strings
// muted gives the sound message, and a "y" among them gives the strings message. The span rows
// cover a reversed barre (5 to 0), one on a single string (2 to 2), and one from string 5 that
// covers open strings.
TEST_F(CustomFingeringDialogTest, BarreMistakesNameTheFirstCheckThatFails) {
    const struct {
        QStringList Strings;
        QString Fret;
        int From, To;
        QString Message;
    } cases[] = {
        {{"1", "3", "3", "2", "1", "1"}, "0", 0, 5, kBarreFretMessage},
        {{"1", "3", "3", "2", "1", "1"}, "", 0, 5, kBarreFretMessage},
        {{"1", "3", "3", "2", "1", "1"}, "25", 0, 5, kBarreFretMessage},
        {{"1", "3", "3", "2", "1", "1"}, "1", 5, 0, kBarreMessage},
        {{"1", "3", "3", "2", "1", "1"}, "1", 2, 2, kBarreMessage},
        {{"x", "0", "2", "2", "1", "0"}, "1", 1, 5, kBarreMessage},
        {{"x", "x", "x", "x", "x", "x"}, "0", 0, 5, kSoundMessage},
        {{"x", "x", "x", "x", "x", "y"}, "0", 0, 5, kStringsMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Strings.join(' ').toStdString() + " barre " + c.Fret.toStdString());
        Strings(c.Strings);
        Barre(true, c.Fret, c.From, c.To);
        EXPECT_EQ(Problem(), c.Message);
    }
}

TEST_F(CustomFingeringDialogTest, SavesWithOrWithoutBarre) {
    Strings({"x", "0", "2", "2", "1", "0"});
    Barre(false, "7", 3, 1); // switched off: ignored whatever it holds
    EXPECT_FALSE(Child<QLineEdit>(FDialog, "BarreFretEdit")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(FDialog, "BarreFromCombo")->isEnabled());
    TFingering f = FDialog.SelectedFingering();
    EXPECT_EQ(f.Frets, (TFretArray{-1, 0, 2, 2, 1, 0}));
    // Fret 0 means no barre. The span then falls back to the full 0 to 5 instead of the 3 and 1
    // still in the combo boxes, a reversed pair that would be refused with the barre on.
    EXPECT_EQ(f.BarreFret, 0);
    EXPECT_EQ(f.BarreFrom, 0);
    EXPECT_EQ(f.BarreTo, 5);
    EXPECT_EQ(f.Chord, "Am");

    Strings({"1", "3", "3", "2", "1", "1"});
    Barre(true, "1", 0, 5);
    EXPECT_TRUE(Child<QLineEdit>(FDialog, "BarreFretEdit")->isEnabled());
    f = FDialog.SelectedFingering();
    EXPECT_EQ(f.BarreFret, 1);
    EXPECT_TRUE(IsFullBarre(f));
    // The preview is the renderer's drawing of exactly that fingering.
    QImage expected(230, 300, QImage::Format_RGB888);
    QPainter canvas(&expected);
    DrawChordDiagram(canvas, expected.rect(), "Am", f, false, false);
    canvas.end();
    EXPECT_EQ(Preview(), expected);
}

// An ID ties a song's choice to its fingering. Editing a custom fingering must therefore keep the
// ID, while a shape taken from the library becomes a new custom one and needs an ID of its own.
TEST_F(CustomFingeringDialogTest, IDsAreKeptOnlyWhenACustomFingeringIsEdited) {
    // "custom-" followed by a GUID in braces, with upper-case hex digits: 7 + 38 = 45 characters.
    const QRegularExpression guid("^custom-\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                  "[0-9A-F]{12}\\}$");
    // The ID can be read while the strings are still unfilled and SelectedFingering() would throw.
    EXPECT_TRUE(guid.match(FDialog.FingeringID()).hasMatch())
        << FDialog.FingeringID().toStdString();

    // This ID does not fit the pattern above, so finding it again proves that it was kept and not
    // generated anew.
    const TFingering custom = MakeFingering("custom-{0000}", "Am", {-1, 0, 2, 2, 1, 0}, 0, 0, 5);
    FDialog.Configure("Am", "Am", custom, true);
    EXPECT_EQ(FDialog.SelectedFingering().ID, "custom-{0000}");

    const TFingering library = BuiltInVariants("Am")[1]; // am-e-bass
    FDialog.Configure("Am", "Am", library, true);
    EXPECT_EQ(Child<QComboBox>(FDialog, "String6")->currentText(), "0");
    EXPECT_FALSE(Child<QCheckBox>(FDialog, "BarreCheck")->isChecked());
    // The frets are carried over unchanged and just the ID is replaced, so saving cannot give a
    // custom fingering the ID of a library one.
    const TFingering copy = FDialog.SelectedFingering();
    EXPECT_EQ(copy.Frets, library.Frets);
    EXPECT_TRUE(guid.match(copy.ID).hasMatch());

    const TFingering barre = BuiltInVariants("Am")[2]; // e-minor-9, a full barre at 5
    FDialog.Configure("Am", "Am", barre, true);
    EXPECT_TRUE(Child<QCheckBox>(FDialog, "BarreCheck")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(FDialog, "BarreFretEdit")->text(), "5");
    EXPECT_EQ(FDialog.SelectedFingering().BarreTo, 5);
}

// A refused OK shows the validation text in an information box and leaves the dialog's result
// alone. Once the strings are valid, the same button accepts.
TEST_F(CustomFingeringDialogTest, OKRepeatsTheProblemAndStaysOpen) {
    TScriptedMessageBoxes boxes;
    // The answer is set before the click, because the box is asked for inside the click handler.
    boxes.Answer(TMsgResult::Ok);
    // Puts the result at a known value, so that the check after the click shows that OK did not
    // accept.
    FDialog.setResult(QDialog::Rejected);
    Child<QPushButton>(FDialog, "OKButton")->click();
    EXPECT_EQ(FDialog.result(), QDialog::Rejected);
    ASSERT_EQ(boxes.Seen().size(), 1);
    EXPECT_EQ(boxes.Seen()[0].Text, kSoundMessage);
    EXPECT_EQ(boxes.Seen()[0].Kind, TMsgKind::Information);

    Strings({"x", "0", "2", "2", "1", "0"});
    Child<QPushButton>(FDialog, "OKButton")->click();
    EXPECT_EQ(FDialog.result(), QDialog::Accepted);
}

// Stands outside the fixture, which would force English. The scope again comes before the dialog,
// so the texts are built in Russian.
TEST(CustomFingeringDialogLanguageTest, RussianTexts) {
    TLanguageScope russian(false);
    TCustomFingeringDialog dialog;
    dialog.Configure("Am", "Am", TFingering{}, false);
    EXPECT_EQ(dialog.windowTitle(), "Своя аппликатура: Am");
    EXPECT_EQ(Child<QPushButton>(dialog, "OKButton")->text(), "Сохранить схему");
    EXPECT_EQ(Child<QLabel>(dialog, "String2Label")->text(), "2 (H/B)");
}

// Diagrams are drawn at the real resolution of the screen: at 1.5 device pixels per unit the
// result is exactly the renderer's drawing into the device-pixel rectangle, not a blown-up
// design-size drawing.
TEST(PaintAtDeviceResolutionTest, DrawsIntoDevicePixels) {
    const TFingering f = BuiltInVariants("Am")[0];
    for (const qreal dpr : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(dpr);
        const QRect logical(8, 8, 76, 97);
        // The image is sized in device pixels: at 1.5 the 100 by 120 units become 150 by 180
        // pixels.
        const QSize size(qRound(100 * dpr), qRound(120 * dpr));
        QImage scaled(size, QImage::Format_RGB888);
        scaled.setDevicePixelRatio(dpr);
        scaled.fill(Qt::white);
        QPainter a(&scaled);
        // The callback receives the rectangle to draw into, already in device pixels, and must use
        // it rather than the logical one it captured the call with.
        PaintAtDeviceResolution(a, logical, [&](QPainter& c, const QRect& r) {
            DrawChordDiagram(c, r, "Am", f, false, true);
        });
        a.end();

        QImage direct(size, QImage::Format_RGB888);
        direct.fill(Qt::white);
        QPainter b(&direct);
        DrawChordDiagram(b, DeviceRect(logical, dpr), "Am", f, false, true);
        b.end();
        // The ratio is metadata and resetting it changes no pixels; it puts both images on the
        // same footing for the comparison.
        scaled.setDevicePixelRatio(1.0);
        EXPECT_EQ(scaled, direct);
        // The two edges are rounded separately and then subtracted. At 1.5 the left edge is 12 and
        // the right edge 126, which makes the width 114.
        EXPECT_EQ(DeviceRect(logical, dpr).width(), qRound((8 + 76) * dpr) - qRound(8 * dpr));
    }
}

} // namespace
