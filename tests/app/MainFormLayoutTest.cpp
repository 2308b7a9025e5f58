// The main window's static layout on the offscreen platform.
#include "MainFormTestFixture.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>

#include <gtest/gtest.h>

// Looks each control up by object name as a plain QWidget, so its concrete class may change but
// its name may not. The check does not stop at the first failure, and one run lists all missing
// names.
TEST(MainFormLayout, EveryShellControlExistsUnderItsName) {
    TLanguageScope russian(false);
    TSongbookForm form;
    for (const char* name : {"LibraryPanel",
                             "OpenButton",
                             "SaveButton",
                             "LibraryLabel",
                             "NewBookButton",
                             "AddSongButton",
                             "ImportSongButton",
                             "CopySongButton",
                             "DeleteSongButton",
                             "UpSongButton",
                             "DownSongButton",
                             "ExportBookPDFButton",
                             "DuplexPrintCheck",
                             "BookletPrintCheck",
                             "CompactLayoutCheck",
                             "AlphabeticalIndexCheck",
                             "SpreadLayoutCheck",
                             "StyledSectionsCheck",
                             "LyricsOnlyCheck",
                             "SongFilterEdit",
                             "BookList",
                             "EditorHost",
                             "Editor",
                             "CoverEditor",
                             "PreviewHost",
                             "Toolbar",
                             "PreviewButton",
                             "ChordLibraryButton",
                             "LanguagePanel",
                             "RussianRadio",
                             "EnglishRadio",
                             "SiteLabel",
                             "Preview",
                             "CoverPreviewScroll",
                             "DiagramScroll",
                             "FooterPanel",
                             "Status"})
        EXPECT_NE(form.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
}

// A new book fills two list lines, the cover and one song. The asterisk in the title marks it as
// unsaved before anything has been typed.
TEST(MainFormLayout, NewWindowShowsTheCoverOfAnUnsavedBook) {
    TLanguageScope russian(false);
    TSongbookForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Cantiloom *"));
    auto* list = form.findChild<QListWidget*>(QStringLiteral("BookList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Обложка"));
    EXPECT_EQ(list->currentRow(), 0);
    // The cover is current here and cannot be deleted, so the button must be off from the start.
    EXPECT_FALSE(form.findChild<QPushButton*>(QStringLiteral("DeleteSongButton"))->isEnabled());
}

TEST_F(MainFormTest, TheToolbarFlowsIntoRowsAndKeepsTheSiteLabelAtTheRightEdge) {
    Show();
    auto* splitter = Find<QSplitter>("Splitter");
    auto* host = Find<QWidget>("PreviewHost");
    auto* toolbar = Find<QWidget>("Toolbar");
    auto* site = Find<QWidget>("SiteLabel");
    auto* language = Find<QWidget>("LanguagePanel");
    // The two pane sizes passed below add up to this total, so the splitter has no reason to
    // rescale them and the preview gets exactly the requested width.
    const int total = splitter->width() - splitter->handleWidth();
    struct TCase {
        int PreviewWidth;
        int Rows;
    };
    // 6 + 210 + 6 + 125 + 6 + 176 + 6 + 170 + 6 = 711 pixels hold the four in one row.
    for (const TCase c : {TCase{800, 1}, TCase{711, 1}, TCase{700, 2}, TCase{520, 2}, TCase{400, 2},
                          TCase{300, 4}}) {
        // At 400 pixels the first two controls need 6 + 210 + 6 + 125 + 6 = 353 and the last two
        // need 364, so two rows are enough. At 300 no two neighbours fit together, and each
        // control gets its own row.
        SCOPED_TRACE(c.PreviewWidth);
        splitter->setSizes({total - c.PreviewWidth, c.PreviewWidth});
        // The checks below depend on this width, so the test stops if the splitter did not grant
        // it.
        ASSERT_EQ(host->width(), c.PreviewWidth);
        // Each row is 32 pixels high with a gap of 6 below it, plus 6 at the top: one row gives
        // 44, two give 82 and four give 158.
        EXPECT_EQ(toolbar->height(), c.Rows * (32 + 6) + 6);
        // QRect::right() is the last pixel inside the rectangle, so one is added to get the edge.
        EXPECT_EQ(site->geometry().right() + 1, c.PreviewWidth - 6);
        EXPECT_EQ(Find<QWidget>("PreviewButton")->geometry(), QRect(6, 6, 210, 32));
        // The language panel stands directly left of the site label only when both share a row;
        // after a wrap its position is not checked here.
        if (language->y() == site->y()) {
            EXPECT_EQ(language->geometry().right() + 1, site->x() - 6);
        }
        // The preview must start right under the toolbar, whatever height the wrapping gave it.
        EXPECT_EQ(Find<QWidget>("Preview")->y(), toolbar->height());
    }
}

TEST_F(MainFormTest, TextMarginsAndListRowsFollowTheDesign) {
    Show();
    EXPECT_EQ(Find<QTextEdit>("Preview")->document()->documentMargin(), 10);
    auto* lyrics = Find<QPlainTextEdit>("Lyrics");
    ASSERT_NE(lyrics, nullptr);
    EXPECT_EQ(lyrics->document()->documentMargin(), 10);
    // Row heights exist only after the list has been laid out, which is why the window is shown
    // first.
    EXPECT_EQ(List()->visualItemRect(List()->item(0)).height(), 17);
    EXPECT_EQ(Find<QWidget>("LibraryPanel")->width(), 220);
    EXPECT_EQ(Find<QWidget>("FooterPanel")->height(), 26);
    // The list fills the panel down to a margin of 8 pixels at the bottom.
    EXPECT_EQ(List()->geometry().bottom() + 1, Find<QWidget>("LibraryPanel")->height() - 8);
}

TEST_F(MainFormTest, AWindowMinimisedFromMaximisedReopensMaximised) {
    // A new book counts as unsaved and closing it would ask a question. An opened project that was
    // not touched closes at once.
    ASSERT_TRUE(Form().OpenStartupProject(DemoCopy()));
    Show();
    // Both flags are set together, as for a maximised window that is then minimised. The maximised
    // flag must survive into the settings although the window is not on screen.
    Form().setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    ASSERT_TRUE(Form().close());
    EXPECT_TRUE(StoredSetting(QStringLiteral("Window/Maximized")).toBool());
}
