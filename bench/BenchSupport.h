#pragma once
// Pieces shared by the PDF benchmarks.

#include <QByteArray>

#include <vector>

class TPdfDocument;

/// The bytes a document's file compresses: every font file, then every page's content.
std::vector<QByteArray> PdfStreamBytes(const TPdfDocument& doc);

/// The total size of the streams in bytes.
qint64 TotalBytes(const std::vector<QByteArray>& streams);

/// Deflates each stream alone at the default level, as a floor for the writer's own cost.
/// out is scratch kept warm between calls.
void DeflateEach(const std::vector<QByteArray>& streams, std::vector<unsigned char>& out);
