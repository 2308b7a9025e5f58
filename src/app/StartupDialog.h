#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

/// The start-up question: continue the last project (accepted) or create a new one (rejected,
/// also Escape and closing). Built in Russian; ApplyLanguage translates it before it is shown.
class TStartupDialog : public QDialog {
    Q_OBJECT

public:
    /// A dialog showing `projectPath` in its second line.
    explicit TStartupDialog(const QString& projectPath, QWidget* parent = nullptr);

private:
    QLabel* PromptLabel = nullptr;
    QLabel* PathLabel = nullptr;
    QPushButton* ContinueButton = nullptr;
    QPushButton* NewButton = nullptr;
};
