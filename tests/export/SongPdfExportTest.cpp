#include "export/SongPdfExport.h"

#include "export/SongLyricColumns.h"
#include "export/SongText.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfTestSupport.h"
#include "platform/AppError.h"
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace {

// Numbers in the content are written with three decimals.
constexpr double kEps = 0.002;

const double kGap = MMToPoints(3);
const double kChordStep = MMToPoints(1.5);

/// One text object of a page, read back from its content stream.
struct TPlacedText {
    int Page = 0;
    QString Font; // the embedded font's name, e.g. "Consolas" or "SegoeUI-Bold"
    double Size = 0;
    double X = 0;
    double Top = 0; // top of the one-size box, y downward
    QString Text;
    double Width = 0; // advance width, measured in the document
};

/// One stroked line of a page, in the caller's coordinates.
struct TPlacedLine {
    int Page = 0;
    double Thickness = 0;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

/// What a document's pages show: text objects and lines, in content order.
struct TPageContent {
    std::vector<TPlacedText> Texts;
    std::vector<TPlacedLine> Lines;
    std::vector<int> CirclesPerPage;

    std::vector<TPlacedText> Where(const std::function<bool(const TPlacedText&)>& keep) const {
        std::vector<TPlacedText> out;
        std::copy_if(Texts.begin(), Texts.end(), std::back_inserter(out), keep);
        return out;
    }
};

QString FamilyOf(const QString& fontName) {
    return fontName.startsWith(QLatin1String("Consolas")) ? QStringLiteral("Consolas")
                                                          : QStringLiteral("Segoe UI");
}

// Reads every page of the document back: its text objects with their advance widths, its lines
// and the number of its filled circles.
TPageContent ReadContent(TPdfDocument& doc, double pageHeight) {
    static const QRegularExpression lineOp(
        QStringLiteral("^(\\S+) w (\\S+) (\\S+) m (\\S+) (\\S+) l S$"));
    TPageContent content;
    for (int page = 0; page < doc.PageCount(); ++page) {
        for (const TDrawnText& d : DrawnTexts(doc, page, pageHeight)) {
            const double width = doc.TextWidth(d.Text, FamilyOf(d.Font), d.Size,
                                               d.Font.contains(QLatin1String("Bold")),
                                               d.Font.contains(QLatin1String("Italic")));
            content.Texts.push_back({page, d.Font, d.Size, d.X, d.Top, d.Text, width});
        }
        int circles = 0;
        for (const QByteArray& raw : doc.PageContent(page).split('\n')) {
            const QString line = QString::fromLatin1(raw);
            if (const auto l = lineOp.match(line); l.hasMatch())
                content.Lines.push_back({page, l.captured(1).toDouble(), l.captured(2).toDouble(),
                                         pageHeight - l.captured(3).toDouble(),
                                         l.captured(4).toDouble(),
                                         pageHeight - l.captured(5).toDouble()});
            else if (line.endsWith(QLatin1String(" h f")))
                ++circles;
        }
        content.CirclesPerPage.push_back(circles);
    }
    return content;
}

bool IsLyric(const TPlacedText& t) {
    return t.Font == QLatin1String("Consolas") && std::abs(t.Size - 11) < kEps;
}
bool IsChord(const TPlacedText& t) {
    return t.Font == QLatin1String("Consolas") && std::abs(t.Size - 10) < kEps;
}

/// The default A5 page and the quantities of its flow.
struct TA5 {
    TPdfPageProfile Profile = DefaultPageProfile();
    double Width = MMToPoints(148);
    double Height = MMToPoints(210);
    double Left = MMToPoints(12);
    double Right = MMToPoints(148 - 12);
    double Top = MMToPoints(12);
    double Bottom = MMToPoints(210 - 14);
};

TJson SongWith(const char* lyrics) {
    TJson song = NewSong();
    song["title"] = "Song";
    song["notation"] = "B/Bb";
    song["lyrics"] = lyrics;
    return song;
}

/// A song laid out alone on a new A5 document, read back.
struct TLaidOut {
    explicit TLaidOut(const TJson& song, int firstPageNumber = 1, bool styled = false,
                      const char* instrument = "")
        : Doc(A5.Width, A5.Height) {
        A5.Profile.StyledSections = styled;
        A5.Profile.Instrument = QString::fromUtf8(instrument);
        AddSongPages(&Doc, song, A5.Profile, firstPageNumber);
        Content = ReadContent(Doc, A5.Height);
    }
    TA5 A5;
    TPdfDocument Doc;
    TPageContent Content;
};

// The lyric rows of a laid-out song, top to bottom: each row's characters joined, by page and top.
std::vector<QString> LyricRows(const TPageContent& c) {
    std::map<std::pair<int, long long>, std::vector<TPlacedText>> rows;
    for (const TPlacedText& t : c.Where(IsLyric))
        rows[{t.Page, std::llround(t.Top * 100)}].push_back(t);
    std::vector<QString> out;
    for (auto& [key, cells] : rows) {
        std::sort(cells.begin(), cells.end(),
                  [](const TPlacedText& a, const TPlacedText& b) { return a.X < b.X; });
        QString row;
        for (const TPlacedText& t : cells)
            row += t.Text;
        out.push_back(row);
    }
    return out;
}

// ---- Chords over the lyrics ----

TEST(SongPdfChords, EveryChordStartsAtItsCharacterOrOneAndAHalfMillimetresAfterThePreviousChord) {
    const char* lyrics = "[Am]Hel[C]lo [G]wor[D7]ld[Em]\n"
                         "[Amaj7][Dsus4]la [F][G]x[C]y [Am]\\[not a chord] [Dm]end[E7]\n"
                         "[Asus2]a[Dsus2]b[Cmaj7]c[Gmaj7]d";
    const TLaidOut song(SongWith(lyrics));
    const auto lyricsTexts = song.Content.Where(IsLyric);
    const auto chords = song.Content.Where(IsChord);
    // Expected chord over each character, in reading order; "" for an end-of-line chord.
    const std::vector<std::pair<QString, QString>> expected = {
        {"Am", "H"},          {"C", "l"},     {"G", "w"},     {"D7", "l"},    {"Em", ""},
        {"Amaj7 Dsus4", "l"}, {"F G", "x"},   {"C", "y"},     {"Am", "["},    {"Dm", "e"},
        {"E7", ""},           {"Asus2", "a"}, {"Dsus2", "b"}, {"Cmaj7", "c"}, {"Gmaj7", "d"}};
    // Chords written one after another are one text above one character.
    ASSERT_EQ(chords.size(), expected.size());
    for (size_t k = 0; k < chords.size(); ++k) {
        const TPlacedText& chord = chords[k];
        EXPECT_EQ(chord.Text, expected[k].first);
        // The character it precedes stands at its x, 10 points lower.
        const auto below = std::find_if(lyricsTexts.begin(), lyricsTexts.end(), [&](auto& t) {
            return t.Page == chord.Page && std::abs(t.X - chord.X) < kEps &&
                   std::abs(t.Top - chord.Top - 10) < kEps;
        });
        if (expected[k].second.isEmpty()) {
            EXPECT_EQ(below, lyricsTexts.end()) << chord.Text.toStdString();
        } else {
            ASSERT_NE(below, lyricsTexts.end()) << chord.Text.toStdString();
            EXPECT_EQ(below->Text, expected[k].second) << chord.Text.toStdString();
        }
        // Never closer than 1.5 mm to the previous chord of its row; when it had to move, it
        // stands exactly 1.5 mm after it.
        if (k > 0 && std::abs(chords[k - 1].Top - chord.Top) < kEps) {
            const TPlacedText& prev = chords[k - 1];
            const double earliest = prev.X + prev.Width + kChordStep;
            EXPECT_GE(chord.X, earliest - kEps) << chord.Text.toStdString();
            // The lyric character just left of this chord's character ends where it starts,
            // unless the chord pushed it right (then the chord is at its earliest x).
            const auto before = std::find_if(lyricsTexts.begin(), lyricsTexts.end(), [&](auto& t) {
                return t.Page == chord.Page && std::abs(t.Top - chord.Top - 10) < kEps &&
                       t.X < chord.X - kEps && t.X + t.Width > chord.X - 1.0;
            });
            const bool natural =
                before != lyricsTexts.end() && std::abs(before->X + before->Width - chord.X) < kEps;
            EXPECT_TRUE(natural || std::abs(chord.X - earliest) < kEps) << chord.Text.toStdString();
        }
    }
    // The escaped bracket prints "[" and is not a chord.
    const std::vector<QString> rows = LyricRows(song.Content);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_TRUE(rows[1].contains("[not a chord]")) << rows[1].toStdString();
}

TEST(SongPdfChords, AdjacentChordsPushTheSecondCharacterRight) {
    const TLaidOut song(SongWith("[Amaj7]a[Dsus4]b"));
    const auto chords = song.Content.Where(IsChord);
    const auto lyrics = song.Content.Where(IsLyric);
    ASSERT_EQ(chords.size(), 2u);
    ASSERT_EQ(lyrics.size(), 2u);
    EXPECT_NEAR(chords[0].X, song.A5.Left, kEps);
    EXPECT_NEAR(chords[1].X, chords[0].X + chords[0].Width + kChordStep, kEps);
    EXPECT_NEAR(lyrics[1].X, chords[1].X, kEps);
    EXPECT_GT(lyrics[1].X, lyrics[0].X + lyrics[0].Width + 1); // a gap in the lyric line
}

TEST(SongPdfChords, ChordWiderThanTheColumnIsRefusedInTheInterfaceLanguage) {
    const TJson song = SongWith(("[" + std::string(80, 'A') + "]la").c_str());
    for (const bool english : {true, false}) {
        TLanguageScope language(english);
        TA5 a5;
        TPdfDocument doc(a5.Width, a5.Height);
        EXPECT_EQ(ErrorOf([&] { AddSongPages(&doc, song, a5.Profile, 1); }),
                  english ? QString("The chord name is too long for the line in the song "
                                    "\"Song\", lyrics line 1")
                          : QString("Название аккорда слишком длинное для строки в песне «Song», "
                                    "строка текста 1"));
    }
}

// ---- Rows ----

TEST(SongPdfRows, AWordThatFitsARowIsNeverSplit) {
    std::string line;
    const char* words[] = {"короткое", "слово", "непереносимость", "и", "длинная", "строка"};
    for (int i = 0; i < 60; ++i)
        line += std::string(words[i % 6]) + (i % 7 == 3 ? " [Am]" : " ");
    line += "Слишкомдлинноесловокотороенепомещаетсянаоднустрокустраницыникакимобразомвообще";
    const TLaidOut song(SongWith(line.c_str()));
    const std::vector<QString> rows = LyricRows(song.Content);
    ASSERT_GT(rows.size(), 5u);
    const QString original = QString::fromStdString(line).remove(QStringLiteral("[Am]"));
    const qsizetype longWord = original.indexOf(QStringLiteral("Слишком"));
    QString joined;
    for (size_t r = 0; r < rows.size(); ++r) {
        joined += rows[r];
        // Rows break at spaces, except inside the word that is longer than any row; the space
        // a row breaks at stays at the end of its row or goes, never starting the next.
        if (r + 1 < rows.size() && joined.size() <= longWord) {
            EXPECT_FALSE(rows[r + 1].startsWith(u' ')) << rows[r + 1].toStdString();
            if (!rows[r].endsWith(u' ')) {
                EXPECT_EQ(original[joined.size()], u' ')
                    << rows[r].toStdString() << " | " << rows[r + 1].toStdString();
                joined += u' ';
            }
        }
    }
    EXPECT_EQ(joined, original);
    // The word longer than a row was broken, and every row stays inside the column.
    for (const TPlacedText& t : song.Content.Where(IsLyric))
        EXPECT_LE(t.X + t.Width, song.A5.Right + 0.001);
}

TEST(SongPdfRows, NoContinuationRowStartsWithTheBlankItsLineBrokeAt) {
    // Words of every length from 1 to 10 letters: for some of them the row fills up exactly
    // before a blank, which then would be the first character of the next row.
    QString lyrics;
    for (int length = 1; length <= 10; ++length) {
        for (int i = 0; i < 40; ++i)
            lyrics += QString(length, QChar(u'a' + i % 26)) + u' ';
        lyrics += QStringLiteral("end\n");
    }
    const TLaidOut song(SongWith(lyrics.toStdString().c_str()));
    const std::vector<QString> rows = LyricRows(song.Content);
    ASSERT_GT(rows.size(), 20u);
    for (const QString& row : rows)
        EXPECT_FALSE(row.startsWith(u' ')) << row.toStdString();
}

TEST(SongPdfRows, ALabelAloneOnItsLineStaysWithTheLineAfterIt) {
    // The page of the lyric row that reads `text`, -1 without one.
    const auto pageOf = [](const TPageContent& c, const QString& text) {
        std::map<std::pair<int, long long>, std::vector<TPlacedText>> rows;
        // The label is bold when sections are set off.
        for (const TPlacedText& t : c.Where([](const TPlacedText& cell) {
                 return cell.Font.startsWith(QLatin1String("Consolas")) &&
                        std::abs(cell.Size - 11) < kEps;
             }))
            rows[{t.Page, std::llround(t.Top * 100)}].push_back(t);
        for (auto& [key, cells] : rows) {
            std::sort(cells.begin(), cells.end(),
                      [](const TPlacedText& a, const TPlacedText& b) { return a.X < b.X; });
            QString row;
            for (const TPlacedText& t : cells)
                row += t.Text;
            if (row == text)
                return key.first;
        }
        return -1;
    };
    // Verses of every length put the label at every place of the page, its foot included.
    for (const bool styled : {false, true}) {
        for (int verse = 14; verse <= 24; ++verse) {
            std::string lyrics;
            for (int i = 0; i < verse; ++i)
                lyrics += "[Am]la la\n";
            lyrics += "\nChorus:\n[C]sing\n";
            const TLaidOut song(SongWith(lyrics.c_str()), 1, styled);
            const int label = pageOf(song.Content, QStringLiteral("Chorus:"));
            ASSERT_GE(label, 0) << verse;
            EXPECT_EQ(label, pageOf(song.Content, QStringLiteral("sing"))) << verse;
        }
    }
}

// A word is what lies between spaces: with a chord at its start, inside it or at its end, the
// word that reaches the edge moves to the next row whole and takes its chords along.
TEST(SongPdfRows, AWordWithChordsInsideMovesToTheNextRowWhole) {
    // Diagrams below, so that the column is as wide with chords as without.
    const auto songOf = [](const std::string& lyrics) {
        TJson song = SongWith(lyrics.c_str());
        song["diagramPlacement"] = "bottom";
        return song;
    };
    const auto rowsOf = [&](const std::string& lyrics) {
        return LyricRows(TLaidOut(songOf(lyrics)).Content);
    };
    // The longest filler that leaves the whole word on the first row.
    int fits = 1;
    while (rowsOf(std::string(size_t(fits + 1), 'x') + " could").size() == 1)
        ++fits;
    const char* const words[] = {"[G]could", "c[G]ould", "co[G]u[Am]ld", "coul[G]d", "could[G]"};
    for (const char* word : words) {
        // Filler a character or more longer: the word would cross the edge somewhere inside.
        for (int extra = 1; extra <= 5; ++extra) {
            const std::string filler(size_t(fits + extra), 'x');
            SCOPED_TRACE(std::string(word) + " after " + std::to_string(filler.size()));
            const TLaidOut laid(songOf(filler + " " + word));
            EXPECT_EQ(LyricRows(laid.Content),
                      (std::vector<QString>{QString::fromStdString(filler) + u' ',
                                            QStringLiteral("could")}));
            // The chords went along: they stand above the second row.
            const double secondRow = laid.Content.Where(IsLyric).back().Top;
            for (const TPlacedText& chord : laid.Content.Where(IsChord))
                EXPECT_NEAR(chord.Top, secondRow - 10, kEps) << chord.Text.toStdString();
        }
    }
    // A word longer than the whole column is still broken, at the column's edge.
    const std::string longWord = std::string(size_t(fits), 'y') + "[G]" + std::string(12, 'z');
    const std::vector<QString> rows = rowsOf("a " + longWord);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0] + rows[1], QStringLiteral("a ") + QString(fits, u'y') + QString(12, u'z'));
    EXPECT_GT(rows[0].size(), 2);
}

// Where a row break falls between words, the row below holds only the words moved down: no
// chord row is left empty above it. A break inside a word too long for a row keeps the chord row.
TEST(SongPdfRows, ARowBrokenOffBetweenWordsHasAChordRowOnlyWithChords) {
    std::string filler;
    for (int i = 0; i < 60; ++i)
        filler += "la ";
    std::vector<double> tops;
    for (const TPlacedText& t :
         TLaidOut(SongWith(("[Am]" + filler + "\nnext").c_str())).Content.Where(IsLyric))
        if (tops.empty() || std::abs(tops.back() - t.Top) > kEps)
            tops.push_back(t.Top);
    ASSERT_GE(tops.size(), 3u);
    // The first row's lyrics stand 10 below its 26-point chord row; every row after it, and the
    // next line, follows 16 points below the one before.
    for (size_t r = 1; r < tops.size(); ++r)
        EXPECT_NEAR(tops[r] - tops[r - 1], 16, kEps) << r;
}

TEST(SongPdfRows, RowsAre26PointsWithChords16WithoutAnd12WhenBlank) {
    const std::string longChordLine = "[Am]" + std::string(70, 'x');
    const std::string lyrics = longChordLine + "\nplain\n\nlast";
    const TLaidOut song(SongWith(lyrics.c_str()));
    std::vector<double> tops;
    for (const TPlacedText& t : song.Content.Where(IsLyric))
        if (tops.empty() || std::abs(tops.back() - t.Top) > kEps)
            tops.push_back(t.Top);
    // Two wrapped rows of the chord line (lyrics 10 below the row top), "plain", "last".
    ASSERT_EQ(tops.size(), 4u);
    const double chordRowTop = song.Content.Where(IsChord).at(0).Top;
    EXPECT_NEAR(tops[0], chordRowTop + 10, kEps);
    EXPECT_NEAR(tops[1] - tops[0], 26, kEps); // every wrapped row of a chord line is 26 high
    EXPECT_NEAR(tops[2] - (tops[1] - 10), 26, kEps);
    EXPECT_NEAR(tops[3] - tops[2], 16 + 12, kEps); // "plain" 16, then the blank row 12
}

// A tab staff too wide for the column at 11 pt prints smaller, each string on one row and all
// six at one size; one too wide even at 6 pt wraps at 6 pt.
TEST(SongPdfRows, TabStaffPrintsUnwrappedAtOneSizeThatFits) {
    for (const int bars : {7, 16}) {
        std::string lyrics = "[Am]la la\n";
        std::string staff;
        for (int i = 0; i < bars; ++i)
            staff += "--0--3--5--";
        for (const char name : std::string("eBGDAE"))
            lyrics += std::string(1, name) + "|" + staff + "|\n";
        lyrics += "after";
        TJson song = SongWith(lyrics.c_str());
        song["diagramPlacement"] = "bottom"; // the whole width for the staff
        TLaidOut laid(song);
        const auto cells = laid.Content.Where([](const TPlacedText& t) {
            return t.Font == QLatin1String("Consolas") && t.Size < 10 - kEps;
        });
        std::set<double> sizes;
        std::map<long long, QString> rows;
        for (const TPlacedText& t : cells) {
            sizes.insert(t.Size);
            rows[std::llround(t.Top * 100)] += t.Text;
            EXPECT_LE(t.X + laid.Doc.TextWidth(t.Text, "Consolas", t.Size, false, false),
                      laid.A5.Right + 0.001);
        }
        ASSERT_EQ(sizes.size(), 1u) << bars;
        const double size = *sizes.begin();
        const QString line = QStringLiteral("e|") + QString::fromStdString(staff) + u'|';
        const double column = laid.A5.Right - laid.A5.Left;
        if (bars == 7) {
            ASSERT_EQ(rows.size(), 6u);
            EXPECT_EQ(rows.begin()->second, line);
            EXPECT_LE(laid.Doc.TextWidth(line, "Consolas", size, false, false), column + 0.001);
            EXPECT_GT(laid.Doc.TextWidth(line, "Consolas", size + 1, false, false), column);
            // The strings stand as close as their size: 16 points at 11.
            const double first = rows.begin()->first / 100.0;
            const double second = std::next(rows.begin())->first / 100.0;
            EXPECT_NEAR(second - first, 16 * size / 11, 0.02);
        } else {
            EXPECT_NEAR(size, 6, kEps);
            EXPECT_GT(rows.size(), 6u);
        }
        EXPECT_EQ(LyricRows(laid.Content).back(), QStringLiteral("after"));
    }
}

TEST(SongPdfRows, TrailingBlankLinesProduceNothing) {
    TJson plain = SongWith("[Am]la la\n\nla");
    TJson trailing = SongWith("[Am]la la\n\nla\r\n  \n\t\r\r\n\n");
    for (TJson* song : {&plain, &trailing})
        (*song)["compositionDate"] = "1999";
    const TLaidOut a(plain);
    const TLaidOut b(trailing);
    ASSERT_EQ(a.Doc.PageCount(), b.Doc.PageCount());
    for (int p = 0; p < a.Doc.PageCount(); ++p)
        EXPECT_EQ(a.Doc.PageContent(p), b.Doc.PageContent(p));
}

TEST(SongPdfRows, LastRowAndDateStayOnOnePage) {
    // Enough rows to reach the bottom of the first page with the last lyric row.
    for (int lines = 18; lines <= 24; ++lines) {
        std::string lyrics;
        for (int i = 0; i < lines; ++i)
            lyrics += "[Am]la la\n";
        TJson song = SongWith(lyrics.c_str());
        song["compositionDate"] = "Москва, 1999";
        song["diagramPlacement"] = "bottom";
        const TLaidOut laid(song);
        const auto lyricsTexts = laid.Content.Where(IsLyric);
        const auto date = laid.Content.Where([](const TPlacedText& t) {
            return t.Font == QLatin1String("SegoeUI-Italic") && std::abs(t.Size - 10) < kEps;
        });
        ASSERT_EQ(date.size(), 1u);
        EXPECT_EQ(date[0].Page, lyricsTexts.back().Page) << lines;
        EXPECT_NEAR(date[0].X + date[0].Width, laid.A5.Right, kEps); // right-aligned
        EXPECT_LE(date[0].Top + 15, laid.A5.Bottom + kEps);
    }
}

// ---- Title block, running titles, page numbers ----

TEST(SongPdfPages, TitleAndCreditsComeFirstInTheirLanguage) {
    TJson song = SongWith("la");
    song["title"] = "Песня";
    song["authors"] = "  Автор ";
    song["composer"] = "Композитор";
    const struct {
        bool SameAuthor;
        bool English;
        std::vector<QString> Credits;
        int Capo = 0;
    } cases[] = {
        {false, false, {"Слова: Автор", "Музыка: Композитор"}},
        {false, true, {"Words: Автор", "Music: Композитор"}},
        {true, false, {"Слова и музыка: Автор"}},
        {true, true, {"Words and music: Автор"}},
        // The capo line follows the credits in their face and size.
        {false, false, {"Слова: Автор", "Музыка: Композитор", "Каподастр: 3-й лад"}, 3},
        {true, true, {"Words and music: Автор", "Capo: 3rd fret"}, 3},
    };
    for (const auto& c : cases) {
        TLanguageScope language(c.English);
        song["sameAuthor"] = c.SameAuthor;
        SetSongCapo(song, c.Capo);
        const TLaidOut laid(song);
        const auto& texts = laid.Content.Texts;
        ASSERT_GE(texts.size(), c.Credits.size() + 2);
        EXPECT_EQ(texts[0].Text, "Песня");
        EXPECT_EQ(texts[0].Font, "SegoeUI-Bold");
        EXPECT_NEAR(texts[0].Top, laid.A5.Top, kEps);
        for (size_t i = 0; i < c.Credits.size(); ++i) {
            EXPECT_EQ(texts[1 + i].Text, c.Credits[i]);
            EXPECT_EQ(texts[1 + i].Font, "SegoeUI-Italic");
            EXPECT_NEAR(texts[1 + i].Top, laid.A5.Top + 23 + MMToPoints(3) + 16 * double(i), kEps);
        }
    }
    // An empty title draws nothing but keeps its gap below the title position.
    SetSongCapo(song, 0);
    song["title"] = "";
    song["sameAuthor"] = false;
    const TLaidOut untitled(song);
    EXPECT_EQ(untitled.Content.Texts[0].Font, "SegoeUI-Italic");
    EXPECT_NEAR(untitled.Content.Texts[0].Top, untitled.A5.Top + MMToPoints(3), kEps);
    // Same author with no authors prints no credit at all, even with a composer.
    song["sameAuthor"] = true;
    song["authors"] = "";
    const TLaidOut none(song);
    EXPECT_TRUE(none.Content.Where([](auto& t) { return t.Font == "SegoeUI-Italic"; }).empty());
}

TEST(SongPdfPages, HugeTitleWrapsOnTheFirstPageAndRunsCutOnTheNext) {
    // A title of 16 000 characters without a space fills whole pages; every page after the
    // first carries the cut running title, and the lyric still arrives.
    TJson song = SongWith("[Am]Последняя строка");
    song["title"] = std::string(16'000, 'W');
    const TLaidOut laid(song);
    ASSERT_GT(laid.Doc.PageCount(), 2);
    const auto running =
        laid.Content.Where([](auto& t) { return t.Font == "SegoeUI-Bold" && t.Size == 9; });
    ASSERT_EQ(int(running.size()), laid.Doc.PageCount() - 1);
    for (const auto& r : running) {
        EXPECT_FALSE(r.Text.isEmpty());
        EXPECT_LE(r.X + r.Width, laid.A5.Right + kEps);
    }
    const std::vector<QString> rows = LyricRows(laid.Content);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), QString("Последняя строка"));
}

TEST(SongPdfPages, LongSongFlowsOverPagesWithRunningTitlesAndNumbers) {
    std::string lyrics;
    for (int i = 0; i < 2000; ++i)
        lyrics += i % 5 == 0 ? "[Am]Строка [Dm]номер " + std::to_string(i) + "\n"
                             : "Строка номер " + std::to_string(i) + "\n";
    TJson song = SongWith(lyrics.c_str());
    song["title"] = std::string(40, 'W') + " — очень длинное название песни";
    TLaidOut laid(song, 7);
    const int pages = laid.Doc.PageCount();
    ASSERT_GT(pages, 50);
    const auto running =
        laid.Content.Where([](auto& t) { return t.Font == "SegoeUI-Bold" && t.Size == 9; });
    ASSERT_EQ(int(running.size()), pages - 1);
    const QString title = ReadStr(song, "title");
    for (size_t i = 0; i < running.size(); ++i) {
        EXPECT_EQ(running[i].Page, int(i) + 1);
        EXPECT_NEAR(running[i].X, laid.A5.Left, kEps);
        EXPECT_NEAR(running[i].Top, laid.A5.Top, kEps);
        EXPECT_LE(running[i].X + running[i].Width, laid.A5.Right + kEps);
        EXPECT_TRUE(title.startsWith(running[i].Text));
        EXPECT_LT(running[i].Text.size(), title.size()); // cut to the width, no ellipsis
        // ...and the longest start of the title that fits: one character more does not.
        EXPECT_GT(laid.Doc.TextWidth(title.left(running[i].Text.size() + 1), SongSansFamily, 9,
                                     true, false),
                  laid.A5.Right - laid.A5.Left);
    }
    const auto numbers =
        laid.Content.Where([](auto& t) { return t.Font == "SegoeUI" && t.Size == 9; });
    ASSERT_EQ(int(numbers.size()), pages);
    for (int p = 0; p < pages; ++p) {
        EXPECT_EQ(numbers[size_t(p)].Page, p);
        EXPECT_EQ(numbers[size_t(p)].Text, QString::number(7 + p));
        EXPECT_NEAR(numbers[size_t(p)].X + numbers[size_t(p)].Width / 2, laid.A5.Width / 2, kEps);
        EXPECT_NEAR(numbers[size_t(p)].Top, laid.A5.Height - MMToPoints(8), kEps);
    }
    // Every line arrives, in order, and nothing is drawn below the bottom margin.
    const std::vector<QString> rows = LyricRows(laid.Content);
    ASSERT_EQ(rows.size(), 2000u);
    for (int i = 0; i < 2000; i += 111)
        EXPECT_EQ(rows[size_t(i)], QString("Строка номер %1").arg(i));
    for (const TPlacedText& t : laid.Content.Where(IsLyric))
        EXPECT_LE(t.Top + 16, laid.A5.Bottom + kEps);
}

TEST(SongPdfPages, SongPagesFollowEarlierPagesAndLeaveThemAlone) {
    TA5 a5;
    TPdfDocument doc(a5.Width, a5.Height);
    for (int i = 0; i < 6; ++i)
        doc.NewPage();
    AddSongPages(&doc, SongWith("la"), a5.Profile, doc.PageCount() + 1);
    ASSERT_EQ(doc.PageCount(), 7);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(doc.PageContent(i), QByteArray("0 g 0 G\n"));
    const TPageContent content = ReadContent(doc, a5.Height);
    EXPECT_EQ(content.Texts.back().Text, "7");
}

TEST(SongPdfPages, DocumentIsRefusedAtItsTenThousandAndFirstPage) {
    const TLanguageScope english(true); // the messages as the English interface shows them
    TA5 a5;
    TPdfDocument doc(a5.Width, a5.Height);
    for (int i = 0; i < 9998; ++i)
        doc.NewPage();
    AddSongPages(&doc, SongWith("la"), a5.Profile, 1); // page 9 999
    std::string twoPages;
    for (int i = 0; i < 40; ++i)
        twoPages += "la\n";
    // Pages 10 000 and 10 001.
    EXPECT_EQ(ErrorOf([&] { AddSongPages(&doc, SongWith(twoPages.c_str()), a5.Profile, 1); }),
              "Too many PDF pages");
    EXPECT_EQ(doc.PageCount(), 10000);
}

TEST(SongPdfPages, ProfileAndDocumentAreChecked) {
    const TLanguageScope english(true); // the messages as the English interface shows them
    TA5 a5;
    TPdfDocument doc(a5.Width, a5.Height);
    TPdfPageProfile narrow = DefaultPageProfile();
    narrow.LeftMarginMM = 90;
    EXPECT_EQ(ErrorOf([&] { AddSongPages(&doc, SongWith("la"), narrow, 1); }),
              "Invalid PDF page profile");
    EXPECT_EQ(ErrorOf([&] { AddSongPages(nullptr, SongWith("la"), narrow, 1); }),
              "Invalid PDF page profile"); // the profile is checked first
    EXPECT_EQ(ErrorOf([&] { AddSongPages(nullptr, SongWith("la"), a5.Profile, 1); }),
              "PDF document is missing");
    EXPECT_EQ(doc.PageCount(), 0);
}

// ---- Diagrams ----

const char* const kChordNames[] = {
    "A",     "A7",    "Am",    "Am7",   "Amaj7", "Asus2", "Asus4", "B",     "B7",    "Bb",
    "Bbm",   "Bm",    "C",     "C7",    "Cm",    "Cmaj7", "D",     "D7",    "Dm",    "Dm7",
    "Dmaj7", "Dsus2", "Dsus4", "E",     "E7",    "Em",    "Em7",   "Emaj7", "Esus4", "F",
    "F#",    "F#m",   "Fm",    "Fmaj7", "G",     "G7",    "Gm",    "Gmaj7"};

// One line per chord; every third line is long enough to fill the lyrics column.
TJson ManyChordSong(const char* placement, int chords = 38) {
    std::string lyrics;
    for (int i = 0; i < chords; ++i) {
        lyrics += std::string("[") + kChordNames[i] + "]la";
        if (i % 3 == 0)
            for (int w = 0; w < 12; ++w)
                lyrics += " лалала";
        lyrics += "\n";
    }
    TJson song = SongWith(lyrics.c_str());
    song["diagramPlacement"] = placement;
    song["authors"] = "Автор";
    song["compositionDate"] = "2001";
    return song;
}

/// A diagram box found on a page through its caption.
struct TDiagramBox {
    int Page = 0;
    double X = 0, Y = 0, W = 0, H = 0;
    QString Caption;
};

bool IsDiagramText(const TPlacedText& t, double width) {
    const double s = width / 160;
    return (t.Font == QLatin1String("SegoeUI-Bold") && std::abs(t.Size - 23 * s) < kEps) ||
           (t.Font == QLatin1String("SegoeUI") && std::abs(t.Size - 15 * s) < kEps) ||
           (t.Font == QLatin1String("SegoeUI") && t.Size == 18 && t.Text == QLatin1String("?"));
}

std::vector<TDiagramBox> DiagramBoxes(const TPageContent& c, double width) {
    const double s = width / 160;
    std::vector<TDiagramBox> boxes;
    for (const TPlacedText& t : c.Texts)
        if (t.Font == QLatin1String("SegoeUI-Bold") && std::abs(t.Size - 23 * s) < kEps)
            boxes.push_back({t.Page, t.X + t.Width / 2 - width / 2, t.Top - 8 * s, width,
                             width * 205 / 160, t.Text});
    return boxes;
}

// The distance between two boxes: the larger of the horizontal and the vertical gap.
double Clearance(double l1, double t1, double r1, double b1, double l2, double t2, double r2,
                 double b2) {
    return std::max(std::max(l2 - r1, l1 - r2), std::max(t2 - b1, t1 - b2));
}

TEST(SongPdfDiagrams, RightColumnClearsEveryTextOfItsPageByTheGap) {
    const TLaidOut laid(ManyChordSong("right"));
    const double dw = MMToPoints(20);
    const std::vector<TDiagramBox> boxes = DiagramBoxes(laid.Content, dw);
    ASSERT_EQ(boxes.size(), std::size(kChordNames));
    const double outer = laid.A5.Right - dw;
    const double inner = outer - dw - kGap;
    int innerCount = 0;
    for (const TDiagramBox& d : boxes) {
        EXPECT_TRUE(std::abs(d.X - outer) < kEps || std::abs(d.X - inner) < kEps) << d.X;
        innerCount += std::abs(d.X - inner) < kEps;
        EXPECT_LE(d.Y + d.H, laid.A5.Bottom + kEps);
        // Every text of the page, each taken with its line height (size + 5); the running
        // title and the page number only with their own size.
        for (const TPlacedText& t : laid.Content.Texts) {
            if (t.Page != d.Page || IsDiagramText(t, dw))
                continue;
            const double height = t.Size == 9 ? 9 : t.Size + 5;
            EXPECT_GE(Clearance(d.X, d.Y, d.X + d.W, d.Y + d.H, t.X, t.Top, t.X + t.Width,
                                t.Top + height),
                      kGap - kEps)
                << d.Caption.toStdString() << " page " << d.Page << " text "
                << t.Text.toStdString();
        }
    }
    EXPECT_GT(innerCount, 0); // the inner column was used beside the short lines
    // Diagrams never overlap each other either.
    for (size_t a = 0; a < boxes.size(); ++a)
        for (size_t b = a + 1; b < boxes.size(); ++b)
            if (boxes[a].Page == boxes[b].Page) {
                EXPECT_GE(Clearance(boxes[a].X, boxes[a].Y, boxes[a].X + dw,
                                    boxes[a].Y + boxes[a].H, boxes[b].X, boxes[b].Y,
                                    boxes[b].X + dw, boxes[b].Y + boxes[b].H),
                          kGap - kEps);
            }
}

TEST(SongPdfDiagrams, PlacementDecidesTheLyricsColumnAndWhereDiagramsGo) {
    const double dw = MMToPoints(20);
    const double step = dw + kGap;
    const struct {
        const char* Placement;
        int Chords;
        double TextLeft;      // offset from the left margin
        bool FullWidth;       // lyrics reach beyond the band of a right column
        const char* Diagrams; // "none", "left", "right", "below"
    } cases[] = {
        {"hidden", 38, 0, true, "none"},    {"left", 38, step, true, "left"},
        {"right", 38, 0, false, "right"},   {"bottom", 38, 0, true, "below"},
        {"sideways", 38, 0, true, "below"}, {"left", 0, 0, true, "none"},
        {"right", 0, 0, true, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Placement) + " " + std::to_string(c.Chords));
        TJson song = ManyChordSong(c.Placement, c.Chords);
        if (c.Chords == 0)
            song["lyrics"] = std::string(60, 'x') + " " + std::string(30, 'y');
        const TLaidOut laid(song);
        const auto lyrics = laid.Content.Where(IsLyric);
        ASSERT_FALSE(lyrics.empty());
        double minX = 1e9, maxRight = 0;
        for (const TPlacedText& t : lyrics) {
            minX = std::min(minX, t.X);
            maxRight = std::max(maxRight, t.X + t.Width);
        }
        EXPECT_NEAR(minX, laid.A5.Left + c.TextLeft, kEps);
        EXPECT_EQ(maxRight > laid.A5.Right - dw - kGap + kEps, c.FullWidth) << maxRight;
        const std::vector<TDiagramBox> boxes = DiagramBoxes(laid.Content, dw);
        const std::string where = c.Diagrams;
        if (where == "none") {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), size_t(c.Chords));
        const double titleBlockEnd = laid.A5.Top + 23 + MMToPoints(3) + 16 + MMToPoints(4);
        if (where == "left") {
            EXPECT_NEAR(boxes[0].Y, titleBlockEnd, kEps); // below the title block
            for (const TDiagramBox& d : boxes)
                EXPECT_NEAR(d.X, laid.A5.Left, kEps);
        }
        if (where == "below") {
            // Rows of five from the left margin, starting a gap below the song's last text.
            const TPlacedText date =
                laid.Content
                    .Where([](auto& t) {
                        return t.Font == QLatin1String("SegoeUI-Italic") && t.Size == 10;
                    })
                    .back();
            EXPECT_EQ(boxes[0].Page, date.Page);
            EXPECT_NEAR(boxes[0].Y, date.Top + 15 + kGap, kEps);
            for (size_t k = 0; k < boxes.size(); ++k)
                EXPECT_NEAR(boxes[k].X, laid.A5.Left + double(k % 5) * step, kEps);
            // The ones that do not fit go on to new pages, below their running titles.
            EXPECT_GT(boxes.back().Page, date.Page);
            for (const TDiagramBox& d : boxes) {
                if (d.Page > date.Page) {
                    EXPECT_GE(d.Y, laid.A5.Top + 18 - kEps);
                }
            }
        }
    }
}

TEST(SongPdfDiagrams, DiagramWidthIsClampedTo14To30Millimetres) {
    const struct {
        int Stored;
        double Drawn;
    } cases[] = {{5, 14}, {14, 14}, {22, 22}, {30, 30}, {40, 30}};
    for (const auto& c : cases) {
        TJson song = SongWith("[Am]la");
        song["diagramWidthMM"] = c.Stored;
        song["diagramPlacement"] = "bottom";
        const TLaidOut laid(song);
        const double width = MMToPoints(c.Drawn);
        const auto boxes = DiagramBoxes(laid.Content, width);
        ASSERT_EQ(boxes.size(), 1u) << c.Stored;
        // The grid's strings span 90 of the 160 units of the box width.
        double left = 1e9, right = 0;
        for (const TPlacedLine& l : laid.Content.Lines) {
            if (l.X1 == l.X2) {
                left = std::min(left, l.X1);
                right = std::max(right, l.X1);
            }
        }
        EXPECT_NEAR(right - left, 90 * width / 160, kEps) << c.Stored;
        EXPECT_NEAR(left, boxes[0].X + 35 * width / 160, kEps) << c.Stored;
    }
}

TEST(SongPdfDiagrams, MissingFingeringDrawsCaptionAndQuestionMark) {
    TLaidOut laid(SongWith("[Cq]la [Am]la"));
    const auto captions = DiagramBoxes(laid.Content, MMToPoints(20));
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0].Caption, "Cq");
    const auto marks = laid.Content.Where([](auto& t) { return t.Text == "?" && t.Size == 18; });
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0].X, captions[0].X + captions[0].W / 2 - 6, kEps);
    EXPECT_NEAR(marks[0].Top, captions[0].Y + captions[0].W / 2, kEps);
    // Only the found chord has a grid: six strings and six fret lines.
    EXPECT_EQ(laid.Content.Lines.size(), 12u);
}

TEST(SongPdfDiagrams, AnnotationsAndOtherMarksPrintAboveTheLyricsWithoutADiagram) {
    TLaidOut laid(SongWith("[*riff]la [N.C.]la [x2]la [(E7)]la [Am]la [E7]la [|]la"));
    std::vector<QString> chords;
    for (const TPlacedText& t : laid.Content.Where(IsChord))
        chords.push_back(t.Text);
    EXPECT_EQ(chords, (std::vector<QString>{"riff", "N.C.", "x2", "(E7)", "Am", "E7", "|"}));
    std::vector<QString> captions;
    for (const TDiagramBox& box : DiagramBoxes(laid.Content, MMToPoints(20)))
        captions.push_back(box.Caption);
    EXPECT_EQ(captions, (std::vector<QString>{"E7", "Am"}));
    EXPECT_TRUE(laid.Content.Where([](auto& t) { return t.Text == "?"; }).empty());
}

TEST(SongPdfDiagrams, GridShowsNutFirstFretRowsBarreAndDots) {
    const double width = 160; // s = 1
    TFingering open;          // x 0 2 2 1 0
    open.Frets = {-1, 0, 2, 2, 1, 0};
    TFingering high = open; // barre at the 5th fret
    high.Frets = {5, 7, 7, 6, 5, 5};
    high.FirstFret = 5;
    high.BarreFret = 5;
    TFingering wide = open; // reaches the 8th fret from the first
    wide.Frets = {1, 8, -1, 0, 3, 1};
    const struct {
        const TFingering* Fingering;
        int Rows;
        double NutThickness;
        const char* FretNumber;
        QString Marks;
        int Circles;
    } cases[] = {
        {&open, 5, 1.0, "", "xoo", 3},
        {&high, 5, 0.45, "5", "", 2 + 6},
        {&wide, 8, 1.0, "", "xo", 4},
    };
    for (const auto& c : cases) {
        TPdfDocument doc(300, 300);
        doc.NewPage();
        DrawPdfChordDiagram(doc, 10, 20, width, "Am", *c.Fingering, false);
        const TPageContent content = ReadContent(doc, 300);
        std::vector<TPlacedLine> frets;
        int strings = 0;
        for (const TPlacedLine& l : content.Lines) {
            if (l.X1 == l.X2)
                ++strings;
            else if (l.Thickness < 2)
                frets.push_back(l);
        }
        EXPECT_EQ(strings, 6);
        ASSERT_EQ(int(frets.size()), c.Rows + 1);
        EXPECT_NEAR(frets[0].Y1, 20 + 56, kEps);
        EXPECT_NEAR(frets.back().Y1, 20 + 56 + 120, kEps); // every grid is 120 s high
        EXPECT_NEAR(frets[0].Thickness, c.NutThickness, kEps);
        EXPECT_NEAR(frets[1].Thickness, 0.45, kEps);
        QString marks;
        QString number;
        for (const TPlacedText& t : content.Texts) {
            if (t.Text == "o" || t.Text == "x")
                marks += t.Text;
            else if (t.Text != "Am")
                number = t.Text;
        }
        EXPECT_EQ(marks, c.Marks);
        EXPECT_EQ(number, c.FretNumber);
        EXPECT_EQ(content.CirclesPerPage[0], c.Circles);
    }
}

TEST(SongPdfDiagrams, OtherInstrumentsKeepTheStringSpacingAndEveryRuleUsesTheRealWidth) {
    // The song's 20 mm is a six-string diagram's width; four strings make it 36 units of 160
    // narrower, seven 18 wider, at the same scale, string spacing and height.
    const double dw = MMToPoints(20);
    const double s = dw / 160;
    const struct {
        const char* Instrument;
        int Strings;
    } cases[] = {{"ukulele", 4}, {"guitar7", 7}, {"mandolin", 4}, {"", 6}};
    for (const auto& c : cases) {
        for (const char* placement : {"right", "bottom"}) {
            const TLaidOut laid(ManyChordSong(placement), 1, false, c.Instrument);
            const double width = dw * (160 + 18 * (c.Strings - 6)) / 160;
            std::vector<TDiagramBox> boxes;
            for (const TPlacedText& t : laid.Content.Texts)
                if (t.Font == QLatin1String("SegoeUI-Bold") && std::abs(t.Size - 23 * s) < kEps)
                    boxes.push_back({t.Page, t.X + t.Width / 2 - width / 2, t.Top - 8 * s, width,
                                     dw * 205 / 160, t.Text});
            ASSERT_EQ(boxes.size(), std::size(kChordNames)) << c.Instrument << placement;
            const double outer = laid.A5.Right - width;
            const double inner = outer - width - kGap;
            for (const TDiagramBox& d : boxes) {
                if (placement == std::string("right"))
                    EXPECT_TRUE(std::abs(d.X - outer) < kEps || std::abs(d.X - inner) < kEps)
                        << c.Instrument << ' ' << d.X;
                else // rows from the left margin, one real width and a gap apart
                    EXPECT_NEAR(std::fmod(d.X - laid.A5.Left + kEps, width + kGap), kEps, kEps)
                        << c.Instrument;
                EXPECT_LE(d.X + d.W, laid.A5.Right + kEps);
                EXPECT_LE(d.Y + d.H, laid.A5.Bottom + kEps);
                // The strings: one line each, 18 units apart, the first 35 units in.
                int strings = 0;
                for (const TPlacedLine& l : laid.Content.Lines) {
                    if (l.Page != d.Page || l.X1 != l.X2 || l.Y1 < d.Y || l.Y2 > d.Y + d.H + kEps ||
                        l.X1 < d.X - kEps || l.X1 > d.X + d.W + kEps)
                        continue;
                    const double units = (l.X1 - d.X - 35 * s) / (18 * s);
                    EXPECT_NEAR(units, std::round(units), 1e-3) << c.Instrument;
                    ++strings;
                }
                EXPECT_EQ(strings, c.Strings) << c.Instrument << ' ' << d.Caption.toStdString();
                // Nothing else of the page comes nearer than the gap.
                for (const TPlacedText& t : laid.Content.Texts) {
                    if (t.Page != d.Page || IsDiagramText(t, dw))
                        continue;
                    const double height = t.Size == 9 ? 9 : t.Size + 5;
                    EXPECT_GE(Clearance(d.X, d.Y, d.X + d.W, d.Y + d.H, t.X, t.Top, t.X + t.Width,
                                        t.Top + height),
                              kGap - kEps)
                        << c.Instrument << ' ' << placement << ' ' << t.Text.toStdString();
                }
            }
        }
    }
}

} // namespace

// ---- Characters beyond the default faces ----

TEST(SongPdfGlyphs, SongWithSignsArrowsAndAccentsPrintsEveryCharacterFromEmbeddedFaces) {
    TJson song = NewSong();
    song["title"] = "F♯ blues № 2";
    song["authors"] = "«Кто-то» — …";
    song["lyrics"] = "[Am]Ло́дка ♪ плывёт ♫\nB♭ — «ре́ка»…";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.pdf"));
    ExportSongPDF(song, path, DefaultPageProfile());

    const TProcessResult check =
        RunProcess(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_EQ(check.ExitCode, 0) << check.Out.constData() << check.Err.constData();
    const TProcessResult text =
        RunProcess(QStringLiteral("pdftotext"),
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    ASSERT_EQ(text.ExitCode, 0) << text.Err.constData();
    // Lyric characters are placed one by one; the reader joins them back into words.
    const QString back = QString::fromUtf8(text.Out).remove(QLatin1Char(' '));
    for (const char* expected : {"F♯blues№2", "«Кто-то»—…", "Ло́дка♪плывёт♫", "B♭—«ре́ка»…"})
        EXPECT_TRUE(back.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.Out.constData();

    const TProcessResult fonts = RunProcess(QStringLiteral("pdffonts"), {path});
    ASSERT_EQ(fonts.ExitCode, 0);
    QStringList embedded;
    for (const QString& row : QString::fromUtf8(fonts.Out).split('\n', Qt::SkipEmptyParts).mid(2)) {
        const QStringList cols = row.simplified().split(' ');
        ASSERT_GE(cols.size(), 8);
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << row.toStdString();
        embedded << cols[0].section(QLatin1Char('+'), -1); // a fallback subset's tag left out
    }
    EXPECT_TRUE(embedded.contains(QStringLiteral("DejaVuSans-Bold"))) << fonts.Out.constData();
    EXPECT_TRUE(embedded.contains(QStringLiteral("DejaVuSansMono"))) << fonts.Out.constData();
}

TEST(SongPdfGlyphs, SongWithoutSpecialCharactersUsesOnlyTheChosenFaces) {
    TJson song = SongWith("[Am]Привет, [Dm]мир — «песня»…\n№ 5");
    song["authors"] = "Автор";
    const TLaidOut laid(song);
    QStringList names;
    for (int i = 0; i < laid.Doc.FontCount(); ++i)
        names << laid.Doc.Font(i).Name;
    names.sort();
    EXPECT_EQ(names, (QStringList{"Consolas", "SegoeUI", "SegoeUI-Bold", "SegoeUI-Italic"}));
}

TEST(SongPdfGlyphs, CharacterNoFaceHasPrintsAsABoxAndAWarningNamesTheSongAndThePlace) {
    const struct {
        const char* Key;
        const char* Value;
        bool English;
        const char* Warning;
        const char* Printed;
    } cases[] = {
        {"lyrics", "[Am]One\n\nThree \uE000 three", true,
         "No glyph for U+E000 in the song \"F♯ blues\", lyrics line 3: printed as □.",
         "Three□three"},
        {"lyrics", "One\n[Am]two\U0010FFFD", false,
         "Нет знака для символа U+10FFFD в песне «F♯ blues», строка текста 2: напечатан □.",
         "two□"},
        {"title", "Title \uE000", true,
         "No glyph for U+E000 in the title of the song \"Title \uE000\": printed as □.", "Title□"},
        {"authors", "\uE001", false,
         "Нет знака для символа U+E001 в авторах песни «F♯ blues»: напечатан □.", "Слова:□"},
        {"compositionDate", "1999 \uE002", true,
         "No glyph for U+E002 in the date and place of the song \"F♯ blues\": printed as □.",
         "1999□"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.pdf"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Warning);
        TLanguageScope language(c.English);
        TJson song = SongWith("text");
        song["title"] = "F♯ blues";
        song[c.Key] = c.Value;
        EXPECT_EQ(ExportSongPDF(song, path, DefaultPageProfile()),
                  QStringList{QString::fromUtf8(c.Warning)});
        const TProcessResult text = RunProcess(
            QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        EXPECT_TRUE(QString::fromUtf8(text.Out)
                        .remove(QLatin1Char(' '))
                        .contains(QString::fromUtf8(c.Printed)))
            << text.Out.constData();
        EXPECT_TRUE(TempFilesIn(dir.path()).isEmpty());
    }
    // One place is named once however often its character is measured and drawn; another
    // line is another place.
    TJson song = SongWith("[Am]\uE000\uE000 \uE000\n\uE000");
    song["title"] = "X";
    const TLanguageScope english(true);
    EXPECT_EQ(ExportSongPDF(song, path, DefaultPageProfile()),
              (QStringList{"No glyph for U+E000 in the song \"X\", lyrics line 1: printed as □.",
                           "No glyph for U+E000 in the song \"X\", lyrics line 2: printed as □."}));
}

// ---- Tabs and invisible characters ----

TEST(SongPdfGlyphs, TabsAdvanceToTheNextEighthColumnAndChordsStayOverTheirSyllables) {
    TLaidOut laid(SongWith("[Am]ab\t[G]cd\t\tx\n\\[x]\t[D]y"));
    const double cell =
        laid.Doc.TextWidth(QStringLiteral("a"), QStringLiteral("Consolas"), 11, false, false);
    const double left = laid.A5.Left;
    const auto lyricAt = [&](const QString& text, int nth = 0) {
        for (const TPlacedText& t : laid.Content.Where(IsLyric))
            if (t.Text == text && nth-- == 0)
                return t.X;
        ADD_FAILURE() << text.toStdString();
        return -1.0;
    };
    const auto chordAt = [&](const char* name) {
        for (const TPlacedText& t : laid.Content.Where(IsChord))
            if (t.Text == QLatin1String(name))
                return t.X;
        ADD_FAILURE() << name;
        return -1.0;
    };
    EXPECT_NEAR(lyricAt("c"), left + 8 * cell, kEps);
    EXPECT_NEAR(chordAt("G"), left + 8 * cell, kEps);
    EXPECT_NEAR(lyricAt("x", 0), left + 24 * cell, kEps);
    EXPECT_NEAR(lyricAt("y"), left + 8 * cell, kEps); // "\[" shows as one column
    EXPECT_NEAR(chordAt("D"), left + 8 * cell, kEps);
    for (const TPlacedText& t : laid.Content.Texts)
        EXPECT_FALSE(t.Text.contains(QLatin1Char('\t')));
}

TEST(SongPdfGlyphs, InvisibleCharactersAreNotPrintedAndTakeNoRoom) {
    TJson song = SongWith("a\u00ADb\u200Bc\u2060d\uFEFFe\u200C\u200Df");
    song["title"] = "Ka\u00ADra\u00ADoke";
    TLaidOut laid(song);
    const auto title = laid.Content.Where(
        [](const TPlacedText& t) { return t.Font == QLatin1String("SegoeUI-Bold"); });
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].Text, QStringLiteral("Karaoke"));
    EXPECT_DOUBLE_EQ(
        title[0].Width,
        laid.Doc.TextWidth(QStringLiteral("Karaoke"), QStringLiteral("Segoe UI"), 18, true, false));
    const std::vector<QString> rows = LyricRows(laid.Content);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], QStringLiteral("abcdef"));
    const double cell =
        laid.Doc.TextWidth(QStringLiteral("a"), QStringLiteral("Consolas"), 11, false, false);
    for (const TPlacedText& t : laid.Content.Where(IsLyric))
        EXPECT_NEAR(t.X, laid.A5.Left + (t.Text[0].unicode() - u'a') * cell, kEps)
            << t.Text.toStdString();
}

// ---- Sections set off ----

// A song without diagrams, so that every line drawn is a rule.
TJson PlainSong(const QString& lyrics) {
    TJson song = SongWith("");
    SetMember(song, "lyrics", lyrics);
    song["diagramPlacement"] = "hidden";
    return song;
}

bool IsLyricAnyFace(const TPlacedText& t) {
    return t.Font.startsWith(QLatin1String("Consolas")) && std::abs(t.Size - 11) < kEps;
}

// The first lyric character of each row: its text, face and x, top to bottom.
std::vector<TPlacedText> RowStarts(const TPageContent& c) {
    std::map<std::pair<int, long long>, TPlacedText> rows;
    for (const TPlacedText& t : c.Where(IsLyricAnyFace)) {
        const auto key = std::make_pair(t.Page, std::llround(t.Top * 100));
        if (!rows.count(key) || t.X < rows[key].X)
            rows[key] = t;
    }
    std::vector<TPlacedText> out;
    for (auto& [key, t] : rows)
        out.push_back(t);
    return out;
}

TEST(SongPdfSections, LabelsBoldRemarksItalicChorusIndentedBesideARule) {
    const char* lyrics = "Verse 1\nla la\n\nChorus:\n[Am]Sing it\n(x2)\n\nend";
    const TLaidOut song(PlainSong(QString::fromUtf8(lyrics)), 1, true);
    const TA5 a5;
    const double indent = MMToPoints(5);
    const std::vector<TPlacedText> rows = RowStarts(song.Content);
    ASSERT_EQ(rows.size(), 6u);
    // Label bold at the margin, verse at the margin, chorus rows (label included) 5 mm in.
    const struct {
        const char* Text;
        const char* Font;
        double X;
    } expected[] = {{"V", "Consolas-Bold", a5.Left},
                    {"l", "Consolas", a5.Left},
                    {"C", "Consolas-Bold", a5.Left + indent},
                    {"S", "Consolas", a5.Left + indent},
                    {"(", "Consolas-Italic", a5.Left + indent},
                    {"e", "Consolas", a5.Left}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Text, expected[i].Text) << i;
        EXPECT_EQ(rows[i].Font, expected[i].Font) << i;
        EXPECT_NEAR(rows[i].X, expected[i].X, kEps) << i;
    }
    // The chord stands over its indented character.
    const auto chords = song.Content.Where(IsChord);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_NEAR(chords[0].X, a5.Left + indent, kEps);
    // One rule, 0.75 pt, 2 mm left of the chorus text, from its first row to its last.
    ASSERT_EQ(song.Content.Lines.size(), 1u);
    const TPlacedLine& rule = song.Content.Lines[0];
    EXPECT_NEAR(rule.Thickness, 0.75, kEps);
    EXPECT_NEAR(rule.X1, a5.Left + MMToPoints(3), kEps);
    EXPECT_NEAR(rule.X2, rule.X1, kEps);
    EXPECT_NEAR(std::min(rule.Y1, rule.Y2), rows[2].Top, kEps);
    EXPECT_GE(std::max(rule.Y1, rule.Y2), rows[4].Top + 11 - kEps);
    EXPECT_LT(std::max(rule.Y1, rule.Y2), rows[5].Top);
}

TEST(SongPdfSections, ChorusAcrossAPageBreakHasItsRuleOnEachPage) {
    // The chorus is the first paragraph and runs over onto the second page.
    QString lyrics = QStringLiteral("Припев:");
    for (int i = 0; i < 40; ++i)
        lyrics += QStringLiteral("\nстрока %1").arg(i);
    lyrics += QStringLiteral("\n\nпосле");
    const TLaidOut song(PlainSong(lyrics), 1, true);
    const std::vector<TPlacedText> rows = RowStarts(song.Content);
    ASSERT_GE(song.Doc.PageCount(), 2);
    const auto& lines = song.Content.Lines;
    ASSERT_EQ(lines.size(), 2u);
    for (int page = 0; page < 2; ++page) {
        // From the page's first chorus row to its last.
        double first = 1e9;
        double last = -1;
        for (const TPlacedText& r : rows)
            if (r.Page == page && r.Text != QStringLiteral("п")) {
                first = std::min(first, r.Top);
                last = std::max(last, r.Top);
            }
        const TPlacedLine& rule = lines[size_t(page)];
        EXPECT_EQ(rule.Page, page);
        EXPECT_NEAR(std::min(rule.Y1, rule.Y2), first, kEps) << page;
        EXPECT_NEAR(std::max(rule.Y1, rule.Y2), last + 13, kEps) << page;
    }
}

TEST(SongPdfSections, OffTheSameLyricsPrintAsPlainRows) {
    const char* lyrics = "Verse 1\nla\n\nChorus:\n[Am]Sing\n[x2]\n(x2)";
    const TLaidOut plain(PlainSong(QString::fromUtf8(lyrics)));
    EXPECT_TRUE(plain.Content.Lines.empty());
    for (const TPlacedText& t : plain.Content.Where(IsLyricAnyFace))
        EXPECT_EQ(t.Font, QStringLiteral("Consolas"));
    for (const TPlacedText& t : RowStarts(plain.Content))
        EXPECT_NEAR(t.X, TA5().Left, kEps);
    // "[x2]" is a mark as it always was: printed above the row.
    EXPECT_EQ(plain.Content.Where(IsChord).size(), 2u);
}

TEST(SongPdfColumns, ALyricsOnlySongWhoseLinesFitHalfTheWidthHasTwoBalancedColumns) {
    const TA5 a5;
    const double column = (a5.Right - a5.Left - MMToPoints(SongLyricColumnGapMM)) / 2;
    const double right = a5.Right - column;
    const double indent = MMToPoints(SongChorusIndentMM);
    const QString wide = QStringLiteral("b and a line too wide for half");
    struct TRow {
        const char* Start;
        double X;
    };
    struct TCase {
        const char* Name;
        QString Lyrics;
        bool LyricsOnly;
        std::vector<TRow> Rows; // left column top to bottom, then the right one
        bool Rule = false;      // one chorus rule, in the right column
    };
    const QString paragraphs = QStringLiteral("a\na\na\na\na\n\nb\n\nc\n\nd\nd");
    const TCase cases[] = {
        // 80 points of rows against 16 + 16 + 32 and the gaps: the first paragraph alone is the
        // shortest longer column.
        {"balanced",
         paragraphs,
         true,
         {{"a", a5.Left},
          {"a", a5.Left},
          {"a", a5.Left},
          {"a", a5.Left},
          {"a", a5.Left},
          {"b", right},
          {"c", right},
          {"d", right},
          {"d", right}}},
        {"a line too wide",
         QString(paragraphs).replace(QStringLiteral("b\n"), wide + u'\n'),
         true,
         {{"a", a5.Left},
          {"a", a5.Left},
          {"a", a5.Left},
          {"a", a5.Left},
          {"a", a5.Left},
          {"b", a5.Left},
          {"c", a5.Left},
          {"d", a5.Left},
          {"d", a5.Left}}},
        {"chorded edition",
         paragraphs,
         false,
         {{"a", a5.Left},
          {"a", a5.Left},
          {"a", a5.Left},
          {"a", a5.Left},
          {"a", a5.Left},
          {"b", a5.Left},
          {"c", a5.Left},
          {"d", a5.Left},
          {"d", a5.Left}}},
        // The chorus goes to the right column whole, indented there beside its rule.
        {"chorus",
         QStringLiteral("Verse 1\nv\nv\nv\nv\nv\n\nChorus:\nc\nc\n\nVerse 2\nw"),
         true,
         {{"V", a5.Left},
          {"v", a5.Left},
          {"v", a5.Left},
          {"v", a5.Left},
          {"v", a5.Left},
          {"v", a5.Left},
          {"C", right + indent},
          {"c", right + indent},
          {"c", right + indent},
          {"V", right},
          {"w", right}},
         true},
    };
    for (const TCase& c : cases) {
        TA5 page;
        page.Profile.StyledSections = true;
        page.Profile.LyricsOnly = c.LyricsOnly;
        TPdfDocument doc(page.Width, page.Height);
        AddSongPages(&doc, PlainSong(c.Lyrics), page.Profile, 1);
        const TPageContent content = ReadContent(doc, page.Height);
        EXPECT_EQ(doc.PageCount(), 1) << c.Name;
        // The first character of each row of each column, read column by column: a row's
        // characters stand a character apart at most, the columns much further.
        std::map<long long, std::vector<TPlacedText>> rows;
        for (const TPlacedText& t : content.Where(IsLyricAnyFace))
            rows[std::llround(t.Top * 100)].push_back(t);
        std::map<std::tuple<bool, long long>, TPlacedText> starts;
        for (auto& [top, cells] : rows) {
            std::sort(cells.begin(), cells.end(),
                      [](const TPlacedText& a, const TPlacedText& b) { return a.X < b.X; });
            for (size_t k = 0; k < cells.size(); ++k)
                if (k == 0 || cells[k].X - cells[k - 1].X > 12)
                    starts[{cells[k].X >= right - kEps, top}] = cells[k];
        }
        ASSERT_EQ(starts.size(), c.Rows.size()) << c.Name;
        size_t k = 0;
        for (const auto& [key, t] : starts) {
            EXPECT_EQ(t.Text, QString::fromUtf8(c.Rows[k].Start)) << c.Name << ' ' << k;
            EXPECT_NEAR(t.X, c.Rows[k].X, kEps) << c.Name << ' ' << k;
            // Rows 16 points apart, a blank between paragraphs only within a column.
            if (k > 0 && c.Rows[k].X >= right - kEps && c.Rows[k - 1].X < right - kEps) {
                EXPECT_NEAR(t.Top, starts.begin()->second.Top, kEps) << c.Name;
            }
            ++k;
        }
        ASSERT_EQ(content.Lines.size(), c.Rule ? 1u : 0u) << c.Name;
        if (c.Rule) {
            EXPECT_NEAR(content.Lines[0].X1, right + MMToPoints(3), kEps);
        }
    }
}

TEST(SongPdfColumns, PagesFillLeftThenRightAndTheLastOneIsBalanced) {
    const auto paragraphs = [](std::vector<double> heights, int breaks = -1) {
        std::vector<TColumnParagraph> out;
        for (const double h : heights)
            out.push_back({h, out.empty() ? 0.0 : 12.0, int(out.size()) == breaks});
        return out;
    };
    struct TCase {
        const char* Name;
        std::vector<TColumnParagraph> Paragraphs;
        double FirstPage;
        double Tail;
        std::vector<std::pair<qsizetype, bool>> Columns; // first paragraph, right
    };
    const TCase cases[] = {
        {"over two pages, the longer column left at a tie",
         paragraphs({100, 100, 100, 100, 100, 100, 100}),
         250,
         0,
         {{0, false}, {2, true}, {4, false}, {6, true}}},
        {"a paragraph taller than a column", paragraphs({400, 10}), 300, 0, {}},
        {"one paragraph", paragraphs({10}), 300, 0, {}},
        {"the last paragraph goes on with the date",
         paragraphs({100, 100}),
         150,
         60,
         {{0, false}, {1, false}}},
        {"a page broken early",
         paragraphs({100, 100, 100}, 1),
         500,
         0,
         {{0, false}, {1, false}, {2, true}}},
    };
    for (const TCase& c : cases) {
        std::vector<std::pair<qsizetype, bool>> got;
        for (const TLyricColumn& column : PlanLyricColumns(c.Paragraphs, c.FirstPage, 300, c.Tail))
            got.emplace_back(column.First, column.Right);
        EXPECT_EQ(got, c.Columns) << c.Name;
    }
}
