// The editor of the current item (song or cover) and the draft preview.
#include "app/MainForm.h"

#include "app/SongbookProject.h"

#include <QScrollArea>
#include <QTextEdit>

void TSongbookForm::BuildEditorPanels() {
    Editor = new QWidget(EditorHost);
    Editor->setObjectName(QStringLiteral("Editor"));
    CoverEditor = new QWidget(EditorHost);
    CoverEditor->setObjectName(QStringLiteral("CoverEditor"));
}

void TSongbookForm::ArrangeEditorHeading() {}

TJson TSongbookForm::ItemFromEditor() {
    return CloneJSON(CurrentItemObject());
}

void TSongbookForm::LoadCurrentItem() {
    FLoading = true;
    Editor->setVisible(FCurrent >= 0);
    CoverEditor->setVisible(FCurrent < 0);
    FItemDirty = false;
    FBaseline = QString::fromStdString(JsonText(ItemFromEditor()));
    FLoading = false;
    RebuildBookList();
    ApplyTextMargins();
    RefreshPreview();
    FBaseline = QString::fromStdString(JsonText(ItemFromEditor()));
    ScrollPreviewHome();
}

void TSongbookForm::Changed() {
    if (FLoading || !FCreated)
        return;
    FItemDirty = QString::fromStdString(JsonText(ItemFromEditor())) != FBaseline;
    UpdateCaption();
}

void TSongbookForm::NotationChange() {}

void TSongbookForm::SameAuthorClick() {}

void TSongbookForm::InsertChord() {}

void TSongbookForm::RefreshPreview() {
    RebuildDiagramStrip();
    ApplyTextMargins();
    Preview->setVisible(FCurrent >= 0);
    CoverPreviewScroll->setVisible(FCurrent < 0);
}

void TSongbookForm::ScrollPreviewHome() {}

QString TSongbookForm::EditorTitleText() const {
    return QString();
}
