// The language switch of the main window.
#include "app/MainForm.h"

#include "app/AppLanguageUi.h"
#include "app/BookPreviewWindow.h"
#include "app/QtTranslations.h"
#include "language/AppLanguage.h"
#include "project/AppSettings.h"

#include <QRadioButton>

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
    }
    if (FBookPreview)
        FBookPreview->Retranslate();
    LayoutChanged(); // captions of another length may need other font sizes
    UpdateCoverOptions();
    RebuildBookList();
    SetStatus(Tr("Язык интерфейса изменён. F5 — обновить предпросмотр.",
                 "Interface language changed. Press F5 to refresh the preview."));
    WriteSetting(QStringLiteral("Interface/Language"),
                 UseEnglish ? QStringLiteral("en") : QStringLiteral("ru"));
}
