#pragma once

#include "pdf/PdfDocument.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// The parts of a PDF file that help a reader find their way: the document information
// dictionary, the outline (bookmarks) and link annotations, as dictionary texts for the writer.

/// Text as a PDF text string: a literal "(…)" for printable ASCII (with "\", "(" and ")"
/// escaped), else UTF-16BE with a byte-order mark in hexadecimal, so that any title survives
/// whatever characters it has. Control characters become spaces.
QByteArray PdfTextString(const QString& Text);

/// The document information dictionary: the creator and producer ("Cantiloom <version>"), and
/// the title when it is not blank.
QByteArray PdfInfoDictionary(const QString& Title);

/// An explicit destination: the top of the page object, at the zoom the reader has chosen.
QByteArray PdfPageDestination(int PageObject, double PageHeight);

/// The annotation dictionary of a link on a page PageHeight points high, opening the page
/// object TargetObject.
QByteArray PdfLinkDictionary(const TPdfLink& Link, double PageHeight, int TargetObject);

/// The outline's objects, numbered from FirstObject: the root, then one item per bookmark in
/// order, all on one level. PageObject gives the object number of a zero-based page.
std::vector<QByteArray> PdfOutlineObjects(const std::vector<TPdfBookmark>& Bookmarks,
                                          int FirstObject, double PageHeight,
                                          const std::function<int(int)>& PageObject);
