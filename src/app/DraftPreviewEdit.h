#pragma once

#include <QTextEdit>

/// The window's draft preview of a song: the text FillDraftDocument builds, with the rule at
/// the left of each chorus drawn over it, as a text document has no such border of its own.
class TDraftPreviewEdit : public QTextEdit {
public:
    /// An empty preview inside `parent`.
    explicit TDraftPreviewEdit(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
