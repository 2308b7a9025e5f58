#pragma once

// A main window on the offscreen platform with a project from a temporary folder, and scripted
// message boxes and file dialogs for the commands run in it.
#include "app/FileDialogs.h"
#include "app/MainForm.h"
#include "language/AppLanguage.h"
#include "project/SongbookProject.h"

#include "support/ScriptedDialogs.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

/// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

/// The scripted message boxes and file dialogs of a window test: an unexpected box or dialog,
/// or an answer left unused, fails the test.
class TWindowSeams {
public:
    /// Expects `count` more message boxes, each answered OK.
    void ExpectBoxes(int count = 1) {
        for (int i = 0; i < count; ++i)
            Boxes.Answer(TMsgResult::Ok);
    }
    /// Queues the path the next file dialog returns; "" cancels it.
    void Choose(const QString& path) { Files.Choose(path); }
    /// The texts of every box shown so far.
    QStringList Messages() const { return MessageTexts(Boxes); }
    /// The kind of box `index`.
    TMsgKind Kind(int index) const { return Boxes.Seen().at(index).Kind; }
    /// Every file dialog shown so far.
    const std::vector<TFileDialogRequest>& Dialogs() const { return Files.Seen(); }

    TScriptedMessageBoxes Boxes;
    TScriptedFileDialogs Files;
};

/// The window with `book` saved in a temporary folder and opened, shown at a usual size.
class TOpenWindow {
public:
    explicit TOpenWindow(const TJson& book) {
        FPath = FDir.filePath(QStringLiteral("book.cbk"));
        WriteBookFile(FPath, book);
        EXPECT_TRUE(Form.OpenStartupProject(FPath));
        // The window takes its language from the settings; switch it as a person would.
        Find<QRadioButton>("EnglishRadio")->click();
        Form.resize(1300, 800);
        Form.show();
    }

    template <typename T = QWidget> T* Find(const char* name) {
        T* widget = Form.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    /// Makes list row `row` current: 0 the cover, 1.. the songs.
    void SelectRow(int row) {
        Find<QListWidget>("BookList")->setCurrentRow(row);
        EXPECT_EQ(Form.Current(), row - 1);
    }
    QString StatusText() { return Find<QLabel>("Status")->text(); }
    QString PathIn(const QString& name) const { return FDir.filePath(name); }

    TLanguageScope FLanguage{false}; // restores the language the test started with
    QTemporaryDir FDir;
    QString FPath;
    TSongbookForm Form;
};
