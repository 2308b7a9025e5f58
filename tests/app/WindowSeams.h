#pragma once

// A main window on the offscreen platform with a project from a temporary folder, and scripted
// message boxes and file dialogs for the commands run in it.
#include "app/AppLanguage.h"
#include "app/FileDialogs.h"
#include "app/MainForm.h"
#include "app/SongbookProject.h"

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

/// Records every message box (answered OK) and answers file dialogs from a queue; a dialog with
/// no queued answer is cancelled.
class TWindowSeams {
public:
    TWindowSeams() {
        FPreviousBox =
            SetMessageBoxHandler([this](const QString& text, TMsgKind kind, TMsgButtons) {
                Messages << text;
                Kinds.push_back(kind);
                return TMsgResult::Ok;
            });
        FPreviousDialog = SetFileDialogHandler([this](const TFileDialogRequest& request) {
            Dialogs.push_back(request);
            if (Paths.empty())
                return QString();
            const QString path = Paths.front();
            Paths.pop_front();
            return path;
        });
    }
    ~TWindowSeams() {
        SetMessageBoxHandler(std::move(FPreviousBox));
        SetFileDialogHandler(std::move(FPreviousDialog));
    }
    TWindowSeams(const TWindowSeams&) = delete;
    TWindowSeams& operator=(const TWindowSeams&) = delete;

    QStringList Messages;
    std::vector<TMsgKind> Kinds;
    std::vector<TFileDialogRequest> Dialogs;
    std::deque<QString> Paths;

private:
    TMessageBoxHandler FPreviousBox;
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
