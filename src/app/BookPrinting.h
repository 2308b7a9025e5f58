#pragma once

#include <QString>

#include <functional>

class QPdfDocument;
class QPrinter;
struct TBookPdfImage;

// Printing the songbook as its preview shows it: every page of the PDF the export wrote in
// memory is rendered as a picture at the printer's resolution and placed at its own size, so
// that paper carries what the PDF file would.

/// Sets Printer up for Book's pages: A5 portrait pages, or A4 landscape sheets for a booklet; no
/// margins of the printer's own; both sides along the long edge for a double-sided book, along
/// the short edge for a booklet, one side otherwise; the document named after the book.
void PreparePrinterForBook(QPrinter& Printer, const TBookPdfImage& Book, const QString& Title);

/// The resolution pages are rendered at for a printer of Dpi dots per inch: the printer's own,
/// at least 300 and at most 600 (beyond that the pictures grow without showing more).
int PrintRenderDpi(int Dpi);

/// Prints the pages of Document (all, or the printer's from–to range) onto Printer at 100 %,
/// centred on the paper, rendered at PrintRenderDpi of the printer's resolution (300 dpi when
/// printing to a PDF file). Progress(page, count) runs before each page, page counting from 1
/// among the pages printed; when it returns false printing stops and the job is aborted.
/// Returns true when every page was printed; false when cancelled or when the printer could
/// not be started.
bool PrintPdfPages(QPdfDocument& Document, QPrinter& Printer,
                   const std::function<bool(int page, int count)>& Progress = {});
