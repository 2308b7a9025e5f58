// The language switch of the main window.
#include "app/MainForm.h"

#include "app/AppLanguageUi.h"
#include "app/BookPreviewWindow.h"
#include "app/QtTranslations.h"
#include "language/AppLanguage.h"
#include "project/AppSettings.h"

#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>

void TSongbookForm::LanguageClick(QRadioButton* clicked) {
    if (FLoading || !FCreated || !clicked->isChecked())
        return;
    if (EnglishRadio->isChecked() == UseEnglish)
        return;
    UseEnglish = EnglishRadio->isChecked();
    ApplyQtTranslations(UseEnglish);
    {
        // Restored on every way out, so a failing translation cannot leave the handlers mute.
        struct TLoadingScope {
            bool& Flag;
            bool Saved;
            ~TLoadingScope() { Flag = Saved; }
        } loading{FLoading, FLoading};
        FLoading = true;
        ApplyLanguage(this);
        FillInstrumentCombo();
    }
    if (FBookPreview)
        FBookPreview->Retranslate();
    LayoutChanged(); // captions of another length may need other font sizes
    UpdateCoverOptions();
    RebuildBookList();
    // The preview's own words (credits, "Untitled") follow at once, at the same place.
    const int scrolled = Preview->verticalScrollBar()->value();
    RefreshPreview();
    Preview->verticalScrollBar()->setValue(scrolled);
    SetStatus(Tr("Язык интерфейса изменён.", "Interface language changed."));
    WriteSetting(QStringLiteral("Interface/Language"),
                 UseEnglish ? QStringLiteral("en") : QStringLiteral("ru"));
}
