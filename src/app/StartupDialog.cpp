/*
 * Asks at start-up whether to go on with the last project, and reports the answer only through the
 * dialog's result code. The constructor builds everything: sizes are scaled once from the screen's
 * dpi, the two buttons are wired to accept and reject, and a vertical layout stacks question, path
 * and buttons.
 */
#include "app/StartupDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TStartupDialog::TStartupDialog(const QString& projectPath, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StartupDialog"));
    setWindowTitle(QStringLiteral("Cantiloom"));
    const int ppi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // Integer division rounds down: at 120 dpi the height 190 becomes 22800 / 96 = 237.
    const auto scaled = [ppi](int design) { return design * ppi / 96; };
    setFixedSize(scaled(520), scaled(190));

    PromptLabel = new QLabel(
        QStringLiteral("Продолжить работу над последним проектом или создать новый?"), this);
    PromptLabel->setObjectName(QStringLiteral("PromptLabel"));
    PromptLabel->setWordWrap(true);
    QFont bold = PromptLabel->font();
    bold.setBold(true);
    PromptLabel->setFont(bold);

    PathLabel = new QLabel(projectPath, this);
    PathLabel->setObjectName(QStringLiteral("PathLabel"));
    PathLabel->setWordWrap(true);
    // Without this QLabel guesses the format, and a path that contains tags could be drawn as rich
    // text.
    PathLabel->setTextFormat(Qt::PlainText);
    PathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path has no blanks to break at; let it wrap anywhere rather than widen the dialog.
    PathLabel->setMinimumWidth(1);

    ContinueButton = new QPushButton(QStringLiteral("Продолжить работу"), this);
    ContinueButton->setObjectName(QStringLiteral("ContinueButton"));
    // Enter therefore continues the last project unless the other button has the focus.
    ContinueButton->setDefault(true);
    ContinueButton->setAutoDefault(true);
    NewButton = new QPushButton(QStringLiteral("Создать новый"), this);
    NewButton->setObjectName(QStringLiteral("NewButton"));
    connect(ContinueButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(NewButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(scaled(8));
    buttons->addWidget(ContinueButton, 1);
    buttons->addWidget(NewButton, 1);
    ContinueButton->setMinimumHeight(scaled(32));
    NewButton->setMinimumHeight(scaled(32));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaled(16), scaled(16), scaled(16), scaled(16));
    layout->setSpacing(scaled(10));
    layout->addWidget(PromptLabel);
    // The stretch of 1 gives the path all spare height, which keeps the buttons at the bottom.
    layout->addWidget(PathLabel, 1, Qt::AlignTop);
    layout->addLayout(buttons);
}
