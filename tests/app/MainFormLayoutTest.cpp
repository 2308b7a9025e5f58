// The main window's static layout on the offscreen platform.
#include "app/MainForm.h"

#include "support/TestSupport.h"

#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

TEST(MainFormLayout, EveryShellControlExistsUnderItsName) {
    TLanguageScope russian(false);
    TSongbookForm form;
    for (const char* name : {"LibraryPanel",     "OpenButton",     "SaveButton",
                             "LibraryLabel",     "NewBookButton",  "AddSongButton",
                             "ImportSongButton", "CopySongButton", "DeleteSongButton",
                             "UpSongButton",     "DownSongButton", "ExportBookPDFButton",
                             "DuplexPrintCheck", "BookList",       "EditorHost",
                             "Editor",           "CoverEditor",    "PreviewHost",
                             "Toolbar",          "PreviewButton",  "ChordLibraryButton",
                             "LanguagePanel",    "RussianRadio",   "EnglishRadio",
                             "SiteLabel",        "Preview",        "CoverPreviewScroll",
                             "DiagramScroll",    "FooterPanel",    "Status"})
        EXPECT_NE(form.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
}

TEST(MainFormLayout, NewWindowShowsTheCoverOfAnUnsavedBook) {
    TLanguageScope russian(false);
    TSongbookForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Cantiloom *"));
    auto* list = form.findChild<QListWidget*>(QStringLiteral("BookList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Обложка"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(form.findChild<QPushButton*>(QStringLiteral("DeleteSongButton"))->isEnabled());
}
