/*
 * Lets QTextEdit paint the draft text, then strokes the chorus rules over it, computing them anew
 * at each paint.
 */
#include "app/DraftPreviewEdit.h"

#include "project/DraftPreview.h"

#include <QPainter>
#include <QPen>
#include <QScrollBar>

TDraftPreviewEdit::TDraftPreviewEdit(QWidget* parent) : QTextEdit(parent) {}

void TDraftPreviewEdit::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    const double dpi = logicalDpiY();
    const std::vector<QLineF> rules = DraftChorusRules(*document(), dpi);
    if (rules.empty())
        return;
    QPainter painter(viewport());
    // The painter is shifted by the scroll offsets because the rules are placed in the document,
    // not in the visible part.
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    painter.setPen(QPen(palette().color(QPalette::Text), DraftChorusRuleWidth(dpi), Qt::SolidLine,
                        Qt::FlatCap));
    for (const QLineF& rule : rules)
        painter.drawLine(rule);
}
