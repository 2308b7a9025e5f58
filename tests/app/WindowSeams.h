#pragma once

// A main window on the offscreen platform with a project from a temporary folder, and scripted
// message boxes and file dialogs for the commands run in it.
#include "app/AppLanguage.h"
#include "app/FileDialogs.h"
#include "app/MainForm.h"
#include "app/SongbookProject.h"

#include "support/ModalScopes.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <vector>

/// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

/// Message boxes answered from a queue (an unexpected box fails the test), and file dialogs
/// answered from a queue of paths; a dialog with no queued path is cancelled.
class TWindowSeams {
public:
    TWindowSeams() {
        FPreviousDialog = SetFileDialogHandler([this](const TFileDialogRequest& request) {
            Dialogs.push_back(request);
            if (Paths.empty())
                return QString();
            const QString path = Paths.front();
            Paths.pop_front();
            return path;
        });
    }
    ~TWindowSeams() { SetFileDialogHandler(std::move(FPreviousDialog)); }
    TWindowSeams(const TWindowSeams&) = delete;
    TWindowSeams& operator=(const TWindowSeams&) = delete;

    /// Expects `count` more message boxes, each answered OK.
    void ExpectBoxes(int count = 1) {
        for (int i = 0; i < count; ++i)
            Boxes.Answer(TMsgResult::Ok);
    }
    /// The texts of every box shown so far.
    QStringList Messages() const {
        QStringList texts;
        for (const TSeenMessage& seen : Boxes.Seen())
            texts << seen.Text;
        return texts;
    }
    /// The kind of box `index`.
    TMsgKind Kind(int index) const { return Boxes.Seen().at(index).Kind; }

    TScriptedMessageBoxes Boxes;
    std::vector<TFileDialogRequest> Dialogs;
    std::deque<QString> Paths;

private:
    TFileDialogHandler FPreviousDialog;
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
