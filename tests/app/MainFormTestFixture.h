#pragma once

// A main window on the offscreen platform with a fresh settings file, a temporary folder for
// project files and helpers to reach its controls by name.
#include "app/MainForm.h"
#include "language/AppLanguage.h"
#include "project/AppSettings.h"

#include "support/ScriptedDialogs.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <sys/resource.h>

/// Makes every file write of this process beyond `bytes` fail, as a full disk would.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(SettingsFileName());
        ASSERT_TRUE(FDir.isValid());
        // Anything a test did not script fails it instead of waiting for a user.
        FMessages = SetMessageBoxHandler([](const QString& text, TMsgKind, TMsgButtons) {
            ADD_FAILURE() << "unscripted message box: " << text.toStdString();
            return TMsgResult::Cancel;
        });
        FFiles = SetFileDialogHandler([](const TFileDialogRequest& request) {
            ADD_FAILURE() << "unscripted file dialog: " << request.Title.toStdString();
            return QString();
        });
        FModals = SetModalExecHandler([](QDialog& dialog) {
            ADD_FAILURE() << "unscripted dialog: " << dialog.objectName().toStdString();
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        FForm.reset();
        QFile::remove(SettingsFileName());
        SetMessageBoxHandler(FMessages);
        SetFileDialogHandler(FFiles);
        SetModalExecHandler(FModals);
    }

    /// Writes `key` = `value` into settings.ini before the window is created.
    static void Setting(const QString& key, const QVariant& value) {
        QSettings settings(SettingsFileName(), QSettings::IniFormat);
        settings.setValue(key, value);
    }
    /// Reads settings.ini as the program left it.
    static QVariant StoredSetting(const QString& key) {
        QSettings settings(SettingsFileName(), QSettings::IniFormat);
        return settings.value(key);
    }

    /// Creates the window (the constructor reads the settings, as at program start).
    TSongbookForm& Form() {
        if (!FForm)
            FForm = std::make_unique<TSongbookForm>();
        return *FForm;
    }

    /// Shows the window and lets the work queued for just after the first showing run.
    void Show() {
        Form().show();
        QCoreApplication::processEvents();
    }

    template <typename T = QWidget> T* Find(const char* name) {
        T* widget = Form().findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Click(const char* name) {
        auto* button = Find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << name << " is disabled";
        button->click();
    }
    QListWidget* List() { return Find<QListWidget>("BookList"); }
    QStringList ListLines() {
        QStringList lines;
        for (int i = 0; i < List()->count(); ++i)
            lines << List()->item(i)->text();
        return lines;
    }
    QString StatusText() { return Find<QLabel>("Status")->text(); }

    /// A copy of the demo songbook in the temporary folder.
    QString DemoCopy(const QString& name = QStringLiteral("demo.cbk")) {
        const QString path = FDir.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(SourcePath(QStringLiteral("examples/demo.cbk")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    QString PathIn(const QString& name) const { return FDir.filePath(name); }

    TMessageBoxHandler FMessages;
    TFileDialogHandler FFiles;
    TModalExecHandler FModals;
    QTemporaryDir FDir;
    TLanguageScope FLanguage{false};
    std::unique_ptr<TSongbookForm> FForm;
};
