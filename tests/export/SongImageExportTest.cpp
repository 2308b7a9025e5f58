/*
 * Checks the song image export at two levels: the layout, a list of positioned print items plus an
 * image size, and the PNG made from it. Tests build a small JSON song, pass it to LayoutSongImage
 * and compare item positions with values worked out from font metrics or fixed pixel counts.
 * Others write or encode the PNG and read back its bytes, pixels or the state of the target
 * folder. A shared fixture supplies the font substitutions, the measuring helpers, the item
 * lookups and a temporary folder; the parameterised suites derive from it to run one body over
 * many cases.
 */
#include "export/SongImageExport.h"

#include "diagrams/ChordDrawing.h"
#include "export/SongText.h"
#include "language/AppLanguage.h"
#include "platform/AppError.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

namespace {

// Positions in these tests are pixels. With a margin of 118 on both sides the text column is 1748
// - 2 * 118 = 1512 wide, the figure several tests below use directly.
constexpr int kW = 1748;
constexpr int kM = 118;
constexpr int kTextTop = kM + 35 + 47; // 200: the lyrics start here when there is no heading
constexpr int kRight = kW - kM;

// Holds what the tests share. The measuring helpers must ask for the same families and pixel sizes
// as the layout, because expected positions are computed from them and compared exactly.
class SongImageExportTest : public ::testing::Test {
protected:
    // Runs once per suite, before its first test. Where a family on the left is not installed, Qt
    // falls back to the one on the right; the substitution is global to the process, so the layout
    // under test and the Metrics helper resolve a family name alike.
    static void SetUpTestSuite() {
        QFont::insertSubstitutions(QStringLiteral("Segoe UI"), {QStringLiteral("Open Sans")});
        QFont::insertSubstitutions(QStringLiteral("Consolas"), {QStringLiteral("JetBrains Mono")});
    }

    // A fatal failure here keeps the test body from running, so no test goes on to write files
    // without a valid temporary folder.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    // A song with only the given members; everything else takes its read default.
    static TJson Song(std::initializer_list<std::pair<const char*, TJson>> members) {
        // Starting from an explicit object keeps the result an object even for an empty member
        // list. If a name is given twice, the later value wins.
        TJson song = TJson::object();
        for (const auto& [name, value] : members)
            song[name] = value;
        return song;
    }

    // Builds the font by pixel size, so the resolution of the measuring device does not scale it.
    // The tiny RGB image stands in for the canvas and is static, as one device serves every call.
    static QFontMetrics Metrics(const char* family, int pixels, bool bold = false,
                                bool italic = false) {
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(pixels);
        font.setBold(bold);
        font.setItalic(italic);
        static const QImage device(1, 1, QImage::Format_RGB888);
        return QFontMetrics(font, &device);
    }
    // Lyric characters are placed one by one, so a run of them is as wide as their sum.
    static int LyricWidth(const QString& s) {
        // Uses 46 px, which is 11 pt at 300 dpi: (11 * 300 + 36) / 72 = 46. The sum runs over
        // UTF-16 units, so it suits text whose characters take one unit each, as the strings
        // passed in here do.
        int width = 0;
        for (const QChar c : s)
            width += Metrics("Consolas", 46).horizontalAdvance(c);
        return width;
    }
    // A chord name is measured as one string, unlike lyrics, because it is laid out as a single
    // item. Its 42 px correspond to 10 pt: (10 * 300 + 36) / 72 = 42.
    static int ChordWidth(const QString& s) { return Metrics("Consolas", 42).horizontalAdvance(s); }

    // Keeps the order of the layout's list. The pointers lead into layout.Items, so the layout
    // must outlive the returned vector and its list must not change meanwhile.
    static std::vector<const TPrintItem*> Texts(const TSongImageLayout& layout) {
        std::vector<const TPrintItem*> texts;
        for (const TPrintItem& item : layout.Items)
            if (!item.Diagram)
                texts.push_back(&item);
        return texts;
    }
    // Same lifetime rule as Texts: the result points into the layout and copies nothing. The order
    // is that of the item list, which the diagram tests rely on when they index by position.
    static std::vector<const TPrintItem*> Diagrams(const TSongImageLayout& layout) {
        std::vector<const TPrintItem*> diagrams;
        for (const TPrintItem& item : layout.Items)
            if (item.Diagram)
                diagrams.push_back(&item);
        return diagrams;
    }
    // The first text item with this text, or nullptr.
    static const TPrintItem* Find(const TSongImageLayout& layout, const QString& text,
                                  int fromIndex = 0) {
        // Diagrams are skipped because their Text is a caption: a chord such as "Am" would
        // otherwise match both its name above the lyrics and its diagram. fromIndex lets a caller
        // continue behind an earlier match and must not be negative.
        for (size_t i = fromIndex; i < layout.Items.size(); ++i)
            if (!layout.Items[i].Diagram && layout.Items[i].Text == text)
                return &layout.Items[i];
        return nullptr;
    }

    // Returns the message of an EAppError, or an empty string if the action finished. Exceptions
    // of other types pass through and fail the test, so a refusal counts only when it comes as an
    // application error.
    static QString ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const EAppError& e) {
            return e.Message();
        }
        return QString();
    }

    QString Path(const QString& name) const { return FDir.filePath(name); }

    // gtest creates a new fixture object for each test, so each has its own folder, which is
    // removed along with the object. Files of one test therefore can't disturb the temporary-file
    // checks of another.
    QTemporaryDir FDir;
};

// ---- Heading ----

TEST_F(SongImageExportTest, EmptySongIsAMinimumWhiteImage) {
    const TSongImageLayout layout = LayoutSongImage(TJson::object());
    EXPECT_TRUE(layout.Items.empty());
    EXPECT_EQ(layout.Width, kW);
    // Without a heading the text would start at 200 and the image end at 200 + 118 = 318; the
    // minimum height of 472 takes over.
    EXPECT_EQ(layout.Height, 472);

    ExportSongPNG(TJson::object(), Path("empty.png"));
    QImage image(Path("empty.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1748, 472));
    image = image.convertToFormat(QImage::Format_RGB888);
    // Samples each seventh pixel in both directions, which keeps the check quick. The assertion is
    // fatal, so a wrong image reports one position instead of thousands.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

TEST_F(SongImageExportTest, PngIs8BitRgbWith300DpiPhysicalSize) {
    ExportSongPNG(Song({{"title", "Song"}}), Path("dpi.png"));
    // The raw bytes are examined instead of a decoded QImage, since decoding may change the pixel
    // format and would hide the stored bit depth and colour type.
    const QByteArray png = ReadFileBytes(Path("dpi.png"));
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    // IHDR directly follows the signature: width, height, bit depth, colour type.
    EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    // The signature takes 8 bytes, the chunk length 4 and the name "IHDR" 4, so the width starts
    // at byte 16, the height at 20, and bit depth and colour type follow at 24 and 25. PNG stores
    // its integers in big-endian order.
    EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + 16), 1748u);
    EXPECT_EQ(quint8(png[24]), 8);
    EXPECT_EQ(quint8(png[25]), 2); // truecolour RGB, no alpha
    // A chunk's length stands in the 4 bytes before its name and its data begins 4 bytes after the
    // start of the name. The 9 data bytes are two 4-byte densities and a unit; 300 dots per inch /
    // 0.0254 m = 11811 dots per metre.
    const qsizetype phys = png.indexOf("pHYs");
    ASSERT_GT(phys, 0);
    EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + phys - 4), 9u);
    EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + phys + 4), 11811u);
    EXPECT_EQ(qFromBigEndian<quint32>(png.constData() + phys + 8), 11811u);
    EXPECT_EQ(quint8(png[phys + 12]), 1); // unit: metre
}

TEST_F(SongImageExportTest, AuthorLinesFollowTheTitleRules) {
    TLanguageScope english(true);
    // A heading line takes the font height plus 12 px. Both steps are measured rather than fixed,
    // so the expected positions follow whichever font the family name resolves to.
    const int titleLine = Metrics("Segoe UI", 75, true).height() + 12;
    const int authorLine = Metrics("Segoe UI", 46, false, true).height() + 12;
    // Each case lists the credit lines expected and the top of the first one. FirstY is the margin
    // plus 35 px, and a title adds its own line height on top of that. Where sameAuthor is set the
    // composer is not printed, and without authors no credit line remains at all.
    const struct {
        const char* Name;
        TJson Song;
        std::vector<QString> Lines; // author lines, in order
        int FirstY;
    } cases[] = {
        {"empty title still leaves its space",
         Song({{"authors", " Ann "}}),
         {"Words: Ann"},
         kM + 35},
        {"title above",
         Song({{"title", "T"}, {"authors", "Ann"}, {"composer", "Bob"}}),
         {"Words: Ann", "Music: Bob"},
         kM + titleLine + 35},
        {"same author",
         Song({{"authors", "Ann"}, {"composer", "Bob"}, {"sameAuthor", true}}),
         {"Words and music: Ann"},
         kM + 35},
        {"same author without authors",
         Song({{"composer", "Bob"}, {"sameAuthor", true}}),
         {},
         kM + 35},
        {"composer only", Song({{"composer", "Bob"}}), {"Music: Bob"}, kM + 35},
        {"capo under the credits",
         Song({{"authors", "Ann"}, {"capo", 2}}),
         {"Words: Ann", "Capo: 2nd fret"},
         kM + 35},
        {"capo alone", Song({{"capo", 11}}), {"Capo: 11th fret"}, kM + 35},
    };
    for (const auto& c : cases) {
        const TSongImageLayout layout = LayoutSongImage(c.Song);
        // Credits and capo are picked out by font and size: the title has another size and the
        // lyrics another font. Checking the count before the loop keeps the index into c.Lines
        // within range.
        std::vector<const TPrintItem*> lines;
        for (const TPrintItem* item : Texts(layout))
            if (item->Size == 11 && item->FontName == "Segoe UI")
                lines.push_back(item);
        ASSERT_EQ(lines.size(), c.Lines.size()) << c.Name;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]->Text, c.Lines[i]) << c.Name;
            EXPECT_EQ(lines[i]->Bounds.Left, kM) << c.Name;
            EXPECT_EQ(lines[i]->Bounds.Top, c.FirstY + int(i) * authorLine) << c.Name;
            EXPECT_EQ(lines[i]->Style, unsigned(fsItalic)) << c.Name;
        }
    }
    // This scope opens while the English one is still alive and takes effect over it for the rest
    // of the test. Item 1 is the composer line, as the words line comes first.
    TLanguageScope russian(false);
    EXPECT_EQ(Texts(LayoutSongImage(Song({{"authors", "Аня"}, {"composer", "Боб"}})))[1]->Text,
              QString("Музыка: Боб"));
}

TEST_F(SongImageExportTest, LongTitleBreaksAfterSpacesWithinTheWidth) {
    // Twelve short words provide breaks after spaces, and the 80 letters behind them form a piece
    // that has no space to break at. Both ways of breaking thus occur in one title.
    QString title;
    for (int i = 0; i < 12; ++i)
        title += QString("Word%1 ").arg(i);
    title += QString(80, QChar('W')); // a piece without spaces breaks where it stops fitting
    const TSongImageLayout layout = LayoutSongImage(Song({{"title", title.toStdString()}}));
    const auto texts = Texts(layout);
    ASSERT_GE(texts.size(), 3u);
    const QFontMetrics metrics = Metrics("Segoe UI", 75, true);
    QString joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i]->Bounds.Left, kM);
        EXPECT_EQ(texts[i]->Bounds.Top, kM + int(i) * (metrics.height() + 12));
        EXPECT_LE(metrics.horizontalAdvance(texts[i]->Text), 1512) << i;
        joined += texts[i]->Text;
    }
    // Joining the lines must give back the exact title, so a break neither drops the space it
    // follows nor adds a character.
    EXPECT_EQ(joined, title);
    EXPECT_TRUE(texts[0]->Text.endsWith(' '));
    // The first line has to be filled greedily: adding the start of the next word would bring it
    // to the edge, with the width of one "W" as tolerance.
    EXPECT_GT(metrics.horizontalAdvance(texts[0]->Text + "Word"),
              1512 - metrics.horizontalAdvance("W"));
}

// ---- Lyrics ----

// The y of every row of a song without diagrams, read from the lyric items.
struct TRowCase {
    const char* Name;
    const char* Lyrics;
    // Only the items worth checking are listed, in the order of the layout's list; a chord row and
    // the lyrics under it have separate entries.
    std::vector<std::pair<QString, int>> Items; // text, y of the item (in order of appearance)
    // The y just below the last row, without the bottom margin and before the minimum height is
    // applied.
    int TextBottom;
};

class SongImageRowTest : public SongImageExportTest,
                         public ::testing::WithParamInterface<TRowCase> {};

// Walks the expected items and the layout's list in step, then derives the image height from the
// end of the text. Diagrams are hidden so that nothing but the rows adds to that height.
TEST_P(SongImageRowTest, RowsAdvanceByTheirKind) {
    const TRowCase& c = GetParam();
    const TSongImageLayout layout =
        LayoutSongImage(Song({{"lyrics", c.Lyrics}, {"diagramPlacement", "hidden"}}));
    size_t from = 0;
    for (const auto& [text, y] : c.Items) {
        const TPrintItem* item = Find(layout, text, int(from));
        ASSERT_NE(item, nullptr) << c.Name << ": " << text.toStdString();
        EXPECT_EQ(item->Bounds.Top, y) << c.Name << ": " << text.toStdString();
        // The pointer difference gives the index of the match; searching resumes one behind it, so
        // a repeated text can't match the same item twice and the order is checked too.
        from = item - layout.Items.data() + 1;
    }
    // For the first case this is 492 + 118 = 610. For two blank lines it is 300 + 118 = 418, so
    // the minimum of 472 applies.
    EXPECT_EQ(layout.Height, std::max(472, c.TextBottom + kM)) << c.Name;
}

// The numbers come from three row heights: 67 for plain text, 50 for a blank line and 108 for a
// line with chords, whose lyrics start 42 below its top. The first case runs 200 + 67 + 50 = 317
// for the chord, 317 + 42 = 359 for its lyrics and 317 + 108 = 425 for the next line. CRLF, a lone
// CR and a lone LF each count as one line break.
INSTANTIATE_TEST_SUITE_P(
    Cases, SongImageRowTest,
    ::testing::Values(
        TRowCase{"plain blank chord",
                 "a\r\n  \r\n[Am]b\nc",
                 {{"a", 200}, {"Am", 317}, {"b", 359}, {"c", 425}},
                 492},
        TRowCase{
            "escaped bracket is text", "\\[Am] x\ry", {{"[", 200}, {"A", 200}, {"y", 267}}, 334},
        TRowCase{"unclosed bracket is text", "[Am x\ny", {{"[", 200}, {"A", 200}, {"y", 267}}, 334},
        TRowCase{
            "two chords before one character", "[Am][F]text", {{"Am F", 200}, {"t", 242}}, 308},
        TRowCase{"final break adds no line", "a\r\n", {{"a", 200}}, 267},
        TRowCase{"blank lines", "\n\n", {}, 300}),
    [](const auto& info) {
        // gtest does not accept spaces in the names of parameterised tests, so "blank lines"
        // becomes "blank_lines". Two cases must not turn into the same name. The cast is needed
        // because isalnum has undefined behaviour for negative char values.
        std::string name = info.param.Name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(SongImageExportTest, ChordAtTheEndOfALineStandsAfterTheLastCharacter) {
    const TSongImageLayout layout =
        LayoutSongImage(Song({{"lyrics", "text [Am]"}, {"diagramPlacement", "hidden"}}));
    const TPrintItem* chord = Find(layout, "Am");
    ASSERT_NE(chord, nullptr);
    // The space before the bracket belongs to the lyrics and takes up width, so the chord starts
    // behind "text " with its space included.
    EXPECT_EQ(chord->Bounds.Left, kM + LyricWidth("text "));
    EXPECT_EQ(chord->Bounds.Top, kTextTop);
    // No lyric character below it: the items end with the chord.
    EXPECT_EQ(&layout.Items.back(), chord);
}

// The lyric rows of a layout, top to bottom: each row's characters joined, with its top.
static std::vector<std::pair<int, QString>> LyricRowsOf(const TSongImageLayout& layout) {
    // The nested map sorts rows by top and cells by left, so the text is rebuilt from positions
    // and not from list order. Items sharing both coordinates are appended to each other instead
    // of being lost. The size filter leaves out chord names, which use the same font.
    std::map<int, std::map<int, QString>> rows;
    for (const TPrintItem& item : layout.Items)
        if (!item.Diagram && item.FontName == QLatin1String("Consolas") &&
            item.Size == SongLyricSize)
            rows[item.Bounds.Top][item.Bounds.Left] += item.Text;
    std::vector<std::pair<int, QString>> out;
    for (const auto& [top, cells] : rows) {
        QString row;
        for (const auto& [left, text] : cells)
            row += text;
        out.emplace_back(top, row);
    }
    return out;
}

// A word is what lies between spaces: with a chord at its start, inside it or at its end, the
// word that reaches the edge moves to the next row whole and takes its chords along; the row
// it begins has the chord row only for chords of its own.
TEST_F(SongImageExportTest, AWordWithChordsInsideMovesToTheNextRowWhole) {
    const auto layOut = [](const QString& lyrics) {
        return LayoutSongImage(
            Song({{"lyrics", JsonString(lyrics)}, {"diagramPlacement", "hidden"}}));
    };
    // Finds by trial the longest filler that still leaves " could" on its row, so the test depends
    // on no particular character width. The loop tests fits + 1 and stops at the first wrap: fits
    // characters stay on one row, fits + 1 do not.
    int fits = 1;
    while (LyricRowsOf(layOut(QString(fits + 1, u'x') + QStringLiteral(" could"))).size() == 1)
        ++fits;
    for (const char* word : {"[G]could", "c[G]ould", "co[G]u[Am]ld", "coul[G]d", "could[G]"}) {
        // With " could" taking 6 columns, a row holds fits + 6 characters. The word therefore
        // lacks 1 to 5 columns here: at 1 only its last letter would cross the edge, at 5 the
        // filler and its space fill the row and no letter would fit.
        for (int extra = 1; extra <= 5; ++extra) {
            const QString filler(fits + extra, u'x');
            SCOPED_TRACE(std::string(word) + " after " + std::to_string(filler.size()));
            const TSongImageLayout layout = layOut(filler + u' ' + QString::fromUtf8(word));
            const auto rows = LyricRowsOf(layout);
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[0].second, filler + u' ');
            EXPECT_EQ(rows[1].second, QStringLiteral("could"));
            // A chord row for each: the second row holds the chords.
            EXPECT_EQ(rows[1].first - rows[0].first, 108);
            for (const TPrintItem* item : Texts(layout)) {
                if (item->Size == SongChordSize) {
                    EXPECT_EQ(item->Bounds.Top, rows[1].first - 42) << item->Text.toStdString();
                }
            }
        }
    }
    // Words moved down without a chord leave no empty chord row above them.
    const auto rows = LyricRowsOf(
        layOut(QStringLiteral("[G]") + QString(fits + 3, u'x') + QStringLiteral(" could\nnext")));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].second, QStringLiteral("could"));
    // The wrapped row needs no space for chords, so it follows at once after the 108 - 42 = 66 px
    // the lyrics take in a chord line. The next source line then comes a plain 67 px below.
    EXPECT_EQ(rows[1].first - rows[0].first, 108 - 42);
    EXPECT_EQ(rows[2].first - rows[1].first, 67);
    // A word longer than the whole column is still broken at the edge.
    const QString longWord = QString(fits, u'y') + QStringLiteral("[G]") + QString(12, u'z');
    const auto broken = LyricRowsOf(layOut(QStringLiteral("a ") + longWord));
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_EQ(broken[0].second + broken[1].second,
              QStringLiteral("a ") + QString(fits, u'y') + QString(12, u'z'));
    // More than the two characters of "a " must be on the first row: the long word starts right
    // behind them and is not moved down first.
    EXPECT_GT(broken[0].second.size(), 2);
}

TEST_F(SongImageExportTest, ChordsOnOneRowKeepTheirDistance) {
    // Two chords over neighbouring characters: the second moves right of the first plus 18 px.
    const TSongImageLayout layout =
        LayoutSongImage(Song({{"lyrics", "[Am7]a[Dm]b"}, {"diagramPlacement", "hidden"}}));
    const TPrintItem* dm = Find(layout, "Dm");
    const TPrintItem* b = Find(layout, "b");
    ASSERT_TRUE(dm && b);
    // The "a" is narrower than "Am7", so the second chord can't stand at its natural place. It
    // moves right to keep 18 px of distance and takes its character "b" along, so chord and
    // syllable stay aligned.
    EXPECT_EQ(dm->Bounds.Left, kM + ChordWidth("Am7") + 18);
    EXPECT_EQ(b->Bounds.Left, dm->Bounds.Left);
    EXPECT_EQ(b->Bounds.Top, kTextTop + 42);
}

TEST_F(SongImageExportTest, TabsAdvanceToTheNextEighthColumnWithTheirChords) {
    const TSongImageLayout layout = LayoutSongImage(
        Song({{"title", "A\tB"}, {"lyrics", "[Am]ab\t[G]cd"}, {"diagramPlacement", "hidden"}}));
    const TPrintItem* g = Find(layout, "G");
    const TPrintItem* c = Find(layout, "c");
    ASSERT_TRUE(g && c);
    // "ab" occupies two columns, so the tab fills six more and "c" begins at column 8. In the
    // title the tab follows one character and becomes seven spaces.
    EXPECT_EQ(c->Bounds.Left, kM + LyricWidth("ab      "));
    EXPECT_EQ(g->Bounds.Left, c->Bounds.Left);
    EXPECT_TRUE(Find(layout, "A       B"));
    for (const TPrintItem* item : Texts(layout))
        EXPECT_FALSE(item->Text.contains(QLatin1Char('\t')));
}

// A tab staff too wide for the column at 11 pt prints smaller, every string on one row and all six
// at one size; a staff too wide even at 6 pt wraps at 6 pt.
TEST_F(SongImageExportTest, TabStaffPrintsUnwrappedAtOneSizeThatFits) {
    const QString strings = QStringLiteral("eBGDAE");
    struct TCase {
        int Bars; // how often "--0--3--5--" repeats in each line
        bool Fits;
    };
    // Each staff line has a string name, a bar sign, 11 characters per repeat and a closing bar
    // sign: 80 characters for 7 repeats and 179 for 16. The first is expected to fit at a reduced
    // size, the second not even at the smallest.
    for (const TCase c : {TCase{7, true}, TCase{16, false}}) {
        QString lyrics = QStringLiteral("[Am]la la\n");
        for (const QChar name : strings)
            lyrics += name + (u'|' + QStringLiteral("--0--3--5--").repeated(c.Bars) + u'|') + u'\n';
        lyrics += QStringLiteral("after");
        const TSongImageLayout layout =
            LayoutSongImage(Song({{"lyrics", JsonString(lyrics)}, {"diagramPlacement", "hidden"}}));
        // Sizes below 10 single out the staff, since chords and ordinary lyrics are larger.
        // Grouping by top shows whether a string stayed on one row, and the set shows whether all
        // strings share one size.
        std::map<int, std::vector<const TPrintItem*>> rows; // staff characters by row top
        std::set<int> sizes;
        for (const TPrintItem* item : Texts(layout))
            if (item->FontName == QLatin1String("Consolas") && item->Size < 10) {
                rows[item->Bounds.Top].push_back(item);
                sizes.insert(item->Size);
            }
        ASSERT_EQ(sizes.size(), 1u) << c.Bars;
        const int size = *sizes.begin();
        // Converts points to pixels at 300 dpi; adding 36, half of 72, makes the integer division
        // round to the nearest pixel.
        const int pixels = (size * 300 + 36) / 72;
        if (c.Fits) {
            EXPECT_GT(size, 6);
            ASSERT_EQ(rows.size(), 6u);
            for (const auto& [top, cells] : rows) {
                const TPrintItem* last = cells.back();
                EXPECT_LE(last->Bounds.Left +
                              Metrics("Consolas", pixels).horizontalAdvance(last->Text),
                          kRight);
                EXPECT_EQ(cells.size(), size_t(2 + 11 * c.Bars + 1));
            }
            // One size larger would not have fitted.
            const int larger = ((size + 1) * 300 + 36) / 72;
            int width = 0;
            for (const QChar ch :
                 QStringLiteral("e|") + QStringLiteral("--0--3--5--").repeated(c.Bars) + u'|')
                width += Metrics("Consolas", larger).horizontalAdvance(ch);
            EXPECT_GT(width, kRight - kM);
        } else {
            EXPECT_EQ(size, 6);
            EXPECT_GT(rows.size(), 6u);
        }
        // The lyrics around the staff keep their size.
        ASSERT_TRUE(Find(layout, "a"));
        EXPECT_EQ(Find(layout, "a")->Size, 11);
    }
}

TEST_F(SongImageExportTest, WordWithItsChordMovesToTheNextRowAsAWhole) {
    const int cw = LyricWidth("a");
    const int perRow = 1512 / cw;
    // Fill the row so that "Hello" no longer fits behind it.
    const QString filler(perRow - 3, QChar('a'));
    const QString lyrics = filler + " [Am]Hello";
    const TSongImageLayout layout =
        LayoutSongImage(Song({{"lyrics", lyrics.toStdString()}, {"diagramPlacement", "hidden"}}));
    const TPrintItem* am = Find(layout, "Am");
    const TPrintItem* h = Find(layout, "H");
    ASSERT_TRUE(am && h);
    EXPECT_EQ(am->Bounds.Left, kM);
    EXPECT_EQ(am->Bounds.Top, kTextTop + 108);
    EXPECT_EQ(h->Bounds.Left, kM);
    EXPECT_EQ(h->Bounds.Top, kTextTop + 108 + 42);
    // A chord line that wraps uses 108 px for each of its rows.
    EXPECT_EQ(layout.Height, kTextTop + 2 * 108 + kM);
}

TEST_F(SongImageExportTest, WordLongerThanTheColumnBreaksCharacterByCharacter) {
    const int cw = LyricWidth("a");
    const int perRow = 1512 / cw;
    const QString word(perRow + 5, QChar('a'));
    const TSongImageLayout layout = LayoutSongImage(
        Song({{"lyrics", ("x " + word).toStdString()}, {"diagramPlacement", "hidden"}}));
    const auto texts = Texts(layout);
    ASSERT_EQ(texts.size(), size_t(2 + word.size()));
    // "x " and then as many characters as fit stay on the first row.
    const int firstRow = (1512 - 2 * cw) / cw;
    EXPECT_EQ(texts[2 + firstRow - 1]->Bounds.Top, kTextTop);
    EXPECT_EQ(texts[2 + firstRow]->Bounds.Top, kTextTop + 67);
    EXPECT_EQ(texts[2 + firstRow]->Bounds.Left, kM);
    for (const TPrintItem* t : texts)
        EXPECT_LE(t->Bounds.Left + cw, kRight);
}

TEST_F(SongImageExportTest, ChordWiderThanTheColumnIsRefused) {
    // Integer division plus two, with the leading "A" on top, makes the name wider than 1512
    // whatever the font's exact advance is.
    const int chordChars = 1512 / ChordWidth("A") + 2;
    const QString tooWide = "[A" + QString(chordChars, QChar('7')) + "]x";
    // Beside 20 mm diagrams the column is 1241 px: a chord that fits the full width is too wide.
    const QString besideOnly = "[A" + QString(1300 / ChordWidth("7"), QChar('7')) + "]x";
    for (const bool english : {true, false}) {
        TLanguageScope language(english);
        // The message leads to the song and the line.
        const QString expected =
            english ? "The chord name is too long for the line in the song \"Untitled\", lyrics "
                      "line 1"
                    : "Название аккорда слишком длинное для строки в песне «Без названия», "
                      "строка текста 1";
        EXPECT_EQ(ErrorOf([&] {
                      LayoutSongImage(Song({{"lyrics", tooWide.toStdString()}}));
                  }),
                  expected);
        EXPECT_EQ(ErrorOf([&] {
                      LayoutSongImage(Song(
                          {{"lyrics", besideOnly.toStdString()}, {"diagramPlacement", "right"}}));
                  }),
                  expected);
    }
    EXPECT_NO_THROW(LayoutSongImage(
        Song({{"lyrics", besideOnly.toStdString()}, {"diagramPlacement", "hidden"}})));
}

TEST_F(SongImageExportTest, CharacterOutsideTheBasicPlaneStaysWhole) {
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // U+1D11E, a surrogate pair
    const TSongImageLayout layout = LayoutSongImage(
        Song({{"lyrics", ("a" + clef + "b").toStdString()}, {"diagramPlacement", "hidden"}}));
    const auto texts = Texts(layout);
    // The string has four UTF-16 units but three characters. Splitting by unit would give four
    // items and leave two halves that can't be drawn.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1]->Text, clef);
}

// ---- Date ----

TEST_F(SongImageExportTest, DateStandsRightAlignedBelowTheLyrics) {
    const TSongImageLayout layout = LayoutSongImage(Song({{"lyrics", "a"},
                                                          {"compositionDate", "  1999, Moscow  "},
                                                          {"diagramPlacement", "hidden"}}));
    const TPrintItem* date = Find(layout, "1999, Moscow");
    ASSERT_NE(date, nullptr);
    const QFontMetrics metrics = Metrics("Segoe UI", 42, false, true);
    // One lyric row ends at 200 + 67 = 267 and the date follows 47 px below it. The blanks around
    // the date are trimmed before it is measured, otherwise its right edge would miss the margin.
    EXPECT_EQ(date->Bounds.Top, kTextTop + 67 + 47);
    EXPECT_EQ(date->Bounds.Left, kRight - metrics.horizontalAdvance("1999, Moscow"));
    EXPECT_EQ(date->Style, unsigned(fsItalic));
    EXPECT_EQ(layout.Height, std::max(472, kTextTop + 67 + 47 + metrics.height() + 12 + kM));
}

// ---- Diagrams ----

struct TWidthCase {
    int WidthMM;
    int Width, Height, Columns;
};

class SongImageDiagramWidthTest : public SongImageExportTest,
                                  public ::testing::WithParamInterface<TWidthCase> {};

TEST_P(SongImageDiagramWidthTest, DiagramsFillColumnsBelowTheText) {
    const TWidthCase& c = GetParam();
    const char* lyrics = "[C][D][E][F][G][A][B][Am][Dm][Em]";
    const TSongImageLayout layout =
        LayoutSongImage(Song({{"lyrics", lyrics}, {"diagramWidthMM", c.WidthMM}}));
    const auto diagrams = Diagrams(layout);
    ASSERT_EQ(diagrams.size(), 10u);
    // All ten chords precede the end of a line without lyrics, so they share one chord row and the
    // text ends 108 px below its start.
    const int textBottom = kTextTop + 108;
    for (int n = 0; n < 10; ++n) {
        const TItemBounds& b = diagrams[n]->Bounds;
        // Diagrams fill a row from left to right before the next begins, with 35 px between them
        // both ways. With five columns, number 7 stands in column 7 % 5 = 2 of row 7 / 5 = 1.
        EXPECT_EQ(b.Left, kM + (n % c.Columns) * (c.Width + 35)) << n;
        EXPECT_EQ(b.Top, textBottom + 35 + (n / c.Columns) * (c.Height + 35)) << n;
        EXPECT_EQ(b.Right - b.Left, c.Width);
        EXPECT_EQ(b.Bottom - b.Top, c.Height);
        EXPECT_LE(b.Right, kRight);
    }
    // Rounds up, so a partly filled row counts in full: with 7 columns, (10 + 6) / 7 = 2. The
    // height formula below takes one gap off again, as none follows the last row.
    const int rows = (10 + c.Columns - 1) / c.Columns;
    EXPECT_EQ(layout.Height, textBottom + 35 + rows * (c.Height + 35) - 35 + kM);
}

// Widths are limited to 14 to 30 mm, so 10 gives the result of 14 and 40 that of 30. The columns
// follow from the 1512 px available: at 20 mm a diagram is 236 px wide, and (1512 + 35) / (236 +
// 35) = 5 in whole numbers.
INSTANTIATE_TEST_SUITE_P(Widths, SongImageDiagramWidthTest,
                         ::testing::Values(TWidthCase{10, 165, 211, 7}, TWidthCase{14, 165, 211, 7},
                                           TWidthCase{16, 189, 242, 6}, TWidthCase{18, 213, 273, 6},
                                           TWidthCase{20, 236, 302, 5}, TWidthCase{22, 260, 333, 5},
                                           TWidthCase{25, 295, 378, 4}, TWidthCase{30, 354, 454, 3},
                                           TWidthCase{40, 354, 454, 3}),
                         [](const auto& info) { return std::to_string(info.param.WidthMM); });

TEST_F(SongImageExportTest, DiagramsBesideTheTextNarrowItAndGrowTheImage) {
    const char* lyrics = "[C]a\n[D]b\n[E]c\n[F]d\n[G]e";
    for (const char* placement : {"left", "right"}) {
        const TSongImageLayout layout =
            LayoutSongImage(Song({{"lyrics", lyrics}, {"diagramPlacement", placement}}));
        const bool left = QString(placement) == "left";
        const auto diagrams = Diagrams(layout);
        ASSERT_EQ(diagrams.size(), 5u) << placement;
        for (int n = 0; n < 5; ++n) {
            // With no width given a diagram is 20 mm, 236 by 302 px. The column stands against the
            // margin on its side and starts level with the lyrics.
            EXPECT_EQ(diagrams[n]->Bounds.Left, left ? kM : kW - kM - 236) << placement;
            EXPECT_EQ(diagrams[n]->Bounds.Top, kTextTop + n * (302 + 35)) << placement;
        }
        // The lyrics start beside the column.
        EXPECT_EQ(Find(layout, "a")->Bounds.Left, left ? kM + 236 + 35 : kM) << placement;
        // Five diagrams are taller than five chord lines: the image ends below the last one.
        EXPECT_EQ(layout.Height, kTextTop + 4 * 337 + 302 + kM) << placement;
    }
}

TEST_F(SongImageExportTest, OtherPlacementsLayOutBelowAndHiddenShowsNone) {
    const char* lyrics = "[Am]a";
    const TSongImageLayout top =
        LayoutSongImage(Song({{"lyrics", lyrics}, {"diagramPlacement", "top"}}));
    ASSERT_EQ(Diagrams(top).size(), 1u);
    EXPECT_EQ(Diagrams(top)[0]->Bounds.Top, kTextTop + 108 + 35);
    const TSongImageLayout hidden =
        LayoutSongImage(Song({{"lyrics", lyrics}, {"diagramPlacement", "hidden"}}));
    EXPECT_TRUE(Diagrams(hidden).empty());
    // The text alone would need 200 + 108 + 118 = 426, so the minimum height applies.
    EXPECT_EQ(hidden.Height, 472);
    // Without chords a "left" song keeps the full text width.
    const TSongImageLayout plain =
        LayoutSongImage(Song({{"lyrics", "a"}, {"diagramPlacement", "left"}}));
    EXPECT_EQ(Find(plain, "a")->Bounds.Left, kM);
}

TEST_F(SongImageExportTest, DiagramsResolveChoicesCustomFingeringsAndCaptions) {
    TJson custom = TJson::object();
    custom["Cdim"] = TJson::array({TJson{{"id", "custom-1"}, {"frets", {-1, 3, 4, 2, 4, -1}}}});
    // Four chords take four different ways: "Am" gets the default fingering, "C" the one chosen by
    // ID in "diagrams", "Cdim" the song's own fingering, and "Cxyz" has none and is kept as a
    // missing diagram under its name. With showBassNote on, the chosen C fingering is captioned
    // "C/G".
    const TSongImageLayout layout = LayoutSongImage(Song({
        {"lyrics", "[Am][C][Cdim][Cxyz]"},
        {"notation", "B/Bb"},
        {"showBassNote", true},
        {"diagrams", {{"C", "c-g-bass"}}},
        {"customDiagrams", custom},
    }));
    const auto diagrams = Diagrams(layout);
    ASSERT_EQ(diagrams.size(), 4u);
    EXPECT_EQ(diagrams[0]->Fingering.ID, QString("am-open"));
    EXPECT_EQ(diagrams[0]->Text, QString("Am"));
    EXPECT_EQ(diagrams[1]->Fingering.ID, QString("c-g-bass"));
    EXPECT_EQ(diagrams[1]->Text, QString("C/G"));
    EXPECT_FALSE(diagrams[2]->Missing);
    EXPECT_EQ(diagrams[2]->Fingering.ID, QString("custom-1"));
    EXPECT_TRUE(diagrams[3]->Missing);
    EXPECT_EQ(diagrams[3]->Text, QString("Cxyz"));
}

// ---- Image and file ----

TEST_F(SongImageExportTest, PaintedImageShowsDiagramsAndTextWhereLaidOut) {
    const TJson song = Song({{"title", "Title"}, {"lyrics", "[Am]text\n[Cxyz]more"}});
    // The song is laid out separately from the export so that its item positions tell where to
    // look in the written file. This relies on the same song giving the same layout both times.
    const TSongImageLayout layout = LayoutSongImage(song);
    ExportSongPNG(song, Path("song.png"));
    const QImage image = QImage(Path("song.png")).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(image.size(), QSize(kW, layout.Height));

    // Am at 20 mm below the text: grid from (x + 50, y + 82), strings 27 apart, frets 35 apart.
    const auto diagrams = Diagrams(layout);
    ASSERT_EQ(diagrams.size(), 2u);
    const int x = diagrams[0]->Bounds.Left + 50;
    const int y = diagrams[0]->Bounds.Top + 82;
    // y + 170 lies between the last two fret lines, which are at 140 and 175, so black there can
    // come only from a string. In the next loop x + 13 lies between the first two strings, so only
    // fret lines are met.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(image.pixelColor(x + 27 * i, y + 170), QColor(Qt::black)) << i;
    for (int j = 0; j <= 5; ++j)
        EXPECT_EQ(image.pixelColor(x + 13, y + 35 * j), QColor(Qt::black)) << j;
    // The third string line from the left is at 27 * 2, and 35 + 17 is the middle of the second
    // fret space, away from any fret line.
    EXPECT_EQ(image.pixelColor(x + 27 * 2, y + 35 + 17), QColor(Qt::black)); // dot on string 4
    EXPECT_EQ(image.pixelColor(x - 20, y + 100), QColor(Qt::white));         // no frame

    // Text ink lies in the title and lyric rows, nothing in the margins.
    const auto inkIn = [&](const QRect& r) {
        for (int yy = r.top(); yy <= r.bottom(); ++yy)
            for (int xx = r.left(); xx <= r.right(); ++xx)
                if (image.pixelColor(xx, yy) != QColor(Qt::white))
                    return true;
        return false;
    };
    const int textTop = Find(layout, "Am")->Bounds.Top; // the chord row of the first line
    EXPECT_TRUE(inkIn(QRect(kM, kM, 300, 80)));
    EXPECT_TRUE(inkIn(QRect(kM, textTop, 150, 40)));
    EXPECT_TRUE(inkIn(QRect(kM, textTop + 42, 150, 50)));
    // The checked margin strips end 2 px short of the text area, which allows for antialiased
    // edges of glyphs that start exactly at the margin.
    EXPECT_FALSE(inkIn(QRect(0, 0, kW, kM - 2)));
    EXPECT_FALSE(inkIn(QRect(0, 0, kM - 2, layout.Height)));
    EXPECT_FALSE(inkIn(QRect(0, layout.Height - kM + 2, kW, kM - 2)));
}

// The image as a single canvas, every item painted in list order with nothing skipped: what the
// export showed before it worked in bands.
QImage WholeImageReference(const TSongImageLayout& layout) {
    QImage image(layout.Width, layout.Height, QImage::Format_RGB888);
    image.setDotsPerMeterX(kSongImageDotsPerMeter);
    image.setDotsPerMeterY(kSongImageDotsPerMeter);
    image.fill(Qt::white);
    QPainter canvas(&image);
    // Text is drawn without filling its background, so a later item does not erase marks of an
    // earlier one that reach into its area.
    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.setPen(Qt::black);
    for (const TPrintItem& item : layout.Items) {
        const QRect box(item.Bounds.Left, item.Bounds.Top, item.Bounds.Right - item.Bounds.Left,
                        item.Bounds.Bottom - item.Bounds.Top);
        if (item.Diagram) {
            if (item.Missing)
                DrawMissing(canvas, box, item.Text);
            else
                DrawChordDiagram(canvas, box, item.Text, item.Fingering, false, true);
            continue;
        }
        QFont font(item.FontName);
        font.setStyleHint(item.FontName == "Consolas" ? QFont::Monospace : QFont::SansSerif);
        font.setPixelSize((item.Size * 300 + 36) / 72);
        font.setBold(item.Style & fsBold);
        font.setItalic(item.Style & fsItalic);
        canvas.setFont(font);
        // drawText expects the baseline while Bounds.Top is the top of the line, so the ascent of
        // the current font is added. The font must be set first, as the metrics come from the
        // canvas.
        canvas.drawText(item.Bounds.Left, item.Bounds.Top + canvas.fontMetrics().ascent(),
                        item.Text);
    }
    return image;
}

TEST_F(SongImageExportTest, BandedExportShowsThePixelsOfTheWholeImage) {
    // Marks stacked above and below letters reach far past their line; chords, lyrics and the
    // diagrams beside them cross the band edges at every band height tried.
    const QString stacked = QString::fromUtf8("Z\xCC\x82\xCC\x82\xCC\x82\xCC\x82\xCC\x82\xCC\x82"
                                              "\xCC\xA3\xCC\xA3\xCC\xA3\xCC\xA3\xCC\xA3\xCC\xA3q");
    QString lyrics;
    for (int i = 0; i < 12; ++i)
        lyrics += "[Am]Белеет [Dm]парус од[E7]инокой, [Xyz]Ёж " + stacked + "\n\n";
    const TJson song = Song({{"title", ("Парус " + stacked).toStdString()},
                             {"authors", "М. Лермонтов"},
                             {"lyrics", lyrics.toStdString()},
                             {"compositionDate", "1832, Петербург"},
                             {"diagramPlacement", "right"}});
    const TSongImageLayout layout = LayoutSongImage(song);
    ASSERT_GT(layout.Height, 2000);
    const QImage reference = WholeImageReference(layout);
    EXPECT_EQ(PaintSongImage(layout), reference);
    // One band for the whole image, the default height, an odd size that cuts rows at changing
    // places, and bands of 3 and 1 px, where almost every item spans several bands.
    for (const int bandHeight : {layout.Height, 97, kSongImageBandHeight, 3, 1}) {
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(EncodeSongPNG(layout, bandHeight), "PNG")) << bandHeight;
        // The decoder chooses its own pixel format. Both images need three bytes per pixel before
        // their scan lines can be compared as memory.
        decoded = decoded.convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(decoded.size(), reference.size()) << bandHeight;
        int differing = 0;
        int firstDiffering = -1;
        // Compares only the width * 3 bytes of pixel data per line, without any padding at its
        // end. The count rises only for a differing line, as && stops earlier otherwise, and the
        // row is noted only while the count was still 0.
        for (int y = 0; y < decoded.height(); ++y)
            if (std::memcmp(decoded.constScanLine(y), reference.constScanLine(y),
                            size_t(decoded.width()) * 3) != 0 &&
                differing++ == 0)
                firstDiffering = y;
        EXPECT_EQ(differing, 0) << "bands of " << bandHeight << ", first at row " << firstDiffering;
        EXPECT_EQ(decoded.dotsPerMeterX(), kSongImageDotsPerMeter);
        EXPECT_EQ(decoded.dotsPerMeterY(), kSongImageDotsPerMeter);
    }
}

TEST_F(SongImageExportTest, LyricsOnlyHeightFollowsTheRows) {
    QString lyrics;
    for (int i = 0; i < 30; ++i)
        lyrics += "line of the song\r\n";
    const TSongImageLayout layout = LayoutSongImage(Song({{"lyrics", lyrics.toStdString()}}));
    EXPECT_EQ(layout.Height, kTextTop + 30 * 67 + kM);
}

TEST_F(SongImageExportTest, TooLargeSongIsRefusedAndLeavesTheTargetAlone) {
    const QString target = Path("big.png");
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    QString lyrics;
    for (int i = 0; i < 679; ++i) // 200 + 679 rows of 67 px + 118 = 45 811 px, over 45 766
        lyrics += "la\n";
    for (const bool english : {true, false}) {
        TLanguageScope language(english);
        EXPECT_EQ(ErrorOf([&] {
                      ExportSongPNG(Song({{"lyrics", lyrics.toStdString()}}), target);
                  }),
                  english ? QString("The song is too large for one image.")
                          : QString("Песня слишком велика для одного изображения."));
    }
    // The refusal must come before the target is touched: its old content remains and no temporary
    // file is left beside it.
    EXPECT_EQ(ReadFileBytes(target), QByteArray("old"));
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
    // One row less (45 744 px) still fits.
    const QString fits = lyrics.mid(3);
    EXPECT_EQ(LayoutSongImage(Song({{"lyrics", fits.toStdString()}})).Height, 200 + 678 * 67 + 118);
}

TEST_F(SongImageExportTest, HugeLyricsAreRefusedWithoutLayingOutEverything) {
    // Ten million characters on one line, or a line of unclosed brackets: rejected by height
    // while the layout is still young, without scanning the line once per character.
    TLanguageScope english(true);
    // The two inputs load different parts of the work: the "a" run is one huge word to break,
    // while each "[" starts a search for a closing bracket that never comes.
    for (const char c : {'a', '['}) {
        const std::string lyrics(c == 'a' ? 10'000'000 : 1'000'000, c);
        EXPECT_EQ(ErrorOf([&] {
                      LayoutSongImage(Song({{"lyrics", lyrics}}));
                  }),
                  QString("The song is too large for one image."))
            << c;
    }
    // The same for a title or a date of a million characters, with and without spaces: the
    // heading is refused while it is being broken into lines, not after.
    for (const char* member : {"title", "compositionDate"})
        for (const std::string& text : {std::string(1'000'000, 'W'), [] {
                                            std::string words;
                                            while (words.size() < 1'000'000)
                                                words += "слово ";
                                            return words;
                                        }()}) {
            EXPECT_EQ(ErrorOf([&] {
                          LayoutSongImage(Song({{member, text}}));
                      }),
                      QString("The song is too large for one image."))
                << member;
        }
}

TEST_F(SongImageExportTest, ExportReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    const QString target = Path("out.png");
    // Existing content shows that the export replaces a file and does not depend on the target
    // being absent.
    ASSERT_TRUE(WriteFileBytes(target, "old content"));
    ExportSongPNG(Song({{"lyrics", "[Am]la"}}), target);
    EXPECT_FALSE(QImage(target).isNull());
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());

    // A target in a folder that does not exist fails with a message and writes nothing.
    const QString missing = Path("no/such/folder/out.png");
    EXPECT_FALSE(ErrorOf([&] { ExportSongPNG(TJson::object(), missing); }).isEmpty());
    EXPECT_FALSE(QFile::exists(missing));

    // A folder in the target's place is refused only after the whole image has been encoded
    // and written aside: the folder stays, and so does nothing else.
    const QString folder = Path("folder.png");
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(ErrorOf([&] { ExportSongPNG(Song({{"lyrics", "[Am]la"}}), folder); }).isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

} // namespace

TEST_F(SongImageExportTest, SectionsSetOffLikeThePdf) {
    const TJson song = Song({{"lyrics", "Verse 1\nla\n\nChorus: sing\n[Am]on\n(x2)\n\nend"}});
    const TSongImageLayout plain = LayoutSongImage(song);
    // The second argument turns section styling on; the plain layout of the same song serves as
    // the counterpart for each check.
    const TSongImageLayout styled = LayoutSongImage(song, true);
    const int indent = MMToPixels(5);
    // Find returns the first match, so each text is chosen by where it first occurs: "g" is the
    // end of "sing", which shows that only the label before the colon is bold. An X of 0 means the
    // position is not checked. "d" comes from "end", after the blank line, where the indent has
    // stopped again.
    const struct {
        const char* Text;
        TFontStyles Style;
        int X;
    } expected[] = {{"V", fsBold, kM},
                    {"l", 0, kM},
                    {"C", fsBold, kM + indent},
                    {"g", 0, 0},
                    {"Am", 0, kM + indent},
                    {"(", fsItalic, kM + indent},
                    {"d", 0, kM + LyricWidth("en")}};
    for (const auto& e : expected) {
        const TPrintItem* item = Find(styled, QString::fromLatin1(e.Text));
        ASSERT_NE(item, nullptr) << e.Text;
        EXPECT_EQ(item->Style, e.Style) << e.Text;
        if (e.X > 0) {
            EXPECT_EQ(item->Bounds.Left, e.X) << e.Text;
        }
        // Off, the same song has no styles and no indent.
        const TPrintItem* same = Find(plain, QString::fromLatin1(e.Text));
        ASSERT_NE(same, nullptr) << e.Text;
        EXPECT_EQ(same->Style, 0u) << e.Text;
    }
    // One rule 2 mm left of the chorus, from its first row to its last.
    std::vector<const TPrintItem*> rules;
    for (const TPrintItem& item : styled.Items)
        if (item.Rule)
            rules.push_back(&item);
    ASSERT_EQ(rules.size(), 1u);
    const TItemBounds& rule = rules[0]->Bounds;
    // The indent is 5 mm and the rule stands 2 mm left of it, so its centre is 3 mm from the
    // margin. Half of its 3 px width is taken off, with one pixel allowed for rounding.
    EXPECT_NEAR(rule.Left, kM + MMToPixels(3) - 1, 1);
    EXPECT_EQ(rule.Right - rule.Left, 3);
    EXPECT_EQ(rule.Top, Find(styled, "C")->Bounds.Top);
    // The rule has to reach past the lyrics of the chorus's last row, "(x2)", yet end above "end",
    // so it covers neither too little nor the next section.
    EXPECT_GT(rule.Bottom, Find(styled, "(")->Bounds.Top + 40);
    EXPECT_LT(rule.Bottom, Find(styled, "d")->Bounds.Top);
    // Painted: the rule is black ink, and the plain image has none there.
    const QImage image = PaintSongImage(styled);
    // Samples the middle of the 3 px rule, halfway down, and compares grey values with wide limits
    // so that softened edges don't matter.
    const int y = (rule.Top + rule.Bottom) / 2;
    EXPECT_LT(qGray(image.pixel(rule.Left + 1, y)), 64);
    EXPECT_GT(qGray(PaintSongImage(plain).pixel(rule.Left + 1, y)), 192);
}
