// The caption dictionary and the language switch of the main window.
#include "MainFormTestFixture.h"

#include "app/AppLanguageUi.h"
#include "app/CaptionDictionary.h"

#include <QAction>
#include <QComboBox>
#include <QMap>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

/// Every caption, hint and translated list item of a window, keyed by control and role.
QMap<QString, QString> VisibleTexts(QWidget* window) {
    QMap<QString, QString> texts;
    texts.insert(QStringLiteral("window"), window->windowTitle());
    const QList<QObject*> objects = window->findChildren<QObject*>();
    for (int i = 0; i < objects.size(); ++i) {
        QObject* object = objects[i];
        if (object->objectName() == QLatin1String("Status"))
            continue; // the status line reports the switch itself
        // The running index keeps unnamed or equally named objects apart. It also ties the key to
        // the position in findChildren, so two snapshots can be compared only while the window
        // keeps the same objects in the same order. The skipped status line still uses up its
        // index, which leaves the other keys where they were.
        const QString key = object->objectName() + QLatin1Char('#') + QString::number(i);
        if (auto* widget = qobject_cast<QWidget*>(object))
            texts.insert(key + QStringLiteral(".hint"), widget->toolTip());
        // An object gives its caption through the first matching branch only. A QAction is not a
        // QWidget, so it gets a caption entry but no hint entry. A list is recorded item by item,
        // including the items that are not on show.
        if (auto* label = qobject_cast<QLabel*>(object))
            texts.insert(key + QStringLiteral(".caption"), label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(object))
            texts.insert(key + QStringLiteral(".caption"), button->text());
        else if (auto* action = qobject_cast<QAction*>(object))
            texts.insert(key + QStringLiteral(".caption"), action->text());
        else if (auto* combo = qobject_cast<QComboBox*>(object))
            for (int item = 0; item < combo->count(); ++item)
                texts.insert(key + QStringLiteral(".item") + QString::number(item),
                             combo->itemText(item));
    }
    return texts;
}

} // namespace

// Checks the pair table itself and then TranslateCaption on it. A text that stood in two pairs
// would have no definite translation, so each one may occur in a single pair.
TEST(CaptionDictionary, EveryPairTranslatesBothWaysAndNoTextBelongsToTwoPairs) {
    int count = 0;
    const TCaptionPair* pairs = CaptionPairs(count);
    // A short or empty table would let the loop pass without testing anything.
    ASSERT_GT(count, 80);
    QSet<QString> seen;
    for (int i = 0; i < count; ++i) {
        const QString ru = QString::fromUtf8(pairs[i].Russian);
        const QString en = QString::fromUtf8(pairs[i].English);
        EXPECT_FALSE(seen.contains(ru)) << pairs[i].Russian;
        // Texts equal in both languages are already reported by the check above, so the second
        // condition only prevents a double report.
        EXPECT_FALSE(seen.contains(en) && en != ru) << pairs[i].English;
        // Both texts are added after the two checks, so a pair with equal texts does not collide
        // with itself.
        seen << ru << en;
        // TranslateCaption takes no language argument. The target comes from the scope, and each
        // pair is tried towards both languages from either starting text.
        for (const bool english : {false, true}) {
            TLanguageScope language(english);
            const QString expected = english ? en : ru;
            EXPECT_EQ(TranslateCaption(ru), expected);
            EXPECT_EQ(TranslateCaption(en), expected);
            // Translating twice must give the same as translating once, because a window may be
            // translated when it is already in the target language.
            EXPECT_EQ(TranslateCaption(TranslateCaption(ru)), expected);
        }
    }
    // Texts that have no translation must come back unchanged, not empty: arrows, language names,
    // numbers and the program's own name.
    TLanguageScope english(true);
    for (const char* untouched : {"↑", "↓", "Русский", "English", "OK", "20", "Cantiloom", ""})
        EXPECT_EQ(TranslateCaption(QString::fromUtf8(untouched)), QString::fromUtf8(untouched));
    // The lookup respects case: "Открыть" is a caption and becomes "Open", while the same word in
    // lower case is left alone.
    EXPECT_EQ(TranslateCaption(QStringLiteral("открыть")), QStringLiteral("открыть"));
}

// Builds a bare window by hand, so that ApplyLanguage is tested without the main form. The two
// lists differ in their object names, and only the first is expected to change.
TEST(CaptionDictionary, ApplyLanguageKeepsTheSelectionOfTheTranslatedListsOnly) {
    TLanguageScope russian(false);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Cantiloom"));
    auto* notation = new QComboBox(&window);
    notation->setObjectName(QStringLiteral("NotationCombo"));
    notation->addItems({QStringLiteral("H / B: H = си, B = си-бемоль"),
                        QStringLiteral("B / Bb: B = си, Bb = си-бемоль")});
    // The second item is chosen because a selection lost to a refill would show up as row 0 or -1.
    notation->setCurrentIndex(1);
    auto* other = new QComboBox(&window); // not a translated list: left as it is
    other->setObjectName(QStringLiteral("KeyCombo"));
    other->addItem(QStringLiteral("Слева от текста"));
    auto* label = new QLabel(QStringLiteral("Тональность песни"), &window);
    label->setToolTip(QStringLiteral("При смене системы аккорды в тексте преобразуются"));
    // The spy is attached after the selection above, so that change is not counted and the
    // expected total is zero.
    QSignalSpy changed(notation, &QComboBox::currentIndexChanged);

    // ApplyLanguage receives only the window, so the language has to be set before the call.
    UseEnglish = true;
    ApplyLanguage(&window);
    EXPECT_EQ(notation->itemText(0), QStringLiteral("H / B: H = B natural, B = B flat"));
    EXPECT_EQ(notation->currentIndex(), 1);
    EXPECT_EQ(other->itemText(0), QStringLiteral("Слева от текста"));
    EXPECT_EQ(label->text(), QStringLiteral("Song key"));
    EXPECT_EQ(label->toolTip(),
              QStringLiteral("Changing notation converts the chords in the text"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Cantiloom"));
    // Replacing the item texts must not emit a change of index. A listener would otherwise take
    // the language switch for a new choice of notation.
    EXPECT_EQ(changed.count(), 0);
}

// Takes a snapshot of all texts in Russian, switches to English and back, and compares the two
// Russian snapshots key by key.
TEST_F(MainFormTest, SwitchingTheLanguageThereAndBackRestoresEveryText) {
    Show();
    const QMap<QString, QString> russian = VisibleTexts(&Form());
    EXPECT_EQ(Find<QAbstractButton>("OpenButton")->text(), QStringLiteral("Открыть"));

    Find<QRadioButton>("EnglishRadio")->click();
    EXPECT_TRUE(UseEnglish);
    // The setting is read while the window is still open, so it must be written by the switch
    // itself and not at closing.
    EXPECT_EQ(StoredSetting(QStringLiteral("Interface/Language")).toString(), QStringLiteral("en"));
    EXPECT_EQ(Find<QAbstractButton>("OpenButton")->text(), QStringLiteral("Open"));
    EXPECT_EQ(Find<QAbstractButton>("SaveButton")->text(), QStringLiteral("Save"));
    EXPECT_EQ(Find<QAbstractButton>("SaveButton")->toolTip(),
              QStringLiteral("Save the songbook (Ctrl+S)"));
    EXPECT_EQ(Find<QAbstractButton>("UpSongButton")->toolTip(),
              QStringLiteral("Move song up (Alt+↑)"));
    EXPECT_EQ(Find<QLabel>("SiteLabel")->toolTip(), QStringLiteral("Official Cantiloom website"));
    EXPECT_EQ(List()->item(0)->text(), QStringLiteral("Cover"));
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(StatusText(), QStringLiteral("Interface language changed."));
    const QMap<QString, QString> english = VisibleTexts(&Form());
    // Guards the final comparison: if nothing had changed in between, a restored state would prove
    // nothing.
    EXPECT_NE(english, russian);

    Find<QRadioButton>("RussianRadio")->click();
    EXPECT_FALSE(UseEnglish);
    EXPECT_EQ(StoredSetting(QStringLiteral("Interface/Language")).toString(), QStringLiteral("ru"));
    const QMap<QString, QString> back = VisibleTexts(&Form());
    for (auto it = russian.begin(); it != russian.end(); ++it)
        EXPECT_EQ(back.value(it.key()), it.value()) << it.key().toStdString();
    // The loop looks up only the keys of the first snapshot. Comparing the sizes also catches
    // entries that appeared in the second one.
    EXPECT_EQ(back.size(), russian.size());
    // The status line is checked on its own because VisibleTexts leaves it out.
    EXPECT_EQ(StatusText(), QStringLiteral("Язык интерфейса изменён."));
}

TEST_F(MainFormTest, TheSelectedSongStaysSelectedAcrossASwitch) {
    ASSERT_TRUE(Form().OpenStartupProject(DemoCopy()));
    List()->setCurrentRow(3);
    Find<QRadioButton>("EnglishRadio")->click();
    // Row 0 is the cover, so list row 3 is song index 2, and its caption carries the number 3.
    EXPECT_EQ(Form().Current(), 2);
    EXPECT_EQ(List()->currentRow(), 3);
    EXPECT_EQ(List()->item(3)->text(), QStringLiteral("3. Scarborough Fair"));
    // The language belongs to the interface, so switching it must not mark the songbook as
    // changed.
    EXPECT_FALSE(Form().BookDirty());
}

TEST_F(MainFormTest, ClickingTheLanguageInUseChangesAndWritesNothing) {
    Show();
    const QString status = StatusText();
    Find<QRadioButton>("RussianRadio")->click();
    EXPECT_FALSE(UseEnglish);
    EXPECT_EQ(StatusText(), status);
    // The fixture starts without a settings file, so a valid value here could only come from the
    // click.
    EXPECT_FALSE(StoredSetting(QStringLiteral("Interface/Language")).isValid());
}

TEST_F(MainFormTest, OnlyExactlyEnStartsInEnglish) {
    for (const char* value : {"EN", "en ", "english", "ru", ""}) {
        // The old window has to go before the value is written, because the language is read in
        // the constructor and an existing window would not see it.
        FForm.reset();
        Setting(QStringLiteral("Interface/Language"), QString::fromLatin1(value));
        // Creating the window is enough; it does not need to be shown for the language to be
        // settled.
        Form();
        EXPECT_FALSE(UseEnglish) << value;
        EXPECT_TRUE(Find<QRadioButton>("RussianRadio")->isChecked()) << value;
    }
    FForm.reset();
    Setting(QStringLiteral("Interface/Language"), QStringLiteral("en"));
    Form();
    EXPECT_TRUE(UseEnglish);
    EXPECT_TRUE(Find<QRadioButton>("EnglishRadio")->isChecked());
    EXPECT_EQ(Find<QAbstractButton>("NewBookButton")->text(), QStringLiteral("New songbook"));
}
