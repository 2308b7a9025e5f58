#include "app/BookPrinting.h"

#include "book/BookPdfExport.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <algorithm>
#include <cmath>

void PreparePrinterForBook(QPrinter& Printer, const TBookPdfImage& Book, const QString& Title) {
    Printer.setFullPage(true);
    if (Book.Booklet)
        Printer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    else
        Printer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF()));
    // A booklet's sheets turn over their short edge to keep both halves the right way up.
    Printer.setDuplex(Book.Booklet  ? QPrinter::DuplexShortSide
                      : Book.Duplex ? QPrinter::DuplexLongSide
                                    : QPrinter::DuplexNone);
    Printer.setDocName(Title);
}

int PrintRenderDpi(int Dpi) {
    return std::clamp(Dpi, 300, 600);
}

bool PrintPdfPages(QPdfDocument& Document, QPrinter& Printer,
                   const std::function<bool(int page, int count)>& Progress) {
    const int pages = Document.pageCount();
    int from = 1;
    int to = pages;
    if (Printer.printRange() == QPrinter::PageRange && Printer.fromPage() > 0) {
        from = std::max(1, Printer.fromPage());
        to = std::min(pages, Printer.toPage() > 0 ? Printer.toPage() : pages);
    }
    if (from > to)
        return true;
    QPainter painter;
    if (!painter.begin(&Printer))
        return false;
    const double deviceDpi = Printer.resolution();
    // A file stands for paper at 300 dpi: Qt's own PDF resolution (1200) would only make the
    // pictures, and the time to make them, grow sixteenfold.
    const int renderDpi =
        Printer.outputFormat() == QPrinter::PdfFormat ? 300 : PrintRenderDpi(Printer.resolution());
    const QRectF paper = Printer.paperRect(QPrinter::DevicePixel);
    const int count = to - from + 1;
    for (int page = from; page <= to; ++page) {
        if (Progress && !Progress(page - from + 1, count)) {
            Printer.abort();
            painter.end();
            return false;
        }
        if (page > from)
            Printer.newPage();
        const QSizeF points = Document.pagePointSize(page - 1);
        const QSize pixels(int(std::lround(points.width() * renderDpi / 72)),
                           int(std::lround(points.height() * renderDpi / 72)));
        const QImage image = Document.render(page - 1, pixels);
        // At its own size, whatever the paper: a scaled page would print the songs at a
        // different size than the book's other copies.
        const QSizeF size(points.width() * deviceDpi / 72, points.height() * deviceDpi / 72);
        const QRectF target((paper.width() - size.width()) / 2,
                            (paper.height() - size.height()) / 2, size.width(), size.height());
        painter.drawImage(target, image);
    }
    painter.end();
    return true;
}
