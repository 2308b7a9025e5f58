/*
 * Checks language selection and the message box layer that depends on it. The language tests hold
 * a TLanguageScope for as long as a language is wanted, while the settings tests write real files
 * at SettingsFilePath() and read them back through LanguageSettingIsEnglish(). The message box
 * tests compare fixed texts first, then swap the process-wide handler so that ShowMessageBox can
 * be answered without a person. Both the settings file and the handler are shared state, so a test
 * that changes one clears or restores it at its end.
 */
#include "language/AppLanguage.h"

#include "platform/AppPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(AppLanguage, TrChoosesTheTextOfTheCurrentLanguage) {
    {
        // The inner braces end the Russian scope before the English one starts, so the two never
        // overlap.
        TLanguageScope russian(false);
        EXPECT_EQ(Tr("Да", "Yes"), QStringLiteral("Да"));
        // Tr is called with plain literals above and with QString arguments here, so both ways of
        // passing the pair are covered.
        EXPECT_EQ(Tr(QStringLiteral("а"), QStringLiteral("b")), QStringLiteral("а"));
    }
    TLanguageScope english(true);
    EXPECT_EQ(Tr("Да", "Yes"), QStringLiteral("Yes"));
}

TEST(AppLanguage, OnlyExactlyEnInTheSettingsGivesEnglish) {
    struct TCase {
        const char* Name;
        QByteArray Content; // null: no file at all
        bool English;
    };
    // The binary case passes its length, 5, because the bytes start with a zero and a plain C
    // string would end there, giving an empty array.
    const TCase cases[] = {
        {"en", "[Interface]\nLanguage=en\n", true},
        {"ru", "[Interface]\nLanguage=ru\n", false},
        {"upper case", "[Interface]\nLanguage=EN\n", false},
        {"other section", "[Files]\nLanguage=en\n", false},
        {"empty value", "[Interface]\nLanguage=\n", false},
        {"binary", QByteArray("\x00\xFF[\x01=", 5), false},
        {"no file", QByteArray(), false},
    };
    const QString path = SettingsFilePath();
    // Opening a file for writing does not create its parent folders, so they are made first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    int padding = 0;
    for (const TCase& c : cases) {
        // Without this the "no file" case would read what the case before it left behind.
        QFile::remove(path);
        // QSettings caches a file by its size and time stamp; a different size per case makes it
        // read each one afresh.
        if (!c.Content.isNull()) {
            // Blank lines add no setting, only length: the "en" and "ru" texts are 24 bytes each,
            // but are written as 25 and 26.
            ASSERT_TRUE(WriteFileBytes(path, c.Content + QByteArray(++padding, '\n')));
        }
        EXPECT_EQ(LanguageSettingIsEnglish(), c.English) << c.Name;
    }
    // A folder where the file should be is unreadable as settings, hence Russian.
    QFile::remove(path);
    // The file has to be gone by now, since a folder cannot be created under a name that a file
    // holds.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(LanguageSettingIsEnglish());
    // A folder left here would block any later attempt to write the settings file.
    QDir(path).removeRecursively();
}

TEST(AppLanguage, SettingsLiveInTheConfigFolderUnderCantiloom) {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Stops early when the variable is unset; otherwise the expected path would start at the root
    // folder.
    ASSERT_FALSE(config.isEmpty());
    EXPECT_EQ(SettingsFilePath(), config + QStringLiteral("/Cantiloom/settings.ini"));
}

TEST(MessageBoxTexts, TitlesCaptionsAndDefaultButtonInBothLanguages) {
    struct TKindCase {
        TMsgKind Kind;
        const char* Russian;
        const char* English;
    };
    const TKindCase kinds[] = {
        {TMsgKind::Warning, "Предупреждение", "Warning"},
        {TMsgKind::Error, "Ошибка", "Error"},
        {TMsgKind::Information, "Информация", "Information"},
        {TMsgKind::Confirmation, "Подтверждение", "Confirmation"},
    };
    struct TButtonCase {
        TMsgButton Button;
        const char* Russian;
        const char* English;
    };
    const TButtonCase buttons[] = {{mbOK, "OK", "OK"},
                                   {mbCancel, "Отмена", "Cancel"},
                                   {mbYes, "Да", "Yes"},
                                   {mbNo, "Нет", "No"}};
    // A new scope is built on each pass, so every title and caption is asked for under both
    // languages.
    for (const bool english : {false, true}) {
        TLanguageScope language(english);
        for (const TKindCase& k : kinds)
            EXPECT_EQ(MessageBoxTitle(k.Kind), QString::fromUtf8(english ? k.English : k.Russian));
        for (const TButtonCase& b : buttons)
            EXPECT_EQ(MessageBoxButtonCaption(b.Button),
                      QString::fromUtf8(english ? b.English : b.Russian));
    }
    // Runs after the language scopes have ended. Where several buttons are offered, OK or Yes is
    // the default, ahead of Cancel and No.
    EXPECT_EQ(MessageBoxDefaultButton(mbOK), mbOK);
    EXPECT_EQ(MessageBoxDefaultButton(mbOK | mbCancel), mbOK);
    EXPECT_EQ(MessageBoxDefaultButton(mbYes | mbNo), mbYes);
    EXPECT_EQ(MessageBoxDefaultButton(mbYes | mbNo | mbCancel), mbYes);
}

TEST(MessageBoxSeam, ScriptedHandlerSeesTheCallAndGivesTheAnswer) {
    QString seenText;
    // Starts with values the call below does not pass, so a handler that was never run would fail
    // the comparisons.
    TMsgKind seenKind = TMsgKind::Error;
    TMsgButtons seenButtons = 0;
    const TMessageBoxHandler previous =
        SetMessageBoxHandler([&](const QString& text, TMsgKind kind, TMsgButtons buttons) {
            seenText = text;
            seenKind = kind;
            seenButtons = buttons;
            // No is deliberately not the default for these buttons, which would be Yes, so the
            // result can only come from the handler.
            return TMsgResult::No;
        });
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Сохранить?"), TMsgKind::Confirmation,
                             mbYes | mbNo | mbCancel),
              TMsgResult::No);
    EXPECT_EQ(seenText, QStringLiteral("Сохранить?"));
    EXPECT_EQ(seenKind, TMsgKind::Confirmation);
    EXPECT_EQ(seenButtons, TMsgButtons(mbYes | mbNo | mbCancel));
    // The handler holds references to this test's local variables, so it must be replaced before
    // they go out of scope.
    SetMessageBoxHandler(previous);
}

TEST(MessageBoxSeam, WithoutHandlerTheDefaultButtonAnswers) {
    // An empty handler takes out whatever was installed, and the old one is kept to be put back at
    // the end.
    const TMessageBoxHandler previous = SetMessageBoxHandler({});
    EXPECT_EQ(ShowMessageBox(QStringLiteral("x"), TMsgKind::Error, mbOK), TMsgResult::Ok);
    EXPECT_EQ(ShowMessageBox(QStringLiteral("x"), TMsgKind::Confirmation, mbYes | mbNo),
              TMsgResult::Yes);
    SetMessageBoxHandler(previous);
}
